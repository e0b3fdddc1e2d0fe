/*
 * Runs an installation whose folders, texts and checks come from a descriptor: choose a folder,
 * unpack the archive into a temporary folder, then copy the items to their target. install chains
 * these steps, while a window can call the same pieces one by one. The methods are const and hand
 * the chosen folder along as a value, so nothing is remembered between calls except the optional
 * user-defaults flag. Failures travel as exceptions, and InstallError takes its wording from the
 * same descriptor.
 */
#include "app/Installer.h"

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

// QDir::filePath returns an absolute name unchanged, so names meant to lie under the folder must
// be relative.
QString filePath(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

QString inHome(const QString& relative) {
    return filePath(QDir::homePath(), relative);
}

// Only the line decides: an empty line suppresses the detail as well.
void printIfAny(const QString& line, const QString& detail = {}) {
    if (!line.isEmpty())
        Diagnostics::print(line + detail);
}

// A fresh folder in the system's temporary directory, named by a new UUID. Throws
// PlatformError when it cannot be created.
QString createTemporaryFolder() {
    const QString path =
        filePath(QDir::tempPath(), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    FileTree::makeFolders(path);
    return path;
}

// Deletes the item (a link as the link) and ignores any failure.
void removeTemporaryFolder(const QString& path) {
    // Called from the cleanup in installInto, possibly while another exception is on its way out,
    // so an Error must not escape from here.
    try {
        FileTree::remove(path);
    } catch (const Error&) {
        // What is left in the temporary directory is the system's to clear.
    }
}

} // namespace

// The text handed to Error is fixed in the language of this moment, while localizedDescription
// asks the descriptor again. The code is the enum's position, such as 0 for userCancelled and 4
// for copyFailed, so reordering Kind changes the codes.
InstallError::InstallError(const InstallerDescriptor& descriptor, Kind kind)
    : Error(descriptor.describe(kind, Language::prefersGerman(), nullptr), descriptor.errorDomain, int(kind)),
      m_descriptor(&descriptor), m_kind(kind) {}

// The cause is kept by value as a plain Error, so a more derived type is not preserved.
InstallError::InstallError(const InstallerDescriptor& descriptor, const Error& underlying)
    : Error(descriptor.describe(Kind::copyFailed, Language::prefersGerman(), &underlying),
            descriptor.errorDomain, int(Kind::copyFailed)),
      m_descriptor(&descriptor), m_kind(Kind::copyFailed), m_underlying(underlying) {}

QString InstallError::localizedDescription() const {
    return m_descriptor->describe(m_kind, Language::prefersGerman(), m_underlying ? &*m_underlying : nullptr);
}

// ---- Choosing ----

std::optional<QString> Installer::startFolder() const {
    // The list's order is its priority. The fallback below is returned without a check that it
    // exists.
    for (const QString& folder : m_descriptor.startFolders)
        if (QFileInfo(inHome(folder)).isDir())
            return inHome(folder);
    if (m_descriptor.startFolderAnyway)
        return inHome(*m_descriptor.startFolderAnyway);
    return std::nullopt;
}

InstallerChooser::FolderRequest Installer::chooserRequest() const {
    std::optional<QString> title;
    if (m_descriptor.chooserTitle)
        title = Language::choose(m_descriptor.chooserTitle->german, m_descriptor.chooserTitle->english);
    return {title, m_descriptor.chooserMessage, startFolder(), m_descriptor.confirmLabel};
}

bool Installer::isAcceptedFolderName(const QString& name) const {
    return m_descriptor.acceptedFolderNames.contains(name, Qt::CaseSensitive);
}

InstallerChooser::WrongFolderAlert Installer::wrongFolderAlert(const QString& chosenName) const {
    return {QStringLiteral("Falscher Ordner ausgewählt"),
            m_descriptor.wrongFolderHint + QStringLiteral("\n\nDu hast gewählt: ") + chosenName,
            QStringLiteral("Erneut versuchen"), QStringLiteral("Abbrechen")};
}

bool Installer::acceptChosenFolder(const QString& chosenFolder) const {
    const QString name = lastPathComponent(chosenFolder);
    if (!isAcceptedFolderName(name))
        return false;
    printIfAny(m_descriptor.acceptedLine, name);
    return true;
}

// Repeats until a name is accepted, the chooser returns nothing or an empty path, or the user
// declines to retry. The request is rebuilt each round, so the start folder is looked up afresh.
std::optional<QString> Installer::selectFolder(InstallerChooser& chooser) const {
    for (;;) {
        const std::optional<QString> chosen = chooser.chooseFolder(chooserRequest());
        if (!chosen || chosen->isEmpty())
            return std::nullopt;
        if (acceptChosenFolder(*chosen))
            return chosen;
        if (!chooser.askRetry(wrongFolderAlert(lastPathComponent(*chosen))))
            return std::nullopt;
    }
}

// ---- Installing ----

QString Installer::locateArchive() const {
    const std::optional<QString> archive = ApplicationPaths::resource(m_descriptor.archive);
    if (!archive) {
        printIfAny(m_descriptor.archiveMissingLine);
        throw InstallError(m_descriptor, InstallError::Kind::notInBundle);
    }
    printIfAny(m_descriptor.archiveFoundLine, *archive);
    return *archive;
}

InstallError Installer::cancelled() const {
    printIfAny(m_descriptor.cancelledLine);
    return InstallError(m_descriptor, InstallError::Kind::userCancelled);
}

QCoro::Task<> Installer::install(InstallerChooser& chooser) const {
    // The path is dropped; the call matters for its printed lines and for throwing before the user
    // is asked for a folder.
    if (m_descriptor.locatesArchiveFirst)
        locateArchive();
    const std::optional<QString> chosen = selectFolder(chooser);
    if (!chosen)
        throw cancelled();
    co_await installInto(*chosen);
}

// With intoSubfolder "Titles" and "Titles" among the direct names, choosing "/M" gives
// "/M/Titles/Reelwright", and choosing "/M/Titles" gives the same folder instead of nesting a
// second "Titles".
QString Installer::targetFolder(const QString& chosenFolder) const {
    const bool direct =
        m_descriptor.intoSubfolder.isEmpty() ||
        m_descriptor.directFolderNames.contains(lastPathComponent(chosenFolder), Qt::CaseSensitive);
    return filePath(direct ? chosenFolder : filePath(chosenFolder, m_descriptor.intoSubfolder),
                    QStringLiteral("Reelwright"));
}

// The folder is taken by value because a coroutine keeps its own copy across the co_await, whereas
// a reference could outlive the caller's string. The Installer itself is not copied and must live
// until the task ends.
QCoro::Task<> Installer::installInto(QString chosenFolder) const {
    // Looked up again: an archive found before the chooser may be gone meanwhile.
    const std::optional<QString> archive = ApplicationPaths::resource(m_descriptor.archive);
    if (!archive)
        throw InstallError(m_descriptor, InstallError::Kind::notInBundle);
    printIfAny(m_descriptor.chosenLine, chosenFolder);
    // Held to the end of the coroutine, so it spans both the wait for unzip and the copying.
    const FolderAccess access(chosenFolder);

    // Declared before the cleanup that captures it by reference; destruction runs in reverse
    // order, so the path is still valid when the folder is removed.
    const QString temporary = createTemporaryFolder();
    // Also when unpacking fails: unzip may have left part of the archive behind.
    const OnExit removeTemporary([&] { removeTemporaryFolder(temporary); });
    // No "-:": an entry may never climb out of the destination.
    const QStringList arguments =
        m_descriptor.unzipOptions + QStringList{*archive, QStringLiteral("-d"), temporary};
    const ProcessRunner::Result unzipped =
        co_await ProcessRunner::run(QStringLiteral("/usr/bin/unzip"), arguments);
    // unzipFailure here and itemsFolder below are called without a null check, so every descriptor
    // must set both.
    if (!unzipped.succeeded())
        throw m_descriptor.unzipFailure(m_descriptor);
    printIfAny(m_descriptor.unpackedLine, temporary);
    // Resolved before the target is touched: if the archive lacks the expected folder, this throws
    // and an earlier installation stays as it was.
    const QString source = m_descriptor.itemsFolder(m_descriptor, temporary);

    const QString target = targetFolder(chosenFolder);
    for (const QString& item : m_descriptor.items)
        printIfAny(m_descriptor.targetLine, filePath(target, item));
    try {
        // Names the item in the way (a file called "Reelwright") with the system's reason.
        FileTree::makeFolders(target);
        for (const QString& item : m_descriptor.items) {
            const QString installed = filePath(target, item);
            if (FileTree::exists(installed)) {
                // Removed first so that no file of an earlier installation survives inside the new
                // item. Items are handled one at a time, so when the second fails, the first is
                // already replaced.
                FileTree::remove(installed);
                printIfAny(m_descriptor.replacedLine);
            }
            FileTree::copy(filePath(source, item), installed);
        }
        printIfAny(m_descriptor.installedLine);
    } catch (const Error& error) {
        // A bare throw passes the original exception on with its full type; otherwise it is
        // wrapped as copyFailed. Both cover a failure to create the target folder too.
        if (m_descriptor.copyFailedLine.isEmpty())
            throw;
        printIfAny(m_descriptor.copyFailedLine, error.description());
        throw InstallError(m_descriptor, error);
    }

    // Reached only after every item was copied, since each failure above leaves by exception.
    if (!m_descriptor.installedFlag.isEmpty())
        UserDefaults().setValue(m_descriptor.installedFlag, true);
}

bool Installer::isInstalled() const {
    // With a flag, the answer comes from the setting alone and the disk is not consulted, so
    // deleting the installed items does not change it.
    if (!m_descriptor.installedFlag.isEmpty())
        return UserDefaults().value(m_descriptor.installedFlag, false).toBool();
    return QFileInfo::exists(inHome(m_descriptor.installedFile));
}

QString Installer::lastPathComponent(const QString& path) {
    QString trimmed = path;
    // QFileInfo gives an empty file name for a path ending in a slash, so "/M/Titles//" is cut to
    // "/M/Titles" and yields "Titles". The size check leaves "/" whole, whose last component is
    // empty.
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return QFileInfo(trimmed).fileName();
}

} // namespace collatix
