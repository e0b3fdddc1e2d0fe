/*
 * Builds the German texts of a status line from values passed in: lastRunLine joins the clock time
 * and the elapsed time, and sizeLine joins the sizes and the saving from ArchiveReportText.
 */
#include "app/StatusLineText.h"

#include "app/ArchiveReportText.h"

namespace collatix {

QString StatusLineText::relativeTime(const QDateTime& date, const QDateTime& now) {
    // Whole minutes, the fraction cut towards zero; a future date gives a negative count.
    const qint64 minutes = date.msecsTo(now) / 1000 / 60;
    // Also takes in the negative counts of future dates.
    if (minutes < 1)
        return QStringLiteral("gerade eben");
    // 59 minutes and 59 seconds still count as 59.
    if (minutes <= 59)
        return QStringLiteral("vor ") + QString::number(minutes) + QStringLiteral(" Min");
    // Cut down as well: 119 minutes give "vor 1 Std", and 50 hours stay "vor 50 Std".
    return QStringLiteral("vor ") + QString::number(minutes / 60) + QStringLiteral(" Std");
}

QString StatusLineText::shortTime(const QDateTime& date, const QLocale& locale) {
    // Converted first, so a date held in UTC shows the user's clock time.
    return locale.toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

QString StatusLineText::lastRunLine(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    return QStringLiteral("zuletzt: ") + shortTime(date, locale) + QStringLiteral(", ") +
           relativeTime(date, now);
}

QString StatusLineText::sizeLine(const ArchiveReport& report, const QLocale& locale) {
    return QStringLiteral("Original ") + ArchiveReportText::fileSize(report.originalSize, locale) +
           QStringLiteral(" → Archiv ") + ArchiveReportText::fileSize(report.archiveSize, locale) +
           QStringLiteral(" → Ersparnis ") +
           ArchiveReportText::percentText(ArchiveReportText::savingPercentage(report)) + QStringLiteral("%");
}

} // namespace collatix
