#include "archive/ArchiveBundleWriteTask.h"

#include "archive/LeftoverSweep.h"
#include "model/AssetMedia.h"
#include "archive/ArchiveBundleGuard.h"
#include "archive/BundleExchange.h"
#include "archive/ClipTrimmingExportTask.h"
#include "archive/MediumIdentity.h"
#include "model/AssetMedia.h"
#include "model/FCPXMLIO.h"
#include "model/MediaPath.h"
#include "platform/AtomicFile.h"
#include "platform/CopyCommand.h"
#include "platform/DiskSync.h"
#include "platform/FileTree.h"
#include "platform/Language.h"
#include "platform/PlatformError.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>
#include <cstring>
#include <map>
#include <vector>

#include <unistd.h>

namespace collatix {

namespace {

// Something is at the path: a file, a folder, or a link (even one that leads nowhere).
bool somethingAt(const QString& path) {
    // exists() follows links and denies one whose target is gone, so isSymLink is asked as well;
    // otherwise such a name would count as free.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// mkpath makes missing parents too and succeeds when the folder is already there.
void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw PlatformError(QStringLiteral("Ordner konnte nicht angelegt werden: ") + path,
                            QStringLiteral("QDir"), 0, {{PlatformError::filePathKey, path}});
}

// Called where a failure is about to be thrown or logged; an Error from the cleanup would
// otherwise take its place.
void removeQuietly(const QString& path) {
    try {
        if (somethingAt(path))
            FileTree::remove(path);
    } catch (const Error&) {
        // The next run removes it with the other leftovers.
    }
}

// Makes target a copy of the folder source whose files are hard links to source's (a
// copy where the file system has none). A link in it leads out of the archive: it is
// left out, and its path is added to skipped.
void linkTree(const QString& source, const QString& target, QStringList* skipped) {
    try {
        makeFolder(target);
        for (const QFileInfo& entry :
             QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString to = QDir(target).filePath(entry.fileName());
            if (entry.isSymLink())
                *skipped << entry.filePath();
            else if (entry.isDir())
                linkTree(entry.filePath(), to, skipped);
            else if (!entry.isFile() ||
                     ::link(QFile::encodeName(entry.filePath()).constData(), QFile::encodeName(to).constData()) != 0)
                FileTree::copy(entry.filePath(), to);
        }
    } catch (...) {
        removeQuietly(target);
        throw;
    }
}

// Each bundled asset keeps where its medium came from, so that a later run knows it
// across exports.
void recordOrigins(pugi::xml_document& document, const BundledAssetRegistry& registry,
                   const QString& documentFolder) {
    const std::map<QString, BundledAssetRegistry::Registration> records = registry.assets();
    const pugi::xml_node resources = AssetMedia::resources(document.document_element());
    for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset"))
        if (const auto record = records.find(QString::fromUtf8(asset.attribute("id").value()));
            record != records.end())
            MediumIdentity::recordOrigin(asset, record->second.originalSrc, documentFolder);
}

QCoro::Task<> writeBundle(const ArchiveExportContext& context) {
    const auto info = [&](const QString& line) { context.log(LogEntryType::info, line); };
    info(QStringLiteral("Schreibe Archiv-Bundle..."));
    // The new archive is made whole beside the standing one and takes its place at the end.
    const QString standing = context.archiveBundleURL();
    const QString name = QFileInfo(standing).fileName();
    const QString bundle = BundleExchange::buildPath(standing);
    const QString media = QDir(bundle).filePath(QStringLiteral("Media"));
    ClipTrimmingExportTask::refuseSourceBundle(context);
    ArchiveBundleGuard::lock(context);
    ArchiveBundleGuard::requireRealFolders(standing);
    ArchiveBundleGuard::requireRealFolders(bundle);

    // Said as the folders come into being at the bundle's name: not for a standing one.
    if (!somethingAt(bundle)) {
        makeFolder(bundle);
        if (!somethingAt(standing))
            info(QStringLiteral("  → Bundle-Verzeichnis angelegt: ") + name);
    }
    if (!somethingAt(media)) {
        makeFolder(media);
        if (!somethingAt(QDir(standing).filePath(QStringLiteral("Media"))))
            info(QStringLiteral("  → Media-Ordner angelegt: ") + QFileInfo(media).fileName());
    }
    // The standing archive's Contents stays the archive's.
    const QString standingContents = QDir(standing).filePath(QStringLiteral("Contents"));
    const QString contents = QDir(bundle).filePath(QStringLiteral("Contents"));
    QStringList links;
    if (QFileInfo(standingContents).isSymLink())
        links << standingContents;
    else if (somethingAt(standingContents) && !somethingAt(contents))
        linkTree(standingContents, contents, &links);
    for (const QString& link : links)
        context.log(LogEntryType::warning,
                    QStringLiteral("  ⚠️ Verknüpfung im bestehenden Archiv nicht übernommen: ") + link);
    co_await ArchiveBundleWriteTask::copyContentsSidecar(context, bundle);
    if (!context.xmlDocument)
        throw Error(QStringLiteral("Kein FCPXML-Dokument zum Schreiben"));
    const QString documentFolder =
        context.sourceURL.isEmpty() ? QString() : QFileInfo(context.sourceURL).absolutePath();
    if (context.bundledAssets) {
        ArchiveBundleWriteTask::dropMissingMedia(*context.xmlDocument, *context.bundledAssets, bundle,
                                                 context);
        recordOrigins(*context.xmlDocument, *context.bundledAssets, documentFolder);
        // Media left at their sources are named so that they resolve from the bundle.
        AssetMedia::anchorRelativeSrcs(AssetMedia::resources(context.xmlDocument->document_element()),
                                       documentFolder);
        ArchiveBundleWriteTask::rewriteMediaReferences(*context.xmlDocument, *context.bundledAssets);
    }
    ArchiveBundleWriteTask::renameProject(*context.xmlDocument,
                                          context.exportTimestamp + u'_' + shortWord(context.actionType));

    if (context.bundledAssets)
        context.bundledAssets->placePending(bundle);
    // Written last: a build with Info.fcpxml is complete (see BundleExchange::recover).
    FCPXMLIO::save(*context.xmlDocument, QDir(bundle).filePath(QStringLiteral("Info.fcpxml")));
    ArchiveBundleGuard::unmarkBuild(bundle);
    // What a write test or a copy could not remove under a temporary name stays out.
    LeftoverSweep::removeLeftovers(bundle);
    const std::vector<ClipTrimmingExportTask::OfflineMedium> offline =
        ArchiveBundleWriteTask::checkWrittenMedia(bundle);
    if (context.bundledAssets) {
        // What the archive lacks is what its document names outside it.
        if (const std::int64_t more = std::int64_t(offline.size()) - context.bundledAssets->offlineAssetCount();
            more > 0)
            context.bundledAssets->addOfflineAssets(more);
        ClipTrimmingExportTask::refuseWorseArchive(offline, context);
    }
    const std::optional<QString> failedStep = BundleExchange::putInPlace(
        bundle, standing, [&](const QString& line) { context.log(LogEntryType::warning, line); });
    context.log(LogEntryType::success, QStringLiteral("  ✓ Bundle geschrieben: ") + name);
    info(QStringLiteral("  → Info.fcpxml: ") + QDir(standing).filePath(QStringLiteral("Info.fcpxml")));
    if (failedStep) {
        // The new archive stands whole: a warning, not a failure of the archive.
        context.log(LogEntryType::warning, QStringLiteral("  ⚠️ ") + *failedStep);
        context.note(Language::choose(QStringLiteral("Neues Archiv steht vollständig; Warnung: "),
                                      QStringLiteral("New archive is complete; warning: ")) +
                     *failedStep);
    }
}

} // namespace

std::vector<ClipTrimmingExportTask::OfflineMedium> ArchiveBundleWriteTask::checkWrittenMedia(const QString& bundle) {
    const QString info = QDir(bundle).filePath(QStringLiteral("Info.fcpxml"));
    // Media are named in the resources alone, which stand before the timelines.
    const XmlDocumentRef written = FCPXMLIO::loadHead(info, QByteArrayLiteral("</resources>"));
    const QString inside = QDir::cleanPath(QFileInfo(bundle).absoluteFilePath()) + u'/';
    std::vector<ClipTrimmingExportTask::OfflineMedium> offline;
    QStringList missing;
    const pugi::xml_node resources = AssetMedia::resources(written->document_element());
    for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset")) {
        std::optional<QString> outside;
        for (const pugi::xml_node located : AssetMedia::locations(asset)) {
            const QString src = QString::fromUtf8(located.attribute("src").value());
            // Only a relative location stays right once the build takes the bundle's name.
            const auto file = MediaPath::isRelative(src) ? MediaPath::localFile(src, bundle) : std::nullopt;
            if (!file || !file->startsWith(inside) || QFileInfo(*file).isSymLink()) {
                outside = src;
                break;
            }
        }
        if (!outside)
            continue;
        const auto source = MediaPath::localPathBytes(*outside, bundle);
        const QString name = QFileInfo(MediaPath::path(*outside)).fileName();
        if (source && ArchiveBundleGuard::identity(*source))
            missing << name;
        else
            offline.push_back({name, MediumIdentity::ofSource(asset, bundle)});
    }
    if (!missing.isEmpty())
        throw Error(QString::number(missing.size()) +
                    QStringLiteral(" Medien fehlen im Archiv, obwohl ihre Quelle existiert: ") +
                    missing.join(QStringLiteral("; ")));
    return offline;
}

