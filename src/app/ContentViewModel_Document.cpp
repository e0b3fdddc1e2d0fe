/*
 * Turns the user's choices for a run (source document, output folder, roles) into view model
 * state. A document arrives from the file dialog or a drop, and both ways end in loadFile, which
 * resolves a bundle to its inner XML file, records the selection and has parseVideoRoles read it.
 * Parsing either fills the role list, the included names and the kept XML document, or leaves an
 * error line that blocks a start through updateStartBlockedReason. Dialog answers and drops can be
 * handled after the state has moved on, so their callbacks hold the view model by QPointer.
 */
#include "app/ContentViewModel.h"
#include "app/Installer.h"

#include "app/WindowServices.h"
#include "model/Text.h"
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

// Going through lastPathComponent matters for bundles: "/a/Film.FCPXMLD/" is first cleaned to
// "Film.FCPXMLD" and then gives "fcpxmld", whereas the raw path would end in an empty name.
QString lowercasedExtension(const QString& path) {
    return ExportContext::splitExtension(lastPathComponent(path)).second.toLower();
}

// Where the effect chooser opens: the folder the settings sheet installs the effect
// into once it exists, else the effects folder its installer starts in.
std::optional<QString> effectChooserFolder() {
    const Installer& effect = Installer::defaultEffect();
    const std::optional<QString> start = effect.startFolder();
    if (!start)
        return std::nullopt;
    const QString installed = effect.targetFolder(*start);
    return QFileInfo(installed).isDir() ? installed : *start;
}

} // namespace

// While a run is under way nothing here changes what it reads: the document, its
// roles, the assignments and the output folder stay as the run found them.

void ContentViewModel::chooseFCPXMLFile() {
    if (!m_services || isProcessing())
        return;
    QPointer<ContentViewModel> self(this);
    m_services->chooseFile(
        {Language::choose(QStringLiteral("Wähle eine FCPXML-Datei"), QStringLiteral("Choose an FCPXML file")),
         QStringLiteral("FCPXML"),
         {QStringLiteral("fcpxml"), QStringLiteral("fcpxmld")},
         std::nullopt},
        [self](std::optional<QString> chosen) {
            // No processing check is needed here because loadFile makes its own; a run may have
            // started while the dialog was open.
            if (self && chosen)
                self->loadFile(*chosen);
        });
}

void ContentViewModel::chooseEffect(const QString& roleName) {
    if (!m_services || isProcessing())
        return;
    QPointer<ContentViewModel> self(this);
    m_services->chooseFile(
        {Language::choose(QStringLiteral("Wähle einen Effekt für ") + roleName,
                          QStringLiteral("Choose an effect for ") + roleName),
         Language::choose(QStringLiteral("Motion-Effekte und Effekt-Presets"),
                          QStringLiteral("Motion effects and effects presets")),
         {QStringLiteral("moef"), QStringLiteral("effectspreset")},
         effectChooserFolder()},
        [self, roleName](std::optional<QString> chosen) {
            // Only announces the choice; nothing is assigned to the role at this point.
            if (self && chosen)
                emit self->effectFileChosen(roleName, QUrl::fromLocalFile(*chosen));
        });
}

bool ContentViewModel::handleDrop(const QList<QUrl>& items) {
    if (items.isEmpty())
        return false;
    // Just the first item is looked at. The true below tells the caller that there was an item,
    // not that it was loaded: a dropped "notes.txt" also gives true and is then ignored.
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
    // Queued, so the drop handler returns before the file is read and parsed; loadFile asks
    // isProcessing again when its turn comes.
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
        // "Film.fcpxmld" is a folder with its document at "Film.fcpxmld/Info.fcpxml". If that file
        // does not exist, the bundle path comes back unchanged and the load works on that.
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
    // An earlier error has to go here: a successful parse does not clear it, and it would go on
    // blocking the start.
    setDocumentError({});
    setSelectedFileURL(documentURL);
    setFileLoadedAt(QDateTime::currentDateTime());
    // Taken from url, not documentURL, so that for a bundle the log and runInputs carry
    // "Film.fcpxmld" instead of "Info.fcpxml".
    m_originalFileName = lastPathComponent(url);
    addLog(LogEntryType::info, Language::choose(QStringLiteral("Ausgewählt"), QStringLiteral("Selected")) +
                                   QStringLiteral(": ") + m_originalFileName);
    parseVideoRoles(documentURL);
}

