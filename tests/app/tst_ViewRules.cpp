/*
 * Feeds plain values to the functions that hold the window's rules and compares their results,
 * without showing a window. Most tests come in pairs: the data function lists cases on both sides
 * of a limit and the test runs once for each. Times, locales, work areas and frame margins are
 * passed in as arguments, so the results depend neither on the clock nor on the desktop. The
 * exception is the language, which is set as an override before a text is asked for and taken back
 * afterwards.
 */
#include "TestRegistry.h"
#include "app/FileRules.h"
#include "app/StatusLineText.h"
#include "app/StopQuestionText.h"
#include "app/TrimValueText.h"
#include "app/WindowHeightRule.h"
#include "app/WindowPlacement.h"
#include "platform/Language.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace collatix;

// Makes these types known to QVariant, so they can serve as test columns. The macro has to stand
// outside any namespace and before the types are first used there.
Q_DECLARE_METATYPE(std::optional<QRectF>)
Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(QList<collatix::StopQuestionText::Run>)

// The rules the window computes in C++: the first height of a window, the status
// line's relative time and size line, the language choice, the trim value text and
// the files a drop or a chooser hands over.
class ViewRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The question before a quit stops runs names each, its document and its window.
    void stopQuestion_data() {
        using Where = StopQuestionText::Where;
        using Runs = QList<StopQuestionText::Run>;
        QTest::addColumn<QString>("language");
        QTest::addColumn<Runs>("runs");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // A single run has its own wording in the title and the sentence, without a number.
        QTest::newRow("one run in another window")
            << "de-DE" << Runs{{ExportActionType::youtube, "Film.fcpxml", Where::otherWindow}} << "Lauf abbrechen?"
            << "Ein Lauf ist noch nicht fertig: YouTube-Beschreibung von „Film.fcpxml“ (in einem anderen Fenster). "
               "Wird er abgebrochen, gilt er als fehlgeschlagen; nichts halb Geschriebenes bleibt zurück.";
        // Runs keep their order and are not grouped: the two archiving runs stay apart, each with
        // its own document and window.
        QTest::newRow("three runs")
            << "de-DE"
            << Runs{{ExportActionType::archiving, "Reise.fcpxml", Where::thisWindow},
                    {ExportActionType::colorGrading, "Film.fcpxmld", Where::otherWindow},
                    {ExportActionType::archiving, "Alt.fcpxml", Where::closedWindow}}
            << "Läufe abbrechen?"
            << "3 Läufe sind noch nicht fertig: Trim & Archivierung von „Reise.fcpxml“ (in diesem Fenster); "
               "Color-Grading von „Film.fcpxmld“ (in einem anderen Fenster); Trim & Archivierung von „Alt.fcpxml“ "
               "(in einem geschlossenen Fenster). Werden sie abgebrochen, gelten sie als fehlgeschlagen; nichts "
               "halb Geschriebenes bleibt zurück.";
        QTest::newRow("two runs in English")
            << "en-US"
            << Runs{{ExportActionType::youtube, "Reise.fcpxml", Where::thisWindow},
                    {ExportActionType::archiving, "Alt.fcpxml", Where::closedWindow}}
            << "Stop the runs?"
            << "2 runs have not finished yet: YouTube description of “Reise.fcpxml” (in this window); Trim & "
               "archive of “Alt.fcpxml” (in a closed window). If they are stopped, they count as failed; nothing "
               "half-written is left behind.";
    }
    void stopQuestion() {
        QFETCH(QString, language);
        QFETCH(QList<StopQuestionText::Run>, runs);
        // Has to come before title() and message(), which pick their language when they are
        // called.
        Language::setOverride(language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // The title gets only the number of runs; it decides between the singular and the plural.
        QCOMPARE(StopQuestionText::title(runs.size()), title);
        QCOMPARE(StopQuestionText::message(runs), message);
        // Gives the choice back to the normal rule, so this language does not leak into later
        // tests.
        Language::setOverride(std::nullopt);
    }

    void heightRule_data() {
        QTest::addColumn<QRectF>("frame");
        // No value here means that there is no screen; no value in the expected column means that
        // the frame is left as it is.
        QTest::addColumn<std::optional<QRectF>>("available");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<std::optional<QRectF>>("expected");
        // The two helpers fix the width and the left edge, because the rule is expected to change
        // only the top and the height.
        const auto screen = [](double height) { return std::optional<QRectF>(QRectF(0, 0, 1920, height)); };
        const auto frame = [](double y, double height) { return std::optional<QRectF>(QRectF(100, y, 900, height)); };
        // The centre is 200 + 1118 / 2 = 759, and half of 1120 above it gives the new top, 199.
        QTest::newRow("1118 grows keeping its centre")
            << QRectF(100, 200, 900, 1118) << screen(1400) << 900.0 << frame(199, 1120);
        // One pixel short of 1120 counts as high enough, two pixels, as in the row above, do not.
        QTest::newRow("1119 stays") << QRectF(100, 200, 900, 1119) << screen(1400) << 900.0 << std::optional<QRectF>();
        QTest::newRow("1120 on a screen of 1400 stays")
            << QRectF(100, 100, 900, 1120) << screen(1400) << 900.0 << std::optional<QRectF>();
        QTest::newRow("1120 on a screen of exactly 1120 stays")
            << QRectF(100, 0, 900, 1120) << screen(1120) << 900.0 << std::optional<QRectF>();
        // The first window opens 1120 high: on every screen lower than that it is cut
        // to the screen's available height.
        QTest::newRow("1120 on a 1080 screen with a panel")
            << QRectF(100, 0, 900, 1120) << screen(1040) << 900.0 << frame(0, 1040);
        QTest::newRow("1120 on a 1000 screen") << QRectF(100, 0, 900, 1120) << screen(1000) << 900.0 << frame(0, 1000);
        QTest::newRow("1120 on a 900 screen") << QRectF(100, 0, 900, 1120) << screen(900) << 900.0 << frame(0, 900);
        // The minimum wins over the screen: 768 would fit, but the window stays 900 high and
        // reaches past the bottom, with its top still at 0.
        QTest::newRow("1120 on a 768 screen keeps its minimum")
            << QRectF(100, 0, 900, 1120) << screen(768) << 900.0 << frame(0, 900);
        // The minimum is passed in, not fixed: with 930 on a screen of 900 the result is 930.
        QTest::newRow("the minimum counts the window's decorations")
            << QRectF(100, 0, 900, 1150) << screen(900) << 930.0 << frame(0, 930);
        // Keeping the centre at 650 would put the top at 150 and the bottom at 1150, so the window
        // is moved up to 0.
        QTest::newRow("taller than the screen is cut to it")
            << QRectF(100, 0, 900, 1300) << screen(1000) << 900.0 << frame(0, 1000);
        // This frame would fit as it is, but it grows to the 1000 there are. Around its centre,
        // 525, it would reach down to 1025, so the top goes to 0.
        QTest::newRow("cut to the screen, kept inside it")
            << QRectF(100, 50, 900, 950) << screen(1000) << 900.0 << frame(0, 1000);
        // The available area starts at 32, and so must the frame. A rule that took 0 as the top
        // would slide it under the panel.
        QTest::newRow("below a top panel")
            << QRectF(100, 0, 900, 1120) << std::optional<QRectF>(QRectF(0, 32, 1920, 1048)) << 900.0
            << frame(32, 1048);
        // The centre is 1600, which would put the top at 1040, on the screen above. It is held at
        // 1080.
        QTest::newRow("on a second screen, kept below its top")
            << QRectF(100, 1100, 900, 1000) << std::optional<QRectF>(QRectF(0, 1080, 1920, 1400)) << 900.0
            << frame(1080, 1120);
        // Without a screen there is nothing to hold the frame in: the centre is 550, so the top
        // becomes 550 - 560 = -10.
        QTest::newRow("no screen keeps 1120") << QRectF(100, 100, 900, 900) << std::optional<QRectF>() << 900.0
                                              << frame(-10, 1120);
        // Comparisons with NaN are false, so the rule needs a way out that leaves the frame alone.
        QTest::newRow("height that cannot be compared")
            << QRectF(100, 0, 900, qQNaN()) << screen(1400) << 900.0 << std::optional<QRectF>();
    }
    void heightRule() {
        QFETCH(QRectF, frame);
        QFETCH(std::optional<QRectF>, available);
        QFETCH(double, minimum);
        QFETCH(std::optional<QRectF>, expected);
        const std::optional<QRectF> adjusted = WindowHeightRule::adjustedFrame(frame, available, minimum);
        QCOMPARE(adjusted, expected);
        // Whatever it did, the window ends up within the screen where the screen has room.
        if (available && available->height() >= minimum && !qIsNaN(frame.height())) {
            // No result means the window keeps its frame, so the old one has to meet the
            // conditions in that case. Screens lower than the minimum are left out, as the window
            // may stick out there.
            const QRectF result = adjusted.value_or(frame);
            QVERIFY(result.height() <= available->height());
            QVERIFY(result.top() >= available->top() || frame.top() < available->top());
        }
    }

    // A window of 900 x 1120 on screens and under window managers of every kind: its
    // frame lies inside the work area, its least height yields only to a low one, a
    // first window is centred and a further one cascades from the active window.
    void placement_data() {
        // The loops below combine six work areas, three frames and the cascade on or off, 36 rows
        // in all.
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<bool>("cascade");
        const QList<std::pair<const char*, QRect>> screens = {
            {"1366x768", QRect(0, 0, 1366, 768)},
            {"1920x1080", QRect(0, 0, 1920, 1080)},
            {"1440x900 less menu bar and dock", QRect(0, 25, 1440, 805)},
            {"1920x1080 with a top panel", QRect(0, 32, 1920, 1048)},
            {"2560x1440 right of another", QRect(1920, 0, 2560, 1440)},
            {"1024x600 netbook", QRect(0, 0, 1024, 600)}};
        // The order is left, top, right, bottom: openbox takes 20 above and 5 below, so 25 off the
        // height left for the content.
        const QList<std::pair<const char*, QMargins>> frames = {
            {"no frame", QMargins()}, {"openbox", QMargins(1, 20, 1, 5)}, {"thick frame", QMargins(6, 37, 6, 6)}};
        for (const auto& [screenName, area] : screens)
            for (const auto& [frameName, margins] : frames)
                for (const bool cascade : {false, true})
                    QTest::addRow("%s, %s%s", screenName, frameName, cascade ? ", cascaded" : "")
                        << area << margins << cascade;
    }
    void placement() {
        QFETCH(QRect, workArea);
        QFETCH(QMargins, margins);
        QFETCH(bool, cascade);
        // The size is that of the content; the window manager's frame comes on top of it through
        // the margins.
        const QSize size(900, 1120);
        const WindowPlacement::Placed first = WindowPlacement::firstPlacement(size, margins, workArea, std::nullopt);
        // With a cascade the first placement plays the active window, and it is handed over with
        // its frame, not as bare content.
        WindowPlacement::Placed placed = first;
        if (cascade)
            placed = WindowPlacement::firstPlacement(size, margins, workArea, first.geometry.marginsAdded(margins));
        const QRect frame = placed.geometry.marginsAdded(margins);
        // For openbox on 1366x768 this is 768 - 20 - 5 = 743.
        const int roomForContent = workArea.height() - margins.top() - margins.bottom();

        // The title bar and the borders are on the screen.
        QVERIFY2(workArea.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                          .arg(frame.x()).arg(frame.y())
                                                          .arg(frame.width()).arg(frame.height())));
        // On that small screen the least height drops from 900 to 743, or the window could not be
        // fitted in. On 1920x1080 there is room for 1055 and 900 stays.
        QCOMPARE(placed.minimumHeight, std::min(900, roomForContent));
        QVERIFY(placed.geometry.height() >= placed.minimumHeight);
        // As high as wanted if possible: 743 on 1366x768, 1055 on 1920x1080, the full 1120 on
        // 2560x1440.
        QCOMPARE(placed.geometry.height(), std::min(1120, roomForContent));
        QCOMPARE(placed.geometry.width(), 900);
        if (!cascade) {
            // One pixel of tolerance, since the centre of a rectangle in whole pixels is rounded.
            QVERIFY(std::abs(frame.center().x() - workArea.center().x()) <= 1);
            QVERIFY(std::abs(frame.center().y() - workArea.center().y()) <= 1);
        } else {
            // Offset by the cascade, as far as the work area leaves room.
            const QRect from = first.geometry.marginsAdded(margins);
            // The full 32 can be asked for in every row: even the 1024 wide area leaves 112 beside
            // the 912 of the thick frame, 56 on each side.
            QCOMPARE(frame.left(), from.left() + 32);
            // bottom() is the last row inside the rectangle, hence the + 1. A frame that fills the
            // height, 768 on 768, has no room below and stays at the top.
            QCOMPARE(frame.top(), std::min(from.top() + 32, workArea.bottom() + 1 - frame.height()));
        }
        // Fitted again with the same margins, the window stays where it is.
        const WindowPlacement::Placed again = WindowPlacement::refit(placed.geometry, margins, workArea);
        // Fitting must settle at once: if it moved a window that already fits, each further call
        // would shift it again.
        QCOMPARE(again.geometry, placed.geometry);
        QCOMPARE(again.minimumHeight, placed.minimumHeight);
    }

    // A window shown before the window manager gave its frame (placed as frameless),
    // fitted again once the frame is known; and a cascade that reaches the corner.
    void refitAndCascadeEdges_data() {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<int>("minimum");
        // Placed without margins, the content took all 768. The title bar needs 20 above it, so
        // the top goes to 20 and the height to 743, which is the minimum as well.
        QTest::newRow("frameless at the top, framed on 768")
            << QRect(233, 0, 900, 768) << QMargins(1, 20, 1, 5) << QRect(0, 0, 1366, 768) << QRect(233, 20, 900, 743)
            << 743;
        QTest::newRow("framed above the screen on 1080")
            << QRect(510, 0, 900, 1080) << QMargins(1, 20, 1, 5) << QRect(0, 0, 1920, 1080)
            << QRect(510, 20, 900, 1055) << 900;
        // The right edge allows 1920 - 900 - 1 = 1019 for the left. The height grows from 900 to
        // the 1055 there is room for, which forces the top from 100 up to 20.
        QTest::newRow("past the right edge")
            << QRect(1200, 100, 900, 900) << QMargins(1, 20, 1, 5) << QRect(0, 0, 1920, 1080)
            << QRect(1019, 20, 900, 1055) << 900;
        // With 1415 available the full height fits where it is, so a known frame alone must not
        // move the window.
        QTest::newRow("on a high screen it stays")
            << QRect(100, 100, 900, 1120) << QMargins(1, 20, 1, 5) << QRect(0, 0, 2560, 1440)
            << QRect(100, 100, 900, 1120) << 900;
    }
    void refitAndCascadeEdges() {
        QFETCH(QRect, geometry);
        QFETCH(QMargins, margins);
        QFETCH(QRect, workArea);
        QFETCH(QRect, expected);
        QFETCH(int, minimum);
        const WindowPlacement::Placed placed = WindowPlacement::refit(geometry, margins, workArea);
        QCOMPARE(placed.geometry, expected);
        QCOMPARE(placed.minimumHeight, minimum);
    }
    void cascadeAtTheCorner() {
        const QRect area(0, 0, 1366, 768);
        const QMargins margins(1, 20, 1, 5);
        // The active window stands in the bottom-right corner: the new one steps back.
        const QRect active(1366 - 902, 0, 902, 768);
        // Another 32 to the right would end at 464 + 32 + 902 = 1398, past the edge at 1366.
        const WindowPlacement::Placed placed = WindowPlacement::firstPlacement(QSize(900, 1120), margins, area, active);
        const QRect frame = placed.geometry.marginsAdded(margins);
        QVERIFY(area.contains(frame));
        // So it goes 32 to the left, to 432, and remains visibly apart from the active window. The
        // frame fills the height, which leaves only 0 for the top.
        QCOMPARE(frame.topLeft(), QPoint(active.left() - 32, 0));
    }

    void relativeTime_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        // Below a full minute no number is shown.
        QTest::newRow("59 s") << qint64(59) << "gerade eben";
        QTest::newRow("60 s") << qint64(60) << "vor 1 Min";
        // Minutes and hours are cut, not rounded: 3599 s are 59.98 minutes and give 59, 7199 s are
        // just short of two hours and give 1.
        QTest::newRow("3599 s") << qint64(3599) << "vor 59 Min";
        QTest::newRow("3600 s") << qint64(3600) << "vor 1 Std";
        QTest::newRow("7199 s") << qint64(7199) << "vor 1 Std";
        QTest::newRow("7200 s") << qint64(7200) << "vor 2 Std";
        // A time ahead of now, as after the clock was set back, must not give a negative number.
        QTest::newRow("in the future") << qint64(-300) << "gerade eben";
        // Hours are the largest unit, two days stay 48 hours.
        QTest::newRow("48 hours") << qint64(48 * 3600) << "vor 48 Std";
    }
    void relativeTime() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // The rule gets the present time as an argument, so the limits can be hit to the second.
        const QDateTime now(QDate(2026, 3, 1), QTime(14, 8, 30));
        QCOMPARE(StatusLineText::relativeTime(now.addSecs(-secondsAgo), now), expected);
    }

    void lastRunLine_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German") << "de_DE"
                                << "zuletzt: 14:05, vor 3 Min";
        // The locale decides how the time of day is written, while the words around it are the
        // same in both rows. The escape is the narrow no-break space before PM.
        QTest::newRow("English (US)") << "en_US"
                                      << "zuletzt: 2:05\u202fPM, vor 3 Min";
    }
    void lastRunLine() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QDateTime date(QDate(2026, 3, 1), QTime(14, 5, 10));
        // 200 s later is 3.33 minutes, shown as 3.
        QString line = StatusLineText::lastRunLine(date, date.addSecs(200), QLocale(locale));
        // Older locale data writes a plain blank before the day period.
        line.replace(u' ', u'\u202f');
        // Both sides get the same treatment, so every kind of blank compares equal and only the
        // other characters count.
        expected.replace(u' ', u'\u202f');
        QCOMPARE(line, expected);
    }

    void sizeLine_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("original");
        QTest::addColumn<qint64>("archive");
        QTest::addColumn<QString>("expected");
        // The saving is 1 - 610 / 2400 = 0.7458, rounded to 74.6%. Sizes count in powers of ten,
        // so 2'400'000'000 bytes are 2.4 GB.
        QTest::newRow("English") << "en_US" << qint64(2'400'000'000) << qint64(610'000'000)
                                 << "Original 2.4 GB → Archiv 610 MB → Ersparnis 74.6%";
        // The decimal comma of the locale applies to the sizes only.
        QTest::newRow("German keeps the saving's point")
            << "de_DE" << qint64(2'400'000'000) << qint64(610'000'000)
            << "Original 2,4 GB → Archiv 610 MB → Ersparnis 74.6%";
        // A size of zero would be divided by here; the rule has to answer 0.0% instead.
        QTest::newRow("nothing measured")
            << "en_US" << qint64(0) << qint64(0) << "Original 0 MB → Archiv 0 MB → Ersparnis 0.0%";
        // 1 - 9 / 8 is -0.125: a loss is shown with its sign and not cut off at zero.
        QTest::newRow("archive larger than the source") << "de_DE" << qint64(8'000'000) << qint64(9'000'000)
                                                        << "Original 8 MB → Archiv 9 MB → Ersparnis -12.5%";
        // The saving comes from the bytes, 1 - 160 / 450 = 64.4%. From the rounded sizes on show,
        // 0.5 and 0.2, it would be 60%.
        QTest::newRow("below a megabyte stays megabytes")
            << "en_US" << qint64(450'000) << qint64(160'000)
            << "Original 0.5 MB → Archiv 0.2 MB → Ersparnis 64.4%";
    }
    void sizeLine() {
        QFETCH(QString, locale);
        QFETCH(qint64, original);
        QFETCH(qint64, archive);
        QFETCH(QString, expected);
        ArchiveReport report;
        report.originalSize = original;
        report.archiveSize = archive;
        QCOMPARE(StatusLineText::sizeLine(report, QLocale(locale)), expected);
    }

    void languageRule_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("german");
        QTest::newRow("German") << "de-DE" << true;
        QTest::newRow("German for Switzerland") << "de-CH" << true;
        QTest::newRow("bare de") << "de" << true;
        // The language in front decides, not the region behind it.
        QTest::newRow("English for Germany") << "en-DE" << false;
        QTest::newRow("no preferred language") << "" << false;
        QTest::newRow("upper case is not the rule") << "DE" << false;
    }
    void languageRule() {
        QFETCH(QString, first);
        QFETCH(bool, german);
        Language::setOverride(first);
        QCOMPARE(Language::prefersGerman(), german);
        // The German text goes first, the English one second; swapped arguments would compile just
        // as well.
        QCOMPARE(Language::choose(QStringLiteral("Schließen"), QStringLiteral("Close")),
                 german ? QStringLiteral("Schließen") : QStringLiteral("Close"));
        Language::setOverride(std::nullopt);
    }
    void trimValueText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default handles") << 10.0 << "10s";
        // The fraction is cut off, so 12.9 gives 12 and not 13.
        QTest::newRow("fraction dropped") << 12.9 << "12s";
        QTest::newRow("out of the slider's range") << 400.0 << "400s";
        // Cutting toward zero also loses the sign: the text is 0s, not -0s.
        QTest::newRow("negative toward zero") << -0.5 << "0s";
        // Doubles of this size lie 1024 apart, so this is 2^63 - 1024, the last one below the
        // limit that fits a 64-bit integer.
        QTest::newRow("largest below 2^63") << 9223372036854774784.0 << "9223372036854774784s";
        // Converting a double that does not fit the integer type is undefined in C++, so the range
        // must be checked before the conversion. The dash stands for a value that cannot be shown.
        QTest::newRow("2^63") << 9223372036854775808.0 << "–";
        // The range is not symmetric: -2^63 itself still fits, the next double, 2048 lower, does
        // not.
        QTest::newRow("-2^63 still fits") << -9223372036854775808.0 << "-9223372036854775808s";
        QTest::newRow("below -2^63") << -9223372036854777856.0 << "–";
        QTest::newRow("huge") << 1e300 << "–";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "–";
        // NaN compares false with both limits, so a check that only looks for values outside the
        // range would let it through.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "–";
    }
    void trimValueText() {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(TrimValueText::formatSeconds(seconds), expected);
    }

    void droppedFiles_data() {
        QTest::addColumn<QList<QUrl>>("items");
        QTest::addColumn<QString>("file"); // empty: nothing taken
        QTest::addColumn<bool>("document");
        QTest::addColumn<bool>("effect");
        // fromUtf8 keeps the paths independent of the system's encoding.
        const auto file = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
        QTest::newRow("export") << QList<QUrl>{file("/m/Reise.fcpxml")} << "/m/Reise.fcpxml" << true << false;
        QTest::newRow("bundle") << QList<QUrl>{file("/m/Reise.fcpxmld")} << "/m/Reise.fcpxmld" << true
                                << false;
        // A folder may arrive with a slash at its end. It is still recognised as a bundle, and the
        // path is handed on unchanged.
        QTest::newRow("bundle with a slash")
            << QList<QUrl>{QUrl("file:///m/Reise.fcpxmld/")} << "/m/Reise.fcpxmld/" << true << false;
        QTest::newRow("capitals") << QList<QUrl>{file("/m/R.FCPXML")} << "/m/R.FCPXML" << true << false;
        QTest::newRow("Motion effect in capitals")
            << QList<QUrl>{file("/fx/Warm.MOEF")} << "/fx/Warm.MOEF" << false << true;
        QTest::newRow("preset with a capital P")
            << QList<QUrl>{file("/fx/Look.effectsPreset")} << "/fx/Look.effectsPreset" << false << true;
        // Taking a file and judging it are two steps: the path comes back even though it is
        // neither document nor effect.
        QTest::newRow("text file") << QList<QUrl>{file("/m/notes.txt")} << "/m/notes.txt" << false << false;
        QTest::newRow("no extension") << QList<QUrl>{file("/m/fcpxml")} << "/m/fcpxml" << false << false;
        // In a name that only begins with a dot, the rest is the name and not an extension.
        QTest::newRow("hidden file named like the type")
            << QList<QUrl>{file("/m/.fcpxml")} << "/m/.fcpxml" << false << false;
        // The list is not searched for something fitting: the second item is a document, yet the
        // first one is taken.
        QTest::newRow("first item counts")
            << QList<QUrl>{file("/m/a.txt"), file("/m/b.fcpxml")} << "/m/a.txt" << false << false;
        QTest::newRow("web address") << QList<QUrl>{QUrl("https://example.org/a.fcpxml")} << "" << false
                                     << false;
        // The same goes for an address that is not local: it ends the matter and the file behind
        // it is not tried.
        QTest::newRow("web address first")
            << QList<QUrl>{QUrl("https://example.org/a.fcpxml"), file("/m/b.fcpxml")} << "" << false << false;
        QTest::newRow("nothing") << QList<QUrl>{} << "" << false << false;
    }
    void droppedFiles() {
        QFETCH(QList<QUrl>, items);
        QFETCH(QString, file);
        QFETCH(bool, document);
        QFETCH(bool, effect);
        const std::optional<QString> taken = FileRules::firstLocalFile(items);
        QCOMPARE(taken.value_or(QString()), file);
        // Without a taken file there is no path to judge, so the last two columns count only when
        // one was taken.
        if (taken) {
            QCOMPARE(FileRules::isDocument(*taken), document);
            QCOMPARE(FileRules::isEffect(*taken), effect);
        }
    }

    void chosenFile_data() {
        QTest::addColumn<QString>("chosen"); // relative to a folder holding Trip.fcpxmld/Info.fcpxml
        QTest::addColumn<QString>("expected");
        // A chooser that can enter the bundle's folder hands over the file inside, while the
        // program works with the bundle. The path is therefore taken one level up.
        QTest::newRow("Info.fcpxml of a bundle") << "Trip.fcpxmld/Info.fcpxml"
                                                 << "Trip.fcpxmld";
        QTest::newRow("export") << "Reise.fcpxml"
                                << "Reise.fcpxml";
        // The file name is not enough, the folder around it must be a bundle too.
        QTest::newRow("Info.fcpxml in a plain folder") << "plain/Info.fcpxml"
                                                       << "plain/Info.fcpxml";
        // Nor is the bundle enough: another file in it is left as chosen.
        QTest::newRow("another file in a bundle") << "Trip.fcpxmld/Other.fcpxml"
                                                  << "Trip.fcpxmld/Other.fcpxml";
        QTest::newRow("bundle name is a file") << "File.fcpxmld/Info.fcpxml"
                                               << "File.fcpxmld/Info.fcpxml";
    }
    void chosenFile() {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QDir dir(root.path());
        // Only folders are made, not the chosen files, so the answer must come from the path and
        // the folder around the file.
        QVERIFY(dir.mkpath("Trip.fcpxmld") && dir.mkpath("plain"));
        QCOMPARE(FileRules::documentForChosenFile(dir.filePath(chosen)), dir.filePath(expected));
    }
};

COLLATIX_TEST(ViewRulesTest)
#include "tst_ViewRules.moc"
