#pragma once

#include "archive/ArchiveExportContext.h"
#include "model/ArchiveReport.h"

#include <QString>

namespace collatix {

// The sizes of a finished archive: what its sources take and what the bundle's media
// take, measured on the disk after the run.
class ArchiveReportBuilder {
public:
    // The report of the archive at archiveBundleURL over the context's registered
    // assets. A source that cannot be measured, and files in Media that the new
    // Info.fcpxml does not name, are warnings to log.
    static ArchiveReport build(const QString& archiveBundleURL, const ArchiveExportContext& context,
                               const Logger& log);
    // Every file below the bundle's Media folder, at any depth, hidden ones too.
    static qint64 mediaFolderSize(const QString& archiveBundleURL);
};

} // namespace collatix
