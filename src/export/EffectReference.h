#pragma once

#include <QJsonObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

namespace collatix {

// An effect assigned to a role: what a document needs to declare and apply it.
struct EffectReference {
    enum class SourceType { fxPlug, motionTemplate };

    QString name;
    QString uid;
    std::optional<QString> src; // file URL text of a Motion effect; none for FxPlug
    SourceType sourceType = SourceType::motionTemplate;

    // Lists of effects identify an element by its uid, so two unequal values may share it.
    const QString& id() const { return uid; }
    // name, uid, src (absent equals only absent) and sourceType.
    friend bool operator==(const EffectReference&, const EffectReference&) = default;

    static QString rawValue(SourceType type);
    static std::optional<SourceType> sourceTypeFromRawValue(const QString& raw);

    // The effect object of role_effects.json: "name", "uid", "sourceType" and, only
    // when present, "src".
    QJsonObject toJson() const;
    // Throws collatix::Error when a required member is missing or not a string, when
    // "sourceType" is neither raw value, or when "src" is neither a string nor null.
    // Unknown members are ignored.
    static EffectReference fromJson(const QJsonObject& object);
};

// Consistent with ==: name, uid, a presence marker for src and src, sourceType.
std::size_t qHash(const EffectReference& effect, std::size_t seed = 0) noexcept;

} // namespace collatix

template <> struct std::hash<collatix::EffectReference> {
    std::size_t operator()(const collatix::EffectReference& effect) const noexcept {
        return collatix::qHash(effect);
    }
};
