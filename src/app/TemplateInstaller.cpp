/*
 * Unpacks the bundled Templates.zip into a temporary folder and copies the templates from there
 * into a "Reelwright" folder below the chosen one. installTemplates() first asks through the
 * chooser, then hands over to installTemplatesInto(), which can also be called directly. That
 * second step does not test the folder's name, so its callers use acceptChosenFolder() beforehand.
 * Failures leave as exceptions, and the installed flag is written only after the last copy.
 */
#include "app/TemplateInstaller.h"

#include "app/Diagnostics.h"
#include "app/OnExit.h"
#include "app/UserDefaults.h"
#include "platform/ApplicationPaths.h"
#include "platform/FileTree.h"
#include "platform/FolderBookmark.h"
#include "platform/Language.h"
#include "platform/PlatformError.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace collatix {

namespace {

// Written after an installation and read by templatesInstalledFlag(); under another key, earlier
// installations would count as not installed.
const QString settingsKey = QStringLiteral("notrixTemplatesInstalled");

QString filePath(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

// Lists two levels, enough to tell a "Templates" wrapper from templates lying at the root. A
// missing folder prints nothing.
void printContents(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return;
    constexpr QDir::Filters entries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    Diagnostics::print(QStringLiteral("📂 Inhalt nach Entpacken:"));
    for (const QFileInfo& item : dir.entryInfoList(entries, QDir::Name)) {
        Diagnostics::print(QStringLiteral("  - ") + item.fileName());
        // A link is listed, not followed.
        if (!item.isDir() || item.isSymLink())
            continue;
        for (const QString& inner : QDir(item.filePath()).entryList(entries, QDir::Name))
            Diagnostics::print(QStringLiteral("    - ") + inner);
    }
}

} // namespace

// The last two names are parents of a titles folder, for which targetFolder() adds
// "Titles.localized". A new name for a titles folder itself must also go into titlesFolderNames,
// or it would be treated as such a parent.
const QStringList TemplateInstaller::acceptedFolderNames{
    QStringLiteral("Titles.localized"), QStringLiteral("Titles"), QStringLiteral("Titel"),
    QStringLiteral("Motion Templates.localized"), QStringLiteral("Motion Templates")};
const QStringList TemplateInstaller::titlesFolderNames{QStringLiteral("Titles.localized"),
                                                       QStringLiteral("Titles"), QStringLiteral("Titel")};
// The first name also serves as the mark of an archive without a wrapper folder, so such an
// archive must contain it.
const QStringList TemplateInstaller::templateNames{QStringLiteral("NOTRIX1"), QStringLiteral("NOTRIX2")};

// The base class gets the text in the language of this moment, while localizedDescription() builds
// it anew from m_kind. The code is the enumerator's number, so reordering Kind changes it.
TemplateInstaller::InstallationError::InstallationError(Kind kind)
    : Error(describe(kind, Language::prefersGerman()), QStringLiteral("TemplateInstaller.InstallationError"),
            int(kind)),
      m_kind(kind) {}

QString TemplateInstaller::InstallationError::localizedDescription() const {
    return describe(m_kind, Language::prefersGerman());
}

QString TemplateInstaller::InstallationError::describe(Kind kind, bool german) {
    switch (kind) {
    case Kind::userCancelled:
        return german ? QStringLiteral("Installation abgebrochen") : QStringLiteral("Installation cancelled");
    case Kind::templatesNotFound:
        return german ? QStringLiteral("Templates.zip nicht im App-Bundle gefunden")
                      : QStringLiteral("Templates.zip not found in app bundle");
    case Kind::invalidZipStructure:
        return german ? QStringLiteral("Ungültige ZIP-Struktur") : QStringLiteral("Invalid ZIP structure");
    case Kind::unzipFailed:
        break;
    }
    return german ? QStringLiteral("Fehler beim Entpacken des ZIP-Archivs")
                  : QStringLiteral("Error unpacking ZIP archive");
}

// ---- Choosing ----

QString TemplateInstaller::chooserTitle() {
    return Language::choose(QStringLiteral("Titles-Ordner auswählen"),
                            QStringLiteral("Select Titles Folder"));
}

QString TemplateInstaller::chooserMessage() {
    return QStringLiteral("Wähle den 'Titles.localized' Ordner aus deinem Motion Templates Verzeichnis.\n\n"
                          "⚠️ WICHTIG: Wähle GENAU den 'Titles.localized' Ordner!\n\n"
                          "Typischer Pfad: ~/Movies/Motion Templates.localized/Titles.localized/");
}

std::optional<QString> TemplateInstaller::startFolder() {
    const QString motionTemplates =
        QDir(QDir::homePath()).filePath(QStringLiteral("Movies/Motion Templates.localized"));
    const QString titles = filePath(motionTemplates, QStringLiteral("Titles.localized"));
    // The deeper folder is tried first; its parent serves only when the titles folder does not
    // exist yet.
    if (QFileInfo(titles).isDir())
        return titles;
    if (QFileInfo(motionTemplates).isDir())
        return motionTemplates;
    return std::nullopt;
}

InstallerChooser::FolderRequest TemplateInstaller::chooserRequest() {
    // The start folder is looked up for every request, so a retry finds one that was made in the
    // meantime.
    return {chooserTitle(), chooserMessage(), startFolder(), std::nullopt};
}

bool TemplateInstaller::isAcceptedFolderName(const QString& name) {
    // Case counts: "Titles" is accepted, "titles" is not.
    return acceptedFolderNames.contains(name, Qt::CaseSensitive);
}

InstallerChooser::WrongFolderAlert TemplateInstaller::wrongFolderAlert(const QString& chosenName) {
    return {QStringLiteral("Falscher Ordner ausgewählt"),
            QStringLiteral("Bitte wähle den Ordner 'Titles.localized' (oder 'Titles' / 'Titel') aus.\n\n"
                           "Du hast gewählt: ") +
                chosenName,
            QStringLiteral("Erneut versuchen"), QStringLiteral("Abbrechen")};
}

bool TemplateInstaller::acceptChosenFolder(const QString& chosenFolder) {
    // Only the last part of the path is judged, neither the folders above it nor its contents.
    const QString name = lastPathComponent(chosenFolder);
    if (!isAcceptedFolderName(name))
        return false;
    Diagnostics::print(QStringLiteral("TemplateInstaller: ✅ Korrekter Ordner gewählt: ") + name);
    return true;
}

std::optional<QString> TemplateInstaller::selectTitlesFolder(InstallerChooser& chooser) {
    for (;;) {
        const std::optional<QString> chosen = chooser.chooseFolder(chooserRequest());
        // An empty path is treated like a cancelled chooser.
        if (!chosen || chosen->isEmpty())
            return std::nullopt;
        if (acceptChosenFolder(*chosen))
            return chosen;
        if (!chooser.askRetry(wrongFolderAlert(lastPathComponent(*chosen))))
            return std::nullopt;
    }
}

// ---- Installing ----

QCoro::Task<> TemplateInstaller::installTemplates(InstallerChooser& chooser) {
    const std::optional<QString> chosen = selectTitlesFolder(chooser);
    if (!chosen)
        throw InstallationError(InstallationError::Kind::userCancelled);
    // The path is passed by reference and stays valid because chosen lives in this coroutine's
    // frame until the awaited step has ended.
    co_await installTemplatesInto(*chosen);
}

QString TemplateInstaller::targetFolder(const QString& chosenFolder) {
    // "/m/Titel" leads to "/m/Titel/Reelwright", while "/m/Motion Templates" leads to "/m/Motion
    // Templates/Titles.localized/Reelwright".
    const QString titles = titlesFolderNames.contains(lastPathComponent(chosenFolder), Qt::CaseSensitive)
                               ? chosenFolder
                               : filePath(chosenFolder, QStringLiteral("Titles.localized"));
    return filePath(titles, QStringLiteral("Reelwright"));
}

// The parameter is a reference that is read again after the unzip, so the caller's string must
// live until the task has ended.
QCoro::Task<> TemplateInstaller::installTemplatesInto(const QString& chosenFolder) {
    // Kept to the end of the coroutine, because the copying into this folder comes after the wait.
    const FolderAccess access(chosenFolder);

    // Looked up before the temporary folder is made, so a missing archive leaves nothing to clear
    // away.
    const std::optional<QString> archive = ApplicationPaths::resource(QStringLiteral("Templates.zip"));
    if (!archive)
        throw InstallationError(InstallationError::Kind::templatesNotFound);

    const QString temporary = createTemporaryFolder();
    // Also when unpacking fails: unzip may have left part of the archive behind.
    const OnExit removeTemporary([&] { removeTemporaryFolder(temporary); });
    co_await unzipArchive(*archive, temporary);

    Diagnostics::print(QStringLiteral("📦 Temp-Verzeichnis: ") + temporary);
    printContents(temporary);

    QString source;
    const QString wrapped = filePath(temporary, QStringLiteral("Templates"));
    // The archive may hold "Templates/NOTRIX1" or "NOTRIX1" at its root. In both cases source ends
    // up as the folder directly above the templates, so the copy loop needs no distinction.
    if (FileTree::exists(wrapped)) {
        Diagnostics::print(QStringLiteral("✅ Templates-Ordner gefunden: ") + wrapped);
        source = wrapped;
    } else if (FileTree::exists(filePath(temporary, templateNames.first()))) {
        Diagnostics::print(
            QStringLiteral("⚠️ Templates direkt im ZIP-Root gefunden (kein Templates-Wrapper)"));
        source = temporary;
    } else {
        Diagnostics::print(QStringLiteral("❌ Weder 'Templates/' noch 'NOTRIX1' gefunden"));
        throw InstallationError(InstallationError::Kind::invalidZipStructure);
    }

    // The chosen folder is first changed here, so a failed unzip or an unknown archive layout
    // leaves it as it was.
    const QString target = targetFolder(chosenFolder);
    // Names the item in the way (a file called "Reelwright") with the system's reason.
    FileTree::makeFolders(target);

    for (const QString& name : templateNames) {
        const QString installed = filePath(target, name);
        // The old copy goes first, so files that the new template no longer has do not linger.
        // Templates are replaced one by one: an exception at the second leaves the first already
        // replaced. Other items in the target stay untouched.
        if (FileTree::exists(installed))
            FileTree::remove(installed);
        FileTree::copy(filePath(source, name), installed);
    }

    UserDefaults settings;
    settings.setValue(settingsKey, true);
}

QCoro::Task<> TemplateInstaller::unzipArchive(const QString& archive, const QString& destination) {
    // No "-:": an entry may never climb out of the destination.
    const QStringList arguments{QStringLiteral("-o"), QStringLiteral("-q"), archive, QStringLiteral("-d"),
                                destination};
    const ProcessRunner::Result result = co_await ProcessRunner::run(QStringLiteral("/usr/bin/unzip"), arguments);
    // Whatever made the run unsuccessful, callers see the same unzipFailed.
    if (!result.succeeded())
        throw InstallationError(InstallationError::Kind::unzipFailed);
}

QString TemplateInstaller::createTemporaryFolder() {
    // A random name gives each installation its own folder, so the clean-up removes only what that
    // installation unpacked.
    const QString path =
        QDir(QDir::tempPath()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    FileTree::makeFolders(path);
    return path;
}

void TemplateInstaller::removeTemporaryFolder(const QString& path) {
    // OnExit calls this from its destructor, where an escaping exception would end the program, so
    // an Error stops here.
    try {
        FileTree::remove(path);
    } catch (const Error&) {
        // What is left in the temporary directory is the system's to clear.
    }
}

QString TemplateInstaller::lastPathComponent(const QString& path) {
    QString trimmed = path;
    // Without this, "/m/Titles/" would give an empty name instead of "Titles". The size check
    // keeps a lone "/" whole, and its name is empty.
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return QFileInfo(trimmed).fileName();
}

bool TemplateInstaller::templatesInstalledFlag() {
    // Reads the setting, not the disk: it stays true after the templates are deleted by hand, and
    // is false when nothing was ever stored.
    return UserDefaults().value(settingsKey, false).toBool();
}

} // namespace collatix
