#include "app/ContentViewModel.h"

#include "archive/ArchiveBundleGuard.h"
#include "archive/ArchiveBundleWriteTask.h"
#include "archive/ClipTrimmingExportTask.h"
#include "export/ChapterMarkerExportTask.h"
#include "export/FCPXMLWriteTask.h"
#include "export/RoleEffectExportTask.h"
#include "export/TitleTextReader.h"
#include "export/VideoDescriptionExportTask.h"
#include "model/Text.h"
#include "platform/AtomicFile.h"
#include "platform/FolderBookmark.h"
#include "platform/Language.h"
#include "platform/RunControl.h"
#include "platform/RunInterrupted.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QUuid>
#include <exception>
#include <set>

namespace collatix {

namespace {

// Any failure a task lets through, as the error the workflow logs.
Error currentError() {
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
    if (Text::graphemeCount(text) > 100)
        line += QStringLiteral("...");
    return line;
}

template <typename Task, typename Context>
QCoro::Task<> runTaskLoop(const std::vector<std::unique_ptr<Task>>& tasks, const Context& context) {
    for (const auto& task : tasks) {
        if (!task->isEnabled())
            continue;
        context.log(LogEntryType::info, QStringLiteral("DEBUG: Starte Task: ") + task->taskName());
        co_await task->run(context);
    }
}

} // namespace

bool ContentViewModel::canStartAction() const {
    return m_selectedFileURL.has_value() && m_outputDirectory.has_value() && !isProcessing() &&
           m_startBlockedReason.isEmpty();
}

QString ContentViewModel::outputFolderRefusal(const QString& documentURL, const QString& outputFolder) {
    const QFileInfo folder(QFileInfo(documentURL).absolutePath());
    if (folder.suffix().toLower() != QLatin1String("fcpxmld"))
        return {};
    const std::optional<ArchiveBundleGuard::Identity> package = ArchiveBundleGuard::identity(folder.absoluteFilePath());
    if (!package)
        return {};
    // Folders are compared by what they are, not by how they are named: a link or a
    // bind mount to the package or to any folder in it shows only in device and inode.
    std::set<ArchiveBundleGuard::Identity> inside{*package};
    QDirIterator walk(folder.absoluteFilePath(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString found = walk.next();
        if (const auto identity = ArchiveBundleGuard::identityOfName(found); identity && !walk.fileInfo().isSymLink())
            inside.insert(*identity);
    }
    // The folder it names (a part not made yet is no link) and every folder above it.
    QString path = QDir::cleanPath(QFileInfo(outputFolder).absoluteFilePath());
    while (!QFileInfo::exists(path) && QFileInfo(path).path() != path)
        path = QFileInfo(path).path();
    if (const QString canonical = QFileInfo(path).canonicalFilePath(); !canonical.isEmpty())
        path = canonical;
    for (;;) {
        if (const auto identity = ArchiveBundleGuard::identity(path); identity && inside.count(*identity))
            return Language::choose(
                QStringLiteral("Der Zielordner liegt im Projekt-Bundle ") + folder.absoluteFilePath() +
                    QStringLiteral("; bitte wähle einen Ordner außerhalb"),
                QStringLiteral("The output folder lies inside the project bundle ") + folder.absoluteFilePath() +
                    QStringLiteral("; please choose a folder outside it"));
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return {};
        path = parent;
    }
}

void ContentViewModel::updateStartBlockedReason() {
    // A document that did not load would only end its run with an error.
    QString reason;
    if (m_selectedFileURL && !m_documentError.isEmpty())
        reason = m_documentError;
    else if (m_selectedFileURL && m_outputDirectory)
        reason = outputFolderRefusal(*m_selectedFileURL, *m_outputDirectory);
    if (reason == m_startBlockedReason)
        return;
    m_startBlockedReason = reason;
    emit startBlockedReasonChanged();
}

bool ContentViewModel::refuseOutputFolder() {
    // Asked afresh: the folders may have moved since the choice.
    const bool couldStart = canStartAction();
    updateStartBlockedReason();
    if (couldStart != canStartAction())
        emit canStartActionChanged();
    if (m_startBlockedReason.isEmpty())
        return false;
    addLog(LogEntryType::error, m_startBlockedReason);
    return true;
}

// ---- Workflows ----

struct ContentViewModel::Workflow {
    ExportActionType action;
    QString runningText; // the processing status until the first line of the run
    QString startedText;
    void (ContentViewModel::*setStatus)(const ActionStatus&);
    QString failureLine; // the error's description follows
    // The reason in the status line, not only deep in the log.
    bool reasonInStatus;
    QString successLine; // none for the archive, whose pipeline logs its closing line
    // Notifications, for runs long enough for the editor to turn away; may be null.
    void (ContentViewModel::*notifySuccess)();
    void (ContentViewModel::*notifyFailure)(const Error&);
};

const ContentViewModel::Workflow& ContentViewModel::workflow(ExportActionType action) {
    static const Workflow colorGrading{ExportActionType::colorGrading,
                                       QStringLiteral("Color-Grading wird ausgeführt..."),
                                       QStringLiteral("Color-Grading gestartet"),
                                       &ContentViewModel::setColorGradingStatus,
                                       QStringLiteral("Color-Grading fehlgeschlagen: "),
                                       false,
                                       QStringLiteral("Color-Grading erfolgreich abgeschlossen"),
                                       nullptr,
                                       nullptr};
    static const Workflow youtube{ExportActionType::youtube,
                                  QStringLiteral("YouTube-Beschreibung wird erstellt..."),
                                  QStringLiteral("YouTube-Beschreibung gestartet"),
                                  &ContentViewModel::setYoutubeDescriptionStatus,
                                  QStringLiteral("YouTube-Beschreibung fehlgeschlagen: "),
                                  false,
                                  QStringLiteral("YouTube-Beschreibung erfolgreich erstellt"),
                                  nullptr,
                                  nullptr};
    static const Workflow archiving{ExportActionType::archiving,
                                    QStringLiteral("Trim & Archivierung wird ausgeführt..."),
                                    QStringLiteral("Trim & Archivierung gestartet"),
                                    &ContentViewModel::setArchivingStatus,
                                    QStringLiteral("Trim & Archivierung fehlgeschlagen: "),
                                    true,
                                    QString(),
                                    &ContentViewModel::postArchiveNotification,
                                    &ContentViewModel::postArchiveFailureNotification};
    switch (action) {
    case ExportActionType::colorGrading:
        return colorGrading;
    case ExportActionType::youtube:
        return youtube;
    case ExportActionType::archiving:
        break;
    }
    return archiving;
}

void ContentViewModel::endRun() {
    setRunState(RunState::idle);
    emit runFinished();
}

void ContentViewModel::stopRun() {
    if (isRunActive())
        m_runControl.stop(RunInterrupted::Cause::stop);
}

// ---- Start ----

void ContentViewModel::beginRun(const Workflow& workflow) {
    m_runControl.reset();
    m_runNote.reset();
    m_runIncomplete = false;
    m_runAction = workflow.action;
    m_runProject = m_originalFileName;
    m_runBundle.clear();
    setRunState(RunState::running);
    setProcessingStatus(workflow.runningText);
    setProcessingProgress(std::nullopt);
    addLog(LogEntryType::info, workflow.startedText);
}

// A second activation while a run is under way (a key press, a queued click) returns
// at once: one pipeline at a time.
void ContentViewModel::startColorGrading() {
    if (!m_selectedFileURL || isRunActive() || refuseOutputFolder())
        return;
    const Workflow& colorGrading = workflow(ExportActionType::colorGrading);
    beginRun(colorGrading);
    startJob(colorGrading);
}

void ContentViewModel::startYouTubeDescription() {
    if (!m_selectedFileURL || isRunActive() || refuseOutputFolder())
        return;
    const Workflow& youtube = workflow(ExportActionType::youtube);
    beginRun(youtube);
    startJob(youtube);
}

void ContentViewModel::startArchiving() {
    // Refused before the write test, which writes into the folder too.
    if (!m_selectedFileURL || isRunActive() || refuseOutputFolder())
        return;
    const WriteTestResult test = checkOutputDirectoryWritable();
    if (!test.succeeded) {
        setPermissionAlertMessage(test.message);
        setShowPermissionAlert(true);
        addLog(LogEntryType::error, test.message);
        return;
    }
    const Workflow& archiving = workflow(ExportActionType::archiving);
    beginRun(archiving);
    const QStringList roles(m_includedRoles.begin(), m_includedRoles.end()); // std::set: ascending
    addLog(LogEntryType::info,
           QStringLiteral("Eingeschlossene Rollen: ") +
               (roles.isEmpty() ? QStringLiteral("keine") : roles.join(QStringLiteral(", "))));
    startJob(archiving);
}

ContentViewModel::WriteTestResult ContentViewModel::checkOutputDirectoryWritable() const {
    if (!m_outputDirectory)
        return {false, Language::choose(QStringLiteral("Kein Zielordner ausgewählt"),
                                        QStringLiteral("No output directory selected"))};
    const QString folder = *m_outputDirectory;
    const QString testFile = QDir(folder).filePath(
        QStringLiteral(".permission_test_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
        QStringLiteral(".tmp"));
    bool written = false;
    {
        const FolderAccess access(folder);
        written = !AtomicFile::tryWrite(testFile, QByteArrayLiteral("permission_test"));
    }
    if (!written)
        return {
            false,
            Language::choose(
                QStringLiteral("Der gewählte Zielordner kann nicht beschrieben werden. Bitte wähle einen "
                               "anderen Ordner."),
                QStringLiteral("Cannot write to selected output directory. Please choose another folder."))};
    return {true, QString()};
}

// ---- Job ----

void ContentViewModel::startJob(const Workflow& workflow) {
    // The run's code, up to its first wait, belongs to the run.
    const RunControl::Scope scope(&m_runControl);
    m_run = runJob(*m_selectedFileURL, &workflow);
}

// The job first gives the window a turn, so the run's state shows before the work, and
// another after it, so the progress the tasks posted takes effect before the status.
QCoro::Task<> ContentViewModel::runJob(QString sourceURL, const Workflow* workflow) {
    co_await RunControl::nextTurn();
    std::optional<Error> error;
    std::optional<ArchiveReport> report;
    try {
        report = co_await runPipeline(sourceURL, workflow->action);
    } catch (...) {
        error = currentError();
    }
    co_await RunControl::nextTurn();
    if (error)
        co_return jobFailed(*workflow, *error);
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<QString> note = successNote();
    (this->*workflow->setStatus)(m_runIncomplete ? ActionStatus::incomplete(now, note.value_or(QString()))
                                 : note          ? ActionStatus::succeededWithNote(now, *note)
                                                 : ActionStatus::succeeded(now));
    setRunState(RunState::reporting);
    setProcessingProgress(std::nullopt);
    if (report)
        setLastArchiveReport(report);
    if (!workflow->successLine.isEmpty())
        addLog(LogEntryType::success, workflow->successLine);
    if (workflow->notifySuccess) {
        // The status shows before the notification goes out.
        co_await RunControl::nextTurn();
        (this->*workflow->notifySuccess)();
    }
    endRun();
}

void ContentViewModel::jobFailed(const Workflow& workflow, const Error& error) {
    (this->*workflow.setStatus)(ActionStatus::failed(
        workflow.reasonInStatus
            ? QString(QStringLiteral("Fehler aufgetreten: ") + error.description().section(u'\n', 0, 0))
            : QStringLiteral("Fehler aufgetreten")));
    setRunState(RunState::reporting);
    setProcessingProgress(std::nullopt);
    addLog(LogEntryType::error, workflow.failureLine + error.description());
    if (workflow.notifyFailure)
        (this->*workflow.notifyFailure)(error);
    endRun();
}

// ---- Pipeline ----

Logger ContentViewModel::contextLogger() {
    QPointer<ContentViewModel> self(this);
    return [self](LogEntryType type, const QString& message) {
        if (self)
            self->addLog(type, message);
    };
}

ProgressUpdater ContentViewModel::progressUpdater() {
    QPointer<ContentViewModel> self(this);
    return [self](std::int64_t current, std::int64_t total, const QString& label) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, current, total, label] {
                if (self)
                    self->applyProgress(current, total, label);
            },
            Qt::QueuedConnection);
    };
}

