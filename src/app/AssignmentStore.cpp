#include "app/AssignmentStore.h"

#include "platform/Error.h"
#include "platform/FileLock.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <utility>

namespace collatix {

AssignmentStore::AssignmentStore(std::function<std::optional<RoleEffectMapping>()> read,
                                 std::function<Assignments()> current, QObject* parent)
    : QObject(parent), m_read(std::move(read)), m_current(std::move(current)) {
    m_retry.setInterval(kRetryInterval);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (attempt()) {
            m_retry.stop();
        } else if (m_deadline.hasExpired()) {
            m_retry.stop();
            emit saveFailed(RoleEffectMapping::storageBusy());
        }
    });
    // A save replaces the file by a rename, so the folder is watched, not the file.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &AssignmentStore::fileMayHaveChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &AssignmentStore::fileMayHaveChanged);
    watch();
}

void AssignmentStore::watch() {
    const QString path = RoleEffectMapping::storageURL();
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).path();
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
}

void AssignmentStore::setStored(RoleEffectMapping mapping) {
    m_stored = std::move(mapping);
}

void AssignmentStore::clearedAll() {
    m_clearAll = true;
    m_changed.clear();
}

void AssignmentStore::save() {
    if (m_retry.isActive())
        return;
    if (attempt())
        return;
    m_deadline.setRemainingTime(kLockWait);
    m_retry.start();
}

void AssignmentStore::flush() {
    if (!m_retry.isActive())
        return;
    m_retry.stop();
    const QSignalBlocker quiet(this);
    attempt();
}

bool AssignmentStore::attempt() {
    // What the file would hold, also when it cannot be written: the window goes on with
    // it, and its changes wait for the next save.
    RoleEffectMapping mapping = RoleEffectMapping::merged(m_clearAll ? RoleEffectMapping() : m_stored, m_changed,
                                                          m_current());
    try {
        const std::unique_ptr<FileLock> lock = RoleEffectMapping::tryLockStorage();
        if (!lock)
            return false;
        if (const std::optional<RoleEffectMapping> read = m_read()) {
            mapping = RoleEffectMapping::merged(m_clearAll ? RoleEffectMapping() : *read, m_changed, m_current());
            // Roles that another window changed meanwhile are shown as the file holds them.
            adopt(*read);
        }
        RoleEffectMapping::save(mapping);
    } catch (const Error& error) {
        m_stored = std::move(mapping);
        emit saveFailed(error.description());
        return true;
    }
    m_changed.clear();
    m_clearAll = false;
    m_stored = std::move(mapping);
    return true;
}

void AssignmentStore::adopt(RoleEffectMapping stored) {
    if (stored == m_stored)
        return;
    const RoleEffectMapping before = std::exchange(m_stored, std::move(stored));
    emit storedChanged(before);
}

void AssignmentStore::fileMayHaveChanged() {
    watch();
    // A read without the lock is whole: the file is only ever replaced by a rename.
    if (const std::optional<RoleEffectMapping> read = RoleEffectMapping::read())
        adopt(*read);
}

} // namespace collatix
