#include "app/ArchiveReportText.h"
#include "app/ContentViewModel.h"
#include "app/NotificationManager.h"
#include "archive/ArchiveReportBuilder.h"
#include "platform/Language.h"

namespace collatix {

ArchiveReport ContentViewModel::reportArchive(const QString& archiveBundleURL,
                                              const ArchiveExportContext& context) {
    const ArchiveReport report = ArchiveReportBuilder::build(
        archiveBundleURL, context, [this](LogEntryType type, const QString& message) { addLog(type, message); });
    addLog(LogEntryType::success, ArchiveReportText::reportLine(report));
    return report;
}

std::optional<QString> ContentViewModel::successNote() const {
    if (m_runBundle.isEmpty())
        return m_runNote;
    const QString bundle = QStringLiteral("Archiv: ") + m_runBundle;
    return m_runNote ? bundle + u'\n' + *m_runNote : bundle;
}

// Notifications of several windows are told apart by their project and bundle.
void ContentViewModel::postArchiveNotification() {
    // Only an archive that holds every medium is complete.
    const QString title =
        m_runIncomplete
            ? Language::choose(QStringLiteral("Archiv unvollständig"), QStringLiteral("Archive incomplete"))
            : Language::choose(QStringLiteral("Archivierung abgeschlossen"), QStringLiteral("Archiving Complete"));
    QString body = m_runProject + QStringLiteral(": ") + m_runBundle + u'\n' +
                   (m_lastArchiveReport ? ArchiveReportText::notificationBody(*m_lastArchiveReport)
                                        : Language::choose(QStringLiteral("Projekt wurde erfolgreich archiviert"),
                                                           QStringLiteral("Project was successfully archived")));
    if (m_runNote)
        body += u'\n' + *m_runNote;
    NotificationManager::shared().send(title, body, true);
}

// An archive run can take long enough for the editor to turn away; one that failed says
// so as loudly as one that succeeded, so a partial archive is never taken for a whole one.
void ContentViewModel::postArchiveFailureNotification(const Error& error) {
    const QString title =
        Language::choose(QStringLiteral("Archivierung fehlgeschlagen"), QStringLiteral("Archiving Failed"));
    NotificationManager::shared().send(title, m_runProject + QStringLiteral(": ") + error.description(), false);
}

} // namespace collatix
