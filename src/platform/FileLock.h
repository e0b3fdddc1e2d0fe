#pragma once

#include <QString>
#include <memory>

#include <sys/types.h>

namespace collatix {

// A lock on a file shared with other processes, held by the kernel (flock) for the
// open file: it ends with the process that holds it, so it never goes stale, and what
// the file contains (empty, garbage, another host's lock) never matters. The file is
// opened without following a link and without blocking; a FIFO, device, link or
// folder at its name is ours to replace. Released (and the file removed) when the
// object goes.
class FileLock {
public:
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock, or none when another process (or another open in this one) holds it.
    // Throws collatix::Error with the system's reason when the lock file can be neither
    // made nor opened, or something that is not a regular file stands at its name and
    // cannot be replaced.
    static std::unique_ptr<FileLock> tryLock(const QString& path);

    const QString& path() const { return m_path; }

private:
    FileLock(QString path, int descriptor, dev_t device, ino_t inode);

    QString m_path;
    int m_descriptor = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace collatix
