/*
 * Checks how times in an FCPXML document move when an asset is cut down to a few segments of its
 * source. One group of tests covers functions that only return values: the mapping of a single
 * time, and the decisions for clips and for assets. The other group runs TimeRewriter on a whole
 * document and compares the changed XML, the log lines and the progress reports. Short texts such
 * as "10-20,40-55" are turned into exact fractions, and results are compared as fraction texts, so
 * even a tiny rounding would show. The expected log lines are German, which is why a language
 * override surrounds each test.
 */
#include "ArchiveXml.h"
#include "RecordingLog.h"
#include "TaskWait.h"
#include "TestRegistry.h"
#include "archive/ClipTrimmingExportTask.h"
#include "archive/TimeRewriter.h"
#include "platform/Error.h"
#include "platform/Language.h"

#include <QTest>

using namespace collatix;
using collatix::test::waitForTask;
using collatix::test::ArchiveXml;
using collatix::test::RecordingLog;
using Task = ClipTrimmingExportTask;

namespace {

// Accepts a time with or without its trailing s, so "1/25" and "1/25s" give the same value. A text
// that cannot be parsed ends the whole test program through qFatal, since the mistake then lies in
// the test data and not in the code under test.
Rational time(const QString& text) {
    const auto value = Rational::parse(text.endsWith(u's') ? text : text + u's');
    if (!value)
        qFatal("bad time in test: %s", qPrintable(text));
    return *value;
}

// "10-20,40-55" in seconds.
Task::Segments segments(const QString& text) {
    // The minus sign separates start and end, so a segment cannot have a negative time here. Each
    // part needs both ends, because ends[1] is read without a check. An empty text gives an empty
    // list, which the "no segments" row relies on.
    Task::Segments out;
    for (const QString& pair : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = pair.split(u'-');
        out.emplace_back(time(ends[0]), time(ends[1]));
    }
    return out;
}

// Splits at commas only, so unlike in segments() a negative value such as "-1/25,0" works. An
// empty text gives an empty list, meaning that no drift is known for any segment.
std::vector<Rational> times(const QString& text) {
    std::vector<Rational> out;
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts))
        out.push_back(time(item));
    return out;
}

// Gives a missing value a text of its own, so that "no result" can stand in the same column as a
// time and cannot be mistaken for 0s.
QString describe(const std::optional<Rational>& value) {
    return value ? value->fcpxmlString() : QStringLiteral("none");
}

// Builds a document around the given spine with two assets. Asset a1 uses format r1 and has three
// media-reps, the last of them without a duration; z has neither a format nor a duration on its
// media-rep. An empty frameDuration leaves the attribute out entirely, which is a different case
// from "0s".
QString documentAround(const QString& spine, const QString& frameDuration = QStringLiteral("1/10s")) {
    const QString format =
        frameDuration.isEmpty()
            ? QStringLiteral("<format id=\"r1\"/>")
            : QStringLiteral("<format id=\"r1\" frameDuration=\"%1\"/>").arg(frameDuration);
    // Both values go into one arg call, which replaces %1 and %2 in a single pass. With two
    // chained calls, a percent sequence inside the format text could be taken for a placeholder.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">"
               "<resources>%1"
               "<asset id=\"a1\" format=\"r1\" start=\"0s\" duration=\"300s\" hasVideo=\"1\">"
               "<media-rep kind=\"original-media\" src=\"file:///m/a1.mov\" duration=\"300s\"/>"
               "<media-rep kind=\"proxy-media\" src=\"file:///m/a1p.mov\" duration=\"300s\"/>"
               "<media-rep kind=\"proxy-media\" src=\"file:///m/a1q.mov\"/></asset>"
               "<asset id=\"z\" duration=\"50s\"><media-rep kind=\"original-media\" "
               "src=\"file:///m/z.mov\"/></asset>"
               "</resources><library><event name=\"E\"><project name=\"P\"><sequence><spine>%2</spine>"
               "</sequence></project></event></library></fcpxml>")
        .arg(format, spine);
}

