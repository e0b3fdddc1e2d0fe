#pragma once

#include "model/ArchiveReport.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace collatix {

// The computed texts of a workflow's status line. Every input is passed in, so the
// rules read the same in tests as on screen; the fixed words are German only.
struct StatusLineText {
    // "gerade eben" under a minute (and for a date in the future), then "vor N Min"
    // up to 59 minutes, then "vor N Std" without a larger unit.
    static QString relativeTime(const QDateTime& date, const QDateTime& now);
    // The locale's short time of day, without a date.
    static QString shortTime(const QDateTime& date, const QLocale& locale);
    // "zuletzt: <short time>, <relative time>"
    static QString lastRunLine(const QDateTime& date, const QDateTime& now, const QLocale& locale);
    // "Original <o> → Archiv <a> → Ersparnis <p>%", the saving always with a point.
    static QString sizeLine(const ArchiveReport& report, const QLocale& locale);
};

} // namespace collatix
