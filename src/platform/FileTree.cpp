/*
 * Creates, removes and copies file system items, handling a link as an item of its own except
 * where a link to a folder serves as a parent folder. Copying walks the source recursively and
 * picks a routine by the kind of item. A failure travels up as an exception through all levels,
 * and the outermost copy removes the partial target before passing it on.
 */
#include "platform/FileTree.h"

#include "platform/Language.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collatix {

namespace {

// Hidden and System are needed to list dot files, links that lead nowhere and special files; an
// entry missed here would be left out of a copy and make the rmdir in remove fail. NoDotAndDotDot
// keeps the recursion from entering the folder itself or its parent.
constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// "<text>: <path>" or, with the system's reason, "<text>: <path> (<reason>)".
[[noreturn]] void fail(const QString& text, const QString& path, const QString& domain, int code,
                       const QString& reason = {}) {
    QString description = text + QStringLiteral(": ") + path;
    if (!reason.isEmpty())
        description += QStringLiteral(" (") + reason + u')';
    throw PlatformError(description, domain, code, {{PlatformError::filePathKey, path}});
}

[[noreturn]] void failPosix(const QString& german, const QString& english, const QString& path, int code) {
    fail(Language::choose(german, english), path, QStringLiteral("POSIX"), code, Error::systemReason(code));
}

[[noreturn]] void failToMakeFolder(const QString& path, int code) {
    failPosix(QStringLiteral("Ordner konnte nicht angelegt werden"), QStringLiteral("Could not create folder"), path,
              code);
}

// mkdir fails when anything already has the name, so callers check first. The umask narrows 0777.
void makeFolder(const QString& path) {
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        failToMakeFolder(path, errno);
}

void copyLink(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    QByteArray text(4096, '\0');
    // readlink cuts a long text off without an error, so a completely filled buffer counts as too
    // long: 4095 bytes pass, 4096 give ENAMETOOLONG.
    const ssize_t length = ::readlink(from.constData(), text.data(), size_t(text.size()));
    if (length < 0 || length >= text.size())
        failPosix(QStringLiteral("Verknüpfung konnte nicht gelesen werden"), QStringLiteral("Could not read link"),
                  source, length < 0 ? errno : ENAMETOOLONG);
    // readlink writes no terminator; truncating sets the length and ends the text for symlink.
    text.truncate(length);
    if (::symlink(text.constData(), QFile::encodeName(target).constData()) != 0)
        failPosix(QStringLiteral("Verknüpfung konnte nicht angelegt werden"), QStringLiteral("Could not create link"),
                  target, errno);
}

// A regular file's bytes and permissions, by hand: QFile::copy names a disk that filled
// up within a block "Unknown error".
void copyFile(const QString& source, const QString& target) {
    // Takes the code as a parameter because the callers close descriptors first, which can change
    // errno.
    const auto failed = [&](int code) {
        throw PlatformError(Language::choose(QStringLiteral("Datei konnte nicht kopiert werden: "),
                                             QStringLiteral("Could not copy file: ")) +
                                source + QStringLiteral(" → ") + target + QStringLiteral(" (") + Error::systemReason(code) +
                                u')',
                            QStringLiteral("POSIX"), code, {{PlatformError::filePathKey, source}});
    };
    // O_NONBLOCK keeps the open from waiting for a writer should a FIFO stand here; the fstat
    // below then turns it away.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        failed(errno);
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int code = errno != 0 ? errno : EINVAL;
        ::close(in);
        failed(code);
    }
    // O_EXCL makes the open fail rather than overwrite a file that appeared meanwhile. With 0600
    // only the owner can open the copy until its final permissions are set.
    const int out = ::open(QFile::encodeName(target).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        failed(code);
    }
    // Holds the first error, 0 while there is none; both loops stop as soon as it is set.
    int code = 0;
    std::vector<char> buffer(1 << 20);
    while (code == 0) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            code = got < 0 ? errno : 0;
            break;
        }
        // write may take fewer bytes than offered: with 1000 read and 600 written, the next round
        // offers the remaining 400 from offset 600.
        for (ssize_t done = 0; done < got && code == 0;) {
            const ssize_t written = ::write(out, buffer.data() + done, size_t(got - done));
            if (written > 0)
                done += written;
            else if (written == 0)
                code = ENOSPC;
            else if (errno != EINTR)
                code = errno;
        }
    }
    // The mask drops the file type bits, so 0100644 becomes 0644. fchmod ignores the umask, unlike
    // the mode given to open.
    if (code == 0 && ::fchmod(out, info.st_mode & 07777) != 0)
        code = errno;
    ::close(in);
    // close can be the first call to report a failed write, so its result counts, but it doesn't
    // replace an earlier error.
    if (::close(out) != 0 && code == 0)
        code = errno;
    if (code != 0)
        failed(code);
}

