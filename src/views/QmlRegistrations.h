#pragma once

// The view model and its value types live in libraries without Qt Qml; they are
// made known to QML here.

#include "app/ContentViewModel.h"
#include "app/FFmpegLicense.h"
#include "app/InstallerService.h"
#include "app/LinkOpener.h"
#include "app/LogTailModel.h"
#include "app/VideoRoleListModel.h"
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

// The status kinds: ActionStatus.Success, ActionStatus.Error, ...
namespace ActionStatusKindsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(collatix::ActionStatusKinds)
QML_NAMED_ELEMENT(ActionStatus)
} // namespace ActionStatusKindsForeign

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

struct LogTailModelForeign {
    Q_GADGET
    QML_FOREIGN(collatix::LogTailModel)
    QML_NAMED_ELEMENT(LogTailModel)
    QML_UNCREATABLE("The view model keeps the log's tail.")
};

struct VideoRoleListModelForeign {
    Q_GADGET
    QML_FOREIGN(collatix::VideoRoleListModel)
    QML_NAMED_ELEMENT(VideoRoleListModel)
    QML_UNCREATABLE("The view model keeps the roles.")
};

// One for the program: an installation may still be under way (its unzip is awaited)
// when the sheet that started it closes.
struct InstallerServiceForeign {
    Q_GADGET
    QML_FOREIGN(collatix::InstallerService)
    QML_NAMED_ELEMENT(InstallerService)
    QML_SINGLETON
};

// The ffmpeg notice's licence line, read once at start-up.
struct FFmpegLicenseForeign {
    Q_GADGET
    QML_FOREIGN(collatix::FFmpegLicense)
    QML_NAMED_ELEMENT(FFmpegLicense)
};

struct LinkOpenerForeign {
    Q_GADGET
    QML_FOREIGN(collatix::LinkOpener)
    QML_NAMED_ELEMENT(LinkOpener)
    QML_SINGLETON
};

} // namespace collatix