// Escapes only the file name: "Media/Clip 1#2.mov" becomes "Media/Clip%201%232.mov". Without a
// slash lastIndexOf gives -1, so the folder is empty and the whole string is the name. The folder
// part is passed on unescaped.
QString ArchiveBundleWriteTask::relativeMediaURL(const QString& relativePath) {
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    const QString folder = relativePath.left(slash + 1);
    const QString name = relativePath.mid(slash + 1);
    // Characters a path segment may hold as they are stay; everything else is escaped.
    return folder + QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("!$&'()*+,;=:@")));
}

// Gives 32 uppercase hexadecimal digits: the 36 characters of a UUID less its four dashes.
QString ArchiveBundleWriteTask::freshIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().remove(u'-');
}

QCoro::Task<> ArchiveBundleWriteTask::copyContentsSidecar(const ArchiveExportContext& context,
                                                          const QString& bundle) {
    const QFileInfo sourceFolder(QFileInfo(context.sourceURL).absolutePath());
    if (context.sourceURL.isEmpty() || sourceFolder.suffix().toLower() != QLatin1String("fcpxmld"))
        co_return;
    const QString contents = QDir(sourceFolder.absoluteFilePath()).filePath(QStringLiteral("Contents"));
    if (!somethingAt(contents))
        co_return;
    const QString target = QDir(bundle).filePath(QStringLiteral("Contents"));
    if (somethingAt(target)) {
        context.log(LogEntryType::info, QStringLiteral("  → Contents/ existiert bereits, übersprungen"));
        co_return;
    }
    // Copied under a temporary name and renamed when whole: a copy cut short never
    // stands as Contents, which a later run would keep as it is.
    QString temporary;
    do
        temporary = QDir(bundle).filePath(AtomicFile::temporaryName(QStringLiteral("Contents")));
    while (somethingAt(temporary));
    const CopyCommand command = CopyCommand::folder(contents, temporary);
    ProcessRunner::Result result;
    try {
        result = co_await ProcessRunner::run(command.program, command.arguments);
    } catch (...) {
        if (somethingAt(temporary))
            FileTree::remove(temporary);
        throw;
    }
    if (result.succeeded()) {
        // Final like the media: on the disk before the run reports success.
        if (const std::optional<QString> failure = BundleExchange::syncTree(temporary)) {
            removeQuietly(temporary);
            throw Error(
                QStringLiteral("Datei konnte nicht auf die Platte geschrieben werden: %1").arg(*failure));
        }
        if (!AtomicFile::replace(temporary, target)) {
            if (const std::optional<QString> failure = DiskSync::syncFolder(bundle))
                throw Error(QStringLiteral("Ordner konnte nicht auf die Platte geschrieben werden: %1 (%2)")
                                .arg(bundle, *failure));
            context.log(LogEntryType::success,
                        QStringLiteral("  ✓ Contents/-Sidecar übernommen (Object-Tracking-Daten)"));
            co_return;
        }
    }
    removeQuietly(temporary);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(result.standardError);
    if (decoder.hasError())
        text = QStringLiteral("unbekannt");
    context.log(LogEntryType::warning, QStringLiteral("  ⚠️ Contents/-Sidecar nicht kopiert: ") + text);
}

