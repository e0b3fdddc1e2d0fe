/*
 * Words the question asked before runs are stopped, in German or English. title() knows only the
 * number of runs and message() gets the runs themselves, so both need the same count for singular
 * and plural to agree. message() makes one item per run with workflowName(), joins the items and
 * sets them into a sentence.
 */
#include "app/StopQuestionText.h"

#include "platform/Language.h"

#include <QStringList>

namespace collatix {

QString StopQuestionText::workflowName(ExportActionType action) {
    // Without a default label, compilers can warn when a new action is not handled. Archiving
    // leaves the switch for the return below, so that every path yields a name.
    switch (action) {
    case ExportActionType::colorGrading:
        return QStringLiteral("Color-Grading");
    case ExportActionType::youtube:
        return Language::choose(QStringLiteral("YouTube-Beschreibung"), QStringLiteral("YouTube description"));
    case ExportActionType::archiving:
        break;
    }
    return Language::choose(QStringLiteral("Trim & Archivierung"), QStringLiteral("Trim & archive"));
}

QString StopQuestionText::title(qsizetype runCount) {
    // A count of 0 takes the singular, just like 1.
    return runCount > 1 ? Language::choose(QStringLiteral("Läufe abbrechen?"), QStringLiteral("Stop the runs?"))
                        : Language::choose(QStringLiteral("Lauf abbrechen?"), QStringLiteral("Stop the run?"));
}

QString StopQuestionText::message(const QList<Run>& runs) {
    // Read once for the whole sentence, whereas workflowName() asks for the language itself on
    // each call.
    const bool german = Language::prefersGerman();
    QStringList items;
    for (const Run& run : runs) {
        QString where;
        switch (run.where) {
        case Where::thisWindow:
            where = german ? QStringLiteral("in diesem Fenster") : QStringLiteral("in this window");
            break;
        case Where::otherWindow:
            where = german ? QStringLiteral("in einem anderen Fenster") : QStringLiteral("in another window");
            break;
        case Where::closedWindow:
            where = german ? QStringLiteral("in einem geschlossenen Fenster") : QStringLiteral("in a closed window");
            break;
        }
        // An English item reads: Color-Grading of “Cut.fcpxml” (in this window). The + binds
        // tighter than the ?:, so each branch is one complete text.
        items << (german ? workflowName(run.action) + QStringLiteral(" von „") + run.document +
                               QStringLiteral("“ (") + where + u')'
                         : workflowName(run.action) + QStringLiteral(" of “") + run.document +
                               QStringLiteral("” (") + where + u')');
    }
    const QString list = items.join(QStringLiteral("; "));
    // An empty list would fall through to the singular sentence with nothing after its colon, so
    // callers should pass at least one run.
    if (runs.size() > 1)
        return german ? QString::number(runs.size()) + QStringLiteral(" Läufe sind noch nicht fertig: ") + list +
                            QStringLiteral(". Werden sie abgebrochen, gelten sie als fehlgeschlagen; nichts halb "
                                           "Geschriebenes bleibt zurück.")
                      : QString::number(runs.size()) + QStringLiteral(" runs have not finished yet: ") + list +
                            QStringLiteral(". If they are stopped, they count as failed; nothing half-written is "
                                           "left behind.");
    return german ? QStringLiteral("Ein Lauf ist noch nicht fertig: ") + list +
                        QStringLiteral(". Wird er abgebrochen, gilt er als fehlgeschlagen; nichts halb Geschriebenes "
                                       "bleibt zurück.")
                  : QStringLiteral("A run has not finished yet: ") + list +
                        QStringLiteral(". If it is stopped, it counts as failed; nothing half-written is left behind.");
}

} // namespace collatix
