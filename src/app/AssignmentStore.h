#pragma once

#include "export/RoleEffectMapping.h"

#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace collatix {

// One window's side of role_effects.json, which every window and program shares. It
// remembers which roles this window assigned, changed or cleared since it last wrote
// the file, and a save reads the file under its lock and replaces those roles alone:
// what another window saved meanwhile stays. The lock is never waited for on the main
// thread: a save tries it once, then again from the event loop for a bounded time.
class AssignmentStore : public QObject {
    Q_OBJECT
public:
    using Assignments = std::map<QString, EffectReference>;
    // read: the file's mapping, none when it cannot be used; current: the window's
    // assignments at the moment of the write.
    AssignmentStore(std::function<std::optional<RoleEffectMapping>()> read, std::function<Assignments()> current,
                    QObject* parent);

    // The file as this window last read or wrote it.
    const RoleEffectMapping& stored() const { return m_stored; }
    void setStored(RoleEffectMapping mapping);
    // A role this window assigned, changed or cleared: the next save writes it.
    void changed(const QString& role) { m_changed.insert(role); }
    // Every assignment gone: the next save starts from an empty file.
    void clearedAll();
    bool isPending(const QString& role) const { return m_clearAll || m_changed.count(role); }

    // Writes now when the lock is free; otherwise keeps trying from the event loop for
    // at most kLockWait. A save that is still waiting takes in every later change.
    void save();
    bool isWaiting() const { return m_retry.isActive(); }
    // One last try of a waiting save, silent: the window goes.
    void flush();

    static constexpr int kLockWait = 3000;    // ms
    static constexpr int kRetryInterval = 20; // ms

signals:
    // The save could not be made; the changes wait for the next one.
    void saveFailed(const QString& description);
    // The file holds assignments other than this window knew: before is what it knew.
    void storedChanged(const RoleEffectMapping& before);

private:
    // One try; false when the lock is taken.
    bool attempt();
    void fileMayHaveChanged();
    void watch();
    void adopt(RoleEffectMapping stored);

    std::function<std::optional<RoleEffectMapping>()> m_read;
    std::function<Assignments()> m_current;
    RoleEffectMapping m_stored;
    std::set<QString> m_changed;
    bool m_clearAll = false;
    QTimer m_retry;
    QDeadlineTimer m_deadline;
    QFileSystemWatcher m_watcher;
};

} // namespace collatix
