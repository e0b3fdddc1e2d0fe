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
    for (const Words& entry : words)
        if (raw == entry.raw)
            return entry.type;
    return std::nullopt;
}

QString shortWord(ExportActionType type) {
    return wordsOf(type).shortWord;
}

QString exportStamp(const QDateTime& now, ExportStamp stamp) {
    QString format;
    switch (stamp) {
    case ExportStamp::fileName:
        format = QStringLiteral("yyMMdd_HHmm");
        break;
    case ExportStamp::projectSuffix:
        format = QStringLiteral("yyyy-MM-dd_HH-mm");
        break;
    case ExportStamp::archive:
        format = QStringLiteral("yyyyMMdd_HHmm");
        break;
    }
    return QLocale::system().toString(now.toLocalTime(), format);
}

} // namespace collatix
