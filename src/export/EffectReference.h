#pragma once

#include <QString>
#include <optional>

namespace collatix {

// An effect assigned to a role: what a document needs to declare and apply it.
struct EffectReference {
    enum class SourceType { fxPlug, motionTemplate };

    QString name;
    QString uid;
    std::optional<QString> src; // file URL text of a Motion effect; none for FxPlug
    SourceType sourceType = SourceType::motionTemplate;

    const QString& id() const { return uid; }
    friend bool operator==(const EffectReference&, const EffectReference&) = default;

    static QString rawValue(SourceType type);
    static std::optional<SourceType> sourceTypeFromRawValue(const QString& raw);
};

} // namespace collatix
