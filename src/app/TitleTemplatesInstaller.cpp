/*
 * Describes one installation as data: a single InstallerDescriptor holds the archive name, the
 * folder rules, the texts and three callbacks, and a shared Installer is built from it. The
 * callbacks are templatesFolder, which finds the templates in the unpacked archive, unzipFailure,
 * which makes the error for a failed unpacking, and describe, which words an error in German or
 * English. They keep no state of their own, so everything they need comes in through their
 * parameters.
 */
#include "app/Diagnostics.h"
#include "app/Installer.h"
#include "platform/FileTree.h"

#include <QDir>
#include <QFileInfo>

// The two headline title templates ("NOTRIX1", "NOTRIX2") from the bundled
// "Templates.zip" into the Motion Titles folder the user confirms, subfolder "Reelwright".
// The chooser's title and the errors follow the language; the rest is German.

namespace collatix {

namespace {

// Prints two levels, the folder's entries and those of its direct subfolders, sorted by name. It
// is diagnostic output only: a missing folder prints nothing and is not an error here.
void printContents(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Hidden and System bring in dot files and, on Unix, broken links and special files, which a
    // plain listing would leave out.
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

// The templates in a "Templates" folder, or directly in the archive's root.
QString templatesFolder(const InstallerDescriptor& descriptor, const QString& unpacked) {
    // Listed before the checks, so the output shows what was unpacked even when the function
    // throws below.
    printContents(unpacked);
    const QString wrapped = QDir(unpacked).filePath(QStringLiteral("Templates"));
    if (FileTree::exists(wrapped)) {
        Diagnostics::print(QStringLiteral("✅ Templates-Ordner gefunden: ") + wrapped);
        return wrapped;
    }
    // Only the first item, NOTRIX1, stands for the whole set here, so the order of the
    // descriptor's items matters, and first() needs a list that is not empty. The wrapper folder
    // wins when both layouts are present.
    if (FileTree::exists(QDir(unpacked).filePath(descriptor.items.first()))) {
        Diagnostics::print(
            QStringLiteral("⚠️ Templates direkt im ZIP-Root gefunden (kein Templates-Wrapper)"));
        return unpacked;
    }
    Diagnostics::print(QStringLiteral("❌ Weder 'Templates/' noch 'NOTRIX1' gefunden"));
    throw InstallError(descriptor, InstallError::Kind::invalidZipStructure);
}

InstallError unzipFailure(const InstallerDescriptor& descriptor) {
    return InstallError(descriptor, InstallError::Kind::unzipFailed);
}

// The error that comes with the kind is left unnamed because the text depends on the kind and the
// language alone.
QString describe(InstallError::Kind kind, bool german, const Error*) {
    using Kind = InstallError::Kind;
    switch (kind) {
    case Kind::userCancelled:
        return german ? QStringLiteral("Installation abgebrochen") : QStringLiteral("Installation cancelled");
    case Kind::notInBundle:
        return german ? QStringLiteral("Templates.zip nicht im App-Bundle gefunden")
                      : QStringLiteral("Templates.zip not found in app bundle");
    case Kind::invalidZipStructure:
        return german ? QStringLiteral("Ungültige ZIP-Struktur") : QStringLiteral("Invalid ZIP structure");
    // Both kinds leave the switch for the shared text below, so a failed copy also reads as an
    // unpacking error. With no default case, compilers that check enum switches can point out a
    // kind added later.
    case Kind::unzipFailed:
    case Kind::copyFailed:
        break;
    }
    return german ? QStringLiteral("Fehler beim Entpacken des ZIP-Archivs")
                  : QStringLiteral("Error unpacking ZIP archive");
}

} // namespace

const Installer& Installer::titleTemplates() {
    // Built on the first call and kept until the program ends; C++ makes this initialization
    // happen once even with several threads. Designated initializers must follow the order in
    // which InstallerDescriptor declares its fields. The folder lists belong together: a name that
    // is accepted but not direct leads to intoSubfolder. So "Titel" takes the templates itself,
    // while "Motion Templates" passes them on to its "Titles.localized".
    static const Installer installer(InstallerDescriptor{
        .errorDomain = QStringLiteral("TemplateInstaller.InstallationError"),
        .archive = QStringLiteral("Templates.zip"),
        .chooserTitle = InstallerDescriptor::Words{QStringLiteral("Titles-Ordner auswählen"),
                                                   QStringLiteral("Select Titles Folder")},
        .chooserMessage =
            QStringLiteral("Wähle den 'Titles.localized' Ordner aus deinem Motion Templates Verzeichnis.\n\n"
                           "⚠️ WICHTIG: Wähle GENAU den 'Titles.localized' Ordner!\n\n"
                           "Typischer Pfad: ~/Movies/Motion Templates.localized/Titles.localized/"),
        .startFolders = {QStringLiteral("Movies/Motion Templates.localized/Titles.localized"),
                         QStringLiteral("Movies/Motion Templates.localized")},
        .acceptedFolderNames = {QStringLiteral("Titles.localized"), QStringLiteral("Titles"),
                                QStringLiteral("Titel"), QStringLiteral("Motion Templates.localized"),
                                QStringLiteral("Motion Templates")},
        .wrongFolderHint =
            QStringLiteral("Bitte wähle den Ordner 'Titles.localized' (oder 'Titles' / 'Titel') aus."),
        .acceptedLine = QStringLiteral("TemplateInstaller: ✅ Korrekter Ordner gewählt: "),
        .unzipOptions = {QStringLiteral("-o"), QStringLiteral("-q")},
        .unzipFailure = unzipFailure,
        .unpackedLine = QStringLiteral("📦 Temp-Verzeichnis: "),
        .itemsFolder = templatesFolder,
        // A Motion Templates folder takes the templates in its Titles folder.
        .directFolderNames = {QStringLiteral("Titles.localized"), QStringLiteral("Titles"),
                              QStringLiteral("Titel")},
        .intoSubfolder = QStringLiteral("Titles.localized"),
        .items = {QStringLiteral("NOTRIX1"), QStringLiteral("NOTRIX2")},
        .installedFlag = QStringLiteral("notrixTemplatesInstalled"),
        .successText = {QStringLiteral("NOTRIX-Titel wurden erfolgreich installiert. Du findest sie in "
                                       "Motion unter:\nTitel → Reelwright"),
                        QStringLiteral("NOTRIX titles were successfully installed. You can find them in "
                                       "Motion under:\nTitles → Reelwright")},
        .describe = describe,
    });
    return installer;
}

} // namespace collatix
