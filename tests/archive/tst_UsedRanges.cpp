/*
 * Runs UsedRangeAnalysis on small FCPXML documents built in memory and, at the end, on one
 * exported project. Most tests are table driven: a data slot lists XML fragments with the expected
 * outcome, timeline() wraps a fragment into a whole document, and the describe() overloads flatten
 * the result to one string that a single comparison can check. Range collection also gets a
 * context with the selected roles and a RecordingLog, so its messages are checked along with its
 * intervals. The other queries run without a context or are static functions that walk from the
 * document element.
 */
#include "PlanningDocument.h"
#include "RecordingLog.h"
#include "TestRegistry.h"
#include "archive/UsedRangeAnalysis.h"
#include "model/FCPXMLIO.h"

#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace collatix;
using namespace collatix::test;

using Analysis = UsedRangeAnalysis;

namespace {

// A project timeline with the given spine, and browser clips of its event.
QByteArray timeline(const QString& spine, const QString& browser = {}, const QString& resources = {}) {
    // The browser fragment lands in the event beside the project, while the spine fragment lands
    // inside it. That position is what the tests use to tell a browser clip from a clip used in a
    // timeline. Each fragment is pasted in unescaped, so it must be well-formed markup.
    return (QStringLiteral("<fcpxml version='1.11'><resources>") + resources +
            QStringLiteral("</resources><library><event name='E'>") + browser +
            QStringLiteral("<project name='P'><sequence><spine>") + spine +
            QStringLiteral("</spine></sequence></project></event></library></fcpxml>"))
        .toUtf8();
}

// Assets are separated by "; " and ranges by ", ", in the order the analysis returns them: "r1:
// 10s..20s, 30s..40s". An empty result gives an empty string.
QString describe(const Analysis::UsedIntervals& intervals) {
    QStringList assets;
    for (const auto& [id, list] : intervals) {
        QStringList ranges;
        for (const auto& [start, end] : list)
            ranges << start.fcpxmlString() + ".." + end.fcpxmlString();
        assets << id + ": " + ranges.join(", ");
    }
    return assets.join("; ");
}

QString describe(const Analysis::TimeMapVerdicts& verdicts) {
    QStringList assets;
    for (const auto& [id, status] : verdicts) {
        // There is no default branch: a kind without a case here would add no text, and its asset
        // would be absent from the description.
        switch (status.kind) {
        case Analysis::TimeMapStatus::Kind::linearConsistent:
            // The factor is printed for this kind alone, so the tables do not pin what it holds
            // for the other kinds.
            assets << id + ": linearConsistent " + status.factor.fcpxmlString();
            break;
        case Analysis::TimeMapStatus::Kind::noTimeMap:
            assets << id + ": noTimeMap";
            break;
        case Analysis::TimeMapStatus::Kind::nonLinearRamp:
            assets << id + ": nonLinearRamp";
            break;
        case Analysis::TimeMapStatus::Kind::linearMixed:
            assets << id + ": linearMixed";
            break;
        }
    }
    return assets.join("; ");
}

// A std::set iterates in sorted order, so the text does not depend on the order in which entries
// were inserted.
QString describe(const std::set<QString>& set) {
    return QStringList(set.begin(), set.end()).join(", ");
}

// A missing asset reads "none". Otherwise the decoded path and the src as written stand side by
// side, so a mix-up of the two shows in the comparison.
QString describe(const std::optional<Analysis::AssetInfo>& info) {
    if (!info)
        return "none";
    return info->path + " | " + info->originalSrc + " | " + info->duration.fcpxmlString() + " | " +
           (info->hasAudio ? "audio" : "silent");
}

// The same document goes into the context and, in usedRanges(), to the analysis itself, and the
// role list becomes the selection that clips are matched against.
ArchiveExportContext contextFor(const XmlDocumentRef& document, RecordingLog& log, const QStringList& roles) {
    ArchiveExportContext context;
    context.xmlDocument = document;
    context.includedRoles = {roles.begin(), roles.end()};
    context.logger = log.logger();
    return context;
}

// A map of two points that starts at zero, so its factor is value divided by time: mapped("10s",
// "20s") plays at 2, mapped("10s", "5s") at 1/2.
QString mapped(const QString& time, const QString& value) {
    return "<timeMap><timept time='0s' value='0s'/><timept time='" + time + "' value='" + value +
           "'/></timeMap>";
}

// What a call writes to standard output.
template <typename F> QByteArray standardOutputOf(F call) {
    // The capture works on the file descriptor, so it catches what is written through stdio as
    // well as direct writes to descriptor 1.
    QTemporaryFile capture;
    if (!capture.open())
        return "capture failed";
    // Text still buffered from earlier output must leave before the switch, or it would end up in
    // the capture.
    std::fflush(stdout);
    // Keeps a second descriptor to the real standard output, as dup2 closes the one it replaces.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(capture.handle(), STDOUT_FILENO);
    call();
    // Output of the call may still sit in the stdio buffer. Without this flush it would reach the
    // real standard output after the switch back, and the capture would lack it.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // Duplicated descriptors share one file offset, which the writes have moved to the end, so the
    // file is rewound before reading.
    capture.seek(0);
    return capture.readAll();
}

} // namespace