void ArchiveBundleWriteTask::dropMissingMedia(pugi::xml_document& document, BundledAssetRegistry& registry,
                                              const QString& bundle, const ArchiveExportContext& context) {
    std::map<QString, pugi::xml_node> assets;
    if (const pugi::xml_node resources = AssetMedia::resources(document.document_element()))
        for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset"))
            assets.emplace(QString::fromUtf8(asset.attribute("id").value()), asset);

    const QString documentFolder =
        context.sourceURL.isEmpty() ? QString() : QFileInfo(context.sourceURL).absolutePath();
    for (const auto& [id, record] : registry.assets()) {
        // A medium of this run still waits under its temporary name.
        const QFileInfo file(
            registry.currentPath(QDir::cleanPath(QDir(bundle).filePath(record.relativePath))));
        if (!file.isSymLink() && file.isFile() && (record.size < 0 || file.size() == record.size))
            continue;
        if (record.isTrimmed)
            throw Error(QStringLiteral("Geschnittene Datei fehlt im Bundle: ") + record.relativePath);
        // A medium whose source is there belongs in the archive: without it the archive is partial.
        const auto source = MediaPath::localPathBytes(record.originalSrc, documentFolder);
        if (source && ArchiveBundleGuard::identity(*source))
            throw Error(QStringLiteral("Kopie fehlt im Bundle, obwohl die Quelle existiert: ") +
                        record.relativePath);
        context.log(LogEntryType::warning,
                    QStringLiteral("  ⚠️ Asset ") + id + QStringLiteral(": ") + record.relativePath +
                        QStringLiteral(" fehlt im Bundle → Quelle bleibt ") + record.originalSrc);
        const auto asset = assets.find(id);
        if (asset != assets.end())
            AssetMedia::setOriginalSrc(asset->second, record.originalSrc);
        registry.removeAsset(id);
        registry.addOfflineAssets(1);
    }
}

