/*
 * Writes a file under a temporary name and moves it onto its target by rename. An AtomicFile goes
 * through open, writes and commit; open holds the target's folder as a descriptor, and the later
 * steps name files relative to it. Until commit has renamed the file, the destructor or commit's
 * own failure path removes the temporary one. An empty m_temporary means there is nothing to
 * remove. The static helpers offer the same steps for files that another program writes: a name to
 * write to, a sync, a rename and a folder sync.
 */
#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collatix {

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// A file system that cannot sync (a pipe, some network mounts) is no failure.
bool syncFailed(int result) {
    // Reads errno, so it must be called directly on the result of fsync, with no other system call
    // between.
    return result != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP;
}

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
    // The folder is closed last because unlinkat still needs it. After a failed commit the name is
    // already cleared, so nothing is unlinked twice.
    if (!m_committed && !m_temporary.isEmpty()) {
        close();
        ::unlinkat(m_folder, QFile::encodeName(m_temporary).constData(), 0);
    }
    if (m_folder >= 0)
        ::close(m_folder);
}

QString AtomicFile::temporaryName(const QString& targetName) {
    const qsizetype dot = targetName.lastIndexOf(u'.');
    // A dot in first place starts a hidden name, not an extension: ".profile" has none, "a.tar.gz"
    // has ".gz".
    const QString ext = dot > 0 ? targetName.mid(dot) : QString();
    QString name = targetName;
    const auto made = [&]() -> QString { return u'.' + name + kMarker + randomPart() + ext; };
    // Each call draws new random characters but always six ASCII ones, so the length measured here
    // also holds for the name returned. "clip.mov" gives 1 + 8 + 14 + 6 + 4 = 33 bytes. Only the
    // name part is shortened; marker and extension stay whole.
    while (made().toUtf8().size() > 255 && !name.isEmpty())
        name.chop(1);
    return made();
}

bool AtomicFile::isTemporaryName(const QString& name) {
    // File names may contain line breaks, which a plain dot would not match.
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.collatix-tmp-[A-Za-z0-9]{6}(\\.[^.]*)?$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(name).hasMatch();
}

std::optional<QString> AtomicFile::createTemporaryBeside(const QString& target, QString* error, int* errorCode) {
    const QFileInfo info(target);
    int code = EEXIST;
    // Starting from EEXIST lets the first attempt run. Only a name already taken leads to another
    // try; a different error ends the loop at once.
    for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
        const QString path = info.path() + u'/' + temporaryName(info.fileName());
        const int fd = createExclusively(path);
        // The empty file stays behind to reserve the name for the caller, who now owns it and has
        // to remove or rename it.
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        code = errno;
    }
    if (error)
        *error = systemError(code);
    if (errorCode)
        *errorCode = code;
    return std::nullopt;
}

bool AtomicFile::open(OpenMode mode) {
    if (isOpen() || !(mode & QIODevice::WriteOnly))
        return false;
    // Everything happens inside the target's folder, held open: the names stay short
    // however deep the folder lies, and the rename lands in the folder the file was made in.
    const QFileInfo info(m_target);
    // A folder descriptor left from an earlier open is used again.
    if (m_folder < 0)
        m_folder = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (m_folder < 0) {
        setErrorString(systemError(errno));
        return false;
    }
    int fd = -1;
    int code = EEXIST;
    for (int attempt = 0; attempt < 100 && fd < 0 && code == EEXIST; ++attempt) {
        m_temporary = temporaryName(info.fileName());
        fd = ::openat(m_folder, QFile::encodeName(m_temporary).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            code = errno;
    }
    if (fd < 0) {
        m_temporary.clear();
        setErrorString(systemError(code));
        return false;
    }
    // AutoCloseHandle passes the descriptor to QFile, whose close() then ends it. If this open
    // fails, descriptor and file are given up here.
    if (!QFile::open(fd, mode | QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlinkat(m_folder, QFile::encodeName(m_temporary).constData(), 0);
        m_temporary.clear();
        return false;
    }
    return true;
}

std::optional<QString> AtomicFile::commit(AtomicFile& file) {
    // The reason is taken by value before close and unlinkat run, since these can change the error
    // string and errno. Clearing the name tells the destructor that the file is dealt with.
    const auto discard = [&file](QString reason) -> std::optional<QString> {
        file.close();
        ::unlinkat(file.m_folder, QFile::encodeName(file.m_temporary).constData(), 0);
        file.m_temporary.clear();
        return reason;
    };
    if (!file.isOpen())
        return file.errorString();
    // An error from an earlier write ends the commit here, so a caller need not check each write.
    if (file.error() != QFileDevice::NoError)
        return discard(file.errorString());
    // A short write (the disk filled up within it) fails without a reason; writing the
    // rest once more gives the file system's reason, or succeeds.
    if (!file.flush() && !file.flush())
        return discard(file.errorString());
    // A file system that allocates late reports a full disk only here, so a final file
    // is synced before it takes the target's name.
    if (file.m_durability == Durability::final && syncFailed(::fsync(file.handle())))
        return discard(systemError(errno));
    // Closing can itself report a failure, so the error is checked once more before the target is
    // replaced.
    file.close();
    if (file.error() != QFileDevice::NoError)
        return discard(file.errorString());
    if (::renameat(file.m_folder, QFile::encodeName(file.m_temporary).constData(), file.m_folder,
                   QFile::encodeName(QFileInfo(file.m_target).fileName()).constData()) != 0)
        return discard(systemError(errno));
    // The temporary name no longer exists after the rename; this keeps the destructor from
    // unlinking it.
    file.m_committed = true;
    if (file.m_durability == Durability::final && syncFailed(::fsync(file.m_folder)))
        return systemError(errno);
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

// Both paths must lie on the same file system, as rename does not copy data across.
std::optional<QString> AtomicFile::replace(const QString& from, const QString& target) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) != 0)
        return systemError(errno);
    return std::nullopt;
}

namespace {

// Opens what stands at path with the given flags and syncs it; the system's reason on failure.
std::optional<QString> syncOpened(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return systemError(errno);
    const bool failed = syncFailed(::fsync(fd));
    // Saved before close can overwrite it.
    const int code = errno;
    ::close(fd);
    if (failed)
        return systemError(code);
    return std::nullopt;
}

} // namespace

std::optional<QString> AtomicFile::syncFile(const QString& path) {
    return syncOpened(path, O_NOFOLLOW);
}

// Offset 0 with length 0 covers the file up to its end. Failures are ignored, since this is only a
// head start and the later sync reports them.
void AtomicFile::startWriteback(const QString& path) {
#if defined(Q_OS_LINUX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
#else
    Q_UNUSED(path);
#endif
}

std::optional<QString> AtomicFile::syncFolder(const QString& folder) {
    return syncOpened(folder, O_DIRECTORY);
}

} // namespace collatix
