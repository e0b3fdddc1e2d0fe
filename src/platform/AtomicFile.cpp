#include "platform/AtomicFile.h"

#include "platform/DiskSync.h"
#include "platform/Error.h"
#include "platform/FileLock.h"

#include <QByteArrayList>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collatix {

namespace {

const QString kMarker = QStringLiteral(".collatix-tmp-");

QString randomPart() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    // The size less one leaves out the terminating NUL, so the index runs from 0 to 61.
    // isTemporaryName expects exactly six of these characters.
    for (int i = 0; i < 6; ++i)
        text += QChar(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return text;
}

// Creates path exclusively: fails on anything standing there, a link included.
int createExclusively(const QString& path) {
    // The process's umask cuts 0666 down to the permissions the new file gets.
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  0666);
}

} // namespace

// Touches nothing on disk. QFile itself gets no file name, because open hands it a descriptor
// instead.
AtomicFile::AtomicFile(const QString& path, Durability durability)
    : m_target(path), m_durability(durability) {}

AtomicFile::~AtomicFile() {
    if (!m_committed && !m_temporary.isEmpty()) {
        close();
        ::unlinkat(m_folder, QFile::encodeName(m_temporary).constData(), 0);
    }
    if (m_lock >= 0)
        ::close(m_lock);
    if (m_folder >= 0)
        ::close(m_folder);
}

namespace {

QString madeName(const QString& targetName, const QString& owner) {
    const qsizetype dot = targetName.lastIndexOf(u'.');
    const QString ext = dot > 0 ? targetName.mid(dot) : QString();
    QString name = targetName;
    const auto made = [&]() -> QString { return u'.' + name + kMarker + randomPart() + owner + ext; };
    while (made().toUtf8().size() > 255 && !name.isEmpty())
        name.chop(1);
    return made();
}

// ".<name>.collatix-tmp-XXXXXX-<pid>[.<ext>]": the owner's process id in the name.
const QRegularExpression& ownedPattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.collatix-tmp-[A-Za-z0-9]{6}-([0-9]+)(\\.[^.]*)?$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

} // namespace

QString AtomicFile::temporaryName(const QString& targetName) {
    return madeName(targetName, QString());
}

QString AtomicFile::ownedTemporaryName(const QString& targetName) {
    return madeName(targetName, u'-' + QString::number(::getpid()));
}

bool AtomicFile::isTemporaryName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\..*\\.collatix-tmp-[A-Za-z0-9]{6}(-[0-9]+)?(\\.[^.]*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(name).hasMatch();
}

QStringList AtomicFile::removeOrphans(int folder) {
    QStringList removed;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return removed;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return removed;
    }
    QByteArrayList names;
    while (const dirent* entry = ::readdir(dir))
        if (ownedPattern().match(QFile::decodeName(entry->d_name)).hasMatch())
            names << QByteArray(entry->d_name);
    ::closedir(dir);
    // Only a file whose writer is gone: a living one holds its lock, in whatever process
    // namespace or on whatever host it runs.
    for (const QByteArray& name : names)
        if (FileLock::removeIfUnheld(folder, name))
            removed << QFile::decodeName(name);
    return removed;
}

QStringList AtomicFile::removeOrphans(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const QStringList removed = removeOrphans(fd);
    ::close(fd);
    return removed;
}

std::optional<QString> AtomicFile::createTemporaryBeside(const QString& target, QString* error, int* errorCode) {
    const QFileInfo info(target);
    int code = EEXIST;
    for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
        const QString path = info.path() + u'/' + temporaryName(info.fileName());
        const int fd = createExclusively(path);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        code = errno;
    }
    if (error)
        *error = Error::systemReason(code);
    if (errorCode)
        *errorCode = code;
    return std::nullopt;
}