void ContentViewModel::setDocumentError(const QString& line) {
    if (m_documentError == line)
        return;
    // Read before the change, because canStartAction depends on the blocked reason that
    // updateStartBlockedReason derives from the error. Replacing one error by another for a
    // selected file leaves the answer false, so canStartActionChanged stays silent.
    const bool couldStart = canStartAction();
    m_documentError = line;
    emit documentErrorChanged();
    updateStartBlockedReason();
    if (couldStart != canStartAction())
        emit canStartActionChanged();
}

// Ids are created anew on each call, so across a reload a role can be recognised by its name but
// not by its id.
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
        // Without a root element the role count would start from a null pointer. Thrown inside the
        // try, this takes the same path as a failed load.
        if (!document->document_element())
            throw Error(QStringLiteral("Kein Root-Element gefunden"), QStringLiteral("FCPXMLRoleParser"), 1);
    } catch (const Error& error) {
        // A file that is no FCPXML at all is said in its own one line.
        const QString line = dynamic_cast<const FCPXMLIO::NotFCPXML*>(&error)
                                 ? error.description()
                                 : QStringLiteral("Fehler beim Parsen der Rollen: ") + error.description();
        addLog(LogEntryType::error, line);
        setDocumentError(line);
        // The previous document's roles and XML must not outlive the failed load, or they would
        // stand beside an error about another file.
        setVideoRoles({});
        m_xmlDocument.reset();
        return;
    }

    RoleCensus::RoleCounts counts; // titles are not counted
    RoleCensus::countVideoRoles(document->document_element(), counts);
    std::vector<VideoRole> roles = makeVideoRoles(counts);
    std::stable_sort(roles.begin(), roles.end(),
                     [](const VideoRole& a, const VideoRole& b) { return Text::codePointLess(a.name, b.name); });
    setVideoRoles(roles);

    addLog(LogEntryType::info,
           QStringLiteral("Gefunden: ") + QString::number(roles.size()) + QStringLiteral(" Video-Rollen"));
    for (const VideoRole& role : roles)
        addLog(LogEntryType::info, QStringLiteral("  → ") + role.name + QStringLiteral(": ") +
                                       QString::number(role.clipCount) + QStringLiteral(" Clips"));

    m_assignments->applyStored();

    // A load starts with every found role included; an earlier selection is not carried over.
    std::set<QString> names;
    for (const VideoRole& role : roles)
        names.insert(role.name);
    setIncludedRoles(std::move(names));
    m_xmlDocument = document;
}

void ContentViewModel::clearSelectedFile() {
    if (isProcessing())
        return;
    // The URL goes first: without it canStartAction is false, so clearing the error next cannot
    // announce a possible start for a file that is just being dropped.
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
            // Asked again because setOutputDirectory follows directly, and a run may have started
            // while the dialog was open.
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
    // Changed in place rather than through setVideoRoles, so the signal has to be emitted by hand.
    // This flag is separate from m_includedRoles, which is the set runInputs hands to a run.
    role->isEnabled = !role->isEnabled;
    emit videoRolesChanged();
}

void ContentViewModel::toggleRoleIncluded(const QString& name) {
    if (isProcessing())
        return;
    std::set<QString> roles = m_includedRoles;
    // erase returns the number removed, so 0 means the name was absent and gets added: {A, B}
    // toggled with B gives {A}, and toggled again {A, B}.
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

bool ContentViewModel::canStartColorGrading() const {
    // Colour grading needs at least one ticked assignment on top of what the other actions need.
    return canStartAction() && !m_assignments->ticked().empty();
}

void ContentViewModel::updateCanStartColorGrading() {
    // m_canStartColorGrading holds the last announced answer. A change in the ticks or in
    // canStartAction is announced only once this runs.
    const bool canStart = canStartColorGrading();
    if (canStart == m_canStartColorGrading)
        return;
    m_canStartColorGrading = canStart;
    emit canStartColorGradingChanged();
}

} // namespace collatix
