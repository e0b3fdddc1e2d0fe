#pragma once

#include "archive/BundledAssetRegistry.h"
#include "export/ExportContext.h"

#include <memory>
#include <optional>

namespace collatix {

// What the two archive tasks of one run receive: the fields of every run, and the
// archive's own.
struct ArchiveExportContext : ExportContextFields {
    ArchiveExportContext() { actionType = ExportActionType::archiving; }
    explicit ArchiveExportContext(ExportContextFields fields) : ExportContextFields(std::move(fields)) {}

    QString exportTimestamp; // "yyyyMMdd_HHmm" when the context was built
    QString projectName;
    std::shared_ptr<BundledAssetRegistry> bundledAssets;

    void progress(std::int64_t current, std::int64_t total, const QString& label) const {
        if (progressUpdater)
            progressUpdater(current, total, label);
    }

    // Set once per run from archiveBundleURL(), which then returns it: both tasks ask
    // for the bundle many times, and the name is work on a long project name.
    std::optional<QString> fixedArchiveBundleURL;

    // The archive bundle "archiv_<name>.fcpxmld" in the output folder.
    QString archiveBundleURL() const;

    // The first //project's name, "Untitled" when there is none.
    static QString projectNameOf(const pugi::xml_document& document);
    static QString timestamp(const QDateTime& now);
};

} // namespace collatix
