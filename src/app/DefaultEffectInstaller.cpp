/*
 * Describes the bundled default effect to the shared Installer as one descriptor of names, texts
 * and callbacks. effectParent checks the unpacked archive before its items are used, unzipFailure
 * supplies the error for a failed unpacking, and describe words an error for the user.
 * Installer::defaultEffect builds the installer once and hands out the same instance to each
 * caller, among them the effect chooser, which asks it for its start folder.
 */
#include "app/Diagnostics.h"
#include "app/Installer.h"
#include "platform/FileTree.h"
#include "platform/PlatformError.h"

#include <QDir>

// The default colour-grading effect (folder "ReelwrightEffekt" with
// "ReelwrightEffekt.moef") from the bundled "ReelwrightEffekt.zip" into the Motion
// Effects folder the user confirms, subfolder "Reelwright". Its texts are German only,
// and every failure after the choice is a copy failure around the reason.

namespace collatix {

namespace {

// These strings are constructed during static initialisation, so defaultEffect must not be called
// from another source file's static initialiser, where they may not exist yet.
const QString prefix = QStringLiteral("DefaultEffectInstaller: ");
// Folder and file name must match the archive's content exactly. The error texts in effectParent
// spell them out again, so a rename has to reach those too.
const QString effectFolderName = QStringLiteral("ReelwrightEffekt");
const QString effectFileName = QStringLiteral("ReelwrightEffekt.moef");
// Has no leading slash, so startFolderAnyway and installedFile, which are both built on it, are
// relative paths.
const QString homeEffects = QStringLiteral("Movies/Motion Templates.localized/Effects.localized");

QString line(const QString& text) {
    return prefix + text;
}

// The text goes in twice, as the message and under the localized description key, so both ways of
// reading the error give the same words. Code 2 is used for a missing effect file and for a failed
// unpacking; only the text tells them apart.
PlatformError ownError(int code, const QString& text) {
    return PlatformError(text, QStringLiteral("DefaultEffectInstaller"), code,
                         {{PlatformError::localizedDescriptionKey, text}});
}

// The unpacked root, holding the effect's folder with its file.
QString effectParent(const InstallerDescriptor& descriptor, const QString& unpacked) {
    const QString source = QDir(unpacked).filePath(effectFolderName);
    if (!FileTree::exists(source)) {
        Diagnostics::print(line(QStringLiteral("❌ Ordner '") + effectFolderName +
                                QStringLiteral("' nicht im ZIP gefunden")));
        throw InstallError(descriptor,
                           ownError(1, QStringLiteral("Ordner 'ReelwrightEffekt' nicht im ZIP gefunden")));
    }
    // The folder alone is not enough: an archive with an empty "ReelwrightEffekt" is refused here,
    // before anything is handed on for copying.
    if (!FileTree::exists(QDir(source).filePath(effectFileName))) {
        Diagnostics::print(
            line(QStringLiteral("❌ ") + effectFileName + QStringLiteral(" nicht im Ordner gefunden")));
        throw InstallError(descriptor,
                           ownError(2, QStringLiteral("ReelwrightEffekt.moef nicht im Ordner gefunden")));
    }
    Diagnostics::print(line(QStringLiteral("✅ Effekt-Ordner gefunden: ") + source));
    // The root is returned, not source, because the descriptor's items entry already names
    // "ReelwrightEffekt" relative to it; source would double that folder in the path.
    return unpacked;
}

InstallError unzipFailure(const InstallerDescriptor& descriptor) {
    return InstallError(descriptor, ownError(2, QStringLiteral("ZIP entpacken fehlgeschlagen")));
}

// The unnamed bool plays no part in the wording. An underlying error described as "ZIP entpacken
// fehlgeschlagen" becomes "Fehler beim Kopieren: ZIP entpacken fehlgeschlagen"; with a null
// pointer only the part up to the colon remains.
QString describe(InstallError::Kind kind, bool, const Error* underlying) {
    using Kind = InstallError::Kind;
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added later. The three kinds that break share the copy failure text below.
    switch (kind) {
    case Kind::notInBundle:
        return QStringLiteral("ReelwrightEffekt.moef nicht im App-Bundle gefunden");
    case Kind::userCancelled:
        return QStringLiteral("Installation abgebrochen");
    case Kind::invalidZipStructure:
    case Kind::unzipFailed:
    case Kind::copyFailed:
        break;
    }
    return QStringLiteral("Fehler beim Kopieren: ") + (underlying ? underlying->description() : QString());
}

} // namespace

const Installer& Installer::defaultEffect() {
    // A local static is built on the first call, once even with several threads, and lives until
    // the program ends, so the returned reference stays valid. The designated initialisers must
    // keep the order in which InstallerDescriptor declares its fields. acceptedFolderNames and
    // wrongFolderHint list the same three names and have to change together.
    static const Installer installer(InstallerDescriptor{
        .errorDomain = QStringLiteral("DefaultEffectInstaller.InstallError"),
        .archive = QStringLiteral("ReelwrightEffekt.zip"),
        .locatesArchiveFirst = true,
        .archiveFoundLine = line(QStringLiteral("✅ ZIP im Bundle gefunden: ")),
        .archiveMissingLine = line(QStringLiteral("❌ ReelwrightEffekt.zip nicht im Bundle gefunden")),
        .chooserMessage =
            QStringLiteral("Wähle den 'Effects.localized' Ordner aus deinem Motion Templates Verzeichnis.\n\n"
                           "⚠️ WICHTIG: Wähle GENAU den 'Effects.localized' Ordner!\n\n"
                           "Typischer Pfad: ~/Movies/Motion Templates.localized/Effects.localized/"),
        .startFolderAnyway = homeEffects,
        .confirmLabel = QStringLiteral("Auswählen"),
        .acceptedFolderNames = {QStringLiteral("Effects.localized"), QStringLiteral("Effects"),
                                QStringLiteral("Effekte")},
        .wrongFolderHint =
            QStringLiteral("Bitte wähle den Ordner 'Effects.localized' (oder 'Effects' / 'Effekte') aus."),
        .acceptedLine = line(QStringLiteral("✅ Korrekter Ordner gewählt: ")),
        .cancelledLine = line(QStringLiteral("❌ User hat abgebrochen")),
        .chosenLine = line(QStringLiteral("User wählte: ")),
        .unzipOptions = {QStringLiteral("-q")},
        .unzipFailure = unzipFailure,
        .unpackedLine = line(QStringLiteral("ZIP entpackt nach: ")),
        .itemsFolder = effectParent,
        .items = {effectFolderName},
        .targetLine = line(QStringLiteral("Ziel: ")),
        .replacedLine = line(QStringLiteral("Alte Version gelöscht")),
        .installedLine = line(QStringLiteral("✅ Erfolgreich installiert")),
        .copyFailedLine = line(QStringLiteral("❌ Fehler: ")),
        // Looked for only at the fixed place, wherever the effect went.
        .installedFile =
            homeEffects + QStringLiteral("/Reelwright/") + effectFolderName + u'/' + effectFileName,
        .successText = {QStringLiteral(
                            "Standard-Effekt wurde erfolgreich installiert. Du findest ihn in Motion "
                            "unter:\nEffects → Reelwright"),
                        QStringLiteral("Default effect was successfully installed. You can find it in Motion "
                                       "under:\nEffects → Reelwright")},
        .describe = describe,
    });
    return installer;
}

} // namespace collatix
