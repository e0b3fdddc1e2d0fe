#include "archive/ArchiveReportBuilder.h"

#include "model/MediaPath.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <map>
#include <set>

namespace collatix {

ArchiveReport ArchiveReportBuilder::build(const QString& archiveBundleURL, const ArchiveExportContext& context,
                                          const Logger& log) {
    ArchiveReport report;
    report.timestamp = QDateTime::currentDateTime();
    const std::map<QString, BundledAssetRegistry::Registration> assets =
        context.bundledAssets ? context.bundledAssets->assets()
                              : std::map<QString, BundledAssetRegistry::Registration>();
    // Sources resolve as the trim task resolved them when it copied or cut them.
    const QString documentFolder = QFileInfo(context.sourceURL).absolutePath();
    for (const auto& [assetID, registration] : assets) {
        const std::optional<QString> local = MediaPath::localFile(registration.originalSrc, documentFolder);
        // A linked source is measured at its target: the bundle holds a copy of the
        // media, not of the link.
        const QFileInfo source(local ? *local : MediaPath::path(registration.originalSrc));
        if (!source.exists()) {
            log(LogEntryType::warning,
                QStringLiteral("Größe für Asset ") + assetID + QStringLiteral(" nicht ermittelbar"));
            continue;
        }
        report.originalSize += source.size();
    }
    // The archive's size is what the written Info.fcpxml refers to. Files an earlier run
    // left in Media that the new document no longer names are not the archive's: they
    // stay where they are, are named once, and are not counted.
    const QDir bundle(archiveBundleURL);
    std::set<QString> referenced;
    for (const auto& [assetID, registration] : assets) {
        const QString file = QDir::cleanPath(bundle.filePath(registration.relativePath));
        if (!referenced.insert(file).second)
            continue;
        const QFileInfo placed(file);
        if (!placed.isSymLink() && placed.isFile())
            report.archiveSize += placed.size();
    }
    QStringList unreferenced;
    const QString media = bundle.filePath(QStringLiteral("Media"));
    QDirIterator items(media, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        items.next();
        const QFileInfo item = items.fileInfo();
        if (!item.isDir() && referenced.count(QDir::cleanPath(item.filePath())) == 0)
            unreferenced << QDir(media).relativeFilePath(item.filePath());
    }
    if (!unreferenced.isEmpty()) {
        unreferenced.sort();
        log(LogEntryType::warning,
            QStringLiteral("⚠️ In Media liegen Dateien früherer Läufe, auf die das neue Info.fcpxml nicht "
                           "verweist (bleiben liegen, nicht mitgezählt): ") +
                unreferenced.join(QStringLiteral(", ")));
    }
    return report;
}

qint64 ArchiveReportBuilder::mediaFolderSize(const QString& archiveBundleURL) {
    const QString media = QDir(archiveBundleURL).filePath(QStringLiteral("Media"));
    qint64 total = 0;
    // Every depth and hidden files count; linked folders are not entered.
    QDirIterator items(media, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        items.next();
        const QFileInfo item = items.fileInfo();
        if (!item.isDir())
            total += item.size();
    }
    return total;
}

} // namespace collatix
