#pragma once

#include "app/EffectAssignments.h"
#include "app/OutputFolderChoice.h"
#include "app/ProcessingLog.h"
#include "app/VideoRoleListModel.h"
#include "app/WindowSettings.h"
#include "app/WorkflowRun.h"
#include "archive/ArchiveExportContext.h"
#include "export/EffectReference.h"
#include "export/ExportActionType.h"
#include "export/RoleCensus.h"
#include "export/RoleEffectMapping.h"
#include "model/ActionStatus.h"
#include "model/ArchiveReport.h"
#include "platform/Error.h"
#include "model/FCPXMLIO.h"
#include "model/LogEntry.h"
#include "model/ProcessingProgress.h"
#include "model/VideoRole.h"
#include "platform/RunControl.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace collatix {

class WindowServices;

// The state of one window and every operation its views call. It keeps the document,
// its roles and the window's own state, and hands the other jobs to objects of their
// own, whose signals it forwards: the run (WorkflowRun), the effect assignments
// (EffectAssignments), the settings (WindowSettings), the output folder
// (OutputFolderChoice) and the log (ProcessingLog). Confined to the main thread; a run is one coroutine owned by the view
// model, whose tasks run in order inside it and which suspends while a child process
// runs. While a run is under way, what would change its inputs is refused. The owner
// keeps the view model until its run has ended (deleteAfterRun): a run cannot end
// inside the destructor while it waits for a child, and destroying a view model with
// a run left is a fault that ends the program.
class ContentViewModel : public QObject {
    Q_OBJECT

