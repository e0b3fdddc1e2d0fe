#include "export/EffectReference.h"

namespace collatix {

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

} // namespace collatix
