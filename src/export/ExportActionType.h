#pragma once

#include <QString>
#include <optional>

namespace collatix {

// The workflow of a run; the raw values are written into output names.
enum class ExportActionType { colorGrading, youtube, archiving };

QString rawValue(ExportActionType type);
// Exactly "colorgrading", "youtube" or "archive"; anything else gives none.
std::optional<ExportActionType> exportActionTypeFromRawValue(const QString& raw);

} // namespace collatix
