#include "platform/FileLock.h"

#include "platform/Error.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace collatix {

namespace {

[[noreturn]] void fail(const QString& reason) {
    throw Error(reason);
}

// Moves what is not a regular file away from the lock's name: a link, FIFO, socket or
// device node is unlinked (never what a link leads to), an empty folder removed, and
// a folder with content renamed beside it for the user to inspect.
void replaceNonRegular(const QByteArray& native, const struct stat& info) {
    int result = 0;
    if (S_ISDIR(info.st_mode)) {
        result = ::rmdir(native.constData());
        if (result != 0 && (errno == ENOTEMPTY || errno == EEXIST)) {
            const QByteArray aside = native + ".beiseite-" +
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toUtf8() +
                                     '-' + QByteArray::number(::getpid());
            result = ::rename(native.constData(), aside.constData());
        }
    } else {
        result = ::unlink(native.constData());
    }
    if (result != 0 && errno != ENOENT)
        fail(QStringLiteral("keine reguläre Datei, lässt sich nicht ersetzen (") + Error::systemReason(errno) + u')');
}

// Whether the kernel knows a flock on the file (Linux lists them in /proc/locks), for a
// file this process cannot open; where it cannot tell, the lock counts as held.
bool kernelHoldsLock(const struct stat& file) {
#if defined(__linux__)
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": device in hex, inode in decimal.
    const QByteArray id = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' +
                          QByteArray::number(qulonglong(file.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.simplified().split(' ').contains(id))
            return true;
    return false;
#else
    Q_UNUSED(file);
    return true;
#endif
}

// Opens path for reading, as flock needs, never through a link and never blocking.
int openForLock(const QByteArray& native, int create) {
    return ::open(native.constData(), O_RDONLY | create | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
}

} // namespace

FileLock::FileLock(QString path, int descriptor, dev_t device, ino_t inode)
    : m_path(std::move(path)), m_descriptor(descriptor), m_device(device), m_inode(inode) {}

FileLock::~FileLock() {
    // Removed while still held, and only when the name is still this file: a process
    // waiting on the old file finds it gone from its name below and opens it afresh.
    const QByteArray native = QFile::encodeName(m_path);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
        ::unlink(native.constData());
    ::close(m_descriptor);
}

std::unique_ptr<FileLock> FileLock::tryLock(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // A few rounds: the name can be replaced, or removed by the holder's release,
    // between the open and the lock.
    for (int round = 0; round < 8; ++round) {
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
            // Checked before the open: opening a device can have effects of its own.
            replaceNonRegular(native, info);
            continue;
        }
        const int fd = openForLock(native, O_CREAT);
        if (fd < 0) {
            const int code = errno;
            // Another user's file that this one may not read: no lock on it, no use to anyone.
            if (code == EACCES && ::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
                !kernelHoldsLock(info) && ::unlink(native.constData()) == 0)
                continue;
            // Something else was put there after the check: another round replaces it.
            if (code == ELOOP || code == EISDIR || code == ENXIO || code == EWOULDBLOCK)
                continue;
            fail(Error::systemReason(code));
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK)
                return nullptr;
            if (code == EINTR)
                continue;
            fail(Error::systemReason(code));
        }
        // Locked; the file must still be the one at the name, not one its holder removed.
        if (::lstat(native.constData(), &info) == 0 && info.st_dev == opened.st_dev &&
            info.st_ino == opened.st_ino)
            return std::unique_ptr<FileLock>(new FileLock(path, fd, opened.st_dev, opened.st_ino));
        ::close(fd);
    }
    fail(QStringLiteral("der Name wird ständig ersetzt"));
}

bool FileLock::isHeld(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = openForLock(native, 0);
    if (fd < 0)
        return errno != ENOENT && kernelHoldsLock(info);
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool FileLock::removeIfUnheld(const QString& path) {
    return removeIfUnheld(AT_FDCWD, QFile::encodeName(path));
}

bool FileLock::removeIfUnheld(int folder, const QByteArray& name) {
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES && !kernelHoldsLock(info) && ::unlinkat(folder, name.constData(), 0) == 0;
    struct stat opened {};
    // Removed while locked, and only while the name is still the file locked.
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
                         ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                         info.st_dev == opened.st_dev && info.st_ino == opened.st_ino &&
                         ::unlinkat(folder, name.constData(), 0) == 0;
    ::close(fd);
    return removed;
}

} // namespace collatix
