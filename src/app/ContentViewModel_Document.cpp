#include "app/ContentViewModel.h"

#include "app/Diagnostics.h"
#include "app/WindowServices.h"
#include "export/EffectPresetParser.h"
#include "model/MediaPath.h"
#include "platform/Language.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace collatix {

namespace {

// The last path component of a file or folder path; a trailing "/" does not count.
QString lastPathComponent(const QString& path) {
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

QString lowercasedExtension(const QString& path) {
    return ExportContext::splitExtension(lastPathComponent(path)).second.toLower();
}

// Role names in the order of their Unicode scalar values after canonical composition,
// so capitals come before small letters.
bool roleNameLess(const VideoRole& a, const VideoRole& b) {
    const QList<uint> left = a.name.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.name.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

// While a run is under way nothing here changes what it reads: the document, its
// roles, the assignments and the output folder stay as the run found them.

void ContentViewModel::chooseFCPXMLFile() {
    if (!m_services || isProcessing())
        return;
    QPointer<ContentViewModel> self(this);
    m_services->chooseFile(
        Language::choose(QStringLiteral("Wähle eine FCPXML-Datei"), QStringLiteral("Choose an FCPXML file")),
        {QStringLiteral("fcpxml"), QStringLiteral("fcpxmld")}, [self](std::optional<QString> chosen) {
            if (self && chosen)
                self->loadFile(*chosen);
        });
}

bool ContentViewModel::handleDrop(const QList<QUrl>& items) {
    if (items.isEmpty())
        return false;
    handleDroppedURL(items.first());
    return true;
}

void ContentViewModel::handleDroppedURL(const std::optional<QUrl>& item) {
    if (!item || !item->isLocalFile() || isProcessing())
        return;
    const QString path = item->toLocalFile();
    const QString extension = lowercasedExtension(path);
    if (extension != QLatin1String("fcpxml") && extension != QLatin1String("fcpxmld"))
        return;
    // The load is its own job; a view model gone by then is not revived.
    QPointer<ContentViewModel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, path] {
            if (self)
                self->loadFile(path);
        },
        Qt::QueuedConnection);
}

QString ContentViewModel::resolveFCPXMLDocumentURL(const QString& url) {
    if (lowercasedExtension(url) == QLatin1String("fcpxmld")) {
        const QString document = QDir(url).filePath(QStringLiteral("Info.fcpxml"));
        if (QFileInfo::exists(document))
            return document;
    }
    return url;
}

void ContentViewModel::loadFile(const QString& url) {
    if (isProcessing())
        return;
    const QString documentURL = resolveFCPXMLDocumentURL(url);
    setDocumentError({});
    setSelectedFileURL(documentURL);
    setFileLoadedAt(QDateTime::currentDateTime());
    m_originalFileName = lastPathComponent(url);
    addLog(LogEntryType::info, Language::choose(QStringLiteral("Ausgewählt"), QStringLiteral("Selected")) +
                                   QStringLiteral(": ") + m_originalFileName);
    parseVideoRoles(documentURL);
}

void ContentViewModel::setDocumentError(const QString& line) {
    if (m_documentError == line)
        return;
    m_documentError = line;
    emit documentErrorChanged();
}

std::vector<VideoRole> ContentViewModel::makeVideoRoles(const RoleCensus::RoleCounts& counts) {
    std::vector<VideoRole> roles;
    roles.reserve(counts.size());
    for (const auto& [name, count] : counts)
        roles.push_back(VideoRole{QUuid::createUuid(), name, count, true});
    return roles;
}

void ContentViewModel::parseVideoRoles(const QString& documentURL) {
    XmlDocumentRef document;
    try {
        document = FCPXMLIO::load(documentURL);
        if (!document->document_element())
            throw Error(QStringLiteral("Kein Root-Element gefunden"), QStringLiteral("FCPXMLRoleParser"), 1);
    } catch (const Error& error) {
        // A file that is no FCPXML at all is said in its own one line.
        const QString line = dynamic_cast<const FCPXMLIO::NotFCPXML*>(&error)
                                 ? error.description()
                                 : QStringLiteral("Fehler beim Parsen der Rollen: ") + error.description();
        addLog(LogEntryType::error, line);
        setDocumentError(line);
        setVideoRoles({});
        m_xmlDocument.reset();
        return;
    }

    RoleCensus::RoleCounts counts; // titles are not counted
    RoleCensus::countVideoRoles(document->document_element(), counts);
    std::vector<VideoRole> roles = makeVideoRoles(counts);
    std::stable_sort(roles.begin(), roles.end(), roleNameLess);
    setVideoRoles(roles);

    addLog(LogEntryType::info,
           QStringLiteral("Gefunden: ") + QString::number(roles.size()) + QStringLiteral(" Video-Rollen"));
    for (const VideoRole& role : roles)
        addLog(LogEntryType::info, QStringLiteral("  → ") + role.name + QStringLiteral(": ") +
                                       QString::number(role.clipCount) + QStringLiteral(" Clips"));

    bool assigned = false;
    for (const VideoRole& role : roles) {
        const auto stored = persistentEffectMappings().mappings.find(role.name);
        if (stored == persistentEffectMappings().mappings.end())
            continue;
        m_roleEffectMappings[role.name] = stored->second;
        assigned = true;
        addLog(LogEntryType::info,
               QStringLiteral("  ↳ Auto-Effekt: ") + role.name + QStringLiteral(" → ") + stored->second.name);
        // Still applied: the effect may live on the editing machine, not on this one.
        if (const std::optional<QString>& src = stored->second.src;
            src && !MediaPath::localFile(*src, QString()))
            addLog(LogEntryType::warning,
                   QStringLiteral("  ⚠️ Effektdatei fehlt auf diesem Rechner: ") + MediaPath::path(*src));
    }
    if (assigned)
        emit roleEffectMappingsChanged();

    std::set<QString> names;
    for (const VideoRole& role : roles)
        names.insert(role.name);
    setIncludedRoles(std::move(names));
    m_xmlDocument = document;
}

void ContentViewModel::clearSelectedFile() {
    if (isProcessing())
        return;
    setSelectedFileURL(std::nullopt);
    setDocumentError({});
    setFileLoadedAt(std::nullopt);
    setVideoRoles({});
    setRoleEffectMappings({});
    setIncludedRoles({});
    addLog(LogEntryType::info,
           Language::choose(QStringLiteral("Keine Datei ausgewählt"), QStringLiteral("No file selected")));
}

void ContentViewModel::chooseOutputDirectory() {
    if (!m_services || isProcessing())
        return;
    QPointer<ContentViewModel> self(this);
    m_services->chooseFolder(
        Language::choose(QStringLiteral("Wähle einen Zielordner"), QStringLiteral("Choose output folder")),
        [self](std::optional<QString> chosen) {
            if (!self || !chosen || self->isProcessing())
                return;
            self->setOutputDirectory(*chosen);
            self->addLog(LogEntryType::info,
                         Language::choose(QStringLiteral("Zielordner"), QStringLiteral("Output Folder")) +
                             QStringLiteral(": ") + lastPathComponent(*chosen));
        });
}

void ContentViewModel::toggleVideoRole(const QString& name) {
    if (isProcessing())
        return;
    const auto role = std::find_if(m_videoRoles.begin(), m_videoRoles.end(),
                                   [&](const VideoRole& candidate) { return candidate.name == name; });
    if (role == m_videoRoles.end())
        return;
    role->isEnabled = !role->isEnabled;
    emit videoRolesChanged();
}

void ContentViewModel::toggleRoleIncluded(const QString& name) {
    if (isProcessing())
        return;
    std::set<QString> roles = m_includedRoles;
    if (!roles.erase(name))
        roles.insert(name);
    setIncludedRoles(std::move(roles));
}

void ContentViewModel::includeAllRoles() {
    if (isProcessing())
        return;
    std::set<QString> names;
    for (const VideoRole& role : m_videoRoles)
        names.insert(role.name);
    setIncludedRoles(std::move(names));
}

void ContentViewModel::assignEffect(const QString& roleName, const QUrl& effectFile) {
    if (isProcessing())
        return;
    EffectReference effect;
    try {
        effect = EffectPresetParser::parse(effectFile.isLocalFile() ? effectFile.toLocalFile()
                                                                    : effectFile.toString());
    } catch (const Error& error) {
        const QString line = QStringLiteral("Effekt konnte nicht gelesen werden: ") + error.description();
        addLog(LogEntryType::error, line);
        emit effectNotRead(roleName, line);
        return;
    }
    m_roleEffectMappings[roleName] = effect;
    m_assignmentStore->changed(roleName);
    emit roleEffectMappingsChanged();
    addLog(LogEntryType::success,
           QStringLiteral("Effekt zugewiesen: ") + roleName + QStringLiteral(" → ") + effect.name);
    saveRoleEffectMappings();
}

void ContentViewModel::removeEffect(const QString& roleName) {
    if (isProcessing())
        return;
    if (m_roleEffectMappings.erase(roleName))
        emit roleEffectMappingsChanged();
    m_assignmentStore->changed(roleName);
    addLog(LogEntryType::info, QStringLiteral("Effekt entfernt von: ") + roleName);
    saveRoleEffectMappings();
}

std::map<QString, EffectReference> ContentViewModel::tickedRoleEffectMappings() const {
    // A cleared check mark keeps its role out of the run, as the card shows it.
    std::map<QString, EffectReference> ticked;
    for (const VideoRole& role : m_videoRoles) {
        if (!role.isEnabled)
            continue;
        if (const auto effect = m_roleEffectMappings.find(role.name); effect != m_roleEffectMappings.end())
            ticked.insert(*effect);
    }
    return ticked;
}

bool ContentViewModel::canStartColorGrading() const {
    return canStartAction() && !tickedRoleEffectMappings().empty();
}

void ContentViewModel::updateCanStartColorGrading() {
    const bool canStart = canStartColorGrading();
    if (canStart == m_canStartColorGrading)
        return;
    m_canStartColorGrading = canStart;
    emit canStartColorGradingChanged();
}

const RoleEffectMapping& ContentViewModel::persistentEffectMappings() const {
    return m_assignmentStore->stored();
}

void ContentViewModel::saveRoleEffectMappings() {
    // The file is shared by every project, window and program: only the roles this
    // window changed are replaced, read, merged and written under the file's lock. A save
    // that fails waits in this window for its next save.
    m_assignmentStore->save();
}

void ContentViewModel::assignmentSaveFailed(const QString& description) {
    Diagnostics::print(QStringLiteral("❌ Failed to save role effect mappings: ") + description);
    addLog(LogEntryType::error, QStringLiteral("Effektzuordnungen konnten nicht gespeichert werden: ") + description);
}

void ContentViewModel::adoptStoredAssignments(const RoleEffectMapping& before) {
    // A run keeps the assignments it started with; the file is read again at its end.
    if (isProcessing())
        return;
    const RoleEffectMapping& stored = persistentEffectMappings();
    std::set<QString> shown;
    for (const VideoRole& role : m_videoRoles)
        shown.insert(role.name);
    for (const auto& [role, effect] : m_roleEffectMappings)
        shown.insert(role);
    bool changed = false;
    for (const QString& role : shown) {
        const std::optional<EffectReference> now = stored.effect(role);
        if (now == before.effect(role) || m_assignmentStore->isPending(role))
            continue;
        if (now)
            m_roleEffectMappings.insert_or_assign(role, *now);
        else
            m_roleEffectMappings.erase(role);
        changed = true;
    }
    if (changed)
        emit roleEffectMappingsChanged();
}

} // namespace collatix
