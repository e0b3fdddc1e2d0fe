#pragma once

#include "model/ArchiveReport.h"

#include <QLocale>
#include <QString>

namespace collatix {

// The texts made from an archive report: the log line and the notification body.
// Numbers never go through the locale, so the lines read the same everywhere.
struct ArchiveReportText {
    // Decimal file sizes in megabytes or gigabytes only: "400 MB", "1.5 GB", "0 MB".
    static QString fileSize(qint64 bytes);
    // The same in a locale's number format, as the status line shows it: "2,4 GB".
    static QString fileSize(qint64 bytes, const QLocale& locale);
    // 0 without source bytes, else the share saved in percent; negative when the
    // bundle's media take more space than the sources.
    static double savingPercentage(const ArchiveReport& report);
    // One decimal and a point: "60.0", "-50.0".
    static QString percentText(double percentage);

    // "Report: Original <size> → Archiv <size> (−<percent>%)"
    static QString reportLine(const ArchiveReport& report);
    // "<size> → <size> (−<percent>%)", without the percentage when the bundle grew.
    static QString notificationBody(const ArchiveReport& report);
};

} // namespace collatix
