/*
 * Maps each workflow to its raw text and back. The two functions must change together; note that
 * archiving is spelled "archive".
 */
#include "export/ExportActionType.h"

namespace collatix {

QString rawValue(ExportActionType type) {
    switch (type) {
    case ExportActionType::colorGrading:
        return QStringLiteral("colorgrading");
    case ExportActionType::youtube:
        return QStringLiteral("youtube");
    case ExportActionType::archiving:
        return QStringLiteral("archive");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn about an unhandled one.
    return {};
}

std::optional<ExportActionType> exportActionTypeFromRawValue(const QString& raw) {
    if (raw == QLatin1String("colorgrading"))
        return ExportActionType::colorGrading;
    if (raw == QLatin1String("youtube"))
        return ExportActionType::youtube;
    if (raw == QLatin1String("archive"))
        return ExportActionType::archiving;
    return std::nullopt;
}

} // namespace collatix
