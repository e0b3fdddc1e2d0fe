#pragma once

#include "archive/ArchiveExportContext.h"
#include "export/EffectReference.h"
#include "export/ExportActionType.h"
#include "model/ActionStatus.h"
#include "model/ArchiveReport.h"
#include "model/ProcessingProgress.h"
#include "platform/Error.h"
#include "platform/RunControl.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <set>

namespace collatix {

// One window's runs of the three workflows: the run under way (its coroutine, its
// state, its stop) and what the last runs left to show (each workflow's status, the
// archive's report). A run is one coroutine owned here; the owner keeps this object
// until the run has ended. Everything a run writes into the log goes through the log
// function it was made with.
class WorkflowRun : public QObject {
    Q_OBJECT
public:
    // The settings sheet's values a run reads.
    struct Settings {
        double buffer = 10.0;
        double minSegment = 20.0;
        QString youtubeDescription1;
        QString youtubeDescription2;
        bool exportChapterMarkers = false;
        bool exportVideoDescription = false;
    };
    // What a run reads, taken from the window at its start; nothing changes it meanwhile.
    struct Inputs {
        QString sourceURL;
        std::optional<QString> outputFolder;
        // The chosen file's name; the source's own when empty.
        QString originalFileName;
        // The assignments of the ticked roles, and the roles an archive keeps.
        std::map<QString, EffectReference> roleEffectMappings;
        std::set<QString> includedRoles;
        Settings settings;
    };
    // What one workflow's run does differently from the others' (WorkflowTable.cpp).
    struct Workflow;
    static const Workflow& workflow(ExportActionType action);

    WorkflowRun(Logger log, QObject* parent);

    // From the start of a run until its status, log and notification are done.
    bool isActive() const { return m_state != State::idle; }
    // While the workflow's tasks are under way, until its status is set.
    bool isProcessing() const { return m_state == State::running; }
    bool isStopping() const { return isActive() && m_control.isStopped(); }
    std::optional<ExportActionType> action() const {
        return isActive() ? std::optional<ExportActionType>(m_action) : std::nullopt;
    }
    // Sets the running state, logs the workflow's start lines and starts its job.
    void start(ExportActionType action, Inputs inputs);
    // Returns at once; the run ends as failed once its child has ended (finished).
    void stop();

    const QString& processingStatus() const { return m_processingStatus; }
    void setProcessingStatus(const QString& status);
    const std::optional<ProcessingProgress>& processingProgress() const { return m_processingProgress; }
    const ActionStatus& status(ExportActionType action) const { return m_statuses[int(action)]; }
    const std::optional<ArchiveReport>& lastArchiveReport() const { return m_lastArchiveReport; }

    // The run's logger and progress reporter, as its tasks get them; both hold the
    // run weakly, and a report is applied from the event loop.
    Logger contextLogger();
    ProgressUpdater progressUpdater();
    void applyProgress(qint64 current, qint64 total, const QString& taskName);
    // The finished archive's report, its warnings and its line in the log.
    ArchiveReport reportArchive(const QString& archiveBundleURL, const ArchiveExportContext& context);

signals:
    void isProcessingChanged();
    void processingStatusChanged();
    void processingProgressChanged();
    void statusChanged(collatix::ExportActionType action);
    void lastArchiveReportChanged();
    // The run has ended: its status, closing log line and notification are done.
    void finished();

private:
    // Idle, running from the start, reporting once the status is set, idle again when
    // the closing line and notification are done.
    enum class State { idle, running, reporting };

    QCoro::Task<> runJob(const Workflow* workflow);
    void jobFailed(const Workflow& workflow, const Error& error);
    // Loads the document, fills the context and runs the workflow's pipeline over it.
    QCoro::Task<std::optional<ArchiveReport>> runPipeline(const Workflow* workflow);
    // The two kinds of pipeline a table entry names: an export's tasks over an
    // ExportContext, or the archive's over an ArchiveExportContext with its report.
    QCoro::Task<std::optional<ArchiveReport>> runExport(ExportContextFields fields, const Workflow* workflow);
    QCoro::Task<std::optional<ArchiveReport>> runArchive(ExportContextFields fields, const Workflow* workflow);
    void setState(State state);
    void setProcessingProgress(const std::optional<ProcessingProgress>& progress);
    void setStatus(ExportActionType action, const ActionStatus& status);
    void log(LogEntryType type, const QString& message) { m_log(type, message); }

    // The success's note in the status line: the bundle written and the run's note.
    std::optional<QString> successNote() const;
    void postArchiveNotification();
    void postArchiveFailureNotification(const Error& error);

    Logger m_log;
    State m_state = State::idle;
    ExportActionType m_action = ExportActionType::colorGrading;
    Inputs m_inputs;
    RunControl m_control;
    QCoro::Task<> m_job;
    QString m_processingStatus;
    std::optional<ProcessingProgress> m_processingProgress;
    ActionStatus m_statuses[3];
    std::optional<ArchiveReport> m_lastArchiveReport;
    // A note for the status of the running workflow's success, set by its tasks.
    std::optional<QString> m_note;
    // The run's result lacks part of what it should hold (an archive without some media).
    bool m_incomplete = false;
    // The running archive's project, named in its notifications, and the folder name
    // of the bundle it wrote, named in its status and notification.
    QString m_project;
    QString m_bundle;
};

} // namespace collatix