bool AtomicFile::open(OpenMode mode) {
    if (isOpen() || !(mode & QIODevice::WriteOnly))
        return false;
    m_writeError = 0;
    m_temporary.clear();
    // Everything happens inside the target's folder, held open: the names stay short
    // however deep the folder lies, and the rename lands in the folder the file was made in.
    const QFileInfo info(m_target);
    if (m_folder < 0)
        m_folder = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (m_folder < 0) {
        setErrorString(Error::systemReason(errno));
        return false;
    }
    // What a killed writer left under its name in this folder.
    removeOrphans(m_folder);
    int fd = -1;
#ifdef O_TMPFILE
    // An unnamed file, given a name only once it is whole: a kill leaves nothing behind.
    fd = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    if (fd < 0) {
        // The file system has no unnamed files: a name that carries the owner's process
        // id, so a later writer in this folder removes it once its owner is gone.
        int code = EEXIST;
        for (int attempt = 0; attempt < 100 && fd < 0 && code == EEXIST; ++attempt) {
            m_temporary = ownedTemporaryName(info.fileName());
            fd = ::openat(m_folder, QFile::encodeName(m_temporary).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd < 0)
                code = errno;
        }
        if (fd < 0) {
            m_temporary.clear();
            setErrorString(Error::systemReason(code));
            return false;
        }
    }
    // Held until the file has its final name: a sweep of another writer removes only
    // a temporary file that no process holds.
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (!QFile::open(fd, mode | QIODevice::Truncate | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (!m_temporary.isEmpty())
            ::unlinkat(m_folder, QFile::encodeName(m_temporary).constData(), 0);
        m_temporary.clear();
        return false;
    }
    return true;
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    // Straight to the descriptor: a short write of QFile's (a disk that filled up within
    // it) carries no reason, this one the system's.
    qint64 done = 0;
    while (done < size) {
        const ssize_t written = ::write(handle(), data + done, size_t(size - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_writeError = errno;
            setErrorString(Error::systemReason(errno));
            return -1;
        }
        if (written == 0) {
            m_writeError = ENOSPC;
            setErrorString(Error::systemReason(ENOSPC));
            return -1;
        }
        done += written;
    }
    return done;
}

bool AtomicFile::linkIn() {
    if (!m_temporary.isEmpty())
        return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(handle());
    int code = EEXIST;
    for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
        m_temporary = ownedTemporaryName(QFileInfo(m_target).fileName());
        const QByteArray name = QFile::encodeName(m_temporary);
        if (::linkat(AT_FDCWD, self.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        code = errno;
        // Without /proc: the descriptor itself, where the process may.
        if (code == ENOENT && ::linkat(handle(), "", m_folder, name.constData(), AT_EMPTY_PATH) == 0)
            return true;
        if (code == ENOENT)
            code = errno;
    }
    m_temporary.clear();
    m_writeError = code;
    setErrorString(Error::systemReason(code));
    return false;
}

std::optional<QString> AtomicFile::commit(AtomicFile& file) {
    const auto discard = [&file](QString reason) -> std::optional<QString> {
        file.close();
        if (!file.m_temporary.isEmpty())
            ::unlinkat(file.m_folder, QFile::encodeName(file.m_temporary).constData(), 0);
        file.m_temporary.clear();
        return reason;
    };
    if (!file.isOpen())
        return file.errorString();
    if (file.m_writeError != 0)
        return discard(Error::systemReason(file.m_writeError));
    if (file.error() != QFileDevice::NoError)
        return discard(file.errorString());
    if (!file.flush())
        return discard(file.errorString());
    // An unnamed file takes its temporary name now, whole.
    if (!file.linkIn())
        return discard(Error::systemReason(file.m_writeError));
    // A file system that allocates late reports a full disk only here, so a final file
    // is synced before it takes the target's name; through its name, so what is synced
    // is the file that stands there.
    if (file.m_durability == Durability::final) {
        const int named = ::openat(file.m_folder, QFile::encodeName(file.m_temporary).constData(),
                                   O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        const bool failed = named < 0 || DiskSync::failed(::fsync(named));
        const int code = errno;
        if (named >= 0)
            ::close(named);
        if (failed)
            return discard(Error::systemReason(code));
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return discard(file.errorString());
    if (::renameat(file.m_folder, QFile::encodeName(file.m_temporary).constData(), file.m_folder,
                   QFile::encodeName(QFileInfo(file.m_target).fileName()).constData()) != 0)
        return discard(Error::systemReason(errno));
    file.m_committed = true;
    if (file.m_durability == Durability::final && DiskSync::failed(::fsync(file.m_folder)))
        return Error::systemReason(errno);
    return std::nullopt;
}

std::optional<QString> AtomicFile::write(const QString& path, const QByteArray& bytes, Durability durability) {
    AtomicFile file(path, durability);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // Read before close(), which can reset the error. The destructor then removes the
        // temporary file.
        const QString reason = file.errorString();
        file.close();
        return reason;
    }
    return commit(file);
}

std::optional<QString> AtomicFile::tryWrite(const QString& path, const QByteArray& bytes) {
    AtomicFile file(path, Durability::temporary);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    return std::nullopt; // the uncommitted file goes with the object
}

std::optional<QString> AtomicFile::replace(const QString& from, const QString& target) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) != 0)
        return Error::systemReason(errno);
    return std::nullopt;
}

} // namespace collatix
