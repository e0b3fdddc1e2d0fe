#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace collatix {

// The workflow of a run. Every word and stamp a run writes into output names and
// project names comes from here.
enum class ExportActionType { colorGrading, youtube, archiving };

// "colorgrading", "youtube" or "archive": the project name's suffix.
QString rawValue(ExportActionType type);
// Exactly a raw value; anything else gives none.
std::optional<ExportActionType> exportActionTypeFromRawValue(const QString& raw);
// "cologr", "youtube" or "archiv": the word in output file names and the archive's
// project name.
QString shortWord(ExportActionType type);

// The three stamps of a run's names, each in the system's locale (digits included) and
// time zone, as the system's own dates are shown.
enum class ExportStamp {
    fileName,      // "yyMMdd_HHmm", leading an output file's name
    projectSuffix, // "yyyy-MM-dd_HH-mm", leading a written project's new name
    archive,       // "yyyyMMdd_HHmm", leading the archived project's new name
};
QString exportStamp(const QDateTime& now, ExportStamp stamp);

} // namespace collatix
