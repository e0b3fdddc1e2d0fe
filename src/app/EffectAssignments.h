#pragma once

#include "app/AssignmentStore.h"
#include "export/EffectReference.h"
#include "export/ExportContext.h"
#include "model/VideoRole.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <vector>

namespace collatix {

// The window's effect assignments by role, and their side of the shared file
// role_effects.json (read at the start, saved after each change, watched for other
// windows' saves). While `locked` says a run reads them, nothing changes them.
class EffectAssignments : public QObject {
    Q_OBJECT
public:
    using Roles = std::function<const std::vector<VideoRole>&()>;
    // roles: the document's roles as the window shows them.
    EffectAssignments(Logger log, std::function<bool()> locked, Roles roles, QObject* parent);

    const AssignmentStore::Assignments& mappings() const { return m_mappings; }
    void set(AssignmentStore::Assignments mappings);
    // The file as this window last read or wrote it.
    const RoleEffectMapping& stored() const { return m_store->stored(); }
    // The assignments a colour-grading run applies: those of roles whose check mark is set.
    AssignmentStore::Assignments ticked() const;

    // A document's roles take the file's effects, each said in the log.
    void applyStored();
    void assign(const QString& roleName, const QUrl& effectFile);
    void remove(const QString& roleName);
    // Empties the assignments and the stored file; logs that it did, also when the
    // file could not be written.
    void deleteAll();
    // Writes the roles this window changed into the shared file, under its lock; when
    // another process holds it, from the event loop a little later.
    void save() { m_store->save(); }
    // One last try of a waiting save: the window goes.
    void flush() { m_store->flush(); }

    // {role: {name, uid, sourceType, src}}.
    QVariantMap forView() const;
    // {role, effect} rows in code-point order of the role names.
    QVariantList rowsForView() const;

signals:
    void changed();
    // An effect file for the role could not be read; `line` is the log's line.
    void effectNotRead(const QString& roleName, const QString& line);

private:
    // role_effects.json as the start and every save read it; a file that cannot be used
    // is put aside with a warning line and gives none.
    std::optional<RoleEffectMapping> loadStored(bool atStart);
    // Shows the file's assignments of the roles that another window or program changed
    // since before (those this window changed and has not saved yet stay).
    void adoptStored(const RoleEffectMapping& before);
    void saveFailed(const QString& description);

    Logger m_log;
    std::function<bool()> m_locked;
    Roles m_roles;
    AssignmentStore::Assignments m_mappings;
    AssignmentStore* m_store = nullptr;
};

} // namespace collatix