void ContentViewModel::applyProgress(qint64 current, qint64 total, const QString& taskName) {
    setProcessingProgress(ProcessingProgress{current, total, taskName});
    setProcessingStatus(taskName + QStringLiteral(": ") + QString::number(current) + QStringLiteral(" von ") +
                        QString::number(total));
}

QCoro::Task<std::optional<ArchiveReport>> ContentViewModel::runPipeline(QString sourceURL,
                                                                        ExportActionType action) {
    if (!m_outputDirectory)
        throw Error(QStringLiteral("Kein Zielordner ausgewählt"), QStringLiteral("Processing"), 1);
    const QString outputFolder = *m_outputDirectory;
    if (const QString refusal = outputFolderRefusal(sourceURL, outputFolder); !refusal.isEmpty())
        throw Error(refusal);
    const FolderAccess access(outputFolder);

    const Logger logger = contextLogger();
    if (action == ExportActionType::archiving) {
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
    fields.originalFileName = m_originalFileName.isEmpty() ? QFileInfo(sourceURL).fileName() : m_originalFileName;
    fields.xmlDocument = document;
    fields.actionType = action;
    fields.buffer = m_buffer;
    fields.minSegment = m_minSegment;
    fields.youtubeDescription1 = m_youtubeDescription1;
    fields.youtubeDescription2 = m_youtubeDescription2;
    fields.notrix1Text = notrix1;
    fields.notrix2Text = notrix2;
    fields.roleEffectMappings = tickedRoleEffectMappings();
    fields.includedRoles = m_includedRoles;
    fields.debugMode = true;
    fields.logger = logger;
    fields.progressUpdater = progressUpdater();
    fields.noter = [self = QPointer<ContentViewModel>(this)](const QString& note) {
        if (self)
            self->m_runNote = note;
    };

    if (action != ExportActionType::archiving) {
        ExportContext context(std::move(fields));
        std::vector<std::unique_ptr<ExportTask>> tasks;
        if (action == ExportActionType::colorGrading) {
            tasks.push_back(std::make_unique<RoleEffectExportTask>(QStringLiteral("Rollen-Effekte"), true));
            tasks.push_back(std::make_unique<FCPXMLWriteTask>(QStringLiteral("FCPXML schreiben"), true));
        } else {
            tasks.push_back(std::make_unique<ChapterMarkerExportTask>(
                QStringLiteral("Kapitelmarker"), m_exportChapterMarkers,
                m_exportChapterMarkers && m_exportVideoDescription));
            tasks.push_back(std::make_unique<VideoDescriptionExportTask>(
                QStringLiteral("Videobeschreibung"), m_exportVideoDescription && !m_exportChapterMarkers));
        }
        co_await runTaskLoop(tasks, context);
        co_return std::nullopt;
    }

    ArchiveExportContext archiveContext(std::move(fields));
    archiveContext.exportTimestamp = ArchiveExportContext::timestamp(QDateTime::currentDateTime());
    archiveContext.projectName = ArchiveExportContext::projectNameOf(*document);
    m_runProject = archiveContext.projectName;
    archiveContext.bundledAssets = std::make_shared<BundledAssetRegistry>();
    // Another project's archive at the name gets a numbered name of its own.
    ArchiveBundleGuard::chooseBundle(archiveContext);
    std::vector<std::unique_ptr<ArchiveExportTask>> tasks;
    tasks.push_back(std::make_unique<ClipTrimmingExportTask>());
    tasks.push_back(std::make_unique<ArchiveBundleWriteTask>());
    co_await runTaskLoop(tasks, archiveContext);
    m_runBundle = QFileInfo(archiveContext.archiveBundleURL()).fileName();

    // Progress posted by the tasks takes effect before the report is made.
    co_await RunControl::nextTurn();
    const ArchiveReport report = reportArchive(archiveContext.archiveBundleURL(), archiveContext);
    const std::int64_t offline = archiveContext.bundledAssets->offlineAssetCount();
    // An archive without some of the project's media is no plain success.
    if (offline > 0) {
        const QString note = QString::number(offline) + QStringLiteral(" Medien offline – nicht im Archiv");
        m_runNote = m_runNote ? note + QStringLiteral("; ") + *m_runNote : note;
        m_runIncomplete = true;
    }
    if (offline == 0)
        addLog(LogEntryType::success, QStringLiteral("Pipeline abgeschlossen"));
    else
        addLog(LogEntryType::warning, QStringLiteral("Pipeline abgeschlossen mit ") + QString::number(offline) +
                                       QStringLiteral(" Quellen nicht verfügbar/offline"));
    co_return report;
}

} // namespace collatix
