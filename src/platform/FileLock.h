#pragma once

#include <QString>
#include <memory>

#include <sys/types.h>

namespace collatix {

// A lock on a file shared with other processes, held by the kernel (flock) for the
// open file: it ends with the process that holds it, so it never goes stale, and what
// the file contains (empty, garbage, another host's lock) never matters. The file is
// opened for reading only (all flock needs, so another user's lock file serves too),
// without following a link and without blocking; one that cannot be opened and that no
// process holds is replaced; a FIFO, device, link or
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

    // True when a process holds the lock on the file at path (none there: false). Takes
    // nothing and waits for nothing.
    static bool isHeld(const QString& path);
    // Removes the regular file at path when no process holds a lock on it; true when it
    // did. For lock files and named temporary files whose owner is gone.
    static bool removeIfUnheld(const QString& path);
    // The same for name in the open folder folder (AT_FDCWD: the working folder).
    static bool removeIfUnheld(int folder, const QByteArray& name);

    const QString& path() const { return m_path; }

private:
    FileLock(QString path, int descriptor, dev_t device, ino_t inode);

    QString m_path;
    int m_descriptor = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace collatix
