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
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QUuid>
#include <exception>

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
    return m_selectedFileURL.has_value() && m_outputDirectory.has_value() && !m_isProcessing &&
           m_startBlockedReason.isEmpty();
}

QString ContentViewModel::outputFolderRefusal(const QString& documentURL, const QString& outputFolder) {
    const QFileInfo folder(QFileInfo(documentURL).absolutePath());
    if (folder.suffix().toLower() != QLatin1String("fcpxmld"))
        return {};
    const std::optional<ArchiveBundleGuard::Identity> package = ArchiveBundleGuard::identity(folder.absoluteFilePath());
    if (!package)
        return {};
    // The folder and every folder above it: a link into the package counts as inside.
    QString path = QDir::cleanPath(QFileInfo(outputFolder).absoluteFilePath());
    for (;;) {
        if (ArchiveBundleGuard::identity(path) == package)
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
    const QString reason = m_selectedFileURL && m_outputDirectory
                               ? outputFolderRefusal(*m_selectedFileURL, *m_outputDirectory)
                               : QString();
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

void ContentViewModel::endRun() {
    m_runActive = false;
    emit runFinished();
    if (m_deleteAfterRun)
        deleteLater();
}

void ContentViewModel::stopRun() {
    if (m_runActive)
        m_runControl.stop(RunInterrupted::Cause::stop);
}

// ---- Start ----

void ContentViewModel::beginRun(const QString& runningText, const QString& startedText) {
    m_runActive = true;
    m_runControl.reset();
    m_runNote.reset();
    setIsProcessing(true);
    setProcessingStatus(runningText);
    setProcessingProgress(std::nullopt);
    addLog(LogEntryType::info, startedText);
}

// A second activation while a run is under way (a key press, a queued click) returns
// at once: one pipeline at a time.
void ContentViewModel::startColorGrading() {
    if (!m_selectedFileURL || m_isProcessing || m_runActive || refuseOutputFolder())
        return;
    beginRun(QStringLiteral("Color-Grading wird ausgeführt..."), QStringLiteral("Color-Grading gestartet"));
    startJob(&ContentViewModel::colorGradingJob);
}

void ContentViewModel::startYouTubeDescription() {
    if (!m_selectedFileURL || m_isProcessing || m_runActive || refuseOutputFolder())
        return;
    beginRun(QStringLiteral("YouTube-Beschreibung wird erstellt..."),
             QStringLiteral("YouTube-Beschreibung gestartet"));
    startJob(&ContentViewModel::youTubeDescriptionJob);
}

void ContentViewModel::startArchiving() {
    // Refused before the write test, which writes into the folder too.
    if (!m_selectedFileURL || m_isProcessing || m_runActive || refuseOutputFolder())
        return;
    const WriteTestResult test = checkOutputDirectoryWritable();
    if (!test.succeeded) {
        setPermissionAlertMessage(test.message);
        setShowPermissionAlert(true);
        addLog(LogEntryType::error, test.message);
        return;
    }
    beginRun(QStringLiteral("Trim & Archivierung wird ausgeführt..."),
             QStringLiteral("Trim & Archivierung gestartet"));
    const QStringList roles(m_includedRoles.begin(), m_includedRoles.end()); // std::set: ascending
    addLog(LogEntryType::info,
           QStringLiteral("Eingeschlossene Rollen: ") +
               (roles.isEmpty() ? QStringLiteral("keine") : roles.join(QStringLiteral(", "))));
    startJob(&ContentViewModel::archivingJob);
}

ContentViewModel::WriteTestResult ContentViewModel::checkOutputDirectoryWritable() const {
    if (!m_outputDirectory)
        return {false, Language::choose(QStringLiteral("Kein Zielordner ausgewählt"),
                                        QStringLiteral("No output directory selected"))};
    const QString folder = *m_outputDirectory;
    const QString testFile = QDir(folder).filePath(
        QStringLiteral(".permission_test_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
        QStringLiteral(".tmp"));
    bool removed = false;
    {
        const FolderAccess access(folder);
        const bool written = !AtomicFile::write(testFile, QByteArrayLiteral("permission_test"));
        removed = written && QFile::remove(testFile);
    }
    if (!removed)
        return {
            false,
            Language::choose(
                QStringLiteral("Der gewählte Zielordner kann nicht beschrieben werden. Bitte wähle einen "
                               "anderen Ordner."),
                QStringLiteral("Cannot write to selected output directory. Please choose another folder."))};
    return {true, QString()};
}

// ---- Jobs ----

void ContentViewModel::startJob(QCoro::Task<> (ContentViewModel::*job)(QString)) {
    // The run's code, up to its first wait, belongs to the run.
    const RunControl::Scope scope(&m_runControl);
    m_run = (this->*job)(*m_selectedFileURL);
}

// Each job first gives the window a turn, so the run's state shows before the work.
QCoro::Task<> ContentViewModel::colorGradingJob(QString sourceURL) {
    co_await RunControl::nextTurn();
    std::optional<Error> error;
    try {
        co_await runPipeline(sourceURL, ExportActionType::colorGrading);
    } catch (...) {
        error = currentError();
    }
    co_await RunControl::nextTurn();
    if (error)
        co_return colorGradingFailed(*error);
    const QDateTime now = QDateTime::currentDateTime();
    setColorGradingStatus(m_runNote ? ActionStatus::succeededWithNote(now, *m_runNote)
                                    : ActionStatus::succeeded(now));
    setIsProcessing(false);
    addLog(LogEntryType::success, QStringLiteral("Color-Grading erfolgreich abgeschlossen"));
    endRun();
}

QCoro::Task<> ContentViewModel::youTubeDescriptionJob(QString sourceURL) {
    co_await RunControl::nextTurn();
    std::optional<Error> error;
    try {
        co_await runPipeline(sourceURL, ExportActionType::youtube);
    } catch (...) {
        error = currentError();
    }
    co_await RunControl::nextTurn();
    if (error)
        co_return youTubeDescriptionFailed(*error);
    setYoutubeDescriptionStatus(ActionStatus::succeeded(QDateTime::currentDateTime()));
    setIsProcessing(false);
    addLog(LogEntryType::success, QStringLiteral("YouTube-Beschreibung erfolgreich erstellt"));
    endRun();
}

QCoro::Task<> ContentViewModel::archivingJob(QString sourceURL) {
    co_await RunControl::nextTurn();
    std::optional<Error> error;
    std::optional<ArchiveReport> report;
    try {
        report = co_await runPipeline(sourceURL, ExportActionType::archiving);
    } catch (...) {
        error = currentError();
    }
    co_await RunControl::nextTurn();
    if (error)
        co_return archivingFailed(*error);
    archivingSucceeded(report);
    co_await RunControl::nextTurn();
    postArchiveNotification();
    endRun();
}

void ContentViewModel::colorGradingFailed(const Error& error) {
    setColorGradingStatus(ActionStatus::failed(QStringLiteral("Fehler aufgetreten")));
    setIsProcessing(false);
    addLog(LogEntryType::error, QStringLiteral("Color-Grading fehlgeschlagen: ") + error.description());
    endRun();
}

void ContentViewModel::youTubeDescriptionFailed(const Error& error) {
    setYoutubeDescriptionStatus(ActionStatus::failed(QStringLiteral("Fehler aufgetreten")));
    setIsProcessing(false);
    addLog(LogEntryType::error,
           QStringLiteral("YouTube-Beschreibung fehlgeschlagen: ") + error.description());
    endRun();
}

void ContentViewModel::archivingFailed(const Error& error) {
    // The reason in the status line, not only deep in the log.
    setArchivingStatus(ActionStatus::failed(QStringLiteral("Fehler aufgetreten: ") +
                                            error.description().section(u'\n', 0, 0)));
    setIsProcessing(false);
    setProcessingProgress(std::nullopt);
    addLog(LogEntryType::error, QStringLiteral("Trim & Archivierung fehlgeschlagen: ") + error.description());
    postArchiveFailureNotification(error);
    endRun();
}

void ContentViewModel::archivingSucceeded(const std::optional<ArchiveReport>& report) {
    const QDateTime now = QDateTime::currentDateTime();
    setArchivingStatus(m_runNote ? ActionStatus::succeededWithNote(now, *m_runNote) : ActionStatus::succeeded(now));
    setIsProcessing(false);
    setProcessingProgress(std::nullopt);
    if (report)
        setLastArchiveReport(report);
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

    if (action != ExportActionType::archiving) {
        ExportContext context(std::move(fields));
        context.noter = [self = QPointer<ContentViewModel>(this)](const QString& note) {
            if (self)
                self->m_runNote = note;
        };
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
    archiveContext.bundledAssets = std::make_shared<BundledAssetRegistry>();
    // Another project's archive at the name gets a numbered name of its own.
    ArchiveBundleGuard::chooseBundle(archiveContext);
    std::vector<std::unique_ptr<ArchiveExportTask>> tasks;
    tasks.push_back(std::make_unique<ClipTrimmingExportTask>());
    tasks.push_back(std::make_unique<ArchiveBundleWriteTask>());
    co_await runTaskLoop(tasks, archiveContext);

    // Progress posted by the tasks takes effect before the report is made.
    co_await RunControl::nextTurn();
    const ArchiveReport report = computeArchiveReport(archiveContext.archiveBundleURL(), archiveContext);
    const std::int64_t offline = archiveContext.bundledAssets->offlineAssetCount();
    // An archive without some of the project's media is no plain success.
    if (offline > 0)
        m_runNote = QString::number(offline) + QStringLiteral(" Medien offline – nicht im Archiv");
    if (offline == 0)
        addLog(LogEntryType::success, QStringLiteral("Pipeline abgeschlossen"));
    else
        addLog(LogEntryType::warning, QStringLiteral("Pipeline abgeschlossen mit ") + QString::number(offline) +
                                       QStringLiteral(" Quellen nicht verfügbar/offline"));
    co_return report;
}

} // namespace collatix
