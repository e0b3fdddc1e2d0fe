#include "app/ContentViewModel.h"

#include "app/NotificationManager.h"
#include "app/UserDefaults.h"
#include "app/WindowServices.h"
#include "archive/ArchiveBundleGuard.h"
#include "platform/FolderBookmark.h"

#include <QVariantMap>

namespace collatix {

namespace {

// A stored number counts only when it reads as a number greater than 0.
std::optional<double> positiveNumber(const UserDefaults& settings, const QString& key) {
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    if (!ok || !(value > 0))
        return std::nullopt;
    return value;
}

} // namespace

ContentViewModel::ContentViewModel(WindowServices* services, QObject* parent)
    : QObject(parent), m_services(services) {
    m_assignmentStore = new AssignmentStore([this] { return loadStoredEffectMappings(false); },
                                            [this] { return m_roleEffectMappings; }, this);
    m_assignmentStore->setStored(loadStoredEffectMappings(true).value_or(RoleEffectMapping()));
    connect(m_assignmentStore, &AssignmentStore::saveFailed, this, &ContentViewModel::assignmentSaveFailed);
    connect(m_assignmentStore, &AssignmentStore::storedChanged, this, &ContentViewModel::adoptStoredAssignments);
    // The settings file is checked before anything reads it.
    UserDefaults::checkFile();
    if (const std::optional<QString> warning = UserDefaults::takeWarning())
        addLog(LogEntryType::warning, *warning);
    for (const auto changed :
         {&ContentViewModel::videoRolesChanged, &ContentViewModel::roleEffectMappingsChanged,
          &ContentViewModel::canStartActionChanged})
        connect(this, changed, this, &ContentViewModel::updateCanStartColorGrading);
    connect(this, &ContentViewModel::videoRolesChanged, this, [this] { m_videoRoleList->setRoles(m_videoRoles); });
    connectRun();
    connect(this, &ContentViewModel::roleEffectMappingsChanged, this, [this] {
        std::map<QString, QString> names;
        for (const auto& [role, effect] : m_roleEffectMappings)
            names.emplace(role, effect.name);
        m_videoRoleList->setEffectNames(names);
    });
    connect(this, &ContentViewModel::includedRolesChanged, this,
            [this] { m_videoRoleList->setIncludedRoles(m_includedRoles); });
    loadSettings();
    addLog(LogEntryType::info, QStringLiteral("FCP Collatix started"));
    // An archive exchange that a kill cut short is completed or undone before anything else.
    if (m_outputDirectory)
        for (const QString& line : ArchiveBundleGuard::recoverInterruptedRuns(*m_outputDirectory))
            addLog(line.startsWith(QStringLiteral("Aufgeräumt: ")) ? LogEntryType::info : LogEntryType::warning, line);
    NotificationManager::shared().requestAuthorization();
}

void ContentViewModel::connectRun() {
    connect(m_run, &WorkflowRun::isProcessingChanged, this, [this] {
        emit isProcessingChanged();
        // Only the run's state changed: the other conditions decide alone.
        if (m_selectedFileURL && m_outputDirectory && m_startBlockedReason.isEmpty())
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
    m_assignmentStore->flush();
    stopRun();
    if (isRunActive())
        qFatal("A view model was destroyed during its run");
}

void ContentViewModel::deleteAfterRun() {
    if (isRunActive())
        connect(this, &ContentViewModel::runFinished, this, &QObject::deleteLater, Qt::UniqueConnection);
    else
        deleteLater();
}

// ---- Settings ----

void ContentViewModel::loadSettings() {
    loadOutputDirectoryBookmark();
    const UserDefaults settings;
    if (const auto stored = positiveNumber(settings, QStringLiteral("buffer")))
        setBuffer(*stored);
    if (const auto stored = positiveNumber(settings, QStringLiteral("minSegment")))
        setMinSegment(*stored);
    setExportChapterMarkers(settings.value(QStringLiteral("exportChapterMarkers"), false).toBool());
    setExportVideoDescription(settings.value(QStringLiteral("exportVideoDescription"), false).toBool());
    // The start's assignments store the switches, also when they keep their defaults.
    UserDefaults stored;
    stored.setValue(QStringLiteral("exportChapterMarkers"), m_settings.exportChapterMarkers);
    stored.setValue(QStringLiteral("exportVideoDescription"), m_settings.exportVideoDescription);
    setYoutubeDescription1(settings.value(QStringLiteral("youtubeDescription1")).toString());
    setYoutubeDescription2(settings.value(QStringLiteral("youtubeDescription2")).toString());
}

void ContentViewModel::loadOutputDirectoryBookmark() {
    const QVariant stored = UserDefaults().value(QStringLiteral("outputDirectoryBookmark"));
    if (!stored.isValid())
        return;
    const QByteArray data = stored.toByteArray();
    FolderBookmark::Resolution resolution;
    try {
        resolution = FolderBookmark::resolve(data);
    } catch (const Error& error) {
        addLog(LogEntryType::error,
               QStringLiteral("Fehler beim Laden des Zielordner-Bookmarks: ") + error.description());
        UserDefaults().remove(QStringLiteral("outputDirectoryBookmark"));
        return;
    }
    if (resolution.isStale) {
        addLog(LogEntryType::info, QStringLiteral("Zielordner-Bookmark veraltet, wird erneuert..."));
        setOutputDirectory(resolution.path);
        return;
    }
    setOutputDirectory(resolution.path);
    m_outputDirectoryBookmark = data;
}

void ContentViewModel::saveOutputDirectoryBookmark() {
    UserDefaults settings;
    if (!m_outputDirectory) {
        settings.remove(QStringLiteral("outputDirectoryBookmark"));
        m_outputDirectoryBookmark.reset();
        return;
    }
    try {
        const QByteArray data = FolderBookmark::create(*m_outputDirectory);
        settings.setValue(QStringLiteral("outputDirectoryBookmark"), data);
        m_outputDirectoryBookmark = data;
    } catch (const Error& error) {
        addLog(LogEntryType::error,
               QStringLiteral("Fehler beim Speichern des Zielordner-Bookmarks: ") + error.description());
    }
}

void ContentViewModel::saveDescriptions() {
    UserDefaults settings;
    settings.setValue(QStringLiteral("youtubeDescription1"), m_settings.youtubeDescription1);
    settings.setValue(QStringLiteral("youtubeDescription2"), m_settings.youtubeDescription2);
    addLog(LogEntryType::success, QStringLiteral("YouTube-Beschreibungen gespeichert"));
}

// ---- Setters ----
// Each emits its signal, and writes its setting, only when the value changes: a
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
    if (m_videoRoles.empty() && roles.empty())
        return;
    m_videoRoles = std::move(roles);
    emit videoRolesChanged();
}

void ContentViewModel::setRoleEffectMappings(std::map<QString, EffectReference> mappings) {
    if (isProcessing() || m_roleEffectMappings == mappings)
        return;
    m_roleEffectMappings = std::move(mappings);
    emit roleEffectMappingsChanged();
}

void ContentViewModel::setOutputDirectory(const std::optional<QString>& folder) {
    if (isProcessing() || m_outputDirectory == folder)
        return;
    const bool couldStart = canStartAction();
    m_outputDirectory = folder;
    emit outputDirectoryChanged();
    updateStartBlockedReason();
    if (couldStart != canStartAction())
        emit canStartActionChanged();
    saveOutputDirectoryBookmark();
}

void ContentViewModel::setBuffer(double seconds) {
    if (isProcessing() || m_settings.buffer == seconds)
        return;
    m_settings.buffer = seconds;
    emit bufferChanged();
    UserDefaults().setValue(QStringLiteral("buffer"), seconds);
}

void ContentViewModel::setMinSegment(double seconds) {
    if (isProcessing() || m_settings.minSegment == seconds)
        return;
    m_settings.minSegment = seconds;
    emit minSegmentChanged();
    UserDefaults().setValue(QStringLiteral("minSegment"), seconds);
}

void ContentViewModel::setYoutubeDescription1(const QString& text) {
    if (isProcessing() || m_settings.youtubeDescription1 == text)
        return;
    m_settings.youtubeDescription1 = text;
    emit youtubeDescription1Changed();
}

void ContentViewModel::setYoutubeDescription2(const QString& text) {
    if (isProcessing() || m_settings.youtubeDescription2 == text)
        return;
    m_settings.youtubeDescription2 = text;
    emit youtubeDescription2Changed();
}

void ContentViewModel::setExportChapterMarkers(bool on) {
    if (isProcessing() || m_settings.exportChapterMarkers == on)
        return;
    m_settings.exportChapterMarkers = on;
    emit exportChapterMarkersChanged();
    UserDefaults().setValue(QStringLiteral("exportChapterMarkers"), on);
}

void ContentViewModel::setExportVideoDescription(bool on) {
    if (isProcessing() || m_settings.exportVideoDescription == on)
        return;
    m_settings.exportVideoDescription = on;
    emit exportVideoDescriptionChanged();
    UserDefaults().setValue(QStringLiteral("exportVideoDescription"), on);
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
    m_logEntries.push_back(LogEntry::make(type, message));
    m_logTail->append(m_logEntries.back());
    emit logEntriesChanged();
    if (isProcessing())
        m_run->setProcessingStatus(message);
}

QString ContentViewModel::logText(const std::vector<LogEntry>& entries) {
    QStringList lines;
    for (const LogEntry& entry : entries)
        lines << entry.timestamp.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + u' ' +
                     rawValue(entry.type) + u' ' + entry.message;
    return lines.join(u'\n');
}

void ContentViewModel::copyLogToPasteboard() {
    if (m_services)
        m_services->setClipboardText(logText(m_logEntries));
}

// ---- Views' forms of the state ----

QVariant ContentViewModel::processingProgressForView() const {
    return processingProgress() ? QVariant::fromValue(*processingProgress()) : QVariant();
}

QVariantMap ContentViewModel::roleEffectMappingsForView() const {
    QVariantMap map;
    for (const auto& [role, effect] : m_roleEffectMappings) {
        QVariantMap value{{QStringLiteral("name"), effect.name},
                          {QStringLiteral("uid"), effect.uid},
                          {QStringLiteral("sourceType"), EffectReference::rawValue(effect.sourceType)}};
        if (effect.src)
            value.insert(QStringLiteral("src"), *effect.src);
        map.insert(role, value);
    }
    return map;
}

void ContentViewModel::setOutputDirectoryFromView(const QString& folder) {
    setOutputDirectory(folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
}

QStringList ContentViewModel::includedRolesForView() const {
    return QStringList(m_includedRoles.begin(), m_includedRoles.end());
}

void ContentViewModel::setIncludedRolesFromView(const QStringList& roles) {
    setIncludedRoles(std::set<QString>(roles.begin(), roles.end()));
}

QVariant ContentViewModel::lastArchiveReportForView() const {
    return lastArchiveReport() ? QVariant::fromValue(*lastArchiveReport()) : QVariant();
}

} // namespace collatix
