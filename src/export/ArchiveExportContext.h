#pragma once

#include "export/BundledAssetRegistry.h"
#include "export/ExportContext.h"

#include <memory>
#include <optional>

namespace collatix {

// What the two archive tasks of one run receive.
struct ArchiveExportContext {
    QString sourceURL;
    QString outputDirectory;
    QString originalFileName;
    XmlDocumentRef xmlDocument;
    ExportActionType actionType = ExportActionType::archiving;
    double buffer = 10;
    double minSegment = 20;
    QString youtubeDescription1;
    QString youtubeDescription2;
    QString notrix1Text;
    QString notrix2Text;
    std::map<QString, EffectReference> roleEffectMappings;
    std::set<QString> includedRoles;
    bool debugMode = true;
    Logger logger;
    ProgressUpdater progressUpdater;
    QString exportTimestamp; // "yyyyMMdd_HHmm" when the context was built
    QString projectName;
    std::shared_ptr<BundledAssetRegistry> bundledAssets;

    void log(LogEntryType type, const QString& message) const {
        if (logger)
            logger(type, message);
    }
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
