/*
 * Keeps each action type's raw value and short word in one constant table, read forwards by index
 * and backwards by search, and formats a run's time stamps.
 */
#include "export/ExportActionType.h"

#include <QLocale>
#include <array>

namespace collatix {

namespace {

struct Words {
    ExportActionType type;
    QLatin1String raw;
    QLatin1String shortWord;
};

// Rows must follow the enum's declaration order, since wordsOf indexes by the enumerator's value:
// archiving is 2 and takes the third row.
constexpr std::array<Words, 3> words{{
    {ExportActionType::colorGrading, QLatin1String("colorgrading"), QLatin1String("cologr")},
    {ExportActionType::youtube, QLatin1String("youtube"), QLatin1String("youtube")},
    {ExportActionType::archiving, QLatin1String("archive"), QLatin1String("archiv")},
}};

const Words& wordsOf(ExportActionType type) {
    return words[std::size_t(type)];
}

} // namespace

QString rawValue(ExportActionType type) {
    return wordsOf(type).raw;
}

std::optional<ExportActionType> exportActionTypeFromRawValue(const QString& raw) {
    // The comparison is case-sensitive, so "YouTube" finds no row.
    for (const Words& entry : words)
        if (raw == entry.raw)
            return entry.type;
    return std::nullopt;
}

QString shortWord(ExportActionType type) {
    return wordsOf(type).shortWord;
}

QString exportStamp(const QDateTime& now, ExportStamp stamp) {
    // By ExportStamp's order.
    static constexpr std::array<QLatin1String, 3> formats{
        QLatin1String("yyMMdd_HHmm"), QLatin1String("yyyy-MM-dd_HH-mm"), QLatin1String("yyyyMMdd_HHmm")};
    // Converted first, so that a UTC time is stamped with the system zone's hour.
    return QLocale::system().toString(now.toLocalTime(), QString(formats[std::size_t(stamp)]));
}

} // namespace collatix
