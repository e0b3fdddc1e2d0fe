#include "app/ArchiveReportText.h"
#include "app/ContentViewModel.h"
#include "app/NotificationManager.h"
#include "model/MediaPath.h"
#include "platform/Language.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <set>

namespace collatix {

ArchiveReport ContentViewModel::computeArchiveReport(const QString& archiveBundleURL,
                                                     const ArchiveExportContext& context) {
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
            addLog(LogEntryType::warning,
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
        addLog(LogEntryType::warning,
               QStringLiteral("⚠️ In Media liegen Dateien früherer Läufe, auf die das neue Info.fcpxml nicht "
                              "verweist (bleiben liegen, nicht mitgezählt): ") +
                   unreferenced.join(QStringLiteral(", ")));
    }
    addLog(LogEntryType::success, ArchiveReportText::reportLine(report));
    return report;
}

qint64 ContentViewModel::archiveMediaFolderSize(const QString& archiveBundleURL) {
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

void ContentViewModel::postArchiveNotification() {
    const QString title =
        Language::choose(QStringLiteral("Archivierung abgeschlossen"), QStringLiteral("Archiving Complete"));
    QString body = m_lastArchiveReport
                       ? ArchiveReportText::notificationBody(*m_lastArchiveReport)
                       : Language::choose(QStringLiteral("Projekt wurde erfolgreich archiviert"),
                                          QStringLiteral("Project was successfully archived"));
    if (m_runNote)
        body += u'\n' + *m_runNote;
    NotificationManager::shared().send(title, body, true);
}

// An archive run can take long enough for the editor to turn away; one that failed says
// so as loudly as one that succeeded, so a partial archive is never taken for a whole one.
void ContentViewModel::postArchiveFailureNotification(const Error& error) {
    const QString title =
        Language::choose(QStringLiteral("Archivierung fehlgeschlagen"), QStringLiteral("Archiving Failed"));
    NotificationManager::shared().send(title, error.description(), false);
}

} // namespace collatix
