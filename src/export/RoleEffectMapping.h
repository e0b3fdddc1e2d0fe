#pragma once

#include "export/EffectReference.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace collatix {

class FileLock;
struct RoleEffectMappingLoad;

// The effect assigned to each role, persisted between launches in role_effects.json
// inside the application-support folder.
struct RoleEffectMapping {
    // Role name (as the role census reports it, compared exactly) to its effect.
    std::map<QString, EffectReference> mappings;

    void setEffect(const EffectReference& effect, const QString& role);
    std::optional<EffectReference> effect(const QString& role) const;
    void removeEffect(const QString& role);

    friend bool operator==(const RoleEffectMapping&, const RoleEffectMapping&) = default;

    // Compact UTF-8 JSON: {"mappings":{role:effect object,...}}.
    QByteArray toJson() const;
    // Throws collatix::Error on anything but a complete, valid file; nothing of a
    // partly readable file is used.
    static RoleEffectMapping fromJson(const QByteArray& bytes);

    // <application support>/FCP Collatix/role_effects.json, computed afresh at every
    // call; creates the folder (and its parents) when missing, ignoring failures.
    // Empty when the platform names no application-support folder.
    static QString storageURL();
    // The stored mapping; empty when the file is missing, unreadable or damaged. Never
    // fails and never touches the file, so a damaged one stays for the user to inspect.
    static RoleEffectMapping load();
    // Like load, but a file that exists and cannot be used (not a regular file, too
    // large, unreadable, damaged) is renamed to role_effects.unreadable-<time>.json
    // beside it before anything can overwrite it, so the user can recover it. A
    // missing file is no problem.
    static RoleEffectMappingLoad loadKeepingAside();
    // The stored mapping; none when the file exists and cannot be used. Never touches it.
    static std::optional<RoleEffectMapping> read();
    // The file's new content after a save of a window that changed the given roles:
    // each of them becomes the window's assignment, or none; every other role stays as
    // the file holds it.
    static RoleEffectMapping merged(const RoleEffectMapping& stored, const std::set<QString>& changedRoles,
                                    const std::map<QString, EffectReference>& assignments);

    // The lock every process takes around its read, merge and write of the file (a lock
    // file beside it), so no process writes over an assignment another has just saved.
    // None when another holder has it (it never waits); throws collatix::Error when the
    // lock cannot be made.
    static std::unique_ptr<FileLock> tryLockStorage();
    // Why a save found the lock taken for too long.
    static QString storageBusy();

    // Replaces the file atomically, so a failed write keeps the previous content.
    // Throws collatix::Error when the file cannot be written, or would be larger than
    // a read accepts (then the file stays as it is).
    static void save(const RoleEffectMapping& mapping);

    // The folder that stands for the platform's application-support folder (the
    // "FCP Collatix" folder is still appended); std::nullopt returns to the platform's.
    static void setApplicationSupportOverride(std::optional<QString> folder);
};

// What the start reads: the mapping, or why the file could not be used and where it
// was put aside.
struct RoleEffectMappingLoad {
    RoleEffectMapping mapping;
    std::optional<QString> problem;   // the file exists but cannot be read or decoded
    std::optional<QString> keptAside; // its new path beside the old one, once moved
    QString keepAsideFailure;         // why it could not be moved, when it was not
};

} // namespace collatix
