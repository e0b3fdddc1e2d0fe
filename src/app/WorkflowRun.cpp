/*
 * Drives one workflow run from its start to its closing signal. start() resets what the last run
 * left, stores the inputs and launches the runJob coroutine, which awaits runPipeline and then
 * reports success itself or hands the error to jobFailed. runPipeline checks the folder, loads the
 * document and passes one filled set of fields to the pipeline named by the workflow's table
 * entry. Tasks reach back through callbacks for log, progress and note; progress is queued on the
 * event loop, so runJob yields a turn before it sets the final status.
 */
#include "app/WorkflowTable.h"

#include "app/OutputFolder.h"
#include "export/TitleTextReader.h"
#include "model/FCPXMLIO.h"
#include "model/Text.h"
#include "platform/FolderBookmark.h"
#include "platform/Language.h"
#include "platform/RunInterrupted.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <exception>

namespace collatix {

namespace {

// Any failure a task lets through, as the error the workflow logs.
Error currentError() {
    // Rethrows the exception being handled to sort it by type, so this may be called only from
    // inside a catch block; a bare throw with nothing in flight terminates the program.
    try {
        throw;
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& error) {
        return Error(QString::fromLocal8Bit(error.what()));
    }
}

// "DEBUG: NOTRIX1 = '<first 100 characters>'" and "..." when the text is longer.
QString titleDebugLine(const QString& label, const QString& text) {
    QString line =
        QStringLiteral("DEBUG: ") + label + QStringLiteral(" = '") + Text::graphemePrefix(text, 100) + u'\'';
    // Exactly 100 characters get no dots; 101 do. The closing quote stands before them.
    if (Text::graphemeCount(text) > 100)
        line += QStringLiteral("...");
    return line;
}

} // namespace

WorkflowRun::WorkflowRun(Logger log, QObject* parent) : QObject(parent), m_log(std::move(log)) {}

void WorkflowRun::stop() {
    if (isActive())
        m_control.stop(RunInterrupted::Cause::stop);
}

// There is no check for a run already under way: the fields reset here are the ones its coroutine
// reads, so call this only while isActive() is false.
void WorkflowRun::start(ExportActionType action, Inputs inputs) {
    const Workflow& entry = workflow(action);
    m_control.reset();
    m_note.reset();
    m_incomplete = false;
    m_action = action;
    // Read before inputs is moved from below. An archive run replaces it with the document's
    // project name; a failure before that is announced under the file name.
    m_project = inputs.originalFileName;
    m_bundle.clear();
    m_inputs = std::move(inputs);
    setState(State::running);
    setProcessingStatus(entry.runningText);
    setProcessingProgress(std::nullopt);
    log(LogEntryType::info, entry.startedText);
    if (entry.openingLines)
        for (const QString& line : entry.openingLines(m_inputs))
            log(LogEntryType::info, line);
    // The run's code, up to its first wait, belongs to the run.
    const RunControl::Scope scope(&m_control);
    // The coroutine keeps the pointer across its waits, which holds because the table entries are
    // static objects.
    m_job = runJob(&entry);
}

// The job first gives the window a turn, so the run's state shows before the work, and
// another after it, so the progress the tasks posted takes effect before the status.
QCoro::Task<> WorkflowRun::runJob(const Workflow* workflow) {
    co_await RunControl::nextTurn();
    // The error is kept in a variable because co_await is not allowed inside a catch block, and
    // the failure path also needs the turn below.
    std::optional<Error> error;
    std::optional<ArchiveReport> report;
    try {
        report = co_await runPipeline(workflow);
    } catch (...) {
        error = currentError();
    }
    co_await RunControl::nextTurn();
    if (error)
        co_return jobFailed(*workflow, *error);
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<QString> note = successNote();
    // Missing media outranks a note, and a note outranks plain success. The status is set before
    // the state changes, so a slot of isProcessingChanged already finds the new one.
    setStatus(workflow->action, m_incomplete ? ActionStatus::incomplete(now, note.value_or(QString()))
                                : note       ? ActionStatus::succeededWithNote(now, *note)
                                             : ActionStatus::succeeded(now));
    setState(State::reporting);
    setProcessingProgress(std::nullopt);
    // Exports return no report, so the last archive's report stays on show. It has to be stored
    // before notifySuccess, which reads it.
    if (report) {
        m_lastArchiveReport = report;
        emit lastArchiveReportChanged();
    }
    if (!workflow->successLine.isEmpty())
        log(LogEntryType::success, workflow->successLine);
    if (workflow->notifySuccess) {
        // The status shows before the notification goes out.
        co_await RunControl::nextTurn();
        (this->*workflow->notifySuccess)();
    }
    // Idle comes before the signal, so a slot of finished() finds isActive() false.
    setState(State::idle);
    emit finished();
}

void WorkflowRun::jobFailed(const Workflow& workflow, const Error& error) {
    // The status takes just the first line of the description: "Disk full" out of "Disk full"
    // followed by details. The log line below carries the whole text.
    setStatus(workflow.action,
              ActionStatus::failed(workflow.reasonInStatus ? QString(QStringLiteral("Fehler aufgetreten: ") +
                                                                     error.description().section(u'\n', 0, 0))
                                                           : QStringLiteral("Fehler aufgetreten")));
    setState(State::reporting);
    setProcessingProgress(std::nullopt);
    log(LogEntryType::error, workflow.failureLine + error.description());
    if (workflow.notifyFailure)
        (this->*workflow.notifyFailure)(error);
    setState(State::idle);
    emit finished();
}

QCoro::Task<std::optional<ArchiveReport>> WorkflowRun::runPipeline(const Workflow* workflow) {
    const QString sourceURL = m_inputs.sourceURL;
    if (!m_inputs.outputFolder)
        throw Error(QStringLiteral("Kein Zielordner ausgewählt"), QStringLiteral("Processing"), 1);
    const QString outputFolder = *m_inputs.outputFolder;
    if (const QString refusal = OutputFolder::refusal(sourceURL, outputFolder); !refusal.isEmpty())
        throw Error(refusal);
    // Lives in the coroutine frame, so the folder access lasts until the pipeline awaited at the
    // end has finished or thrown.
    const FolderAccess access(outputFolder);

    const Logger logger = contextLogger();
    if (workflow->logsFolderAccess) {
        logger(LogEntryType::info, QStringLiteral("┌─ DIAGNOSE: Security-Scoped-Resource-Zugriff"));
        logger(LogEntryType::info, QStringLiteral("│  Output-Ordner: ") + outputFolder);
        logger(LogEntryType::info,
               QStringLiteral("│  startAccessingSecurityScopedResource() → ") +
                   (access.isAccessing() ? QStringLiteral("TRUE (Scope aktiv)")
                                         : QStringLiteral("FALSE (kein Scope / bereits aktiv)")));
        logger(LogEntryType::info, QStringLiteral("└─"));
    }
    logger(LogEntryType::info,
           Language::choose(QStringLiteral("Lese FCPXML..."), QStringLiteral("Parsing FCPXML...")));
    const XmlDocumentRef document = FCPXMLIO::load(sourceURL);
    const auto [notrix1, notrix2] = TitleTextReader::extractNotrixTitleTexts(*document);
    if (!notrix1.isEmpty())
        logger(LogEntryType::info, titleDebugLine(QStringLiteral("NOTRIX1"), notrix1));
    if (!notrix2.isEmpty())
        logger(LogEntryType::info, titleDebugLine(QStringLiteral("NOTRIX2"), notrix2));

    // The fields every workflow's tasks receive, filled once.
    ExportContextFields fields;
    fields.sourceURL = sourceURL;
    fields.outputDirectory = outputFolder;
    fields.originalFileName =
        m_inputs.originalFileName.isEmpty() ? QFileInfo(sourceURL).fileName() : m_inputs.originalFileName;
    fields.xmlDocument = document;
    fields.actionType = workflow->action;
    fields.buffer = m_inputs.settings.buffer;
    fields.minSegment = m_inputs.settings.minSegment;
    fields.youtubeDescription1 = m_inputs.settings.youtubeDescription1;
    fields.youtubeDescription2 = m_inputs.settings.youtubeDescription2;
    fields.notrix1Text = notrix1;
    fields.notrix2Text = notrix2;
    fields.roleEffectMappings = m_inputs.roleEffectMappings;
    fields.includedRoles = m_inputs.includedRoles;
    fields.debugMode = true;
    fields.logger = logger;
    fields.progressUpdater = progressUpdater();
    // A later note replaces an earlier one; runArchive may still put its count of offline media in
    // front.
    fields.noter = [self = QPointer<WorkflowRun>(this)](const QString& note) {
        if (self)
            self->m_note = note;
    };
    // Awaited here rather than handed on as a task, since returning early would end the folder
    // access while tasks still write.
    co_return co_await (this->*workflow->pipeline)(std::move(fields), workflow);
}

Logger WorkflowRun::contextLogger() {
    QPointer<WorkflowRun> self(this);
    // The QPointer turns null when the run is destroyed, and later messages are then dropped.
    return [self](LogEntryType type, const QString& message) {
        if (self)
            self->log(type, message);
    };
}

ProgressUpdater WorkflowRun::progressUpdater() {
    QPointer<WorkflowRun> self(this);
    return [self](std::int64_t current, std::int64_t total, const QString& label) {
        if (!self)
            return;
        // Queued, so the reporting task goes on without waiting for slots to run. The run is
        // tested again on delivery because it may have gone in between.
        QMetaObject::invokeMethod(
            self.data(),
            [self, current, total, label] {
                if (self)
                    self->applyProgress(current, total, label);
            },
            Qt::QueuedConnection);
    };
}

void WorkflowRun::applyProgress(qint64 current, qint64 total, const QString& taskName) {
    // A report of 3 out of 12 labelled "Export" shows as "Export: 3 von 12".
    setProcessingProgress(ProcessingProgress{current, total, taskName});
    setProcessingStatus(taskName + QStringLiteral(": ") + QString::number(current) + QStringLiteral(" von ") +
                        QString::number(total));
}

void WorkflowRun::setState(State state) {
    if (m_state == state)
        return;
    // The signal marks entering and leaving the running state only: idle to running and running to
    // reporting emit, reporting to idle does not. The end of that last phase is told by
    // finished().
    const bool wasProcessing = isProcessing();
    m_state = state;
    if (wasProcessing != isProcessing())
        emit isProcessingChanged();
}

void WorkflowRun::setProcessingStatus(const QString& status) {
    if (m_processingStatus == status)
        return;
    m_processingStatus = status;
    emit processingStatusChanged();
}

void WorkflowRun::setProcessingProgress(const std::optional<ProcessingProgress>& progress) {
    if (m_processingProgress == progress)
        return;
    m_processingProgress = progress;
    emit processingProgressChanged();
}

void WorkflowRun::setStatus(ExportActionType action, const ActionStatus& status) {
    // The enum value is the array index, so each action's value must lie between 0 and 2.
    if (m_statuses[int(action)] == status)
        return;
    m_statuses[int(action)] = status;
    emit statusChanged(action);
}

} // namespace collatix
