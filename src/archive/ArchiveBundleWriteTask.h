#pragma once

#include "archive/ArchiveExportTask.h"
#include "archive/BundledAssetRegistry.h"
#include "archive/ClipTrimmingExportTask.h"

#include <QString>
#include <vector>

namespace collatix {

// The last task of an archive run: completes the bundle the trim task filled and writes
// the run's document into it as Info.fcpxml.
class ArchiveBundleWriteTask : public ArchiveExportTask {
public:
    QString taskName() const override { return QStringLiteral("Bundle schreiben"); }
    bool isEnabled() const override { return true; }
    // Throws when a folder cannot be made, cp cannot be started or Info.fcpxml cannot be
    // written; the run's log says which.
    QCoro::Task<> run(const ArchiveExportContext& context) override;

    // Copies the Contents folder of a source bundle into the new bundle, unless it has one.
    static QCoro::Task<> copyContentsSidecar(const ArchiveExportContext& context, const QString& bundle);
    // Forgets every recorded medium that is not in the bundle with the size it was placed
    // with (the output folder vanished, a file was cut short): a copy whose source is gone
    // keeps its original src and counts as an unavailable source; a missing copy whose
    // source is there throws (the archive would be partial), and so does a missing cut,
    // since the document's times already refer to the cut.
    static void dropMissingMedia(pugi::xml_document& document, BundledAssetRegistry& registry,
                                 const QString& bundle, const ArchiveExportContext& context);
    // Reads back the Info.fcpxml written into bundle and checks every medium it names
    // (each src of an asset and a media-rep): in the archive when a relative location
    // names a file inside the bundle. Throws when a medium outside it has a source that
    // exists; returns the others, whose sources are offline.
    static std::vector<ClipTrimmingExportTask::OfflineMedium> checkWrittenMedia(const QString& bundle);
    // Points every recorded asset at its file in Media; cut assets get a new identity.
    static void rewriteMediaReferences(pugi::xml_document& document, const BundledAssetRegistry& registry);
    // Appends " (<suffix>)" to the first project's name.
    static void renameProject(pugi::xml_document& document, const QString& suffix);

    // A registry path as a relative URL: the file name percent-encoded, so that "%",
    // "#", "?" and blanks resolve to the file; plain names come out unchanged.
    static QString relativeMediaURL(const QString& relativePath);
    // A fresh identifier: 32 upper-case hexadecimal digits.
    static QString freshIdentifier();
};

} // namespace collatix
