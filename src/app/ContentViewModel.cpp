/*
 * Holds one window's state and joins the objects that do its work, passing their signals on as its
 * own. The constructor connects the parts before it loads the stored folder and settings, so
 * loaded values reach the views the same way as later edits. Setters compare first and emit
 * afterwards, and those for the output folder and the included roles also refuse while a run is
 * processing. Log lines go through addLog, which doubles them as the status text during
 * processing. Destruction has to wait for the end of a run, which deleteAfterRun arranges.
 */
#include "app/ContentViewModel.h"

#include "app/NotificationManager.h"
#include "app/UserDefaults.h"
#include "app/WindowServices.h"
#include "archive/ArchiveBundleGuard.h"

#include <QVariantMap>

namespace collatix {

ContentViewModel::ContentViewModel(WindowServices* services, QObject* parent)
    : QObject(parent), m_services(services) {
    // Null until here, so it must be created before connectParts connects to its signals. The
    // roles are fetched at each call rather than captured, and the spelled-out return type keeps
    // the lambda from copying the vector.
    m_assignments = new EffectAssignments(
        logger(), [this] { return isProcessing(); }, [this]() -> const std::vector<VideoRole>& { return m_videoRoles; },
        this);
    connectParts();
    // The settings file is checked before anything reads it.
    UserDefaults::checkFile();
    if (const std::optional<QString> warning = UserDefaults::takeWarning())
        addLog(LogEntryType::warning, *warning);
    // Each of these can change whether colour grading may start, so that answer is worked out
    // again after any of them.
    for (const auto changed :
         {&ContentViewModel::videoRolesChanged, &ContentViewModel::roleEffectMappingsChanged,
          &ContentViewModel::canStartActionChanged})
        connect(this, changed, this, &ContentViewModel::updateCanStartColorGrading);
    connect(this, &ContentViewModel::videoRolesChanged, this, [this] { m_videoRoleList->setRoles(m_videoRoles); });
    connectRun();
    connect(this, &ContentViewModel::roleEffectMappingsChanged, this, [this] {
        std::map<QString, QString> names;
        for (const auto& [role, effect] : roleEffectMappings())
            names.emplace(role, effect.name);
        m_videoRoleList->setEffectNames(names);
    });
    connect(this, &ContentViewModel::includedRolesChanged, this,
            [this] { m_videoRoleList->setIncludedRoles(m_includedRoles); });
    // Has to come before the recovery of interrupted runs below, which looks in the output folder
    // and is skipped when none is set.
    loadOutputDirectoryBookmark();
    m_settings->load();
    addLog(LogEntryType::info, QStringLiteral("FCP Collatix started"));
    // An archive exchange that a kill cut short is completed or undone before anything else.
    if (outputDirectory())
        for (const QString& line : ArchiveBundleGuard::recoverInterruptedRuns(*outputDirectory()))
            addLog(line.startsWith(QStringLiteral("Aufgeräumt: ")) ? LogEntryType::info : LogEntryType::warning, line);
    NotificationManager::shared().requestAuthorization();
}

void ContentViewModel::connectParts() {
    connect(m_log, &ProcessingLog::entriesChanged, this, &ContentViewModel::logEntriesChanged);
    connect(m_outputFolder, &OutputFolderChoice::changed, this, &ContentViewModel::outputDirectoryChanged);
    connect(m_assignments, &EffectAssignments::changed, this, &ContentViewModel::roleEffectMappingsChanged);
    connect(m_assignments, &EffectAssignments::effectNotRead, this, &ContentViewModel::effectNotRead);
    // In the order of WindowSettings::Field.
    static constexpr void (ContentViewModel::*settingChanged[])() = {
        &ContentViewModel::bufferChanged,        &ContentViewModel::minSegmentChanged,
        &ContentViewModel::youtubeDescription1Changed, &ContentViewModel::youtubeDescription2Changed,
        &ContentViewModel::exportChapterMarkersChanged, &ContentViewModel::exportVideoDescriptionChanged};
    // The field's value is the index into the table, so 2 emits youtubeDescription1Changed. A
    // field added without an entry at its own position would emit another setting's signal or read
    // past the end.
    connect(m_settings, &WindowSettings::changed, this,
            [this](WindowSettings::Field field) { emit(this->*settingChanged[field])(); });
}

void ContentViewModel::connectRun() {
    // With a document, a folder and no blocking reason, the start of a run turns canStartAction
    // off and its end turns it on again. If one of them is missing it is false before and after,
    // and no signal is due.
    connect(m_run, &WorkflowRun::isProcessingChanged, this, [this] {
        emit isProcessingChanged();
        // Only the run's state changed: the other conditions decide alone.
        if (m_selectedFileURL && outputDirectory() && m_startBlockedReason.isEmpty())
            emit canStartActionChanged();
    });
    connect(m_run, &WorkflowRun::processingStatusChanged, this, &ContentViewModel::processingStatusChanged);
    connect(m_run, &WorkflowRun::processingProgressChanged, this, &ContentViewModel::processingProgressChanged);
    connect(m_run, &WorkflowRun::lastArchiveReportChanged, this, &ContentViewModel::lastArchiveReportChanged);
    connect(m_run, &WorkflowRun::statusChanged, this, [this](ExportActionType action) {
        switch (action) {
        case ExportActionType::colorGrading:
            return emit colorGradingStatusChanged();
        case ExportActionType::youtube:
            return emit youtubeDescriptionStatusChanged();
        case ExportActionType::archiving:
            return emit archivingStatusChanged();
        }
    });
    connect(m_run, &WorkflowRun::finished, this, &ContentViewModel::runFinished);
}

void ContentViewModel::stopRun() {
    m_run->stop();
}

// The owner keeps the view model until its run has ended. A run that waits for a turn
// still ends here once stopped; one that waits for a child cannot, and its coroutine
// would resume into freed memory.
ContentViewModel::~ContentViewModel() {
    // The parts are child objects, deleted only after this body, so they can still be used here. A
    // save still waiting for its lock gets its last try before the check below can end the
    // program.
    m_assignments->flush();
    stopRun();
    if (isRunActive())
        qFatal("A view model was destroyed during its run");
}

void ContentViewModel::deleteAfterRun() {
    // The unique connection keeps repeated calls during one run from stacking up. deleteLater acts
    // from the event loop, so the code emitting runFinished can return before the object goes.
    if (isRunActive())
        connect(this, &ContentViewModel::runFinished, this, &QObject::deleteLater, Qt::UniqueConnection);
    else
        deleteLater();
}

// ---- Settings ----

void ContentViewModel::loadOutputDirectoryBookmark() {
    // setOutputDirectory ends by saving a bookmark, so the stored one is handed back only after
    // it.
    if (const std::optional<OutputFolderChoice::Stored> stored = m_outputFolder->loadBookmark()) {
        setOutputDirectory(stored->folder);
        if (stored->bookmark)
            m_outputFolder->keepBookmark(*stored->bookmark);
    }
}

void ContentViewModel::saveDescriptions() {
    m_settings->saveDescriptions();
    addLog(LogEntryType::success, QStringLiteral("YouTube-Beschreibungen gespeichert"));
}

// ---- Setters ----
// Each emits its signal only when the value changes: a
// two-way binding writes the value back it has just read. Those holding an input of
// a run refuse while one is under way.

void ContentViewModel::setSelectedWorkflow(int workflow) {
    if (m_selectedWorkflow == workflow)
        return;
    m_selectedWorkflow = workflow;
    emit selectedWorkflowChanged();
}

void ContentViewModel::setSelectedFileURL(const std::optional<QString>& url) {
    if (m_selectedFileURL == url)
        return;
    // Taken before the change, to be compared once the blocking reason is up to date. Replacing
    // one startable document by another gives true and true, and canStartActionChanged stays
    // silent.
    const bool couldStart = canStartAction();
    m_selectedFileURL = url;
    emit selectedFileURLChanged();
    updateStartBlockedReason();
    if (couldStart != canStartAction())
        emit canStartActionChanged();
}

void ContentViewModel::setFileLoadedAt(const std::optional<QDateTime>& time) {
    if (m_fileLoadedAt == time)
        return;
    m_fileLoadedAt = time;
    emit fileLoadedAtChanged();
}

void ContentViewModel::setVideoRoles(std::vector<VideoRole> roles) {
    // Only empty after empty is dropped. Other lists are not compared, so setting the same roles
    // again still emits the signal.
    if (m_videoRoles.empty() && roles.empty())
        return;
    m_videoRoles = std::move(roles);
    emit videoRolesChanged();
}

void ContentViewModel::setOutputDirectory(const std::optional<QString>& folder) {
    if (isProcessing() || outputDirectory() == folder)
        return;
    const bool couldStart = canStartAction();
    // outputDirectoryChanged is not emitted here; it comes from the folder object's own signal,
    // forwarded in connectParts.
    m_outputFolder->set(folder);
    updateStartBlockedReason();
    if (couldStart != canStartAction())
        emit canStartActionChanged();
    m_outputFolder->saveBookmark();
}

void ContentViewModel::setIncludedRoles(std::set<QString> roles) {
    if (isProcessing() || m_includedRoles == roles)
        return;
    m_includedRoles = std::move(roles);
    emit includedRolesChanged();
}

void ContentViewModel::setShowPermissionAlert(bool show) {
    if (m_showPermissionAlert == show)
        return;
    m_showPermissionAlert = show;
    emit showPermissionAlertChanged();
}

void ContentViewModel::setPermissionAlertMessage(const QString& message) {
    if (m_permissionAlertMessage == message)
        return;
    m_permissionAlertMessage = message;
    emit permissionAlertMessageChanged();
}

void ContentViewModel::setShowSettings(bool show) {
    if (m_showSettings == show)
        return;
    m_showSettings = show;
    emit showSettingsChanged();
}

// ---- Processing log ----

void ContentViewModel::addLog(LogEntryType type, const QString& message) {
    // The parts log through here too, by way of logger(), so their lines also become the status
    // while a run is processing. At other times the status is left alone.
    m_log->add(type, message);
    if (isProcessing())
        m_run->setProcessingStatus(message);
}

void ContentViewModel::copyLogToPasteboard() {
    if (m_services)
        m_services->setClipboardText(logText(logEntries()));
}

// ---- Views' forms of the state ----

QVariant ContentViewModel::processingProgressForView() const {
    // Without progress the result is an invalid QVariant, which QML sees as undefined.
    return processingProgress() ? QVariant::fromValue(*processingProgress()) : QVariant();
}

void ContentViewModel::setOutputDirectoryFromView(const QString& folder) {
    // The empty string stands for no folder, as outputDirectoryForView returns it, so a binding
    // that writes it back changes nothing.
    setOutputDirectory(folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
}

QStringList ContentViewModel::includedRolesForView() const {
    return QStringList(m_includedRoles.begin(), m_includedRoles.end());
}

void ContentViewModel::setIncludedRolesFromView(const QStringList& roles) {
    // The set drops duplicates and order: "B", "A", "A" equals a stored "A", "B" and emits no
    // signal.
    setIncludedRoles(std::set<QString>(roles.begin(), roles.end()));
}

QVariant ContentViewModel::lastArchiveReportForView() const {
    return lastArchiveReport() ? QVariant::fromValue(*lastArchiveReport()) : QVariant();
}

} // namespace collatix