// Each slot with a _data partner runs once per row of that table, and QFETCH finds the values by
// column name and type, so names and types must agree in both places.
class UsedRangesTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the whole document, the selected roles, the ranges in describe() form and the
    // exact log lines in order.
    void usedRanges_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("lines");
        const QStringList video{"Video"};

        // Video covers 10s..20s and audio 5s..25s (5s + 20s). The used range runs from the earlier
        // start to the later end, which is 5s..25s.
        QTest::newRow("split edit with audio duration")
            << timeline("<asset-clip ref='r1' name='A' start='10s' duration='10s' audioStart='5s' "
                        "audioDuration='20s'/>")
            << video << "r1: 5s..25s"
            << QStringList{"  ℹ️ Split-Edit erkannt in 'A' (ref=r1): video=[10s..20s], gesamt=[5s..25s]",
                           "  → Asset 'r1': Clip 'A' nutzt 5s - 25s (Dauer: 20s)"};
        // Without audioDuration the audio takes the clip's duration and ends at 5s + 10s = 15s.
        // The video's end at 20s is later and wins.
        QTest::newRow("split edit lasting as long as the video")
            << timeline("<asset-clip ref='r1' name='A' start='10s' duration='10s' audioStart='5s'/>") << video
            << "r1: 5s..20s"
            << QStringList{"  ℹ️ Split-Edit erkannt in 'A' (ref=r1): video=[10s..20s], gesamt=[5s..20s]",
                           "  → Asset 'r1': Clip 'A' nutzt 5s - 20s (Dauer: 15s)"};
        // Here the video starts first and the audio ends last: min(10s, 15s) to max(20s, 35s).
        QTest::newRow("audio running past the video")
            << timeline("<asset-clip ref='r1' name='A' start='10s' duration='10s' audioStart='15s' "
                        "audioDuration='20s'/>")
            << video << "r1: 10s..35s"
            << QStringList{"  ℹ️ Split-Edit erkannt in 'A' (ref=r1): video=[10s..20s], gesamt=[10s..35s]",
                           "  → Asset 'r1': Clip 'A' nutzt 10s - 35s (Dauer: 25s)"};
        // "5" lacks the unit "s" and cannot be read as a time. The clip then counts as having no
        // split edit, and its audioDuration is ignored too.
        QTest::newRow("unreadable audio start")
            << timeline("<asset-clip ref='r1' name='A' start='10s' duration='10s' audioStart='5' "
                        "audioDuration='20s'/>")
            << video << "r1: 10s..20s"
            << QStringList{"  → Asset 'r1': Clip 'A' nutzt 10s - 20s (Dauer: 10s)"};
        // An audioDuration without audioStart makes no split edit, so the 40s do not widen the
        // range.
        QTest::newRow("audio duration alone")
            << timeline("<asset-clip ref='r1' name='A' start='10s' duration='10s' audioDuration='40s'/>")
            << video << "r1: 10s..20s"
            << QStringList{"  → Asset 'r1': Clip 'A' nutzt 10s - 20s (Dauer: 10s)"};
        // Missing start and duration count as 0s and a missing name shows as "?". The empty range
        // is still recorded, so the asset stays in the result.
        QTest::newRow("bare clip") << timeline("<asset-clip ref='r1'/>") << video << "r1: 0s..0s"
                                   << QStringList{"  → Asset 'r1': Clip '?' nutzt 0s - 0s (Dauer: 0s)"};
        // The factor 2 applies to both ends: 5s becomes 10s, and the end at 5s + 5s = 10s becomes
        // 20s.
        QTest::newRow("time map") << timeline("<asset-clip ref='r1' name='A' start='5s' duration='5s'>" +
                                              mapped("10s", "20s") + "</asset-clip>")
                                  << video << "r1: 10s..20s"
                                  << QStringList{"  → Asset 'r1': Clip 'A' nutzt 10s - 20s (Dauer: 10s)"};
        // The audio end maps the unmapped sum of audio start and duration.
        QTest::newRow("time map and split edit")
            << timeline("<asset-clip ref='r1' name='A' start='2s' duration='2s' audioStart='1s' "
                        "audioDuration='4s'>" +
                        mapped("10s", "20s") + "</asset-clip>")
            << video << "r1: 2s..10s"
            << QStringList{"  ℹ️ Split-Edit erkannt in 'A' (ref=r1): video=[4s..8s], gesamt=[2s..10s]",
                           "  → Asset 'r1': Clip 'A' nutzt 2s - 10s (Dauer: 8s)"};
        // The audio borrows the clip's 2s and runs 1s..3s, mapped to 2s..6s. The mapped video
        // covers 4s..8s, so the union is 2s..8s.
        QTest::newRow("time map and split edit without audio duration")
            << timeline("<asset-clip ref='r1' name='A' start='2s' duration='2s' audioStart='1s'>" +
                        mapped("10s", "20s") + "</asset-clip>")
            << video << "r1: 2s..8s"
            << QStringList{"  ℹ️ Split-Edit erkannt in 'A' (ref=r1): video=[4s..8s], gesamt=[2s..8s]",
                           "  → Asset 'r1': Clip 'A' nutzt 2s - 8s (Dauer: 6s)"};
        // The one point has no value, so nothing can be mapped and the clip's times are taken as
        // they are.
        QTest::newRow("time map without a readable point")
            << timeline("<asset-clip ref='r1' name='A' start='5s' duration='5s'><timeMap><timept time='1s'/>"
                        "</timeMap></asset-clip>")
            << video << "r1: 5s..10s" << QStringList{"  → Asset 'r1': Clip 'A' nutzt 5s - 10s (Dauer: 5s)"};
        // The clip directly in the event adds no range for r2, yet the search goes on into its
        // children and records r3.
        QTest::newRow("browser clip and the clip inside it")
            << timeline(
                   "", "<asset-clip ref='r2' name='B' duration='1s'><asset-clip ref='r3' name='N' start='2s' "
                       "duration='1s'/></asset-clip>")
            << video << "r3: 2s..3s" << QStringList{"  → Asset 'r3': Clip 'N' nutzt 2s - 3s (Dauer: 1s)"};
        // A clip without ref has no asset to charge a range to, but it must not stop the search
        // below it.
        QTest::newRow("clip without ref is searched")
            << timeline("<asset-clip name='X'><asset-clip ref='r1' name='I' duration='1s'/></asset-clip>")
            << video << "r1: 0s..1s" << QStringList{"  → Asset 'r1': Clip 'I' nutzt 0s - 1s (Dauer: 1s)"};

        // A clip without videoRole counts as "Video", and the comparison with the selection
        // ignores letter case.
        QTest::newRow("no role matches any letter case")
            << timeline("<asset-clip ref='r1' name='A' duration='1s'/>") << QStringList{"VIDEO"}
            << "r1: 0s..1s" << QStringList{"  → Asset 'r1': Clip 'A' nutzt 0s - 1s (Dauer: 1s)"};
        // The clip's role is cut at the dot before it is compared, so "Dialogue.Dialogue-1"
        // matches the selected "dialogue".
        QTest::newRow("sub-role matches its main role")
            << timeline("<asset-clip ref='r1' name='D' duration='1s' videoRole='Dialogue.Dialogue-1'/>")
            << QStringList{"dialogue"} << "r1: 0s..1s"
            << QStringList{"  → Asset 'r1': Clip 'D' nutzt 0s - 1s (Dauer: 1s)"};
        // The skip message names the main role in its written letter case, without the sub-role.
        QTest::newRow("excluded role shows its main role")
            << timeline("<asset-clip ref='r1' name='D' duration='1s' videoRole='Dialogue.Dialogue-1'/>")
            << video << ""
            << QStringList{"  ⊗ Clip 'D' (Rolle: Dialogue) übersprungen (Rolle nicht ausgewählt)"};
        // The selection is not cut to its main role the way the clip's role is: "Titles" does not
        // equal "Titles.Titles-1", so the clip is skipped.
        QTest::newRow("included sub-role admits nothing")
            << timeline("<asset-clip ref='r1' name='T' duration='1s' videoRole='Titles.Titles-1'/>")
            << QStringList{"Titles.Titles-1"} << ""
            << QStringList{"  ⊗ Clip 'T' (Rolle: Titles) übersprungen (Rolle nicht ausgewählt)"};
        // Roles admit assets, not single clips. Clip A admits r1, after which D's range counts as
        // well although D itself is reported as skipped; r2 has no admitted clip and stays out.
        // The skip lines come before the range lines because admission is settled for the whole
        // timeline first.
        QTest::newRow("excluded clip of an admitted asset")
            << timeline("<asset-clip ref='r1' name='A' start='10s' duration='10s'/>"
                        "<asset-clip ref='r1' name='D' start='30s' duration='10s' videoRole='Dialogue'/>"
                        "<asset-clip ref='r2' name='E' start='1s' duration='1s' videoRole='Dialogue'/>")
            << video << "r1: 10s..20s, 30s..40s"
            << QStringList{"  ⊗ Clip 'D' (Rolle: Dialogue) übersprungen (Rolle nicht ausgewählt)",
                           "  ⊗ Clip 'E' (Rolle: Dialogue) übersprungen (Rolle nicht ausgewählt)",
                           "  → Asset 'r1': Clip 'A' nutzt 10s - 20s (Dauer: 10s)",
                           "  → Asset 'r1': Clip 'D' nutzt 30s - 40s (Dauer: 10s)"};
        // An empty selection admits nothing rather than everything. The role ".x" loses its
        // leading dot and shows as "x".
        QTest::newRow("no included roles")
            << timeline("<asset-clip ref='r1' duration='1s'/><asset-clip ref='r2' name='B' videoRole='.x'/>")
            << QStringList{} << ""
            << QStringList{"  ⊗ Clip '?' (Rolle: Video) übersprungen (Rolle nicht ausgewählt)",
                           "  ⊗ Clip 'B' (Rolle: x) übersprungen (Rolle nicht ausgewählt)"};
    }
    // The lines are compared as a list, so their order counts, not just their presence.
    void usedRanges() {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, roles);
        QFETCH(QString, expected);
        QFETCH(QStringList, lines);
        RecordingLog log;
        const XmlDocumentRef document = FCPXMLIO::parse(xml);
        const auto intervals = Analysis(*document, contextFor(document, log, roles)).collectUsedIntervals();
        QCOMPARE(describe(intervals), expected);
        QCOMPARE(log.messages(), lines);
        // The list above already matches in full, so equal counts mean that every line was logged
        // as info.
        QCOMPARE(log.messages(LogEntryType::info).size(), lines.size());
    }

    // The key is the role with its first non-empty part in lower case; the text after that part
    // keeps its letter case.
    void mainRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "Dialogue"
                               << "dialogue";
        QTest::newRow("sub-role kept") << "Titles.Titles-1"
                                       << "titles.Titles-1";
        QTest::newRow("rest unchanged") << "A.B.C"
                                        << "a.B.C";
        // The dots in front are removed before the first part is looked for, so "Ab" is lowered
        // and "Cd" is kept.
        QTest::newRow("leading dots dropped") << "..Ab.Cd"
                                              << "ab.Cd";
        // Dots behind the first part are not collapsed, unlike those in front of it.
        QTest::newRow("double dot stays in the rest") << "A..B"
                                                      << "a..B";
        // With nothing behind the dot, the dot goes too.
        QTest::newRow("trailing dot") << "A."
                                      << "a";
        // No part is left once the dots are split off, so the role comes back unchanged instead of
        // empty.
        QTest::newRow("dots only") << "..."
                                   << "...";
        QTest::newRow("empty") << ""
                               << "";
        // Lowering has to work on Unicode letters: the leading umlaut changes, while the one after
        // the dot stays upper case.
        QTest::newRow("umlaut") << QString::fromUtf8("ÜBER.Ö") << QString::fromUtf8("über.Ö");
    }
    void mainRole() {
        QFETCH(QString, role);
        QFETCH(QString, key);
        QCOMPARE(Analysis::mainRole(role), key);
    }

    // The clips column holds a spine fragment; the verdict is one per asset, combined from all of
    // its clips in the timeline.
    void timeMapVerdicts_data() {
        QTest::addColumn<QString>("clips");
        QTest::addColumn<QString>("expected");
        // A clip without a time map does not contradict the others, so the factor 20s / 10s = 2
        // stands.
        QTest::newRow("constant factor and no map")
            << "<asset-clip ref='r1'>" + mapped("10s", "20s") + "</asset-clip><asset-clip ref='r1'/>"
            << "r1: linearConsistent 2s";
        // Maps are compared by factor and not by their points: 20/10 and 10/5 are both 2.
        QTest::newRow("same factor written twice")
            << "<asset-clip ref='r1'>" + mapped("10s", "20s") + "</asset-clip><asset-clip ref='r1'>" +
                   mapped("5s", "10s") + "</asset-clip>"
            << "r1: linearConsistent 2s";
        // The factors 2 and 1/2 are each linear, but no single factor fits the asset.
        QTest::newRow("two factors") << "<asset-clip ref='r1'>" + mapped("10s", "20s") +
                                            "</asset-clip><asset-clip ref='r1'>" + mapped("10s", "5s") +
                                            "</asset-clip>"
                                     << "r1: linearMixed";
        // Two points make a straight line, but it does not pass through zero, so one factor cannot
        // describe it.
        QTest::newRow("shifted zero")
            << "<asset-clip ref='r1'><timeMap><timept time='0s' value='1s'/><timept time='10s' value='20s'/>"
               "</timeMap></asset-clip>"
            << "r1: nonLinearRamp";
        // The slope is 1 up to 5s and 15s / 5s = 3 after that.
        QTest::newRow("three points")
            << "<asset-clip ref='r1'><timeMap><timept time='0s' value='0s'/><timept time='5s' value='5s'/>"
               "<timept time='10s' value='20s'/></timeMap></asset-clip>"
            << "r1: nonLinearRamp";
        // The point with the value "x" is dropped, and the remaining two give 20s / 10s = 2.
        QTest::newRow("unreadable third point")
            << "<asset-clip ref='r1'><timeMap><timept time='0s' value='0s'/><timept time='5s' value='x'/>"
               "<timept time='10s' value='20s'/></timeMap></asset-clip>"
            << "r1: linearConsistent 2s";
        // A map without points makes the asset a ramp even beside a clip with a plain factor. In
        // usedRanges_data() a map without a usable point leaves the times as they are.
        QTest::newRow("no readable point")
            << "<asset-clip ref='r1'><timeMap/></asset-clip><asset-clip ref='r1'>" + mapped("10s", "20s") +
                   "</asset-clip>"
            << "r1: nonLinearRamp";
        // This query is given no context, so the Dialogue clip gets a verdict without any role
        // being selected.
        QTest::newRow("no time maps, every role")
            << "<asset-clip ref='r1'/><asset-clip ref='r2' videoRole='Dialogue'/>"
            << "r1: noTimeMap; r2: noTimeMap";
    }
    void timeMapVerdicts() {
        QFETCH(QString, clips);
        QFETCH(QString, expected);
        // The browser clip of r9 with factor 3 is present in every row and in no expected text, so
        // each row also checks that browser clips are left out.
        const QString browser = "<asset-clip ref='r9'>" + mapped("1s", "3s") + "</asset-clip>";
        // The parsed document is a temporary that lives until the end of the full expression,
        // which covers the analysis reading it.
        QCOMPARE(describe(Analysis(*FCPXMLIO::parse(timeline(clips, browser))).analyzeTimeMaps()), expected);
    }

    // An asset is expected when its clip has an audioStart and its neighbouring element, on either
    // side, is a transition.
    void splitEdits_data() {
        QTest::addColumn<QString>("spine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("transition after") << "<asset-clip ref='r1' audioStart='1s'/><transition/>"
                                          << "r1";
        // Neighbours are elements: a comment, or text as in the next row, does not separate clip
        // and transition.
        QTest::newRow("comment between") << "<asset-clip ref='r1' audioStart='1s'/><!-- x --><transition/>"
                                         << "r1";
        // The presence of audioStart is enough here. Its unreadable value "x" still counts,
        // whereas usedRanges() ignores such a value.
        QTest::newRow("transition before") << "<transition/>text<asset-clip ref='r1' audioStart='x'/>"
                                           << "r1";
        // The gap is an element of its own, so the clip is no longer next to the transition.
        QTest::newRow("two apart") << "<asset-clip ref='r1' audioStart='1s'/><gap/><transition/>"
                                   << "";
        QTest::newRow("no audio start") << "<asset-clip ref='r1'/><transition/>"
                                        << "";
        QTest::newRow("no ref") << "<asset-clip audioStart='1s'/><transition/>"
                                << "";
        // Adjacency is judged within each spine, including one nested in a clip: r2 follows a
        // transition there, and the enclosing r1 has none beside it.
        QTest::newRow("connected storyline") << "<asset-clip ref='r1'><spine><transition/><asset-clip "
                                                "ref='r2' audioStart='1s'/></spine></asset-clip>"
                                             << "r2";
    }
    void splitEdits() {
        QFETCH(QString, spine);
        QFETCH(QString, expected);
        const XmlDocumentRef document = FCPXMLIO::parse(timeline(spine));
        std::set<QString> assets;
        // Results are added to the set passed in, so it starts empty for each row.
        Analysis::findSplitEditsNextToTransitions(document->document_element(), assets);
        QCOMPARE(describe(assets), expected);
    }

    // Unlike the role matching above, this keeps sub-roles in full. The repeated role is stored
    // once, a missing videoRole counts as "Video", and an empty one gives r2 no entry. The browser
    // clip r3 is left out.
    void assetRoles() {
        const XmlDocumentRef document = FCPXMLIO::parse(timeline(
            "<asset-clip ref='r1' videoRole='Dialogue.Dialogue-1'/><asset-clip ref='r1'/>"
            "<asset-clip ref='r1' videoRole='Dialogue.Dialogue-1'/><asset-clip ref='r2' videoRole=''/>",
            "<asset-clip ref='r3' videoRole='B-Roll'/>"));
        Analysis::AssetRoles roles;
        Analysis::collectAssetRoles(document->document_element(), roles);
        // Checked before the lookup with [], which would insert a missing key.
        QCOMPARE(roles.size(), std::size_t(1));
        QCOMPARE(describe(roles["r1"]), "Dialogue.Dialogue-1, Video");
    }

    // The expected text holds path, src, duration and audio flag in the form describe() gives.
    void lookupAssetInfo_data() {
        QTest::addColumn<QString>("resources");
        QTest::addColumn<QString>("expected");
        const QString src = "file:///Media/My%20Clip.mov";
        // The media of kind original-media wins although the proxy comes first. The path is
        // percent-decoded, the src is kept as written.
        QTest::newRow("original media")
            << "<asset id='r1' duration='10s' hasAudio='1'><media-rep kind='proxy-media' "
               "src='file:///p.mov'/><media-rep kind='original-media' src='" +
                   src + "'/></asset>"
            << "/Media/My Clip.mov | " + src + " | 10s | audio";
        // A media-rep without src is skipped, and the proxy serves when there is nothing better.
        QTest::newRow("proxy only")
            << "<asset id='r1' duration='10s'><media-rep/><media-rep kind='proxy-media' "
               "src='file:///p.mov'/></asset>"
            << "/p.mov | file:///p.mov | 10s | silent";
        // A missing duration reads as 0s, and hasAudio='true' does not count as audio, whereas '1'
        // does.
        QTest::newRow("no duration")
            << "<asset id='r1' hasAudio='true'><media-rep src='file:///a.mov'/></asset>"
            << "/a.mov | file:///a.mov | 0s | silent";
        // An unreadable duration falls back to 3600s, which keeps it apart from a missing one at
        // 0s.
        QTest::newRow("unreadable duration")
            << "<asset id='r1' duration='10'><media-rep src='file:///a.mov'/></asset>"
            << "/a.mov | file:///a.mov | 3600s | silent";
        // An asset with the right id but no src does not end the search: the second r1 supplies
        // the path and its own 2s.
        QTest::newRow("asset without src passed over")
            << "<asset id='r1' duration='1s'><media-rep kind='original-media'/></asset>"
               "<asset id='r1' duration='2s'><media-rep src='file:///b.mov'/></asset>"
            << "/b.mov | file:///b.mov | 2s | silent";
        QTest::newRow("no media-rep") << "<asset id='r1' duration='1s'/>"
                                      << "none";
        QTest::newRow("other id") << "<asset id='r2'><media-rep src='file:///a.mov'/></asset>"
                                  << "none";
    }
    void lookupAssetInfo() {
        QFETCH(QString, resources);
        QFETCH(QString, expected);
        const XmlDocumentRef document = FCPXMLIO::parse(timeline("", "", resources));
        QCOMPARE(describe(Analysis(*document).lookupAssetInfo("r1")), expected);
    }

    // The notice goes to standard output and not to a logger, so the test has to capture the
    // descriptor.
    void compoundMediaIsReportedOnStandardOutput() {
        const XmlDocumentRef document =
            FCPXMLIO::parse(timeline("", "", "<media id='r1' name='Multicam'/><media id='r2'/>"));
        std::optional<Analysis::AssetInfo> info;
        // The lambda assigns to info by reference, so the returned value can be checked after the
        // capture has ended.
        QCOMPARE(standardOutputOf([&] { info = Analysis(*document).lookupAssetInfo("r1"); }),
                 QByteArray("ℹ️ Ref r1 zeigt auf <media> ('Multicam') — Compound/Multicam, wird nicht "
                            "getrimmt.\n"));
        QVERIFY(!info);
        QCOMPARE(standardOutputOf([&] { info = Analysis(*document).lookupAssetInfo("r2"); }),
                 QByteArray(
                     "ℹ️ Ref r2 zeigt auf <media> ('?') — Compound/Multicam, wird nicht getrimmt.\n"));
        // An unknown id gives no notice either, so silence here sets it apart from a compound
        // reference.
        QCOMPARE(standardOutputOf([&] { info = Analysis(*document).lookupAssetInfo("r3"); }), QByteArray());
        QVERIFY(!info);
    }

    // Every query must cope with a document that has no root element and return an empty result
    // without logging.
    void documentWithoutRootOrResources() {
        RecordingLog log;
        const auto empty = std::make_shared<pugi::xml_document>();
        QVERIFY(Analysis(*empty, contextFor(empty, log, {"Video"})).collectUsedIntervals().empty());
        QVERIFY(Analysis(*empty).analyzeTimeMaps().empty());
        QVERIFY(!Analysis(*empty).lookupAssetInfo("r1"));
        QVERIFY(log.lines.empty());
        // The asset stands directly under the root; lookups search the resources element, so it is
        // not found.
        const auto bare =
            FCPXMLIO::parse("<fcpxml><asset id='r1'><media-rep src='file:///a.mov'/></asset></fcpxml>");
        QVERIFY(!Analysis(*bare).lookupAssetInfo("r1"));
    }

    // Timeline asset-clips are left out, which is why r1 is missing. Other elements with a ref
    // count, even a text-style, and so does the browser's asset-clip r5. As r3 is used by both an
    // audio element and an asset-clip, the audio use keeps it in.
    void otherReferences() {
        const XmlDocumentRef document = FCPXMLIO::parse(timeline(
            "<asset-clip ref='r1'/><clip><video ref='r2'/><audio ref='r3'/></clip><asset-clip ref='r3'/>"
            "<title ref='r4'><text><text-style ref='ts1'/></text></title>",
            "<asset-clip ref='r5'/>"));
        const auto references = Analysis::collectOtherReferences(document->document_element());
        QStringList found;
        for (const auto& [ref, element] : references)
            found << ref + "=" + element;
        // The order is by ref and not by position: the browser clip r5 comes first in the document
        // but after r4 here.
        QCOMPARE(found, (QStringList{"r2=video", "r3=audio", "r4=title", "r5=asset-clip", "ts1=text-style"}));
    }

    // A real export: compound media, a connected storyline and two linear speed changes.
    void realExportWithSpeedChanges() {
        RecordingLog log;
        const PlanningDocument planning = PlanningDocument::fromFixture("29.97.fcpxml");
        const ArchiveExportContext context = planning.context(log);
        const auto intervals = Analysis(*planning.document, context).collectUsedIntervals();
        QCOMPARE(intervals.size(), std::size_t(1));
        // All eleven uses remain separate intervals of the one asset.
        QCOMPARE(intervals.at("r2").size(), std::size_t(11));
        // Times are exact fractions, so nothing is rounded: 313313/15000s - 113113/7500s =
        // 87087/15000s = 29029/5000s. The first use starts at about 15.1s and the second at 0s, so
        // the lines are not sorted by start.
        const QStringList uses{"113113/7500s - 313313/15000s (Dauer: 29029/5000s)",
                               "0s - 103103/30000s (Dauer: 103103/30000s)",
                               "107107/15000s - 4004/375s (Dauer: 53053/15000s)",
                               "2357019/80000s - 8726051/240000s (Dauer: 827497/120000s)",
                               "13013/300s - 479479/10000s (Dauer: 137137/30000s)",
                               "563563/10000s - 113113/2000s (Dauer: 1001/5000s)",
                               "17017/300s - 1710709/30000s (Dauer: 3003/10000s)",
                               "573573/10000s - 36036/625s (Dauer: 3003/10000s)",
                               "869869/15000s - 291291/5000s (Dauer: 1001/3750s)",
                               "52132093/720000s - 57966023/720000s (Dauer: 583393/72000s)",
                               "1338337/15000s - 961961/10000s (Dauer: 209209/30000s)"};
        QStringList expected;
        for (const QString& use : uses)
            expected << "  → Asset 'r2': Clip 'TestVideo' nutzt " + use;
        QCOMPARE(log.messages(), expected);

        // Both speed changes are linear but their factors differ, hence mixed and not a ramp.
        QCOMPARE(describe(Analysis(*planning.document).analyzeTimeMaps()), "r2: linearMixed");
        std::set<QString> splitEdits;
        Analysis::findSplitEditsNextToTransitions(planning.document->document_element(), splitEdits);
        QVERIFY(splitEdits.empty());
        const auto info = Analysis(*planning.document).lookupAssetInfo("r2");
        QVERIFY(info);
        QCOMPARE(info->path, planning.mediaPath("TestVideo.mp4"));
        // 101.869s, which is beyond the end of the last use at 96.1961s.
        QCOMPARE(info->duration, Rational(101869, 1000));
        QVERIFY(info->hasAudio);
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included after the class, so that include stays
// last.
COLLATIX_TEST(UsedRangesTest)
#include "tst_UsedRanges.moc"
