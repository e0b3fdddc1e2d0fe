/*
 * Turns an archive report into text: file sizes, the share saved, and from these the log line and
 * the notification body. Both texts take their sizes from the one-argument fileSize, which fixes
 * the C locale and hands on to the overload that rounds and picks the unit. No state is kept
 * between calls.
 */
#include "app/ArchiveReportText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace collatix {

namespace {

// std::to_chars ignores the locale and writes no terminating zero, so the length comes from
// result.ptr.
QString fixed(double value, int digits) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

} // namespace

QString ArchiveReportText::fileSize(qint64 bytes) {
    return fileSize(bytes, QLocale::c());
}

QString ArchiveReportText::fileSize(qint64 bytes, const QLocale& locale) {
    // Megabytes with one decimal; from 1000 MB on the unit is gigabytes with two.
    // Trailing zeros of the fraction are dropped.
    const double megabytes = double(bytes) / 1e6;
    // The unit follows the rounded value, not the raw one: 999960000 bytes are 999.96 MB, which
    // would print as 1000.0 MB, so they become "1 GB".
    const bool gigabytes = std::round(megabytes * 10) / 10 >= 1000;
    const double value = gigabytes ? double(bytes) / 1e9 : megabytes;
    QString text = locale.toString(value, 'f', gigabytes ? 2 : 1);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        // Stops at the decimal point, so "400.0" ends as "400" and keeps the zeros of its whole
        // part.
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text + (gigabytes ? QStringLiteral(" GB") : QStringLiteral(" MB"));
}

double ArchiveReportText::savingPercentage(const ArchiveReport& report) {
    if (report.originalSize < 1)
        return 0;
    return double(report.originalSize - report.archiveSize) / double(report.originalSize) * 100.0;
}

QString ArchiveReportText::percentText(double percentage) {
    return fixed(percentage, 1);
}

QString ArchiveReportText::reportLine(const ArchiveReport& report) {
    return QStringLiteral("Report: Original ") + fileSize(report.originalSize) +
           QStringLiteral(" → Archiv ") + fileSize(report.archiveSize) + QStringLiteral(" (−") +
           percentText(savingPercentage(report)) + QStringLiteral("%)");
}

QString ArchiveReportText::notificationBody(const ArchiveReport& report) {
    const QString sizes =
        fileSize(report.originalSize) + QStringLiteral(" → ") + fileSize(report.archiveSize);
    const double percentage = savingPercentage(report);
    // The minus sign in the text is fixed, so a negative share is left out: 400 MB growing to 600
    // MB gives -50 and only the sizes. Without source bytes the share is 0 and appears as 0.0.
    if (report.originalSize >= 1 && percentage < 0)
        return sizes;
    return sizes + QStringLiteral(" (−") + percentText(percentage) + QStringLiteral("%)");
}

} // namespace collatix