void copyItem(const QString& source, const QString& target) {
    const QFileInfo info(source);
    // Links are tested first because exists() and isDir() below follow them: a link to a folder
    // would otherwise be copied as a whole folder, and one that leads nowhere reported as missing.
    if (info.isSymLink()) {
        copyLink(source, target);
        return;
    }
    if (!info.exists())
        failPosix(QStringLiteral("Objekt zum Kopieren nicht gefunden"), QStringLiteral("Item to copy not found"),
                  source, ENOENT);
    if (info.isDir()) {
        makeFolder(target);
        for (const QFileInfo& entry : QDir(source).entryInfoList(everyEntry))
            copyItem(entry.filePath(), QDir(target).filePath(entry.fileName()));
        // Set last, so a folder without write permission still receives its contents.
        QFile::setPermissions(target, info.permissions());
        return;
    }
    // FIFOs, sockets and devices end up here. No system call failed, so the error carries a QFile
    // code instead of an errno value.
    if (!info.isFile())
        fail(Language::choose(QStringLiteral("Kein kopierbares Objekt (weder Datei, Ordner noch Verknüpfung)"),
                              QStringLiteral("Not an item that can be copied (neither file, folder nor link)")),
             source, QStringLiteral("QFile"), int(QFile::CopyError));
    copyFile(source, target);
}

} // namespace

// QFileInfo::exists() follows links and is false for one that leads nowhere, hence the second
// test.
bool FileTree::exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void FileTree::remove(const QString& path) {
    const QFileInfo info(path);
    // A link to a folder is also isDir(); without the second test the contents of the folder it
    // leads to would be deleted.
    if (info.isDir() && !info.isSymLink()) {
        // Contents go first, since rmdir takes only an empty folder. An exception from a nested
        // call stops the walk, leaving what was already removed gone.
        for (const QFileInfo& entry : QDir(path).entryInfoList(everyEntry))
            remove(entry.filePath());
        if (::rmdir(QFile::encodeName(path).constData()) != 0)
            failPosix(QStringLiteral("Ordner konnte nicht gelöscht werden"), QStringLiteral("Could not delete folder"),
                      path, errno);
        return;
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        failPosix(QStringLiteral("Datei konnte nicht gelöscht werden"), QStringLiteral("Could not delete file"), path,
                  errno);
}

void FileTree::makeFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QString current;
    // Builds the path from the root down: "/a/b" is checked as "/a", then "/a/b", so each parent
    // is there before its child is made.
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        current += u'/' + part;
        if (QFileInfo(current).isDir())
            continue;
        // A file (or a link to nothing) where a folder should be is the cause.
        if (exists(current))
            failToMakeFolder(current, ENOTDIR);
        makeFolder(current);
    }
}

void FileTree::copy(const QString& source, const QString& target) {
    // Refusing an existing target up front keeps the clean-up below from deleting an item that
    // stood there before the copy.
    if (exists(target))
        failPosix(QStringLiteral("Ziel existiert bereits"), QStringLiteral("Target already exists"), target, EEXIST);
    try {
        copyItem(source, target);
    } catch (const Error&) {
        // A copy cut short is no copy: nothing half-made stays at the target.
        if (exists(target)) {
            try {
                remove(target);
            } catch (const Error&) {
                // The copy's own error is the one to report.
            }
        }
        // Rethrows the copy's error, even when the clean-up threw one of its own, because that
        // one's handler has already ended.
        throw;
    }
}

} // namespace collatix
