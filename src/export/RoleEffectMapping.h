#pragma once

#include "export/EffectReference.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

namespace collatix {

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
    // Replaces the file atomically, so a failed write keeps the previous content.
    // Throws collatix::Error when the file cannot be written.
    static void save(const RoleEffectMapping& mapping);

    // The folder that stands for the platform's application-support folder (the
    // "FCP Collatix" folder is still appended); std::nullopt returns to the platform's.
    static void setApplicationSupportOverride(std::optional<QString> folder);
};

} // namespace collatix
