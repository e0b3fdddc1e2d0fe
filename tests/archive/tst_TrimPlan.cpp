/*
 * Checks how the archive export decides which stretches of a media file to keep, and what it logs
 * about that. The helpers build small FCPXML documents as text and turn results back into text, so
 * that a table row can state input and outcome side by side. The usual path is from the document
 * to an ArchiveExportContext, from there to the intervals UsedRangeAnalysis collects, and then
 * through TrimPlanning or TrimPlanner to decisions, plans and log lines. Functions ending in _data
 * feed the function of the same name. Exports from fixture files at the end repeat the checks on
 * larger documents.
 */
#include "PlanningDocument.h"
#include "RecordingLog.h"
#include "TestRegistry.h"
#include "archive/ClipTrimmingExportTask.h"
#include "archive/UsedRangeAnalysis.h"
#include "platform/Language.h"

#include <QTest>

using namespace collatix;
using namespace collatix::test;

using Task = ClipTrimmingExportTask;

// Registers TrimDecision with Qt's meta-type system, because logLines_data() stores whole
// decisions in a table column and QFETCH reads them back. The macro belongs at global scope, hence
// the qualified name.
Q_DECLARE_METATYPE(collatix::TrimDecision)

namespace {

// Formats: f30 at 1/30 s, f2997 at 1001/30000 s, fx without a frame duration.
QString project(const QString& resources, const QString& spine, const QString& browser = {}) {
    // The three formats come before the given resources, so an asset can name f30, f2997 or fx
    // without declaring it. Browser content goes into the event but beside the project: a clip
    // there refers to an asset without being part of the timeline, which the "also a browser clip"
    // row relies on.
    return "<fcpxml version='1.11'><resources><format id='f30' frameDuration='100/3000s'/>"
           "<format id='f2997' frameDuration='1001/30000s'/><format id='fx'/>" +
           resources + "</resources><library><event name='E'>" + browser +
           "<project name='P'><sequence><spine>" + spine +
           "</spine></sequence></project></event></library></fcpxml>";
}

// The attributes in more replace the default instead of adding to it. Passing an empty string, or
// only a start, therefore also drops hasAudio='1' and yields an asset without declared audio.
QString asset(const QString& id, const QString& file, const QString& duration,
              const QString& more = "hasAudio='1'", const QString& format = "f30") {
    // The src begins with a {media} placeholder instead of a real path; planCarriesTheAssetFacts()
    // expects the planned path to equal planning.mediaPath() of the same file name.
    return "<asset id='" + id + "' duration='" + duration + "' format='" + format + "' " + more +
           "><media-rep kind='original-media' src='{media}/" + file + "'/></asset>";
}

// Start and duration are FCPXML time strings with their unit, such as '30s' or '501/50s'. The clip
// covers start to start + duration, so 30s and 30s use 30..60 of the file.
QString clip(const QString& ref, const QString& start, const QString& duration, const QString& more = {}) {
    return "<asset-clip ref='" + ref + "' name='C' start='" + start + "' duration='" + duration + "' " +
           more + "/>";
}

// Takes ready-made timept elements. Two points from 0/0 to 100/200 mean a constant factor of 2; a
// third point that bends the line makes a speed ramp.
QString timeMap(const QString& points) {
    return "<timeMap>" + points + "</timeMap>";
}

// Exact fractions go into the text, not decimals, so a segment that is off by a fraction of a
// frame fails the comparison. No segments give an empty string.
QString describe(const Task::Segments& segments) {
    QStringList out;
    for (const auto& [start, end] : segments)
        out << start.fcpxmlString() + ".." + end.fcpxmlString();
    return out.join(", ");
}

// Prints the final segments left of the bar and the original ones right of it. The two differ only
// where the frame snap moved a border, as in the "frame snap" row. An empty table gives an empty
// string, which is how rows state that nothing is planned.
QString describe(const Task::PlanTable& plans) {
    QStringList out;
    for (const auto& [id, plan] : plans)
        out << id + ": " + describe(plan.segments) + " | " + describe(plan.originalSegments);
    return out.join("; ");
}

// Writes one entry per decision with just the facts that belong to its verdict, so a row shows
// both the reason and the values behind it.
QString describe(const std::vector<TrimDecision>& decisions) {
    using V = TrimDecision::Verdict;
    using Kind = UsedRangeAnalysis::TimeMapStatus::Kind;
    // Indexed by the numeric value of TrimDecision::Snap further down, so the order here must
    // follow the order of that enum.
    static const QStringList snaps{"no frame duration", "aligned", "snapped"};
    QStringList out;
    for (const TrimDecision& d : decisions) {
        QString text = d.assetID;
        // Relies on the order of the Verdict enum: the three verdicts that end before the file is
        // considered for trimming stand before speedRamp. They are printed without extension,
        // speed or snap. A new verdict placed before speedRamp would end up in the "not local"
        // branch.
        if (d.verdict < V::speedRamp) {
            out << text + (d.verdict == V::notInResources ? " not in resources"
                           : d.verdict == V::notTrimmable ? " not trimmable"
                                                          : " not local " + d.originalSrc);
            continue;
        }
        // From here on the verdict concerns a file of a trimmable type, so its extension is part
        // of the text. It is printed as the decision holds it, which shows that a.MOV is reported
        // as mov.
        text += " ." + d.extension;
        // A single factor is printed in FCPXML time notation, hence "×2s" for double speed. Mixed
        // factors have no common value to print, so only the fact is named.
        if (d.speed && d.speed->kind == Kind::linearConsistent)
            text += " ×" + d.speed->factor.fcpxmlString();
        else if (d.speed && d.speed->kind == Kind::linearMixed)
            text += " ×mixed";
        // Looked up before the switch, for every verdict that gets this far, although only
        // noSaving and planned print it. QStringList::at() asserts on a bad index, so snap must
        // hold a valid value even in decisions that never reached the snap.
        const QString snap = snaps.at(int(d.snap));
        switch (d.verdict) {
        case V::speedRamp:
            text += " speed ramp";
            break;
        case V::splitEdit:
            text += " split edit";
            break;
        case V::timecoded:
            text += " timecoded " + d.assetStart.fcpxmlString();
            break;
        case V::otherReference:
            text += " also <" + d.otherElement + ">";
            break;
        case V::outsideDuration:
            text += " outside " + d.duration.fcpxmlString();
            break;
        case V::shorterThanMinimum:
            text += " shorter " + d.duration.fcpxmlString() + " < " + d.minSegment.fcpxmlString();
            break;
        case V::noSaving:
            // The merged ranges appear only here, since a decision without a plan has no entry in
            // the plan table that could show them.
            text += " no saving " + d.saving.fcpxmlString() + ", merged " + describe(d.merged) + ", " + snap;
            break;
        default:
            // Planned decisions leave out the segments, because the expected plan table of the
            // same row already states them.
            text += " planned " + d.saving.fcpxmlString() + ", " + snap + (d.hasAudio ? "" : ", video only");
        }
        out << text;
    }
    return out.join("; ");
}

// The lines of a plan that keeps one range and cuts the rest.
QStringList planned(const QString& id, const QString& ext, const QString& duration, const QString& interval,
                    const QString& merged, const QString& snap, const QString& result) {
    // Fits an asset with exactly one interval, one merged range and the role Video, as those
    // counts and names are fixed in the text. The snap text is attached without a separator and
    // has to bring its own, as kAligned does with its colon.
    return {"  → Asset " + id + " [." + ext + "]: Rollen=[Video] → Trim-Kandidat",
            "  → Asset " + id + " [." + ext + "]: assetDuration=" + duration + ", 1 intervals",
            "       [0] " + interval,
            "       merged[0] " + merged,
            "       Frame-Grid-Snap" + snap,
            "  → Asset " + id + ": " + result};
}

const QString kCandidate = "  → Asset r1 [.mov]: Rollen=[Video] → Trim-Kandidat";
const QString kAligned = ": Alle Segmente bereits frame-aligned";

} // namespace

