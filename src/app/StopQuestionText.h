#pragma once

#include "export/ExportActionType.h"

#include <QList>
#include <QString>

namespace collatix {

// The question asked before a close or a quit stops runs: it names each run that is
// still going, its document and its window, so that the user knows what is stopped.
struct StopQuestionText {
    enum class Where { thisWindow, otherWindow, closedWindow };
    struct Run {
        ExportActionType action;
        QString document; // the file name the user chose
        Where where;
    };

    static QString workflowName(ExportActionType action);
    // "Lauf abbrechen?", or "Läufe abbrechen?" for more than one.
    static QString title(qsizetype runCount);
    static QString message(const QList<Run>& runs);
};

} // namespace collatix
