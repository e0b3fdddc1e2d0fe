/*
 * Forwards to StatusLineText, adding the default locale and, for an invalid `now`, the current
 * time.
 */
#include "StatusLineTextAdapter.h"

#include "app/StatusLineText.h"
#include "model/ArchiveReport.h"

namespace collatix {

QString StatusLineTextAdapter::lastRunLine(const QDateTime& date, const QDateTime& now) const {
    return StatusLineText::lastRunLine(date, now.isValid() ? now : QDateTime::currentDateTime(), QLocale());
}

QString StatusLineTextAdapter::sizeLine(const QVariant& report) const {
    // Without this check value() would hand over a default-constructed report.
    if (!report.canConvert<ArchiveReport>())
        return {};
    return StatusLineText::sizeLine(report.value<ArchiveReport>(), QLocale());
}

QString StatusLineTextAdapter::countText(qint64 current, qint64 total) const {
    return QString::number(current) + QStringLiteral(" von ") + QString::number(total);
}

double StatusLineTextAdapter::fraction(qint64 current, qint64 total) const {
    // Converted before dividing, since integer division would turn 1 of 4 into 0. The result is
    // not capped: 5 of 4 gives 1.25.
    return total >= 1 ? double(current) / double(total) : 0.0;
}

} // namespace collatix
