#include "archive/ClipTrimmingExportTask.h"

#include "model/Error.h"

namespace collatix {

void ClipTrimmingExportTask::run(const ArchiveExportContext&) {
    throw Error(QStringLiteral("Trim-Lauf ist noch nicht verfügbar"));
}

} // namespace collatix
