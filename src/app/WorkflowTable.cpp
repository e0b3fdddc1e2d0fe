// The three workflows, one table entry each: their texts, the options their tasks
// read, their pipeline and their notifications. A new workflow is one more entry here.

#include "app/ArchiveReportText.h"
#include "app/NotificationManager.h"
#include "app/WorkflowTable.h"
#include "archive/ArchiveBundleGuard.h"
#include "archive/ArchiveBundleWriteTask.h"
#include "archive/ArchiveReportBuilder.h"
#include "archive/ClipTrimmingExportTask.h"
#include "export/ChapterMarkerExportTask.h"
#include "export/FCPXMLWriteTask.h"
#include "export/RoleEffectExportTask.h"
#include "export/VideoDescriptionExportTask.h"
#include "platform/Language.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <memory>
#include <vector>

namespace collatix {

namespace {

// Runs the tasks strictly one after another; an exception from one leaves the loop and the rest do
// not start. Both parameters are references held across waits, so the caller must await this call
// in the same expression or keep the list and context alive until it ends.
template <typename Task, typename Context>
QCoro::Task<> runTaskLoop(const std::vector<std::unique_ptr<Task>>& tasks, const Context& context) {
    for (const auto& task : tasks) {
        // A disabled task is passed over without a log line.
        if (!task->isEnabled())
            continue;
        context.log(LogEntryType::info, QStringLiteral("DEBUG: Starte Task: ") + task->taskName());
        co_await task->run(context);
    }
}

// The inputs are ignored: the list is the same for every run, with the effects before the writing.
WorkflowRun::Workflow::ExportTasks colorGradingTasks(const WorkflowRun::Inputs&) {
    WorkflowRun::Workflow::ExportTasks tasks;
    tasks.push_back(std::make_unique<RoleEffectExportTask>(QStringLiteral("Rollen-Effekte"), true));
    tasks.push_back(std::make_unique<FCPXMLWriteTask>(QStringLiteral("FCPXML schreiben"), true));
    return tasks;
}

WorkflowRun::Workflow::ExportTasks youtubeTasks(const WorkflowRun::Inputs& inputs) {
    WorkflowRun::Workflow::ExportTasks tasks;
    // With both switches on, the chapter task gets true for both flags and the description task
    // gets false, so one task serves both wishes. With only the description switch on, it is the
    // other way round: false, false and true.
    tasks.push_back(std::make_unique<ChapterMarkerExportTask>(
        QStringLiteral("Kapitelmarker"), inputs.settings.exportChapterMarkers,
        inputs.settings.exportChapterMarkers && inputs.settings.exportVideoDescription));
    tasks.push_back(std::make_unique<VideoDescriptionExportTask>(
        QStringLiteral("Videobeschreibung"), inputs.settings.exportVideoDescription && !inputs.settings.exportChapterMarkers));
    return tasks;
}

QStringList archiveOpeningLines(const WorkflowRun::Inputs& inputs) {
    // The roles "Dialog" and "Musik" give "Eingeschlossene Rollen: Dialog, Musik"; an empty set
    // gives "keine".
    const QStringList roles(inputs.includedRoles.begin(), inputs.includedRoles.end()); // std::set: ascending
    return {QStringLiteral("Eingeschlossene Rollen: ") +
            (roles.isEmpty() ? QStringLiteral("keine") : roles.join(QStringLiteral(", ")))};
}

} // namespace

// The entries are built on the first call and live until the program ends, so a run may keep a
// pointer to its entry. They are filled by position: a value added or moved here must match the
// member order of Workflow. Opening lines and notifications may be null because their callers test
// them; the task list for runExport and the closing lines for runArchive are called untested and
// must be set.
const WorkflowRun::Workflow& WorkflowRun::workflow(ExportActionType action) {
    static const Workflow colorGrading{ExportActionType::colorGrading,
                                       QStringLiteral("Color-Grading wird ausgeführt..."),
                                       QStringLiteral("Color-Grading gestartet"),
                                       nullptr,
                                       false,
                                       &WorkflowRun::runExport,
                                       &colorGradingTasks,
                                       QStringLiteral("Color-Grading fehlgeschlagen: "),
                                       false,
                                       QStringLiteral("Color-Grading erfolgreich abgeschlossen"),
                                       nullptr,
                                       nullptr,
                                       nullptr};
    static const Workflow youtube{ExportActionType::youtube,
                                  QStringLiteral("YouTube-Beschreibung wird erstellt..."),
                                  QStringLiteral("YouTube-Beschreibung gestartet"),
                                  nullptr,
                                  false,
                                  &WorkflowRun::runExport,
                                  &youtubeTasks,
                                  QStringLiteral("YouTube-Beschreibung fehlgeschlagen: "),
                                  false,
                                  QStringLiteral("YouTube-Beschreibung erfolgreich erstellt"),
                                  nullptr,
                                  nullptr,
                                  nullptr};
    // The success line is empty on purpose of the pipeline: runArchive logs its own closing line,
    // which depends on the offline count, and runJob skips an empty one.
    static const Workflow archiving{ExportActionType::archiving,
                                    QStringLiteral("Trim & Archivierung wird ausgeführt..."),
                                    QStringLiteral("Trim & Archivierung gestartet"),
                                    &archiveOpeningLines,
                                    true,
                                    &WorkflowRun::runArchive,
                                    nullptr,
                                    QStringLiteral("Trim & Archivierung fehlgeschlagen: "),
                                    true,
                                    QString(),
                                    &ClipTrimmingExportTask::logClosingLine,
                                    &WorkflowRun::postArchiveNotification,
                                    &WorkflowRun::postArchiveFailureNotification};
    switch (action) {
    case ExportActionType::colorGrading:
        return colorGrading;
    case ExportActionType::youtube:
        return youtube;
    // Leaves the switch so that the return below also covers a value outside the three
    // enumerators.
    case ExportActionType::archiving:
        break;
    }
    return archiving;
}

QCoro::Task<std::optional<ArchiveReport>> WorkflowRun::runExport(ExportContextFields fields,
                                                                 const Workflow* workflow) {
    ExportContext context(std::move(fields));
    // The temporary task list lives until the whole co_await expression is done, so the loop's
    // reference to it stays valid across its waits.
    co_await runTaskLoop(workflow->exportTasks(m_inputs), context);
    // No report, which tells runJob to leave the last archive's report alone.
    co_return std::nullopt;
}

QCoro::Task<std::optional<ArchiveReport>> WorkflowRun::runArchive(ExportContextFields fields, const Workflow* workflow) {
    // Taken before the fields are moved into the context; afterwards fields.xmlDocument can no
    // longer be relied on.
    const XmlDocumentRef document = fields.xmlDocument;
    ArchiveExportContext archiveContext(std::move(fields));
    archiveContext.exportTimestamp = ArchiveExportContext::timestamp(QDateTime::currentDateTime());
    archiveContext.projectName = ArchiveExportContext::projectNameOf(*document);
    // Set before any task runs, so that a failure from here on is announced under the project's
    // name.
    m_project = archiveContext.projectName;
    // Must exist before the tasks run; the offline count below is read from this same registry.
    archiveContext.bundledAssets = std::make_shared<BundledAssetRegistry>();
    // Another project's archive at the name gets a numbered name of its own.
    ArchiveBundleGuard::chooseBundle(archiveContext);
    std::vector<std::unique_ptr<ArchiveExportTask>> tasks;
    // The trimming comes before the writing of the bundle, and if it throws, the second task is
    // never started.
    tasks.push_back(std::make_unique<ClipTrimmingExportTask>());
    tasks.push_back(std::make_unique<ArchiveBundleWriteTask>());
    co_await runTaskLoop(tasks, archiveContext);
    workflow->archiveClosingLines(archiveContext);
    // Keeps only the last part of the path, for the status and the notification.
    m_bundle = QFileInfo(archiveContext.archiveBundleURL()).fileName();

    // Progress posted by the tasks takes effect before the report is made.
    co_await RunControl::nextTurn();
    const ArchiveReport report = reportArchive(archiveContext.archiveBundleURL(), archiveContext);
    const std::int64_t offline = archiveContext.bundledAssets->offlineAssetCount();
    // An archive without some of the project's media is no plain success.
    if (offline > 0) {
        // The count goes in front of a note left by a task: 3 offline and the note "X" give "3
        // Medien offline – nicht im Archiv; X". Setting m_incomplete makes runJob choose the
        // incomplete status and the notification its other title.
        const QString note = QString::number(offline) + QStringLiteral(" Medien offline – nicht im Archiv");
        m_note = m_note ? note + QStringLiteral("; ") + *m_note : note;
        m_incomplete = true;
    }
    // Exactly one of these two lines closes a successful archive run in the log, after the report
    // line from reportArchive.
    if (offline == 0)
        log(LogEntryType::success, QStringLiteral("Pipeline abgeschlossen"));
    else
        log(LogEntryType::warning, QStringLiteral("Pipeline abgeschlossen mit ") + QString::number(offline) +
                                       QStringLiteral(" Quellen nicht verfügbar/offline"));
    co_return report;
}

// Messages the builder logs while it works come before the report line, which needs the finished
// report. The callback holds a plain this, so it must not be kept beyond the life of this object.
ArchiveReport WorkflowRun::reportArchive(const QString& archiveBundleURL, const ArchiveExportContext& context) {
    const ArchiveReport report = ArchiveReportBuilder::build(
        archiveBundleURL, context, [this](LogEntryType type, const QString& message) { log(type, message); });
    log(LogEntryType::success, ArchiveReportText::reportLine(report));
    return report;
}

// An export leaves m_bundle empty, as start() cleared it, and gets the bare note or none. An
// archive gets "Archiv: " and the bundle name, with the note on a second line when there is one.
std::optional<QString> WorkflowRun::successNote() const {
    if (m_bundle.isEmpty())
        return m_note;
    const QString bundle = QStringLiteral("Archiv: ") + m_bundle;
    return m_note ? bundle + u'\n' + *m_note : bundle;
}

// Notifications of several windows are told apart by their project and bundle.
void WorkflowRun::postArchiveNotification() {
    // Only an archive that holds every medium is complete.
    const QString title =
        m_incomplete
            ? Language::choose(QStringLiteral("Archiv unvollständig"), QStringLiteral("Archive incomplete"))
            : Language::choose(QStringLiteral("Archivierung abgeschlossen"), QStringLiteral("Archiving Complete"));
    // runJob stores the report before it calls this, so the body normally carries the report's
    // text; the general sentence stands in when no report is held.
    QString body = m_project + QStringLiteral(": ") + m_bundle + u'\n' +
                   (m_lastArchiveReport ? ArchiveReportText::notificationBody(*m_lastArchiveReport)
                                        : Language::choose(QStringLiteral("Projekt wurde erfolgreich archiviert"),
                                                           QStringLiteral("Project was successfully archived")));
    // Uses m_note and not successNote(), because the body's first line already names the bundle.
    if (m_note)
        body += u'\n' + *m_note;
    NotificationManager::shared().send(title, body, true);
}

// An archive run can take long enough for the editor to turn away; one that failed says
// so as loudly as one that succeeded, so a partial archive is never taken for a whole one.
void WorkflowRun::postArchiveFailureNotification(const Error& error) {
    // A run that fails before runArchive has read the project's name is announced under the chosen
    // file's name from start(). The description is given in full here, unlike in the status line.
    const QString title =
        Language::choose(QStringLiteral("Archivierung fehlgeschlagen"), QStringLiteral("Archiving Failed"));
    NotificationManager::shared().send(title, m_project + QStringLiteral(": ") + error.description(), false);
}

} // namespace collatix
