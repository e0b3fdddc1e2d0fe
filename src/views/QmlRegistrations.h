#pragma once

// The view model and its value types live in libraries without Qt Qml; they are
// made known to QML here.

#include "app/ContentViewModel.h"
#include "model/ActionStatus.h"
#include "model/ArchiveReport.h"
#include "model/ProcessingProgress.h"
#include "model/VideoRole.h"

#include <QtQml/qqmlregistration.h>

namespace collatix {

struct ContentViewModelForeign {
    Q_GADGET
    QML_FOREIGN(collatix::ContentViewModel)
    QML_NAMED_ELEMENT(ContentViewModel)
    QML_UNCREATABLE("Each window's WindowModel makes its view model.")
};

struct ActionStatusForeign {
    Q_GADGET
    QML_FOREIGN(collatix::ActionStatus)
    QML_VALUE_TYPE(actionStatus)
};

struct ArchiveReportForeign {
    Q_GADGET
    QML_FOREIGN(collatix::ArchiveReport)
    QML_VALUE_TYPE(archiveReport)
};

struct ProcessingProgressForeign {
    Q_GADGET
    QML_FOREIGN(collatix::ProcessingProgress)
    QML_VALUE_TYPE(processingProgress)
};

struct VideoRoleForeign {
    Q_GADGET
    QML_FOREIGN(collatix::VideoRole)
    QML_VALUE_TYPE(videoRole)
};

} // namespace collatix
