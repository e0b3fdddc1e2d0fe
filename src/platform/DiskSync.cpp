/*
 * Syncs files and folders through one helper that opens the path read-only, calls fsync and closes
 * it again, giving back the system's reason on failure and nothing on success. Starting writeback
 * early is separate and reports no errors.
 */
#include "platform/DiskSync.h"

#include "platform/Error.h"

#include <QFile>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace collatix::DiskSync {

// Reads errno, so it must be called straight after the fsync, before another call can change it.
bool failed(int result) {
    return result != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP;
}

namespace {

// Opens what stands at path with the given flags and syncs it; the system's reason on failure.
std::optional<QString> syncOpened(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return Error::systemReason(errno);
    const bool syncFailed = failed(::fsync(fd));
    // Saved before close, which may overwrite errno.
    const int code = errno;
    ::close(fd);
    if (syncFailed)
        return Error::systemReason(code);
    return std::nullopt;
}

} // namespace

std::optional<QString> syncFile(const QString& path) {
    return syncOpened(path, O_NOFOLLOW);
}

void startWriteback(const QString& path) {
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

std::optional<QString> syncFolder(const QString& folder) {
    return syncOpened(folder, O_DIRECTORY);
}

} // namespace collatix::DiskSync