// Ties a parsed document to a context whose log and progress end up in a recorder the tests can
// read. The log is declared before the context, so it is built first and destroyed last, after the
// context that reports to it.
struct Fixture {
    RecordingLog log;
    ArchiveExportContext context;
    // An empty text stands for a document with no root element at all; it bypasses the parser, and
    // root() then gives a null node.
    explicit Fixture(const QString& xml) {
        context.xmlDocument =
            xml.isEmpty() ? std::make_shared<pugi::xml_document>() : FCPXMLIO::parse(xml.toUtf8());
        context.logger = log.logger();
        context.progressUpdater = log.progressUpdater();
    }
    pugi::xml_node root() const { return context.xmlDocument->document_element(); }
};

} // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without that
// ending runs once for each row. The names given to QFETCH must match the column names and types
// exactly, or the test aborts at run time.
class TimeRewriteTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each row, even when a check in the row failed. A
    // test may therefore switch to another language itself without affecting the tests that
    // follow.
    void init() { Language::setOverride(QStringLiteral("de-DE")); }
    void cleanup() { Language::setOverride(std::nullopt); }

    void mapsThroughSegments_data() {
        QTest::addColumn<QString>("segments");
        QTest::addColumn<QString>("drifts");
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("expected");
        // The first segment is 10s long, so with a drift of 1/25s the second one begins at 10 +
        // 1/25 = 251/25s in the cut media.
        const QString two = QStringLiteral("10-20,40-55");
        QTest::newRow("inside the first") << two << "1/25,0"
                                          << "15s"
                                          << "5s";
        QTest::newRow("first start") << two << "1/25,0"
                                     << "10s"
                                     << "0s";
        // The end of a segment still belongs to it: 20s gives 20 - 10 = 10s. A clip that starts
        // exactly at the cut would otherwise lose its place.
        QTest::newRow("end is inclusive") << two << "1/25,0"
                                          << "20s"
                                          << "10s";
        // Only the drifts of earlier segments count towards a time. 40s is the start of the second
        // segment and lands at 10 + 1/25 = 251/25s, while 15s in the first segment stays at 5s
        // although that segment has a drift itself.
        QTest::newRow("second carries the first drift") << two << "1/25,0"
                                                        << "40s"
                                                        << "251/25s";
        QTest::newRow("inside the second") << two << "1/25,0"
                                           << "50s"
                                           << "501/25s";
        QTest::newRow("between segments") << two << "1/25,0"
                                          << "30s"
                                          << "none";
        QTest::newRow("after the last") << two << "1/25,0"
                                        << "60s"
                                        << "none";
        // The drift list may be shorter than the segment list. Here it is empty, so 50s gives 10 +
        // 0 + 10 = 20s.
        QTest::newRow("missing drift counts as 0") << two << ""
                                                   << "50s"
                                                   << "20s";
        QTest::newRow("no segments") << ""
                                     << ""
                                     << "0s"
                                     << "none";
        QTest::newRow("a time between frames stays exact") << "10-20"
                                                           << ""
                                                           << "121/10s"
                                                           << "21/10s";
        // 30001/1000s lies 1/1000s into the second segment, so the result is 10 + 1/60 + 1/1000 =
        // 30053/3000s. The fraction has to come out whole, with no rounding to a frame or to a
        // decimal.
        QTest::newRow("a later segment keeps an off-grid time exact") << "10-20,30-40"
                                                                      << "1/60,0"
                                                                      << "30001/1000s"
                                                                      << "30053/3000s";
    }
    void mapsThroughSegments() {
        QFETCH(QString, segments);
        QFETCH(QString, drifts);
        QFETCH(QString, t);
        QFETCH(QString, expected);
        // The fetched variable segments hides the helper function of the same name in this scope,
        // so the helper is reached through the global scope with a leading ::.
        QCOMPARE(
            describe(TimeRewriting::mapTimeThroughSegments(time(t), ::segments(segments), times(drifts))),
            expected);
    }

    // Segments (100s, 130s) and (200s, 260s) with drifts 1s and 0s, D = 91s, no grid.
    void rewritesClips_data() {
        QTest::addColumn<QString>("spine");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("lines");

        // Everything measured in the clip's own source time moves by -100s: start, audioStart,
        // markers, keywords, ratings and the keyframes of adjustments and filters, such as 239/2s
        // to 39/2s. Durations and posterOffset are lengths, not positions, and stay. Only
        // audioStart and start produce a log line, in that order.
        QTest::newRow("clip times that move with it")
            << "<asset-clip ref=\"a1\" name=\"A\" start=\"110s\" duration=\"10s\" audioStart=\"108s\" "
               "audioDuration=\"12s\">"
               "<adjust-transform><param name=\"position\"><keyframeAnimation><keyframe time=\"110s\" "
               "value=\"0 0\"/>"
               "<keyframe time=\"239/2s\" value=\"10 0\"/></keyframeAnimation></param></adjust-transform>"
               "<marker start=\"112s\" duration=\"1/10s\" value=\"m\"/>"
               "<chapter-marker start=\"115s\" duration=\"1/10s\" value=\"c\" posterOffset=\"11/30s\"/>"
               "<keyword start=\"110s\" duration=\"5s\" value=\"k\"/>"
               "<rating start=\"111s\" duration=\"2s\" value=\"favorite\"/>"
               "<analysis-marker start=\"113s\" duration=\"1s\"><shot-type value=\"wide\"/></analysis-marker>"
               "<filter-audio ref=\"e1\"><param name=\"gain\"><keyframeAnimation><keyframe time=\"221/2s\" "
               "value=\"0\"/></keyframeAnimation></param></filter-audio></asset-clip>"
            << "<asset-clip ref=\"a1\" name=\"A\" start=\"10s\" duration=\"10s\" audioStart=\"8s\" "
               "audioDuration=\"12s\">"
               "<adjust-transform><param name=\"position\"><keyframeAnimation><keyframe time=\"10s\" "
               "value=\"0 0\"/>"
               "<keyframe time=\"39/2s\" value=\"10 0\"/></keyframeAnimation></param></adjust-transform>"
               "<marker start=\"12s\" duration=\"1/10s\" value=\"m\"/>"
               "<chapter-marker start=\"15s\" duration=\"1/10s\" value=\"c\" posterOffset=\"11/30s\"/>"
               "<keyword start=\"10s\" duration=\"5s\" value=\"k\"/>"
               "<rating start=\"11s\" duration=\"2s\" value=\"favorite\"/>"
               "<analysis-marker start=\"13s\" duration=\"1s\"><shot-type value=\"wide\"/></analysis-marker>"
               "<filter-audio ref=\"e1\"><param name=\"gain\"><keyframeAnimation><keyframe time=\"21/2s\" "
               "value=\"0\"/></keyframeAnimation></param></filter-audio></asset-clip>"
            << QStringList{"  → a1 asset-clip: audioStart 108s → 8s", "  → a1 asset-clip: start 110s → 10s"};

        // The start goes from 210s to 30 + 1 + 10 = 41s, a shift of -169s. Connected clips are
        // placed in the parent's time, so their offsets take the same shift, 212s to 43s, and
        // 3600s to 3431s although that lies in no segment. The start and keyframe of the a2 clip
        // belong to another asset and stay. An offset that is not a time, or one without a lane,
        // is left alone without a line.
        QTest::newRow("connected clips move by the start's difference")
            << "<asset-clip ref=\"a1\" name=\"B\" start=\"210s\" duration=\"5s\">"
               "<title lane=\"1\" offset=\"212s\" name=\"T\" ref=\"t1\"/>"
               "<asset-clip lane=\"-1\" offset=\"3600s\" ref=\"a2\" name=\"C\" start=\"7s\"><adjust-volume>"
               "<param name=\"amount\"><keyframeAnimation><keyframe time=\"8s\" "
               "value=\"-6dB\"/></keyframeAnimation>"
               "</param></adjust-volume></asset-clip>"
               "<video lane=\"2\" offset=\"x\" name=\"V\"/><video offset=\"5s\" name=\"W\"/></asset-clip>"
            << "<asset-clip ref=\"a1\" name=\"B\" start=\"41s\" duration=\"5s\">"
               "<title lane=\"1\" offset=\"43s\" name=\"T\" ref=\"t1\"/>"
               "<asset-clip lane=\"-1\" offset=\"3431s\" ref=\"a2\" name=\"C\" start=\"7s\"><adjust-volume>"
               "<param name=\"amount\"><keyframeAnimation><keyframe time=\"8s\" "
               "value=\"-6dB\"/></keyframeAnimation>"
               "</param></adjust-volume></asset-clip>"
               "<video lane=\"2\" offset=\"x\" name=\"V\"/><video offset=\"5s\" name=\"W\"/></asset-clip>"
            << QStringList{"       ↳ Lane-Kind <title lane=1 name='T'>: offset 212s → 43s",
                           "       ↳ Lane-Kind <asset-clip lane=-1 name='C'>: offset 3600s → 3431s",
                           "  → a1 asset-clip: start 210s → 41s"};

        // 150s falls into the gap between 130s and 200s. The clip then keeps all its times, even
        // the audioStart and marker at 110s that could be mapped, since moving only some of them
        // would pull the clip apart. The connected clip inside is still judged by itself, and its
        // start goes from 120s to 20s.
        const QString outside = QStringLiteral(
            "<asset-clip ref=\"a1\" start=\"150s\" audioStart=\"110s\"><chapter-marker start=\"110s\"/>"
            "<title lane=\"1\" offset=\"150s\" name=\"T\"/>"
            "<timeMap><timept time=\"0s\" value=\"0s\"/><timept time=\"10s\" value=\"20s\"/></timeMap>"
            "<asset-clip lane=\"2\" offset=\"0s\" ref=\"a1\" start=\"%1\"/></asset-clip>");
        QTest::newRow("a start outside every segment keeps the clip whole")
            << outside.arg("120s") << outside.arg("20s")
            << QStringList{
                   "  ✗ a1 asset-clip @ 150s: liegt außerhalb aller Segmente — FCP wird diesen Clip nicht "
                   "auflösen können!",
                   "  → a1 asset-clip: start 120s → 20s"};

        // The map plays 120s of source in 60s, so clip times count at half the source rate: 55s
        // means source 110s, which maps to 10s and is written as 10 / 2 = 5s. The marker at 56s
        // becomes 6s in the same way. The timept elements are replaced by two new ones that cover
        // the full new length, 91s of source in 91/2s, and follow the children that were kept.
        QTest::newRow("speed map of factor 2")
            << "<asset-clip ref=\"a1\" start=\"55s\" duration=\"5s\"><timeMap><timept time=\"0s\" "
               "value=\"0s\" "
               "interp=\"linear\"/><timept time=\"60s\" value=\"120s\" interp=\"linear\"/><other/></timeMap>"
               "<marker start=\"56s\" value=\"m\"/></asset-clip>"
            << "<asset-clip ref=\"a1\" start=\"5s\" duration=\"5s\"><timeMap><other/><timept time=\"0s\" "
               "value=\"0s\" "
               "interp=\"smooth2\"/><timept time=\"91/2s\" value=\"91s\" interp=\"smooth2\"/></timeMap>"
               "<marker start=\"6s\" value=\"m\"/></asset-clip>"
            << QStringList{"  → a1 asset-clip: TimeMap neu geschrieben (Source 0..91s, Timeline 0..91/2s)",
                           "  → a1 asset-clip: start 55s → 5s"};

        // Three points give no single speed, so no factor is applied: 120s maps straight to 20s,
        // and the timeMap keeps its points unchanged.
        const QString ramp = QStringLiteral(
            "<asset-clip ref=\"a1\" start=\"%1\"><timeMap><timept time=\"0s\" value=\"0s\"/>"
            "<timept time=\"5s\" value=\"10s\"/><timept time=\"10s\" value=\"12s\"/></timeMap></asset-clip>");
        QTest::newRow("three-point time map is mapped directly and kept")
            << ramp.arg("120s") << ramp.arg("20s") << QStringList{"  → a1 asset-clip: start 120s → 20s"};

        // A single time outside the segments does not hold back the rest of the clip: the start
        // still moves, and each such time is reported. A marker without a start counts as 0s for
        // the warning, but no attribute is added to it. The unreadable audioStart "abc" stays
        // without a line. The second clip starts at 130s, the inclusive end of the first segment,
        // and gets 30s.
        QTest::newRow("times outside the segments stay with a warning")
            << "<asset-clip ref=\"a1\" start=\"120s\" audioStart=\"150s\"><chapter-marker value=\"x\"/>"
               "<marker start=\"300s\" value=\"m\"/></asset-clip><asset-clip ref=\"a1\" start=\"130s\" "
               "audioStart=\"abc\"/>"
            << "<asset-clip ref=\"a1\" start=\"20s\" audioStart=\"150s\"><chapter-marker value=\"x\"/>"
               "<marker start=\"300s\" value=\"m\"/></asset-clip><asset-clip ref=\"a1\" start=\"30s\" "
               "audioStart=\"abc\"/>"
            << QStringList{"  ⚠ a1 audioStart @ 150s liegt außerhalb aller Segmente — unverändert gelassen",
                           "  ⚠ chapter-marker @ 0s liegt außerhalb aller Segmente — unverändert gelassen",
                           "  ⚠ marker @ 300s liegt außerhalb aller Segmente — unverändert gelassen",
                           "  → a1 asset-clip: start 120s → 20s", "  → a1 asset-clip: start 130s → 30s"};

        // The asset-clip directly under the event keeps its 110s, yet the one connected to it is
        // rewritten. Elements of type clip, ref-clip and video stay even though they refer to a1,
        // as does the clip of a2. The last clip has no start; it counts as 0s, which is outside
        // both segments.
        const QString others = QStringLiteral(
            "<event><asset-clip ref=\"a1\" start=\"110s\"><asset-clip lane=\"1\" offset=\"1s\" ref=\"a1\" "
            "start=\"%1\"/></asset-clip></event><clip ref=\"a1\" start=\"110s\"/><ref-clip ref=\"a1\" "
            "start=\"110s\"/><video ref=\"a1\" start=\"110s\"/><asset-clip ref=\"a2\" start=\"110s\"/>"
            "<asset-clip ref=\"a1\"/>");
        QTest::newRow("only timeline asset-clips of the asset change")
            << others.arg("120s") << others.arg("20s")
            << QStringList{
                   "  → a1 asset-clip: start 120s → 20s",
                   "  ✗ a1 asset-clip @ 0s: liegt außerhalb aller Segmente — FCP wird diesen Clip nicht "
                   "auflösen können!"};
    }
    void rewritesClips() {
        QFETCH(QString, spine);
        QFETCH(QString, expected);
        QFETCH(QStringList, lines);
        Fixture fixture(documentAround(spine));
        // The length of 91s is the sum of both segments and the first drift, 30 + 1 + 60. The
        // speed map row depends on it, as the new map runs to exactly this source time.
        TimeRewriter(fixture.context)
            .rewriteClipTimes(fixture.root(), QStringLiteral("a1"), segments("100-130,200-260"), times("1,0"),
                              time("91s"));
        // Both sides go through the same canonical form before they are compared.
        QCOMPARE(ArchiveXml::canonical(ArchiveXml::select(fixture.root(), "//spine")),
                 ArchiveXml::canonical("<spine>" + expected + "</spine>"));
        // The comparison covers the order as well as the text: a clip's lane, audio and speed map
        // lines come before its start line.
        QCOMPARE(fixture.log.messages(), lines);
    }

    // The same clips as values: where each time goes, or that it stays.
    void decidesClips_data() {
        QTest::addColumn<QString>("spine");
        QTest::addColumn<QString>("decisions");
        QTest::newRow("connected clips")
            << "<asset-clip ref=\"a1\" start=\"210s\"><title lane=\"1\" offset=\"212s\"/>"
               "<video lane=\"2\" offset=\"x\"/><video offset=\"5s\"/></asset-clip>"
            << "210s → 41s, lane 212s → 43s";
        // A clip that stays has no further decisions; neither its audioStart nor its marker or
        // connected title appears.
        QTest::newRow("start outside every segment")
            << "<asset-clip ref=\"a1\" start=\"150s\" audioStart=\"110s\"><marker start=\"110s\"/>"
               "<title lane=\"1\" offset=\"150s\"/></asset-clip>"
            << "150s stays";
        QTest::newRow("times outside stay")
            << "<asset-clip ref=\"a1\" start=\"120s\" audioStart=\"150s\"><chapter-marker value=\"x\"/>"
               "<marker start=\"300s\"/><keyword start=\"121s\"/></asset-clip>"
               "<asset-clip ref=\"a1\" start=\"130s\" audioStart=\"abc\"/>"
            << "120s → 20s, audio 150s stays, chapter-marker 0s stays, marker 300s stays, "
               "keyword 121s → 21s; 130s → 30s";
        // The factor is 120 / 60 = 2. It is printed through fcpxmlString like a time, hence the s
        // behind it. Both times are mapped at that rate: audio 56s means source 112s, which maps
        // to 12s and gives 6s.
        QTest::newRow("linear speed")
            << "<asset-clip ref=\"a1\" start=\"55s\" audioStart=\"56s\"><timeMap><timept time=\"0s\" "
               "value=\"0s\"/><timept time=\"60s\" value=\"120s\"/></timeMap></asset-clip>"
            << "55s → 5s, audio 56s → 6s, speed 2s";
        QTest::newRow("other clips and assets") << "<clip ref=\"a1\" start=\"110s\"/><asset-clip ref=\"a2\" "
                                                   "start=\"110s\"/>"
                                                << "";
    }
    void decidesClips() {
        QFETCH(QString, spine);
        QFETCH(QString, decisions);
        Fixture fixture(documentAround(spine));
        // Taken before the decisions are made, to show below that deciding leaves the document as
        // it was; writing is a separate step.
        const QByteArray before = FCPXMLIO::serialize(*fixture.context.xmlDocument);
        // An empty target means that the time keeps its old value, so it is shown as "stays" and
        // not as a move to 0s.
        const auto move = [](const ClipRetime::Move& m) {
            return m.from.fcpxmlString() + (m.to ? " → " + m.to->fcpxmlString() : QStringLiteral(" stays"));
        };
        // Makes one entry for each clip decision, with its parts in a fixed order: start, lanes,
        // audio, markers, speed. Clips of other assets or other element types yield no decision,
        // so their row expects an empty text.
        QStringList out;
        for (const ClipRetime& retime : TimeRewriting::decideClips(
                 fixture.root(), "a1", segments("100-130,200-260"), times("1,0"), time("91s"))) {
            QStringList parts{retime.oldStart.fcpxmlString() + (retime.newStart
                                                                    ? " → " + retime.newStart->fcpxmlString()
                                                                    : QStringLiteral(" stays"))};
            for (const auto& lane : retime.laneOffsets)
                parts << "lane " + move(lane);
            if (retime.audioStart)
                parts << "audio " + move(*retime.audioStart);
            for (const auto& marker : retime.markers)
                parts << QString::fromUtf8(marker.element.name()) + ' ' + move(marker);
            if (retime.speedFactor)
                parts << "speed " + retime.speedFactor->fcpxmlString();
            out << parts.join(", ");
        }
        QCOMPARE(out.join("; "), decisions);
        QCOMPARE(FCPXMLIO::serialize(*fixture.context.xmlDocument), before);
        QVERIFY(fixture.log.lines.empty());
    }

    // What one cut asset's length, drifts and grid come to, and the lines they make.
    void decidesAssets_data() {
        QTest::addColumn<QString>("segments");
        QTest::addColumn<QString>("measured"); // "-": the probe failed
        QTest::addColumn<QString>("drifts");   // "-": no entry in the drift map
        QTest::addColumn<QString>("frameDuration");
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QStringList>("lines");
        // With a single segment the drift follows from the measured length: 251/25 - 10 = 1/25s.
        QTest::newRow("one segment, longer")
            << "10-20"
            << "251/25s"
            << "-"
            << "1/25s"
            << "251/25s drifts 1/25s grid 1/25s"
            << QStringList{"ℹ️  → a1: ffprobe Dauer = 251/25s",
                           "ℹ️  → a1: Keyframe-Snap-Drift = 1/25s (0.04s) — "
                           "start-Werte werden korrigiert",
                           "ℹ️  → a1: Source-Frame-Grid 1/25s (0.04s/Frame) — "
                           "start-Snap aktiv"};
        // Without a measurement the planned length of 20 - 10 = 10s takes over, so there is no
        // difference and the drift is 0s. The failure is logged as an error, not as information,
        // and carries the probe's message.
        QTest::newRow("failed probe")
            << "10-20"
            << "-"
            << "-"
            << ""
            << "10s failed drifts 0s grid none"
            << QStringList{"❌  → a1: ffprobe fehlgeschlagen (boom), nutze nominale "
                           "Dauer 10s",
                           "ℹ️  → a1: Source-Frame-Grid nicht ermittelbar — "
                           "start-Snap deaktiviert"};
        // With several segments the drifts come from the map, because one measured total cannot
        // tell how the difference is spread over the cuts. The total in the log line is their sum,
        // 1/25 + 0.
        QTest::newRow("segments with drifts")
            << "0-10,30-40"
            << "501/25s"
            << "1/25,0"
            << "1/25s"
            << "501/25s drifts 1/25s,0s grid 1/25s"
            << QStringList{"ℹ️  → a1: ffprobe Dauer = 501/25s",
                           "ℹ️  → a1: Multi-Segment-Drifts (Seg1=1/25s, "
                           "Seg2=0s), Gesamt=1/25s — start-Werte werden "
                           "segmentweise korrigiert",
                           "ℹ️  → a1: Source-Frame-Grid 1/25s (0.04s/Frame) — "
                           "start-Snap aktiv"};
        // A missing entry gives one zero for each segment, and zero drifts produce no line. A
        // frame duration of 0s counts as no grid, just like a missing one.
        QTest::newRow("segments without an entry")
            << "0-10,30-40"
            << "20s"
            << "-"
            << "0s"
            << "20s drifts 0s,0s grid none"
            << QStringList{"ℹ️  → a1: ffprobe Dauer = 20s",
                           "ℹ️  → a1: Source-Frame-Grid nicht ermittelbar "
                           "— start-Snap deaktiviert"};
    }
    void decidesAssets() {
        QFETCH(QString, segments);
        QFETCH(QString, measured);
        QFETCH(QString, drifts);
        QFETCH(QString, frameDuration);
        QFETCH(QString, decision);
        QFETCH(QStringList, lines);
        Fixture fixture(documentAround("", frameDuration));
        // The planned and the cut segments are the same here, so all differences in length come
        // from the probe result and the drift map.
        const Task::TrimPlan plan{"a1", "/m/a1.mov",          "file:///m/a1.mov",  time("300s"),
                                  true, ::segments(segments), ::segments(segments)};
        TimeRewriter::SegmentDrifts driftMap;
        // The marker "-" has to be tested before parsing, since times() would end the program on
        // it. It leaves the entry out of the map, which is a different case from an entry with
        // zeros.
        if (drifts != "-")
            driftMap["a1"] = times(drifts);
        // The error text is passed in every row but only appears in the lines when there is no
        // measured length.
        const AssetRetime retime =
            TimeRewriting::decideAsset(plan, measured == "-" ? std::nullopt : std::optional(time(measured)),
                                       "boom", driftMap, fixture.root().child("resources"));
        QStringList driftTexts;
        for (const Rational& drift : retime.drifts)
            driftTexts << drift.fcpxmlString();
        QCOMPARE(retime.newDuration.fcpxmlString() + (retime.probeFailure ? " failed" : "") + " drifts " +
                     driftTexts.join(',') + " grid " + describe(retime.frameGrid),
                 decision);
        QStringList written;
        // The line type is put in front of the message, so the rows also check whether a line is
        // an error or information.
        for (const LogLine& line : TimeRewriting::logLines(retime))
            written << rawValue(line.type) + line.message;
        QCOMPARE(written, lines);
    }

    // One cut asset a1 with a clip per start, and z, planned but not cut.
    void updatesAssets_data() {
        QTest::addColumn<QString>("frameDuration");
        QTest::addColumn<QString>("segments");
        QTest::addColumn<QString>("drifts");     // "-": no entry in the drift map
        QTest::addColumn<QString>("probed");     // "fail": the probe throws
        QTest::addColumn<QStringList>("starts"); // "-": no start attribute
        QTest::addColumn<QStringList>("expectedStarts");
        QTest::addColumn<QString>("expectedDuration");
        QTest::addColumn<QStringList>("lines"); // before the start lines

        // The clip at 20s sits on the inclusive end of the segment and maps to 10s, which is still
        // within the new length of 251/25s. The segment's own drift changes neither start.
        QTest::newRow("one segment cut one frame longer")
            << "1/25s"
            << "10-20"
            << "-"
            << "251/25s" << QStringList{"12s", "20s"} << QStringList{"2s", "10s"} << "251/25s"
            << QStringList{"  → a1: ffprobe Dauer = 251/25s",
                           "  → a1: Keyframe-Snap-Drift = 1/25s (0.04s) — start-Werte werden korrigiert",
                           "  → a1: Source-Frame-Grid 1/25s (0.04s/Frame) — start-Snap aktiv"};
        QTest::newRow("failed probe uses the planned length")
            << "1/25s"
            << "10-20"
            << "-"
            << "fail" << QStringList{"12s"} << QStringList{"2s"} << "10s"
            << QStringList{"  → a1: ffprobe fehlgeschlagen (boom), nutze nominale Dauer 10s",
                           "  → a1: Source-Frame-Grid 1/25s (0.04s/Frame) — start-Snap aktiv"};
        // Each start adds the drifts of the segments before it: 35s gives 10 + 1/50 + 5 = 751/50s,
        // and 65s gives 20 + 2/50 + 5 = 626/25s. The measured length is 3/50s above the planned
        // 30s, yet the reported total is 1/25s, the sum of the map's entries. The clip without a
        // start counts as 0s and has the attribute written.
        QTest::newRow("three segments with measured drifts")
            << "1/50s"
            << "0-10,30-40,60-70"
            << "1/50,1/50,0"
            << "1503/50s" << QStringList{"5s", "35s", "65s", "70s", "-"}
            << QStringList{"5s", "751/50s", "626/25s", "751/25s", "0s"} << "1503/50s"
            << QStringList{"  → a1: ffprobe Dauer = 1503/50s",
                           "  → a1: Multi-Segment-Drifts (Seg1=1/50s, Seg2=1/50s, Seg3=0s), Gesamt=1/25s — "
                           "start-Werte werden segmentweise korrigiert",
                           "  → a1: Source-Frame-Grid 1/50s (0.02s/Frame) — start-Snap aktiv"};
        // The missing entry means no correction: 35s gives 10 + 0 + 5 = 15s.
        QTest::newRow("several segments without drift entry map with zeros")
            << "1/50s"
            << "0-10,30-40,60-70"
            << "-"
            << "30s" << QStringList{"35s"} << QStringList{"15s"} << "30s"
            << QStringList{"  → a1: ffprobe Dauer = 30s",
                           "  → a1: Source-Frame-Grid 1/50s (0.02s/Frame) — start-Snap aktiv"};
        // A cut that came out too short moves later clips forward: 35s gives 10 - 1/25 + 5 =
        // 374/25s. The drift line is left out here, so its absence does not mean that no
        // correction took place.
        QTest::newRow("negative drift applies without a line")
            << "1/25s"
            << "0-10,30-40"
            << "-1/25,0"
            << "499/25s" << QStringList{"35s"} << QStringList{"374/25s"} << "499/25s"
            << QStringList{"  → a1: ffprobe Dauer = 499/25s",
                           "  → a1: Source-Frame-Grid 1/25s (0.04s/Frame) — start-Snap aktiv"};
        const QStringList noGrid{"  → a1: ffprobe Dauer = 10s",
                                 "  → a1: Source-Frame-Grid nicht ermittelbar — start-Snap deaktiviert"};
        QTest::newRow("no frame duration: exact times")
            << ""
            << "10-20"
            << "-"
            << "10s" << QStringList{"121/10s"} << QStringList{"21/10s"} << "10s" << noGrid;
        QTest::newRow("zero frame duration: exact times")
            << "0s"
            << "10-20"
            << "-"
            << "10s" << QStringList{"121/10s"} << QStringList{"21/10s"} << "10s" << noGrid;
        // 121/10s maps to 21/10s, which is no multiple of 1/4s, and the start is written with
        // exactly that value.
        QTest::newRow("a frame grid leaves starts exact")
            << "1/4s"
            << "10-20"
            << "-"
            << "10s" << QStringList{"121/10s"} << QStringList{"21/10s"} << "10s"
            << QStringList{"  → a1: ffprobe Dauer = 10s",
                           "  → a1: Source-Frame-Grid 1/4s (0.25s/Frame) — start-Snap aktiv"};
    }
    void updatesAssets() {
        QFETCH(QString, frameDuration);
        QFETCH(QString, segments);
        QFETCH(QString, drifts);
        QFETCH(QString, probed);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, expectedStarts);
        QFETCH(QString, expectedDuration);
        QFETCH(QStringList, lines);

        QString spine;
        for (const QString& start : starts)
            spine += start == "-" ? QStringLiteral("<asset-clip ref=\"a1\"/>")
                                  : QStringLiteral("<asset-clip ref=\"a1\" start=\"%1\"/>").arg(start);
        spine += QStringLiteral("<asset-clip ref=\"z\" start=\"20s\"/>");
        Fixture fixture(documentAround(spine, frameDuration));

        Task::PlanTable plans;
        plans["a1"] = Task::TrimPlan{"a1", "/m/a1.mov",          "file:///m/a1.mov",  time("300s"),
                                     true, ::segments(segments), ::segments(segments)};
        // The flag false marks this plan as not cut. Its segment 10-30 would move the clip of z
        // from 20s to 10s, so the unchanged 20s checked at the end shows that the plan was
        // skipped.
        plans["z"] = Task::TrimPlan{"z",   "/m/z.mov",          "file:///m/z.mov",  time("50s"),
                                    false, ::segments("10-30"), ::segments("10-30")};
        TimeRewriter::SegmentDrifts driftMap;
        if (drifts != "-")
            driftMap["a1"] = times(drifts);
        QStringList probedFiles;
        // Stands in for the measurement of a cut file: it notes each file it is asked about, then
        // throws or returns the row's length. The thrown text "boom" has to reappear in the log
        // line about the failed probe.
        const TimeRewriter::DurationProbe probe = [&](const QString& url) {
            probedFiles << url;
            if (probed == "fail")
                throw Error(QStringLiteral("boom"));
            return time(probed);
        };
        waitForTask(TimeRewriter(fixture.context)
                        .updateTimeAttributes(plans, {{"a1", "cut-a1.mov"}}, driftMap, probe));

        // The probe runs once, on the cut file and not on the original, and not at all for z.
        QCOMPARE(probedFiles, QStringList{"cut-a1.mov"});
        const QString label = QStringLiteral("Aktualisiere Zeitattribute");
        // Progress is reported for each plan with the number already done and the total. The plan
        // that is not cut counts too, hence the total of 2.
        QCOMPARE(fixture.log.progress, (std::vector<RecordingLog::Progress>{{0, 2, label}, {1, 2, label}}));
        // The lines about the asset come first, because its length and drifts must be settled
        // before a start can be mapped. One line for each clip follows in document order, and a
        // missing start is shown as 0s.
        QStringList expectedLines = lines;
        for (int i = 0; i < starts.size(); ++i)
            expectedLines << QStringLiteral("  → a1 asset-clip: start %1 → %2")
                                 .arg(starts[i] == "-" ? QStringLiteral("0s") : starts[i], expectedStarts[i]);
        QCOMPARE(fixture.log.messages(), expectedLines);

        QStringList actualStarts;
        for (const auto& clip : fixture.root().select_nodes("//asset-clip[@ref='a1']"))
            actualStarts << QString::fromUtf8(clip.node().attribute("start").value());
        QCOMPARE(actualStarts, expectedStarts);
        const pugi::xml_node root = fixture.root();
        // The new length has to reach the asset as well as the media-reps, proxies included, since
        // they all describe the same cut media.
        QCOMPARE(ArchiveXml::attribute(root, "//asset[@id='a1']", "duration"), expectedDuration);
        QCOMPARE(ArchiveXml::attribute(root, "//asset[@id='a1']", "start"), QStringLiteral("0s"));
        QCOMPARE(ArchiveXml::attribute(root, "//media-rep[@src='file:///m/a1.mov']", "duration"),
                 expectedDuration);
        QCOMPARE(ArchiveXml::attribute(root, "//media-rep[@src='file:///m/a1p.mov']", "duration"),
                 expectedDuration);
        // Only a duration that is already present is updated; a media-rep without one does not
        // gain the attribute.
        QVERIFY(!ArchiveXml::select(root, "//media-rep[@src='file:///m/a1q.mov']").attribute("duration"));
        // The plan that fell back to a copy keeps everything.
        QCOMPARE(ArchiveXml::attribute(root, "//asset[@id='z']", "duration"), QStringLiteral("50s"));
        QCOMPARE(ArchiveXml::attribute(root, "//asset-clip[@ref='z']", "start"), QStringLiteral("20s"));
    }

    void documentWithoutResourcesIsLeftAlone_data() {
        QTest::addColumn<QString>("xml");
        QTest::newRow("no resources") << "<fcpxml><library/></fcpxml>";
        QTest::newRow("no root") << "";
    }
    void documentWithoutResourcesIsLeftAlone() {
        QFETCH(QString, xml);
        Language::setOverride(QStringLiteral("en-US"));
        Fixture fixture(xml);
        const QByteArray before = FCPXMLIO::serialize(*fixture.context.xmlDocument);
        int probes = 0;
        // The plan is marked as cut and has a cut file, so the missing resources are the only
        // thing that can keep the probe from running.
        Task::PlanTable plans{{"a1", Task::TrimPlan{"a1", "", "", time("30s"), true, segments("0-10"), {}}}};
        waitForTask(TimeRewriter(fixture.context)
                        .updateTimeAttributes(plans, {{"a1", "cut.mov"}}, {}, [&](const QString&) {
                            ++probes;
                            return time("10s");
                        }));
        QCOMPARE(probes, 0);
        QVERIFY(fixture.log.lines.empty());
        // Not even a first progress report is made, so the work ends before the plans are walked
        // through.
        QVERIFY(fixture.log.progress.empty());
        QCOMPARE(FCPXMLIO::serialize(*fixture.context.xmlDocument), before);
    }

    // The label is resolved when the update runs: the override set here replaces the German one
    // from init, and cleanup removes it again. A plan that is not cut is enough, because it still
    // reports progress but writes no log line.
    void progressLabelFollowsTheLanguage() {
        Language::setOverride(QStringLiteral("en-US"));
        Fixture fixture(documentAround(QString()));
        Task::PlanTable plans{{"z", Task::TrimPlan{"z", "", "", time("50s"), false, segments("10-30"), {}}}};
        waitForTask(TimeRewriter(fixture.context).updateTimeAttributes(plans, {}, {}, [](const QString&) {
            return Rational();
        }));
        QCOMPARE(fixture.log.progress,
                 (std::vector<RecordingLog::Progress>{{0, 1, QStringLiteral("Updating time attributes")}}));
        QVERIFY(fixture.log.lines.empty());
    }
};

// Registers the class with the shared test program. The moc file included next holds the
// meta-object code that Q_OBJECT needs; as the class is defined in a source file and not in a
// header, linking would fail without that include.
COLLATIX_TEST(TimeRewriteTest)
#include "tst_TimeRewrite.moc"