void ArchiveBundleWriteTask::rewriteMediaReferences(pugi::xml_document& document,
                                                    const BundledAssetRegistry& registry) {
    const pugi::xml_node resources = AssetMedia::resources(document.document_element());
    if (!resources)
        return;
    const std::map<QString, BundledAssetRegistry::Registration> records = registry.assets();
    for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset")) {
        const pugi::xml_attribute id = asset.attribute("id");
        if (!id)
            continue;
        const auto record = records.find(QString::fromUtf8(id.value()));
        if (record == records.end())
            continue;
        for (pugi::xml_node located : AssetMedia::pointAt(asset, relativeMediaURL(record->second.relativePath)))
            if (record->second.isTrimmed) {
                // A cut is another medium than its source: the asset's own src has no sig.
                const QString identifier = freshIdentifier();
                FCPXMLIO::setAttribute(asset, "uid", identifier);
                if (located != asset)
                    FCPXMLIO::setAttribute(located, "sig", identifier);
            }
    }
}

// Appends the suffix in parentheses: "Film" with "T_archiv" becomes "Film (T_archiv)". Only the
// first project in document order is renamed; a document without a project, or a project without a
// name, is left unchanged.
void ArchiveBundleWriteTask::renameProject(pugi::xml_document& document, const QString& suffix) {
    if (!document.document_element())
        return;
    pugi::xml_node project;
    try {
        project = document.select_node("//project").node();
    } catch (const pugi::xpath_exception&) {
        return;
    }
    if (!project || project.type() != pugi::node_element)
        return;
    const pugi::xml_attribute name = project.attribute("name");
    if (!name)
        return;
    FCPXMLIO::setAttribute(project, "name",
                           QString::fromUtf8(name.value()) + QStringLiteral(" (") + suffix + u')');
}

QCoro::Task<> ArchiveBundleWriteTask::run(const ArchiveExportContext& context) {
    try {
        co_await writeBundle(context);
    } catch (const Error& error) {
        // Nothing of a failed or stopped run takes a final name, and nothing of it stays;
        // an exchange cut short is completed or undone first.
        if (context.bundledAssets)
            context.bundledAssets->discardPending();
        if (context.bundledAssets &&
            context.bundledAssets->holdsBundleLock(ArchiveBundleGuard::lockPath(context))) {
            try {
                for (const QString& line : BundleExchange::recover(context.archiveBundleURL()))
                    context.log(LogEntryType::warning, line);
                BundleExchange::removeHidden(context.archiveBundleURL());
            } catch (const Error&) {
                // The next run's start tries again.
            }
        }
        context.log(LogEntryType::error,
                    QStringLiteral("  ✗ Bundle schreiben abgebrochen: ") + error.description());
        throw;
    }
}

} // namespace collatix