// The private slots are the test functions that Qt Test calls by name. Since a class with Q_OBJECT
// is defined in a .cpp file here, the moc output has to be included at the end of the file.
class TrimPlanTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row. The
    // expected log lines are German, so without the override they would depend on the language of
    // the machine.
    void init() { Language::setOverride(QStringLiteral("de")); }
    void cleanup() { Language::setOverride(std::nullopt); }

    // Each row gives a document, the handle length, the minimum length, the resulting plan table
    // and the decisions behind it. Several rows meet more than one reason for leaving an asset
    // alone, and so fix the order in which the reasons are tested.
    void plans_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<double>("buffer");
        QTest::addColumn<double>("minSegment");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("decisions");
        // Long enough for most rows: 120s leaves room to cut around a clip and its handles, and
        // lies well above the minimum of 20s.
        const QString a120 = asset("r1", "a.mov", "120s");

        // The clip uses 30..60; handles of 10s widen that to 20..70. Of 120s, 50s stay and 70s are
        // saved.
        QTest::newRow("planned") << project(a120, clip("r1", "30s", "30s")) << 10.0 << 20.0
                                 << "r1: 20s..70s | 20s..70s"
                                 << "r1 .mov planned 70s, aligned";
        // A buffer of 7.9 counts as 7: 30 - 7 = 23 and 60 + 7 = 67. That keeps 44s and saves 76s.
        // With the fraction the segment would be 22.1..67.9.
        QTest::newRow("handles truncated to whole seconds")
            << project(a120, clip("r1", "30s", "30s")) << 7.9 << 20.9 << "r1: 23s..67s | 23s..67s"
            << "r1 .mov planned 76s, aligned";
        // The empty attribute string leaves out hasAudio, which turns the plan into a video-only
        // one. The used range 20..90 grows to 10..100, so 30s are saved.
        QTest::newRow("upper-case extension")
            << project(asset("r1", "a.MOV", "120s", ""), clip("r1", "20s", "70s")) << 10.0 << 20.0
            << "r1: 10s..100s | 10s..100s"
            << "r1 .mov planned 30s, aligned, video only";
        // r8 exists in the resources, but as a media element and not as an asset, so it is
        // reported just like r9, which has no entry at all.
        QTest::newRow("not in resources")
            << project("<media id='r8' name='M'/>", clip("r8", "0s", "1s") + clip("r9", "0s", "1s")) << 10.0
            << 20.0 << ""
            << "r8 not in resources; r9 not in resources";
        // Covers a video type outside the trimmable set, an audio file and a name without
        // extension. They still get a decision; logLines_data() shows that it produces no log
        // line.
        QTest::newRow("other file types pass silently")
            << project(asset("r1", "a.mxf", "120s") + asset("r2", "b.wav", "120s") + asset("r3", "c", "120s"),
                       clip("r1", "0s", "1s") + clip("r2", "0s", "1s") + clip("r3", "0s", "1s"))
            << 10.0 << 20.0 << ""
            << "r1 not trimmable; r2 not trimmable; r3 not trimmable";
        // Three ways of not being local: a web address, a file URL with a host name, and a file
        // URL whose file does not exist. In each case the src is kept as written for the message.
        QTest::newRow("not a local file")
            << project(
                   "<asset id='r1' duration='120s'><media-rep src='https://example.com/a.mov'/></asset>"
                   "<asset id='r2' duration='120s'><media-rep src='file://server/b.mov'/></asset>"
                   "<asset id='r3' duration='120s'><media-rep src='file:///collatix-missing/c.mp4'/></asset>",
                   clip("r1", "0s", "1s") + clip("r2", "0s", "1s") + clip("r3", "0s", "1s"))
            << 10.0 << 20.0 << ""
            << "r1 not local https://example.com/a.mov; r2 not local file://server/b.mov; "
               "r3 not local file:///collatix-missing/c.mp4";
        // The points 0/0, 1/1 and 2/4 have slopes of 1 and 3, so this is a real ramp. The clip
        // also has its own audio start beside a transition and would count as a split edit; the
        // ramp has to win.
        QTest::newRow("speed ramp before split edit")
            << project(a120, "<transition/><asset-clip ref='r1' start='1s' duration='1s' audioStart='1s'>" +
                                 timeMap("<timept time='0s' value='0s'/><timept time='1s' value='1s'/>"
                                         "<timept time='2s' value='4s'/>") +
                                 "</asset-clip>")
            << 10.0 << 20.0 << ""
            << "r1 .mov speed ramp";
        // Clip times are multiplied by the factor before the handles are added: 10..20 becomes
        // 20..40 in the file, then 10..50. That keeps 40s of 120s. Without the factor the segment
        // would be 0..30.
        QTest::newRow("linear factor, planned")
            << project(a120, "<asset-clip ref='r1' start='10s' duration='10s'>" +
                                 timeMap("<timept time='0s' value='0s'/><timept time='100s' value='200s'/>") +
                                 "</asset-clip>")
            << 10.0 << 20.0 << "r1: 10s..50s | 10s..50s"
            << "r1 .mov ×2s planned 80s, aligned";
        // At factor 1/2 the clip's 10..20 is 5..10 in the file and fits into its 15s. Uncorrected
        // it would run past the end and be reported as outside; so only the minimum of 20s stops
        // it.
        QTest::newRow("linear factor, then too short")
            << project(asset("r1", "a.mov", "15s"),
                       "<asset-clip ref='r1' start='10s' duration='10s'>" +
                           timeMap("<timept time='0s' value='0s'/><timept time='100s' value='50s'/>") +
                           "</asset-clip>")
            << 10.0 << 20.0 << ""
            << "r1 .mov ×1/2s shorter 15s < 20s";
        // The factors 1/2 and 2 occur in different clips of one asset, which makes them mixed but
        // not a ramp. The split edit is found on the clip after the transition, whose audio starts
        // at 4s and its video at 5s. One such clip holds back the whole asset.
        QTest::newRow("mixed factors, then split edit next to a transition")
            << project(a120, "<asset-clip ref='r1' start='1s' duration='1s'>" +
                                 timeMap("<timept time='0s' value='0s'/><timept time='2s' value='1s'/>") +
                                 "</asset-clip><transition/>" + clip("r1", "5s", "1s", "audioStart='4s'") +
                                 "<asset-clip ref='r1' start='1s' duration='1s'>" +
                                 timeMap("<timept time='0s' value='0s'/><timept time='1s' value='2s'/>") +
                                 "</asset-clip>")
            << 10.0 << 20.0 << ""
            << "r1 .mov ×mixed split edit";
        // The same asset start would give the timecoded verdict, but the split edit is tested
        // first. Here the transition follows the clip, where the previous row has it in front.
        QTest::newRow("split edit before a timecoded start")
            << project(asset("r1", "a.mov", "120s", "start='3600s'"),
                       clip("r1", "3610s", "1s", "audioStart='3609s'") + "<transition/>")
            << 10.0 << 20.0 << ""
            << "r1 .mov split edit";
        // The clip lies at 3630..3660, far beyond the duration of 120s. The verdict is still
        // "timecoded" and not "outside", so the asset start must be tested before the range.
        QTest::newRow("timecoded media")
            << project(asset("r1", "a.mov", "120s", "start='3600s'"), clip("r1", "3630s", "30s")) << 10.0
            << 20.0 << ""
            << "r1 .mov timecoded 3600s";
        // A start of a single frame is enough. The clip would fit into the duration, so nothing
        // but the start other than 0 holds the asset back.
        QTest::newRow("timecoded media inside its duration")
            << project(asset("r1", "a.mov", "120s", "start='1001/30000s'"), clip("r1", "30s", "30s")) << 10.0
            << 20.0 << ""
            << "r1 .mov timecoded 1001/30000s";
        // The first clip alone would give the plan of the first row. The video element inside a
        // clip refers to the same file but is not among the collected intervals, so cutting by
        // those intervals could remove material it needs.
        QTest::newRow("also used by a clip's video")
            << project(a120, clip("r1", "30s", "30s") + "<clip name='K'><video ref='r1'/></clip>") << 10.0
            << 20.0 << ""
            << "r1 .mov also <video>";
        // The clip in the event uses the whole file from 0s to 120s. As in the row above, a
        // reference beside the timeline clips blocks the trim, even with an element name that is
        // also used in the timeline.
        QTest::newRow("also a browser clip")
            << project(a120, clip("r1", "30s", "30s"), clip("r1", "0s", "120s")) << 10.0 << 20.0 << ""
            << "r1 .mov also <asset-clip>";
        // The first interval 0..1 is fine, the second ends at 20 + 11 = 31 and so passes 30. One
        // interval outside is enough to leave the asset whole.
        QTest::newRow("interval past the end")
            << project(asset("r1", "a.mov", "30s"), clip("r1", "0s", "1s") + clip("r1", "20s", "11s")) << 10.0
            << 20.0 << ""
            << "r1 .mov outside 30s";
        // An interval of 5..5 has no length and is treated like one outside the file, although 5s
        // lies within it.
        QTest::newRow("empty interval")
            << project(asset("r1", "a.mov", "30s"), clip("r1", "5s", "0s")) << 10.0 << 20.0 << ""
            << "r1 .mov outside 30s";
        QTest::newRow("negative start")
            << project(asset("r1", "a.mov", "30s"), clip("r1", "-1s", "5s")) << 10.0 << 20.0 << ""
            << "r1 .mov outside 30s";
        // Without the attribute the duration counts as 0s, so the range test reports it. That test
        // therefore runs before the minimum length, which 0s would fail as well.
        QTest::newRow("asset without duration")
            << project("<asset id='r1'><media-rep src='{media}/a.mov'/></asset>", clip("r1", "0s", "1s"))
            << 10.0 << 20.0 << ""
            << "r1 .mov outside 0s";
        // 20s are 600 frames at 1/30 s and the file has 599. The comparison is made on exact
        // fractions, without tolerance.
        QTest::newRow("one frame short of the minimum")
            << project(asset("r1", "a.mov", "599/30s"), clip("r1", "2s", "1s")) << 10.0 << 20.0 << ""
            << "r1 .mov shorter 599/30s < 20s";
        // A file of exactly 20s passes, so only shorter ones are refused. The clip 8..9 with
        // handles of 5s keeps 3..14, which saves 9s.
        QTest::newRow("exactly the minimum, one second saved")
            << project(asset("r1", "a.mov", "20s"), clip("r1", "8s", "1s")) << 5.0 << 20.0
            << "r1: 3s..14s | 3s..14s"
            << "r1 .mov planned 9s, aligned";
        // The handles reach from 0 to 21 and leave 1s of the 22s. Exactly one second still counts
        // as a saving; the next row shows that 29/30s does not.
        QTest::newRow("saving of one second") << project(asset("r1", "a.mov", "22s"), clip("r1", "10s", "1s"))
                                              << 10.0 << 20.0 << "r1: 0s..21s | 0s..21s"
                                              << "r1 .mov planned 1s, aligned";
        QTest::newRow("saving below one second")
            << project(asset("r1", "a.mov", "659/30s"), clip("r1", "10s", "1s")) << 10.0 << 20.0 << ""
            << "r1 .mov no saving 29/30s, merged 0s..21s, aligned";
        // On a grid of 1001/30000 s, 10s falls at frame 299.7 and 21s at 629.4. The start moves
        // down to frame 299 and the end up to 630, so the snap only widens the segment and no used
        // frame is lost. The original segment 10..21 stays in the plan beside it.
        QTest::newRow("frame snap") << project(asset("r1", "a.mov", "120s", "hasAudio='1'", "f2997"),
                                               clip("r1", "15s", "1s"))
                                    << 5.0 << 20.0 << "r1: 299299/30000s..21021/1000s | 10s..21s"
                                    << "r1 .mov planned 3268669/30000s, snapped";
        // The first range starts at 0 because a handle cannot reach before the file; the last ends
        // at 3003/25s, since 121s would pass the end. The borders 20.02s, 100.1s and 120.12s are
        // frames 600, 3000 and 3600, so nothing moves. The gap between the two segments is what
        // gets cut.
        QTest::newRow("segments already on the frame grid")
            << project(asset("r1", "a.mov", "3003/25s", "hasAudio='1'", "f2997"),
                       clip("r1", "0s", "501/50s") + clip("r1", "1101/10s", "9/10s"))
            << 10.0 << 20.0 << "r1: 0s..1001/50s, 1001/10s..3003/25s | 0s..1001/50s, 1001/10s..3003/25s"
            << "r1 .mov planned 2002/25s, aligned";
        // The format fx exists but names no frame duration. The plan is made all the same, with
        // its segments left as they are.
        QTest::newRow("no frame duration")
            << project(asset("r1", "a.mov", "120s", "hasAudio='1'", "fx"), clip("r1", "30s", "30s")) << 10.0
            << 20.0 << "r1: 20s..70s | 20s..70s"
            << "r1 .mov planned 70s, no frame duration";
        // Both the resources and the timeline name r2 first, yet the decisions come sorted by
        // asset ID. The refused r1 shows up among the decisions but has no entry in the plan
        // table.
        QTest::newRow("assets in ascending order")
            << project(asset("r2", "b.mp4", "120s") + asset("r1", "a.mov", "1s"),
                       clip("r2", "30s", "30s") + clip("r1", "0s", "1s"))
            << 10.0 << 20.0 << "r2: 20s..70s | 20s..70s"
            << "r1 .mov shorter 1s < 20s; r2 .mp4 planned 70s, aligned";
    }
    void plans() {
        QFETCH(QString, xml);
        QFETCH(double, buffer);
        QFETCH(double, minSegment);
        QFETCH(QString, expected);
        QFETCH(QString, decisions);
        RecordingLog log;
        const PlanningDocument planning = PlanningDocument::fromText(xml);
        // The minimum length reaches the planner only through the context, while the buffer is
        // also passed on in the calls below.
        const ArchiveExportContext context = planning.context(log, {"Video"}, buffer, minSegment);
        const auto intervals = UsedRangeAnalysis(*planning.document, context).collectUsedIntervals();
        // Runs the decisions on their own first and then the planner on the same intervals. The
        // first result tells why an asset was left alone, the second what the export gets to work
        // with.
        const auto decided = TrimPlanning::decideAll(intervals, TrimPlanning::inputsOf(context, buffer));
        QCOMPARE(describe(decided), decisions);
        const auto plans = TrimPlanner(context).buildTrimPlans(intervals, buffer);
        QCOMPARE(describe(plans), expected);
    }

    // The lines of each kind of decision, word for word.
    void logLines_data() {
        using V = TrimDecision::Verdict;
        QTest::addColumn<TrimDecision>("decision");
        QTest::addColumn<QStringList>("lines");
        const QString candidate = "  → Asset r1 [.mov]: Rollen=[Video] → Trim-Kandidat";
        // Sets the fields common to the rows and calls fill last, so a row can overwrite them, as
        // the last row does with the roles. The decisions are built by hand; no document or media
        // file is needed to reach a verdict.
        const auto made = [](V verdict, auto&& fill) {
            TrimDecision decision;
            decision.assetID = "r1";
            decision.verdict = verdict;
            decision.extension = "mov";
            decision.roles = std::set<QString>{"Video"};
            fill(decision);
            return decision;
        };
        const auto none = [](TrimDecision&) {};
        const auto linear = [](Rational factor) {
            return UsedRangeAnalysis::TimeMapStatus{UsedRangeAnalysis::TimeMapStatus::Kind::linearConsistent,
                                                    factor};
        };
        QTest::newRow("not in resources") << made(V::notInResources, none)
                                          << QStringList{"  ⚠️ Asset r1 nicht in <resources> gefunden"};
        // The only verdict with no lines at all, not even the candidate line.
        QTest::newRow("other file type") << made(V::notTrimmable, none) << QStringList{};
        QTest::newRow("not a local file")
            << made(V::notLocal, [](TrimDecision& d) { d.originalSrc = "https://example.com/a.mov"; })
            << QStringList{"  ⚠️ Asset r1: Quelle 'https://example.com/a.mov' ist keine lokale Datei → "
                           "übersprungen"};
        QTest::newRow("speed ramp")
            << made(V::speedRamp, none)
            << QStringList{candidate, "  ⚠️ Asset r1 hat echte Speed-Ramp (≥3 Punkte oder verschobener "
                                      "Nullpunkt) → übersprungen, nur kopiert"};
        QTest::newRow("mixed factors, split edit")
            << made(V::splitEdit,
                    [](TrimDecision& d) {
                        // The factor is a mere filler: for linearMixed the expected line names no
                        // number.
                        d.speed = {UsedRangeAnalysis::TimeMapStatus::Kind::linearMixed, Rational()};
                    })
            << QStringList{
                   candidate,
                   "  → Asset r1: mehrere lineare Speed-Faktoren — Trim mit Faktor-Korrektur pro Clip",
                   "  ⚠️ Asset r1 hat J/L-Cut mit angrenzender Transition → übersprungen, nur kopiert "
                   "(FCP-Import-Klemmung der Audio-Wanne)"};
        QTest::newRow("timecoded")
            << made(V::timecoded, [](TrimDecision& d) { d.assetStart = Rational(3600); })
            << QStringList{candidate, "  ⚠️ Asset r1: Asset-Start 3600s ≠ 0 (Timecode-Medium) → "
                                      "übersprungen, nur kopiert"};
        QTest::newRow("other reference")
            << made(V::otherReference, [](TrimDecision& d) { d.otherElement = "video"; })
            << QStringList{candidate, "  ⚠️ Asset r1: auch von <video> außerhalb der Timeline-Clips "
                                      "referenziert → übersprungen, nur kopiert"};
        QTest::newRow("outside")
            << made(V::outsideDuration, [](TrimDecision& d) { d.duration = Rational(30); })
            << QStringList{candidate, "  ⚠️ Asset r1: Intervall liegt außerhalb assetDuration=30s "
                                      "(kaputtes/offline FCPXML?) → übersprungen, nur kopiert"};
        // The lines follow a fixed order: candidate, speed, then the reason for stopping. The
        // factor appears as an exact fraction and again as a decimal in brackets.
        QTest::newRow("linear factor, too short")
            << made(V::shorterThanMinimum,
                    [&](TrimDecision& d) {
                        d.speed = linear(Rational(1, 2));
                        d.duration = Rational(15);
                        d.minSegment = Rational(20);
                    })
            << QStringList{
                   candidate,
                   "  → Asset r1: lineares Speed-Adjustment, Faktor=1/2s (0.5) — Trim mit Faktor-Korrektur",
                   "  → Asset r1: Originallänge 15s < minSegment 20s → übersprungen"};
        // The long decimal is 659/30 as a double, written with as many digits as it needs. Whole
        // numbers keep one decimal place, as in 10.0. The merged range is logged before the
        // result, so the reader can see where the small saving comes from.
        QTest::newRow("no saving, snapped")
            << made(V::noSaving,
                    [](TrimDecision& d) {
                        d.duration = Rational(659, 30);
                        d.intervals = {{Rational(10), Rational(11)}};
                        d.merged = {{Rational(), Rational(21)}};
                        d.snap = TrimDecision::Snap::moved;
                        d.saving = Rational(29, 30);
                    })
            << QStringList{candidate,
                           "  → Asset r1 [.mov]: assetDuration=659/30s (21.966666666666665s), 1 intervals",
                           "       [0] 10s..11s (10.0..11.0)",
                           "       merged[0] 0s..21s (0.0..21.0)",
                           "       Frame-Grid-Snap aktiv (Details beim Trim)",
                           "  → Asset r1: keine nennenswerte Einsparung (29/30s) → übersprungen"};
        // Keeps 90s of 120s, so 30s or 25.0% are saved. Neither snap nor hasAudio is set, so the
        // row also fixes their defaults: no frame duration found, and video only. The dash stands
        // for absent roles.
        QTest::newRow("planned, video only, no frame duration")
            << made(V::planned,
                    [](TrimDecision& d) {
                        d.roles.reset();
                        d.duration = Rational(120);
                        d.intervals = {{Rational(20), Rational(90)}};
                        d.merged = {{Rational(10), Rational(100)}};
                        d.saving = Rational(30);
                        d.plan = TrimPlan{};
                        d.plan->segments = d.merged;
                    })
            << QStringList{"  → Asset r1 [.mov]: Rollen=[—] → Trim-Kandidat",
                           "  → Asset r1 [.mov]: assetDuration=120s (120.0s), 1 intervals",
                           "       [0] 20s..90s (20.0..90.0)",
                           "       merged[0] 10s..100s (10.0..100.0)",
                           "       Frame-Grid-Snap: frameDuration nicht ermittelbar, Segmente unverändert",
                           "  → Asset r1: 1 Segment(e), Einsparung: 30s (25.0%) [Video-only]"};
    }
    void logLines() {
        QFETCH(TrimDecision, decision);
        QFETCH(QStringList, lines);
        QCOMPARE(TrimPlanning::logLines(decision), lines);
    }

    // The run logs each decision's lines, asset by asset, and nothing else.
    void runLogsTheDecisions() {
        RecordingLog log;
        const PlanningDocument planning = PlanningDocument::fromText(
            project(asset("r2", "b.mp4", "120s") + asset("r1", "a.mov", "1s"),
                    clip("r2", "30s", "30s") + clip("r1", "0s", "1s") + clip("r3", "0s", "1s")));
        const ArchiveExportContext context = planning.context(log);
        const auto intervals = UsedRangeAnalysis(*planning.document, context).collectUsedIntervals();
        // Removes whatever the analysis may have logged, so that the comparison covers the
        // planner's lines alone. The other log tests do the same.
        log.lines.clear();
        TrimPlanner(context).buildTrimPlans(intervals, 10);
        const QStringList expected =
            QStringList{kCandidate, "  → Asset r1: Originallänge 1s < minSegment 20s → übersprungen"} +
            planned("r2", "mp4", "120s (120.0s)", "30s..60s (30.0..60.0)", "20s..70s (20.0..70.0)", kAligned,
                    "1 Segment(e), Einsparung: 70s (58.3%)") +
            QStringList{"  ⚠️ Asset r3 nicht in <resources> gefunden"};
        QCOMPARE(log.messages(), expected);
        // All lines carry the type info, including those that begin with a warning sign.
        QCOMPARE(log.messages(LogEntryType::info).size(), expected.size());
    }

    // The space in the file name separates the two forms of the location: the path keeps it, while
    // the src is percent-encoded. The empty attribute string makes hasAudio false.
    void planCarriesTheAssetFacts() {
        RecordingLog log;
        const PlanningDocument planning = PlanningDocument::fromText(
            project(asset("r1", "My Clip.mov", "120s", ""), clip("r1", "30s", "30s")));
        const ArchiveExportContext context = planning.context(log);
        const auto plans = TrimPlanner(context).buildTrimPlans(
            UsedRangeAnalysis(*planning.document, context).collectUsedIntervals(), 10);
        QCOMPARE(plans.size(), std::size_t(1));
        const Task::TrimPlan& plan = plans.at("r1");
        QCOMPARE(plan.assetID, "r1");
        QCOMPARE(plan.originalPath, planning.mediaPath("My Clip.mov"));
        QCOMPARE(plan.originalSrc, MediaPath::src(planning.mediaPath("My Clip.mov")));
        QVERIFY(plan.originalSrc.contains("My%20Clip.mov"));
        QCOMPARE(plan.duration, Rational(120));
        QVERIFY(!plan.hasAudio);
    }

    // A bundle's ./Media/ src belongs to the document's folder, whatever the working directory.
    void relativeSourceBelongsToTheDocumentFolder() {
        const QString xml =
            project("<asset id='r1' duration='120s' format='f30'><media-rep src='./Media/a.mov'/></asset>",
                    clip("r1", "30s", "30s"));
        const PlanningDocument planning = PlanningDocument::fromText(xml);
        planning.touch("a.mov");
        RecordingLog log;
        ArchiveExportContext context = planning.context(log);
        const auto intervals = UsedRangeAnalysis(*planning.document, context).collectUsedIntervals();

        auto plans = TrimPlanner(context).buildTrimPlans(intervals, 10);
        QCOMPARE(plans.size(), std::size_t(1));
        QCOMPARE(plans.at("r1").originalPath, planning.mediaPath("a.mov"));
        // The src stays as the document wrote it, even though the path beside it was resolved to
        // the full one.
        QCOMPARE(plans.at("r1").originalSrc, "./Media/a.mov");

        const QString previous = QDir::currentPath();
        // Turns the situation round: the working directory is now the folder where ./Media/a.mov
        // exists, while the document claims to lie in an empty one. Resolving against the working
        // directory would find the file and fail the test. The intervals are reused, as only the
        // place of the document changes.
        QDir::setCurrent(planning.folder());
        QTemporaryDir elsewhere;
        context.sourceURL = elsewhere.filePath("Project.fcpxml");
        log.lines.clear();
        plans = TrimPlanner(context).buildTrimPlans(intervals, 10);
        // Restored before the checks, because a failing QVERIFY or QCOMPARE leaves the function at
        // once and would leave the changed directory to later tests.
        QDir::setCurrent(previous);
        QVERIFY(plans.empty());
        QCOMPARE(log.messages(),
                 QStringList{
                     "  ⚠️ Asset r1: Quelle './Media/a.mov' ist keine lokale Datei → übersprungen"});
    }

    // In the first row B-Roll.Drohne is not among the included roles but is listed all the same,
    // and Video appears once although two clips have it. In the second the role is an empty
    // string, which is shown as a dash.
    void rolesInTheCandidateLine_data() {
        QTest::addColumn<QStringList>("included");
        QTest::addColumn<QString>("spine");
        QTest::addColumn<QString>("line");
        QTest::newRow("sorted, excluded roles too")
            << QStringList{"Video"}
            << clip("r1", "0s", "1s") + clip("r1", "2s", "1s", "videoRole='B-Roll.Drohne'") +
                   clip("r1", "4s", "1s")
            << "  → Asset r1 [.mov]: Rollen=[B-Roll.Drohne, Video] → Trim-Kandidat";
        QTest::newRow("no role") << QStringList{""} << clip("r1", "0s", "1s", "videoRole=''")
                                 << "  → Asset r1 [.mov]: Rollen=[—] → Trim-Kandidat";
    }
    void rolesInTheCandidateLine() {
        QFETCH(QStringList, included);
        QFETCH(QString, spine);
        QFETCH(QString, line);
        RecordingLog log;
        const PlanningDocument planning =
            PlanningDocument::fromText(project(asset("r1", "a.mov", "120s"), spine));
        const ArchiveExportContext context = planning.context(log, {included.begin(), included.end()});
        const auto intervals = UsedRangeAnalysis(*planning.document, context).collectUsedIntervals();
        log.lines.clear();
        TrimPlanner(context).buildTrimPlans(intervals, 10);
        // value(0) gives an empty string when nothing was logged, so the comparison fails with a
        // message where at(0) would assert.
        QCOMPARE(log.messages().value(0), line);
    }

    // The label is German for a regional variant such as de-CH too, and English when no language
    // is given.
    void progress_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("German") << "de-CH"
                                << "Analysiere Assets";
        QTest::newRow("English") << "en-US"
                                 << "Analyzing assets";
        QTest::newRow("none") << ""
                              << "Analyzing assets";
    }
    void progress() {
        QFETCH(QString, language);
        QFETCH(QString, label);
        // Replaces the German override from init() for this row; cleanup() removes it again.
        Language::setOverride(language);
        RecordingLog log;
        const PlanningDocument planning = PlanningDocument::fromText(
            project(asset("r2", "a.mov", "120s") + asset("r3", "b.wav", "120s"),
                    clip("r1", "0s", "1s") + clip("r2", "30s", "1s") + clip("r3", "0s", "1s")));
        const ArchiveExportContext context = planning.context(log);
        TrimPlanner(context).buildTrimPlans(
            UsedRangeAnalysis(*planning.document, context).collectUsedIntervals(), 10);
        // Progress is reported with the number of assets already done, hence 0, 1 and 2 of 3 and
        // no closing 3 of 3. The asset absent from the resources and the audio file count as steps
        // too.
        QCOMPARE(log.progress,
                 (std::vector<RecordingLog::Progress>{{0, 3, label}, {1, 3, label}, {2, 3, label}}));
    }

    // Values below 5s are raised to it with a notice; 5s itself is left alone without one. 7.9
    // comes back unchanged: cutting it to whole seconds is left to the planning, as the 7.9 row of
    // plans_data() shows.
    void effectiveBuffer_data() {
        QTest::addColumn<double>("buffer");
        QTest::addColumn<double>("effective");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("raised") << 3.0 << 5.0
                                << QStringList{
                                       "ℹ️ Puffer von 3.0s auf Minimum 5.0s angehoben (Keyframe-Schutz)"};
        QTest::newRow("raised from a fraction")
            << 4.5 << 5.0
            << QStringList{"ℹ️ Puffer von 4.5s auf Minimum 5.0s angehoben (Keyframe-Schutz)"};
        QTest::newRow("minimum") << 5.0 << 5.0 << QStringList{};
        QTest::newRow("above") << 7.9 << 7.9 << QStringList{};
    }
    void effectiveBuffer() {
        QFETCH(double, buffer);
        QFETCH(double, effective);
        QFETCH(QStringList, lines);
        RecordingLog log;
        ArchiveExportContext context;
        context.buffer = buffer;
        context.logger = log.logger();
        QCOMPARE(TrimPlanner(context).effectiveBuffer(), effective);
        QCOMPARE(log.messages(LogEntryType::info), lines);
        // The comparison above sees only lines of type info. Comparing the total as well makes
        // sure that no line of another type was logged.
        QCOMPARE(log.lines.size(), std::size_t(lines.size()));
    }

    // Where an ID occurs twice, the first element decides, even if it lacks the attribute and the
    // second has it. Zero, negative and unreadable values, such as 1/25 without its unit, count as
    // no frame duration, so the snap never gets a grid it cannot divide by.
    void frameDuration_data() {
        QTest::addColumn<QString>("resources");
        QTest::addColumn<QString>("expected");
        QTest::newRow("format of the asset")
            << "<asset id='r1' format='f'/><format id='f' frameDuration='1001/30000s'/>"
            << "1001/30000s";
        QTest::newRow("first asset of the id counts")
            << "<asset id='r1'/><asset id='r1' format='f'/><format id='f' frameDuration='1/25s'/>"
            << "none";
        QTest::newRow("first format of the id counts")
            << "<asset id='r1' format='f'/><format id='f'/><format id='f' frameDuration='1/25s'/>"
            << "none";
        QTest::newRow("no asset") << "<format id='f' frameDuration='1/25s'/>"
                                  << "none";
        QTest::newRow("no format element")
            << "<asset id='r1' format='g'/><format id='f' frameDuration='1/25s'/>"
            << "none";
        QTest::newRow("zero") << "<asset id='r1' format='f'/><format id='f' frameDuration='0s'/>"
                              << "none";
        QTest::newRow("negative") << "<asset id='r1' format='f'/><format id='f' frameDuration='-1/25s'/>"
                                  << "none";
        QTest::newRow("unreadable") << "<asset id='r1' format='f'/><format id='f' frameDuration='1/25'/>"
                                    << "none";
    }
    void frameDuration() {
        QFETCH(QString, resources);
        QFETCH(QString, expected);
        const auto document =
            FCPXMLIO::parse(("<fcpxml><resources>" + resources + "</resources></fcpxml>").toUtf8());
        const auto frame = TrimPlanning::assetFrameDuration("r1", *document);
        QCOMPARE(frame ? frame->fcpxmlString() : QString("none"), expected);
        // The same lookup from the resources element instead of the whole document; both ways in
        // must agree in every row.
        const auto direct =
            TrimPlanning::formatFrameDuration("r1", document->document_element().child("resources"));
        QCOMPARE(direct ? direct->fcpxmlString() : QString("none"), expected);
        // A document without resources and one without any root element give no value instead of
        // failing.
        QVERIFY(!TrimPlanning::assetFrameDuration("r1", *FCPXMLIO::parse("<fcpxml/>")));
        QVERIFY(!TrimPlanning::assetFrameDuration("r1", pugi::xml_document()));
    }

    void trimmableExtensions() {
        // Lower case and without the dot, the form in which the decisions carry an extension.
        QCOMPARE(TrimPlanning::trimmableExtensions(), (std::set<QString>{"m4v", "mov", "mp4"}));
    }

    // Real exports: clips of two files with room to cut, on a 25 fps grid.
    void realExportWithSavings() {
        RecordingLog log;
        const PlanningDocument planning = PlanningDocument::fromFixture("Keywords.fcpxml");
        const ArchiveExportContext context = planning.context(log);
        const auto intervals = UsedRangeAnalysis(*planning.document, context).collectUsedIntervals();
        log.lines.clear();
        const auto plans = TrimPlanner(context).buildTrimPlans(intervals, 10);
        // For r2 the handles around 19.8..21.76 end at 31.76s and those around 43.04..43.76 begin
        // at 33.04s. The gap of 1.28s is not cut: one segment from 9.8s to 73.16s results. The
        // intervals in the log below keep the order in which they were collected, not that of
        // their times.
        QCOMPARE(describe(plans),
                 "r2: 49/5s..1829/25s | 49/5s..1829/25s; r3: 2359/25s..577/5s | 2359/25s..577/5s");
        QCOMPARE(plans.at("r3").originalPath, planning.mediaPath("Is This The Land of Fire or Ice.mp4"));
        QCOMPARE(log.messages(),
                 (QStringList{
                     "  → Asset r2 [.mp4]: Rollen=[Video] → Trim-Kandidat",
                     "  → Asset r2 [.mp4]: assetDuration=3551/25s (142.04s), 5 intervals",
                     "       [0] 1076/25s..1094/25s (43.04..43.76)", "       [1] 61s..1579/25s (61.0..63.16)",
                     "       [2] 1454/25s..1492/25s (58.16..59.68)",
                     "       [3] 99/5s..544/25s (19.8..21.76)", "       [4] 257/5s..1298/25s (51.4..51.92)",
                     "       merged[0] 49/5s..1829/25s (9.8..73.16)", "       Frame-Grid-Snap" + kAligned,
                     "  → Asset r2: 1 Segment(e), Einsparung: 1967/25s (55.4%)",
                     "  → Asset r3 [.mp4]: Rollen=[Video] → Trim-Kandidat",
                     "  → Asset r3 [.mp4]: assetDuration=1029/5s (205.8s), 1 intervals",
                     "       [0] 2609/25s..527/5s (104.36..105.4)",
                     "       merged[0] 2359/25s..577/5s (94.36..115.4)", "       Frame-Grid-Snap" + kAligned,
                     "  → Asset r3: 1 Segment(e), Einsparung: 4619/25s (89.8%)"}));
    }

    // Speed changes everywhere: the handles cover the whole file and the snap runs past its end.
    void realExportWithoutSaving() {
        RecordingLog log;
        const PlanningDocument planning = PlanningDocument::fromFixture("29.97.fcpxml");
        const ArchiveExportContext context = planning.context(log);
        const auto intervals = UsedRangeAnalysis(*planning.document, context).collectUsedIntervals();
        log.lines.clear();
        QVERIFY(TrimPlanner(context).buildTrimPlans(intervals, 10).empty());
        const QStringList lines = log.messages();
        // Three lines at the start, one for each of the 11 intervals and three at the end. The
        // intervals are covered by this count only, and mid(14) picks up right after them.
        QCOMPARE(lines.size(), 17);
        QCOMPARE(
            lines.mid(0, 3),
            (QStringList{"  → Asset r2 [.mp4]: Rollen=[Video] → Trim-Kandidat",
                         "  → Asset r2: mehrere lineare Speed-Faktoren — Trim mit Faktor-Korrektur pro Clip",
                         "  → Asset r2 [.mp4]: assetDuration=101869/1000s (101.869s), 11 intervals"}));
        // The saving is negative because the snapped end is not cut back to the file: 101.869s
        // rounded up to 3054 frames of 1001/30000 s is 101.9018s, or 41/1250s more than there is.
        // The merged range in the log still shows the end before the snap.
        QCOMPARE(lines.mid(14),
                 (QStringList{"       merged[0] 0s..101869/1000s (0.0..101.869)",
                              "       Frame-Grid-Snap aktiv (Details beim Trim)",
                              "  → Asset r2: keine nennenswerte Einsparung (-41/1250s) → übersprungen"}));
    }

    // Timecoded camera media in a sync clip: left whole before its clip times are taken as file times.
    void realExportWithTimecodedMedia() {
        RecordingLog log;
        const PlanningDocument planning = PlanningDocument::fromFixture("SyncClipRoles.fcpxml");
        const ArchiveExportContext context = planning.context(log, {"VFX Scanline DI Final"});
        const auto intervals = UsedRangeAnalysis(*planning.document, context).collectUsedIntervals();
        // Makes sure that the chosen role does find a clip. Only then does the empty plan table
        // below result from the timecode and not from a lack of intervals.
        QCOMPARE(intervals.size(), std::size_t(1));
        log.lines.clear();
        QVERIFY(TrimPlanner(context).buildTrimPlans(intervals, 10).empty());
        QCOMPARE(log.messages(),
                 (QStringList{
                     "  → Asset r53 [.mov]: Rollen=[VFX Scanline DI Final] → Trim-Kandidat",
                     "  ⚠️ Asset r53: Asset-Start 192926/5s ≠ 0 (Timecode-Medium) → übersprungen, "
                     "nur kopiert"}));
    }
};

COLLATIX_TEST(TrimPlanTest)
#include "tst_TrimPlan.moc"
