/*
 * Turns dates, archive reports and progress counts into values for display. The two line texts
 * come from StatusLineText with the default locale; the count and the fraction are computed here.
 */
#include "StatusFormat.h"

#include "app/StatusLineText.h"
#include "model/ArchiveReport.h"

namespace collatix {

QString StatusFormat::lastRunLine(const QDateTime& date, const QDateTime& now) const {
    return StatusLineText::lastRunLine(date, now.isValid() ? now : QDateTime::currentDateTime(), QLocale());
}

QString StatusFormat::sizeLine(const QVariant& report) const {
    if (!report.canConvert<ArchiveReport>())
        return {};
    return StatusLineText::sizeLine(report.value<ArchiveReport>(), QLocale());
}

QString StatusFormat::countText(qint64 current, qint64 total) const {
    return QString::number(current) + QStringLiteral(" von ") + QString::number(total);
}

double StatusFormat::fraction(qint64 current, qint64 total) const {
    // A total below 1 gives 0.0 without dividing; 3 of 4 gives 0.75.
    return total >= 1 ? double(current) / double(total) : 0.0;
}

} // namespace collatix
