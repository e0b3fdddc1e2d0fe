#include "app/DefaultEffectInstaller.h"

#include "app/Diagnostics.h"
#include "app/OnExit.h"
#include "app/TemplateInstaller.h"
#include "platform/ApplicationPaths.h"
#include "platform/FileTree.h"
#include "platform/FolderBookmark.h"
#include "platform/PlatformError.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFileInfo>

namespace collatix {

namespace {

const QString prefix = QStringLiteral("DefaultEffectInstaller: ");
const QString effectFolderName = QStringLiteral("ReelwrightEffekt");
const QString effectFileName = QStringLiteral("ReelwrightEffekt.moef");

void print(const QString& line) {
    Diagnostics::print(prefix + line);
}

PlatformError ownError(int code, const QString& text) {
    return PlatformError(text, QStringLiteral("DefaultEffectInstaller"), code,
                         {{PlatformError::localizedDescriptionKey, text}});
}

QString describe(DefaultEffectInstaller::InstallError::Kind kind, const Error* underlying) {
    using Kind = DefaultEffectInstaller::InstallError::Kind;
    switch (kind) {
    case Kind::notFoundInBundle:
        return QStringLiteral("ReelwrightEffekt.moef nicht im App-Bundle gefunden");
    case Kind::userCancelled:
        return QStringLiteral("Installation abgebrochen");
    case Kind::copyFailed:
        break;
    }
    return QStringLiteral("Fehler beim Kopieren: ") + (underlying ? underlying->description() : QString());
}

QString homeEffectsFolder() {
    return QDir(QDir::homePath())
        .filePath(QStringLiteral("Movies/Motion Templates.localized/Effects.localized"));
}

} // namespace

const QStringList DefaultEffectInstaller::acceptedFolderNames{
    QStringLiteral("Effects.localized"), QStringLiteral("Effects"), QStringLiteral("Effekte")};

DefaultEffectInstaller::InstallError::InstallError(Kind kind)
    : Error(describe(kind, nullptr), QStringLiteral("DefaultEffectInstaller.InstallError"), int(kind)),
      m_kind(kind) {}

DefaultEffectInstaller::InstallError::InstallError(const Error& underlying)
    : Error(describe(Kind::copyFailed, &underlying), QStringLiteral("DefaultEffectInstaller.InstallError"),
            int(Kind::copyFailed)),
      m_kind(Kind::copyFailed), m_underlying(underlying) {}

// ---- Choosing ----

QString DefaultEffectInstaller::chooserMessage() {
    return QStringLiteral("Wähle den 'Effects.localized' Ordner aus deinem Motion Templates Verzeichnis.\n\n"
                          "⚠️ WICHTIG: Wähle GENAU den 'Effects.localized' Ordner!\n\n"
                          "Typischer Pfad: ~/Movies/Motion Templates.localized/Effects.localized/");
}

QString DefaultEffectInstaller::startFolder() {
    return homeEffectsFolder();
}

QString DefaultEffectInstaller::installedEffectsFolder() {
    const QString installed = QDir(startFolder()).filePath(QStringLiteral("Reelwright"));
    return QFileInfo(installed).isDir() ? installed : startFolder();
}

InstallerChooser::FolderRequest DefaultEffectInstaller::chooserRequest() {
    return {std::nullopt, chooserMessage(), startFolder(), QStringLiteral("Auswählen")};
}

bool DefaultEffectInstaller::isAcceptedFolderName(const QString& name) {
    return acceptedFolderNames.contains(name, Qt::CaseSensitive);
}

InstallerChooser::WrongFolderAlert DefaultEffectInstaller::wrongFolderAlert(const QString& chosenName) {
    return {QStringLiteral("Falscher Ordner ausgewählt"),
            QStringLiteral("Bitte wähle den Ordner 'Effects.localized' (oder 'Effects' / 'Effekte') aus.\n\n"
                           "Du hast gewählt: ") +
                chosenName,
            QStringLiteral("Erneut versuchen"), QStringLiteral("Abbrechen")};
}

bool DefaultEffectInstaller::acceptChosenFolder(const QString& chosenFolder) {
    const QString name = TemplateInstaller::lastPathComponent(chosenFolder);
    if (!isAcceptedFolderName(name))
        return false;
    print(QStringLiteral("✅ Korrekter Ordner gewählt: ") + name);
    return true;
}

std::optional<QString> DefaultEffectInstaller::selectEffectsFolder(InstallerChooser& chooser) {
    for (;;) {
        const std::optional<QString> chosen = chooser.chooseFolder(chooserRequest());
        if (!chosen || chosen->isEmpty())
            return std::nullopt;
        if (acceptChosenFolder(*chosen))
            return chosen;
        if (!chooser.askRetry(wrongFolderAlert(TemplateInstaller::lastPathComponent(*chosen))))
            return std::nullopt;
    }
}

// ---- Installing ----

QString DefaultEffectInstaller::locateArchive() {
    const std::optional<QString> archive = ApplicationPaths::resource(QStringLiteral("ReelwrightEffekt.zip"));
    if (!archive) {
        print(QStringLiteral("❌ ReelwrightEffekt.zip nicht im Bundle gefunden"));
        throw InstallError(InstallError::Kind::notFoundInBundle);
    }
    print(QStringLiteral("✅ ZIP im Bundle gefunden: ") + *archive);
    return *archive;
}

DefaultEffectInstaller::InstallError DefaultEffectInstaller::cancelled() {
    print(QStringLiteral("❌ User hat abgebrochen"));
    return InstallError(InstallError::Kind::userCancelled);
}

QCoro::Task<> DefaultEffectInstaller::install(InstallerChooser& chooser) {
    const QString archive = locateArchive();
    const std::optional<QString> chosen = selectEffectsFolder(chooser);
    if (!chosen)
        throw cancelled();
    co_await installInto(archive, *chosen);
}

QCoro::Task<> DefaultEffectInstaller::installInto(const QString& archive, const QString& chosenFolder) {
    print(QStringLiteral("User wählte: ") + chosenFolder);
    const FolderAccess access(chosenFolder);

    const QString temporary = TemplateInstaller::createTemporaryFolder();
    // Removed on every way out once it exists, a failed unpacking included.
    const OnExit removeTemporary([&] { TemplateInstaller::removeTemporaryFolder(temporary); });
    co_await unzip(archive, temporary);
    print(QStringLiteral("ZIP entpackt nach: ") + temporary);

    const QString source = QDir(temporary).filePath(effectFolderName);
    if (!FileTree::exists(source)) {
        print(QStringLiteral("❌ Ordner '") + effectFolderName + QStringLiteral("' nicht im ZIP gefunden"));
        throw InstallError(ownError(1, QStringLiteral("Ordner 'ReelwrightEffekt' nicht im ZIP gefunden")));
    }
    if (!FileTree::exists(QDir(source).filePath(effectFileName))) {
        print(QStringLiteral("❌ ") + effectFileName + QStringLiteral(" nicht im Ordner gefunden"));
        throw InstallError(ownError(2, QStringLiteral("ReelwrightEffekt.moef nicht im Ordner gefunden")));
    }
    print(QStringLiteral("✅ Effekt-Ordner gefunden: ") + source);

    const QString reelwright = QDir(chosenFolder).filePath(QStringLiteral("Reelwright"));
    const QString target = QDir(reelwright).filePath(effectFolderName);
    print(QStringLiteral("Ziel: ") + target);
    try {
        FileTree::makeFolders(reelwright);
        if (FileTree::exists(target)) {
            FileTree::remove(target);
            print(QStringLiteral("Alte Version gelöscht"));
        }
        FileTree::copy(source, target);
        print(QStringLiteral("✅ Erfolgreich installiert"));
    } catch (const Error& error) {
        print(QStringLiteral("❌ Fehler: ") + error.description());
        throw InstallError(error);
    }
}

QCoro::Task<> DefaultEffectInstaller::unzip(const QString& archive, const QString& destination) {
    // No "-:": an entry may never climb out of the destination.
    const QStringList arguments{QStringLiteral("-q"), archive, QStringLiteral("-d"), destination};
    const ProcessRunner::Result result = co_await ProcessRunner::run(QStringLiteral("/usr/bin/unzip"), arguments);
    if (!result.succeeded())
        throw InstallError(ownError(2, QStringLiteral("ZIP entpacken fehlgeschlagen")));
}

bool DefaultEffectInstaller::isInstalled() {
    return QFileInfo::exists(
        QDir(homeEffectsFolder())
            .filePath(QStringLiteral("Reelwright/") + effectFolderName + u'/' + effectFileName));
}

} // namespace collatix
