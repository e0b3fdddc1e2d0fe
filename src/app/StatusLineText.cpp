#include "app/StatusLineText.h"

#include "app/ArchiveReportText.h"

#include <cmath>

namespace collatix {

QString StatusLineText::relativeTime(const QDateTime& date, const QDateTime& now) {
    // Whole minutes, the fraction cut towards zero; a future date gives a negative count.
    const qint64 minutes = date.msecsTo(now) / 1000 / 60;
    if (minutes < 1)
        return QStringLiteral("gerade eben");
    if (minutes <= 59)
        return QStringLiteral("vor ") + QString::number(minutes) + QStringLiteral(" Min");
    return QStringLiteral("vor ") + QString::number(minutes / 60) + QStringLiteral(" Std");
}

QString StatusLineText::shortTime(const QDateTime& date, const QLocale& locale) {
    return locale.toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

QString StatusLineText::lastRunLine(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    return QStringLiteral("zuletzt: ") + shortTime(date, locale) + QStringLiteral(", ") +
           relativeTime(date, now);
}

QString StatusLineText::byteCount(qint64 bytes, const QLocale& locale) {
    // Megabytes with one decimal, from 1000 MB on gigabytes with two; trailing zeros
    // of the fraction are dropped.
    const double megabytes = double(bytes) / 1e6;
    const bool gigabytes = std::round(megabytes * 10) / 10 >= 1000;
    const double value = gigabytes ? double(bytes) / 1e9 : megabytes;
    QString text = locale.toString(value, 'f', gigabytes ? 2 : 1);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text + (gigabytes ? QStringLiteral(" GB") : QStringLiteral(" MB"));
}

QString StatusLineText::sizeLine(const ArchiveReport& report, const QLocale& locale) {
    return QStringLiteral("Original ") + byteCount(report.originalSize, locale) + QStringLiteral(" → Archiv ") +
           byteCount(report.archiveSize, locale) + QStringLiteral(" → Ersparnis ") +
           ArchiveReportText::percentText(ArchiveReportText::savingPercentage(report)) + QStringLiteral("%");
}

} // namespace collatix
