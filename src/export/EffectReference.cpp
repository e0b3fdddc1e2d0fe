/*
 * Converts an effect to JSON and back and hashes it. Both directions go through the raw texts of
 * the source type, so rawValue and sourceTypeFromRawValue must stay inverse to each other, or
 * stored effects no longer load.
 */
#include "export/EffectReference.h"

#include "platform/Error.h"

#include <QHashFunctions>
#include <QJsonValue>

namespace collatix {

namespace {

// A missing member reads as undefined and so fails the same test as a wrong type. An empty string
// passes.
QString requiredString(const QJsonObject& object, const char* member) {
    const QJsonValue value = object.value(QLatin1String(member));
    if (!value.isString())
        throw Error(QStringLiteral("Effekt ohne gültiges \"%1\"").arg(QLatin1String(member)));
    return value.toString();
}

} // namespace

QString EffectReference::rawValue(SourceType type) {
    return type == SourceType::fxPlug ? QStringLiteral("fxPlug") : QStringLiteral("motionTemplate");
}

std::optional<EffectReference::SourceType> EffectReference::sourceTypeFromRawValue(const QString& raw) {
    if (raw == QLatin1String("fxPlug"))
        return SourceType::fxPlug;
    if (raw == QLatin1String("motionTemplate"))
        return SourceType::motionTemplate;
    return std::nullopt;
}

QJsonObject EffectReference::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("uid"), uid);
    // Tests presence, not content: an empty src is written and comes back as empty, while an
    // absent one stays absent.
    if (src)
        object.insert(QStringLiteral("src"), *src);
    object.insert(QStringLiteral("sourceType"), rawValue(sourceType));
    return object;
}

EffectReference EffectReference::fromJson(const QJsonObject& object) {
    EffectReference effect;
    effect.name = requiredString(object, "name");
    effect.uid = requiredString(object, "uid");
    const QString raw = requiredString(object, "sourceType");
    const auto type = sourceTypeFromRawValue(raw);
    if (!type)
        throw Error(QStringLiteral("Unbekannter Effekttyp: %1").arg(raw));
    effect.sourceType = *type;
    // A missing member and an explicit null both leave src unset; a number, for example, throws.
    const QJsonValue src = object.value(QLatin1String("src"));
    if (src.isString())
        effect.src = src.toString();
    else if (!src.isUndefined() && !src.isNull())
        throw Error(QStringLiteral("Effekt ohne gültiges \"src\""));
    return effect;
}

// The presence flag separates an absent src from an empty one, as == does. A field added to the
// struct enters the defaulted == by itself but must be added here by hand.
std::size_t qHash(const EffectReference& effect, std::size_t seed) noexcept {
    std::size_t hash = qHashMulti(seed, effect.name, effect.uid, effect.src.has_value());
    if (effect.src)
        hash = qHashMulti(hash, *effect.src);
    return qHashMulti(hash, EffectReference::rawValue(effect.sourceType));
}

} // namespace collatix