    Q_PROPERTY(
        int selectedWorkflow READ selectedWorkflow WRITE setSelectedWorkflow NOTIFY selectedWorkflowChanged)
    Q_PROPERTY(QString selectedFileURL READ selectedFileURLForView NOTIFY selectedFileURLChanged)
    // The error line of a selected document that did not load; "" otherwise.
    Q_PROPERTY(QString documentError READ documentError NOTIFY documentErrorChanged)
    Q_PROPERTY(QDateTime fileLoadedAt READ fileLoadedAtForView NOTIFY fileLoadedAtChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(QString processingStatus READ processingStatus NOTIFY processingStatusChanged)
    Q_PROPERTY(QVariant processingProgress READ processingProgressForView NOTIFY processingProgressChanged)
    Q_PROPERTY(QVariantMap roleEffectMappings READ roleEffectMappingsForView NOTIFY roleEffectMappingsChanged)
    Q_PROPERTY(QString outputDirectory READ outputDirectoryForView WRITE setOutputDirectoryFromView NOTIFY
                   outputDirectoryChanged)
    Q_PROPERTY(double buffer READ buffer WRITE setBuffer NOTIFY bufferChanged)
    Q_PROPERTY(double minSegment READ minSegment WRITE setMinSegment NOTIFY minSegmentChanged)
    Q_PROPERTY(QString youtubeDescription1 READ youtubeDescription1 WRITE setYoutubeDescription1 NOTIFY
                   youtubeDescription1Changed)
    Q_PROPERTY(QString youtubeDescription2 READ youtubeDescription2 WRITE setYoutubeDescription2 NOTIFY
                   youtubeDescription2Changed)
    Q_PROPERTY(bool exportChapterMarkers READ exportChapterMarkers WRITE setExportChapterMarkers NOTIFY
                   exportChapterMarkersChanged)
    Q_PROPERTY(bool exportVideoDescription READ exportVideoDescription WRITE setExportVideoDescription NOTIFY
                   exportVideoDescriptionChanged)
    Q_PROPERTY(
        collatix::ActionStatus colorGradingStatus READ colorGradingStatus NOTIFY colorGradingStatusChanged)
    Q_PROPERTY(collatix::ActionStatus youtubeDescriptionStatus READ youtubeDescriptionStatus NOTIFY
                   youtubeDescriptionStatusChanged)
    Q_PROPERTY(collatix::ActionStatus archivingStatus READ archivingStatus NOTIFY archivingStatusChanged)
    Q_PROPERTY(QStringList includedRoles READ includedRolesForView WRITE setIncludedRolesFromView NOTIFY
                   includedRolesChanged)
    Q_PROPERTY(QVariant lastArchiveReport READ lastArchiveReportForView NOTIFY lastArchiveReportChanged)
    Q_PROPERTY(bool showPermissionAlert READ showPermissionAlert WRITE setShowPermissionAlert NOTIFY
                   showPermissionAlertChanged)
    Q_PROPERTY(
        QString permissionAlertMessage READ permissionAlertMessage NOTIFY permissionAlertMessageChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(bool debugMode READ debugMode CONSTANT)
    Q_PROPERTY(bool canStartAction READ canStartAction NOTIFY canStartActionChanged)
    Q_PROPERTY(bool canStartColorGrading READ canStartColorGrading NOTIFY canStartColorGradingChanged)
    // Why no workflow can start although a document and an output folder are chosen;
    // empty when nothing stands in the way.
    Q_PROPERTY(QString startBlockedReason READ startBlockedReason NOTIFY startBlockedReasonChanged)
    // The settings sheet's log view: the newest entries only.
    Q_PROPERTY(collatix::LogTailModel* logTail READ logTail CONSTANT)
    // The role grids' cards: one row per video role.
    Q_PROPERTY(collatix::VideoRoleListModel* videoRoleList READ videoRoleList CONSTANT)
    // The assignments as {role, effect} rows in code-point order of the role names.
    Q_PROPERTY(QVariantList savedAssignments READ savedAssignmentsForView NOTIFY roleEffectMappingsChanged)

public:
    // The window's two sides, the values of selectedWorkflow.
    enum Side { PreProduction, Archiving };
    Q_ENUM(Side)

    // The window's choosers and clipboard; without them a chooser acts as cancelled.
    explicit ContentViewModel(WindowServices* services = nullptr, QObject* parent = nullptr);
    ~ContentViewModel() override;

    // From the start of a run until its status, log and notification are done.
    bool isRunActive() const { return m_run->isActive(); }
    // Stops the run under way and returns at once: its child is asked to end (killed
    // after 3 s), and the run ends as failed, with its line in the log, once the child
    // has ended (runFinished). Nothing without a run.
    Q_INVOKABLE void stopRun();
    // Whether the run under way has been stopped and is ending.
    Q_INVOKABLE bool isStopping() const { return m_run->isStopping(); }
    // The workflow of the run under way; none without one.
    std::optional<ExportActionType> runAction() const { return m_run->action(); }
    // The runs of this window: the one under way and what the last ones left.
    WorkflowRun& workflowRun() const { return *m_run; }
    // Deletes the view model once its run has ended, at once when none is under way.
    void deleteAfterRun();

    // ---- State ----
    int selectedWorkflow() const { return m_selectedWorkflow; }
    void setSelectedWorkflow(int workflow);
    const std::optional<QString>& selectedFileURL() const { return m_selectedFileURL; }
    const std::optional<QDateTime>& fileLoadedAt() const { return m_fileLoadedAt; }
    const std::vector<LogEntry>& logEntries() const { return m_log->entries(); }
    // While the workflow's tasks are under way, until its status is set.
    bool isProcessing() const { return m_run->isProcessing(); }
    const QString& processingStatus() const { return m_run->processingStatus(); }
    const std::optional<ProcessingProgress>& processingProgress() const { return m_run->processingProgress(); }
    const std::vector<VideoRole>& videoRoles() const { return m_videoRoles; }
    const std::map<QString, EffectReference>& roleEffectMappings() const { return m_assignments->mappings(); }
    void setRoleEffectMappings(std::map<QString, EffectReference> mappings) { m_assignments->set(std::move(mappings)); }
    const XmlDocumentRef& xmlDocument() const { return m_xmlDocument; }
    const std::optional<QString>& outputDirectory() const { return m_outputFolder->folder(); }
    // Stores the folder's bookmark, or removes it for none.
    void setOutputDirectory(const std::optional<QString>& folder);
    const std::optional<QByteArray>& outputDirectoryBookmark() const { return m_outputFolder->bookmark(); }
    double buffer() const { return m_settings->values().buffer; }
    void setBuffer(double seconds) { m_settings->setBuffer(seconds); }
    double minSegment() const { return m_settings->values().minSegment; }
    void setMinSegment(double seconds) { m_settings->setMinSegment(seconds); }
    const QString& youtubeDescription1() const { return m_settings->values().youtubeDescription1; }
    void setYoutubeDescription1(const QString& text) { m_settings->setYoutubeDescription1(text); }
    const QString& youtubeDescription2() const { return m_settings->values().youtubeDescription2; }
    void setYoutubeDescription2(const QString& text) { m_settings->setYoutubeDescription2(text); }
    bool exportChapterMarkers() const { return m_settings->values().exportChapterMarkers; }
    void setExportChapterMarkers(bool on) { m_settings->setExportChapterMarkers(on); }
    bool exportVideoDescription() const { return m_settings->values().exportVideoDescription; }
    void setExportVideoDescription(bool on) { m_settings->setExportVideoDescription(on); }
    const ActionStatus& colorGradingStatus() const { return m_run->status(ExportActionType::colorGrading); }
    const ActionStatus& youtubeDescriptionStatus() const { return m_run->status(ExportActionType::youtube); }
    const ActionStatus& archivingStatus() const { return m_run->status(ExportActionType::archiving); }
    const std::set<QString>& includedRoles() const { return m_includedRoles; }
    void setIncludedRoles(std::set<QString> roles);
    const std::optional<ArchiveReport>& lastArchiveReport() const { return m_run->lastArchiveReport(); }
    bool showPermissionAlert() const { return m_showPermissionAlert; }
    void setShowPermissionAlert(bool show);
    const QString& permissionAlertMessage() const { return m_permissionAlertMessage; }
    bool showSettings() const { return m_showSettings; }
    void setShowSettings(bool show);
    bool debugMode() const { return true; }
    const QString& originalFileName() const { return m_originalFileName; }
    const RoleEffectMapping& persistentEffectMappings() const { return m_assignments->stored(); }

    // ---- Settings ----
    Q_INVOKABLE void saveDescriptions();

    // ---- Processing log ----
    void addLog(LogEntryType type, const QString& message);
    Q_INVOKABLE void addLog(int type, const QString& message) { addLog(LogEntryType(type), message); }
    Q_INVOKABLE void copyLogToPasteboard();
    LogTailModel* logTail() const { return m_log->tail(); }
    VideoRoleListModel* videoRoleList() const { return m_videoRoleList; }
    static QString logText(const std::vector<LogEntry>& entries) { return ProcessingLog::text(entries); }

    // ---- Document, roles, effects ----
    Q_INVOKABLE void chooseFCPXMLFile();
    // Takes the first dropped item; false only for an empty drop.
    Q_INVOKABLE bool handleDrop(const QList<QUrl>& items);
    Q_INVOKABLE void loadFile(const QString& url);
    // A package's Info.fcpxml, when it has one; any other path as it is.
    static QString resolveFCPXMLDocumentURL(const QString& url);
    Q_INVOKABLE void clearSelectedFile();
    Q_INVOKABLE void chooseOutputDirectory();
    Q_INVOKABLE void toggleVideoRole(const QString& name);
    Q_INVOKABLE void toggleRoleIncluded(const QString& name);
    Q_INVOKABLE void includeAllRoles();
    // The effect chooser of a role's card; the chosen file comes back as effectFileChosen,
    // for the card to take as it takes a dropped one.
    Q_INVOKABLE void chooseEffect(const QString& roleName);
    Q_INVOKABLE void assignEffect(const QString& roleName, const QUrl& effectFile) {
        m_assignments->assign(roleName, effectFile);
    }
    Q_INVOKABLE void removeEffect(const QString& roleName) { m_assignments->remove(roleName); }
    void saveRoleEffectMappings() { m_assignments->save(); }
    // The start button of colour grading: canStartAction and a ticked role with an effect.
    bool canStartColorGrading() const;
    Q_INVOKABLE void deleteAllAssignments() { m_assignments->deleteAll(); }

    // ---- Workflows ----
    bool canStartAction() const;
    const QString& startBlockedReason() const { return m_startBlockedReason; }
    Q_INVOKABLE void startColorGrading();
    Q_INVOKABLE void startYouTubeDescription();
    Q_INVOKABLE void startArchiving();

    // ---- Views' forms of the state ----
    QString selectedFileURLForView() const { return m_selectedFileURL.value_or(QString()); }
    const QString& documentError() const { return m_documentError; }
    QDateTime fileLoadedAtForView() const { return m_fileLoadedAt.value_or(QDateTime()); }
    QVariant processingProgressForView() const;
    QVariantMap roleEffectMappingsForView() const { return m_assignments->forView(); }
    QVariantList savedAssignmentsForView() const { return m_assignments->rowsForView(); }
    QString outputDirectoryForView() const { return outputDirectory().value_or(QString()); }
    void setOutputDirectoryFromView(const QString& folder);
    QStringList includedRolesForView() const;
    void setIncludedRolesFromView(const QStringList& roles);
    QVariant lastArchiveReportForView() const;

signals:
    void selectedWorkflowChanged();
    void selectedFileURLChanged();
    void documentErrorChanged();
    // An effect file dropped for the role could not be read; `line` is the log's line.
    void effectNotRead(const QString& roleName, const QString& line);
    // The effect chooser of the role's card answered with that file.
    void effectFileChosen(const QString& roleName, const QUrl& file);
    void fileLoadedAtChanged();
    // A line was added to the log.
    void logEntriesChanged();
    void isProcessingChanged();
    void processingStatusChanged();
    void processingProgressChanged();
    // The roles changed, or a role's check mark.
    void videoRolesChanged();
    void roleEffectMappingsChanged();
    void outputDirectoryChanged();
    void bufferChanged();
    void minSegmentChanged();
    void youtubeDescription1Changed();
    void youtubeDescription2Changed();
    void exportChapterMarkersChanged();
    void exportVideoDescriptionChanged();
    void colorGradingStatusChanged();
    void youtubeDescriptionStatusChanged();
    void archivingStatusChanged();
    void includedRolesChanged();
    void lastArchiveReportChanged();
    void showPermissionAlertChanged();
    void permissionAlertMessageChanged();
    void showSettingsChanged();
    void canStartActionChanged();
    void canStartColorGradingChanged();
    void startBlockedReasonChanged();
    // A run has ended: its status, closing log line and notification are done. A
    // deletion asked for during the run happens after this.
    void runFinished();

private:
    // Each part's changes as the view model's signals.
    void connectParts();
    void updateCanStartColorGrading();
    void updateStartBlockedReason();
    // Logs the refusal and returns true when the output folder must not be written.
    bool refuseOutputFolder();
    void loadOutputDirectoryBookmark();

    void handleDroppedURL(const std::optional<QUrl>& item);
    void parseVideoRoles(const QString& documentURL);
    static std::vector<VideoRole> makeVideoRoles(const RoleCensus::RoleCounts& counts);

    void setSelectedFileURL(const std::optional<QString>& url);
    void setDocumentError(const QString& line);
    void setFileLoadedAt(const std::optional<QDateTime>& time);
    void setVideoRoles(std::vector<VideoRole> roles);
    void setPermissionAlertMessage(const QString& message);

    // The run's changes as the view model's signals.
    void connectRun();
    // What a run reads, as the window holds it now.
    WorkflowRun::Inputs runInputs() const;

    Logger logger() {
        return [this](LogEntryType type, const QString& message) { addLog(type, message); };
    }

    WindowServices* m_services = nullptr;
    ProcessingLog* m_log = new ProcessingLog(this);
    WorkflowRun* m_run = new WorkflowRun(logger(), this);
    WindowSettings* m_settings = new WindowSettings([this] { return isProcessing(); }, this);
    OutputFolderChoice* m_outputFolder = new OutputFolderChoice(logger(), this);
    EffectAssignments* m_assignments = nullptr;

    int m_selectedWorkflow = PreProduction;
    std::optional<QString> m_selectedFileURL;
    QString m_documentError;
    std::optional<QDateTime> m_fileLoadedAt;
    std::vector<VideoRole> m_videoRoles;
    VideoRoleListModel* m_videoRoleList = new VideoRoleListModel(this);
    XmlDocumentRef m_xmlDocument;
    std::set<QString> m_includedRoles;
    bool m_showPermissionAlert = false;
    QString m_permissionAlertMessage;
    bool m_showSettings = false;
    QString m_originalFileName;
    bool m_canStartColorGrading = false;
    QString m_startBlockedReason;
};

} // namespace collatix
