/*
 * Tests the counting of clips by main video role. mainRole() checks the cut from a full role to
 * its main role by itself; the other tests turn XML text, a fixture or a tree built in memory into
 * a root node and let census() flatten the counts into one string such as "Interview=1,video=1". A
 * function ending in _data fills the table from which Qt Test runs its namesake without the
 * suffix, once per row.
 */
#include "TestMedia.h"
#include "TestRegistry.h"
#include "export/RoleCensus.h"
#include "model/FCPXMLIO.h"

#include <QTest>

using namespace collatix;

namespace {

// Joins the counts as role=count in the iteration order of RoleCounts. The expected strings rely
// on that order being sorted with uppercase before lowercase, as in "Video=1,video=1". A role with
// an empty name shows as "=1", while no counts at all give an empty string.
QString census(const pugi::xml_node& root) {
    RoleCensus::RoleCounts counts;
    RoleCensus::countVideoRoles(root, counts);
    QStringList parts;
    for (const auto& [role, count] : counts)
        parts << role + u'=' + QString::number(count);
    return parts.join(u',');
}

QString censusOf(const QByteArray& xml) {
    // The node is a mere handle into the parsed document, which lives until the end of this
    // expression. That is long enough because census() returns a string of its own; a node kept
    // beyond this line would dangle.
    return census(FCPXMLIO::parse(xml)->document_element());
}

} // namespace

class RoleCensusTest : public QObject {
    Q_OBJECT
private slots:
    void mainRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("main");
        QTest::newRow("subrole") << "Interview.Interview-1"
                                 << "Interview";
        QTest::newRow("main only") << "Dialog"
                                   << "Dialog";
        QTest::newRow("leading dot") << ".x"
                                     << "";
        // The cut is at the first dot, so "a.b.c" gives "a" and not "a.b".
        QTest::newRow("two dots") << "a.b.c"
                                  << "a";
        QTest::newRow("empty") << ""
                               << "";
    }
    void mainRole() {
        QFETCH(QString, role);
        QFETCH(QString, main);
        QCOMPARE(RoleCensus::mainRole(role), main);
    }

    void roleOfAClip_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("counts");
        QTest::newRow("videoRole wins")
            << QByteArray(R"(<asset-clip videoRole="Interview.Interview-1" role="B-Roll"/>)")
            << "Interview=1";
        QTest::newRow("role") << QByteArray(R"(<asset-clip role="B-Roll.B-Roll-2"/>)") << "B-Roll=1";
        QTest::newRow("asset-clip default") << QByteArray("<asset-clip/>") << "video=1";
        QTest::newRow("mc-clip default") << QByteArray("<mc-clip/>") << "video=1";
        QTest::newRow("ref-clip default") << QByteArray("<ref-clip/>") << "video=1";
        // The presence of videoRole decides, not its value: an empty one still hides
        // role="B-Roll", and the clip is counted under the empty role.
        QTest::newRow("empty videoRole does not fall back")
            << QByteArray(R"(<asset-clip videoRole="" role="B-Roll"/>)") << "=1";
        QTest::newRow("leading dot") << QByteArray(R"(<clip role=".x"/>)") << "=1";
        // Element names must match whole and in case, so Clip and asset-clipx count as little as
        // title or spine, even where a role is set.
        QTest::newRow("not clips")
            << QByteArray(R"(<fcpxml><title role="T"/><audio role="A"/><transition role="X"/>)"
                          R"(<spine role="S"/><sequence videoRole="Q"/><Clip/><asset-clipx/></fcpxml>)")
            << "";
        // The clip has no role of its own and does not take that of its child: it counts as video,
        // and the video element inside counts as Interview.
        QTest::newRow("clip and its video")
            << QByteArray(R"(<clip><video role="Interview.Interview-1"/></clip>)") << "Interview=1,video=1";
        // A container counts beside its contents: one sync-clip and two asset-clips make three,
        // with Music.M-2 folded into Music.
        QTest::newRow("sync-clip and its clips")
            << QByteArray(
                   R"(<sync-clip role="Music"><asset-clip role="Music"/><asset-clip role="Music.M-2"/></sync-clip>)")
            << "Music=3";
        QTest::newRow("case tells roles apart")
            << QByteArray(R"(<spine><asset-clip role="Video"/><asset-clip/></spine>)") << "Video=1,video=1";
    }
    void roleOfAClip() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, counts);
        QCOMPARE(censusOf(xml), counts);
    }

    // Every clip element counts: compound and multicam media, browser clips, timelines.
    void wholeDocument() {
        const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11">
    <resources>
        <asset id="r1" name="A"/>
        <media id="r2" name="Compound">
            <sequence><spine>
                <asset-clip ref="r1" role="Interview.Interview-1"/>
                <ref-clip ref="r9"><asset-clip ref="r1" lane="1" role="B-Roll"/></ref-clip>
            </spine></sequence>
        </media>
        <media id="r3" name="Multicam">
            <multicam>
                <mc-angle name="Cam A"><asset-clip ref="r1" videoRole="Cam.Cam-A"/></mc-angle>
                <mc-angle name="Cam B"><asset-clip ref="r1" videoRole="Cam.Cam-B"/><gap><video role="Cam"/></gap></mc-angle>
            </multicam>
        </media>
    </resources>
    <library>
        <event name="E">
            <asset-clip ref="r1" name="browser" role="Interview.Interview-2"/>
            <mc-clip ref="r3" name="browser multicam"/>
            <project name="P">
                <sequence><spine>
                    <asset-clip ref="r1" role="Interview"/>
                    <mc-clip ref="r3" videoRole="Cam"><mc-source angleID="a"/></mc-clip>
                    <ref-clip ref="r2"/>
                </spine></sequence>
            </project>
        </event>
    </library>
</fcpxml>)";
        // Cam=4 is the two angle clips, the video in the gap and the project's mc-clip. video=3 is
        // the two ref-clips and the browser mc-clip, which name no role.
        QCOMPARE(censusOf(xml), QStringLiteral("B-Roll=1,Cam=4,Interview=3,video=3"));
        QCOMPARE(censusOf(R"(<fcpxml><resources/><library><event/></library></fcpxml>)"), QString());
    }

    void realExports_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("counts");
        QTest::newRow("compound clips") << "CompoundClips.fcpxml"
                                        << "video=4";
        QTest::newRow("sync clips with roles") << "SyncClipRoles.fcpxml"
                                               << "VFX=1,VFX Scanline DI Final=1,video=3";
        QTest::newRow("storylines, ref clips") << "25i.fcpxml"
                                               << "video=13";
    }
    void realExports() {
        QFETCH(QString, fixture);
        QFETCH(QString, counts);
        QCOMPARE(census(FCPXMLIO::load(test::TestMedia::fixture(fixture))->document_element()), counts);
    }

    // Builds a single chain 300000 elements deep, on which a walk with one stack frame per level
    // could exhaust the stack.
    void deepDocumentNeedsNoRecursion() {
        pugi::xml_document document;
        pugi::xml_node node = document.append_child("fcpxml");
        const int depth = 300000;
        for (int i = 0; i < depth; ++i) {
            // Odd steps add a clip and even steps a spine, so 300000 steps give 150000 clips, the
            // depth / 2 expected below.
            node = node.append_child(i % 2 ? "clip" : "spine");
            if (i % 2)
                node.append_attribute("role").set_value("Deep.D-1");
        }
        QCOMPARE(census(document.document_element()), QStringLiteral("Deep=%1").arg(depth / 2));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included here, after
// the class.
COLLATIX_TEST(RoleCensusTest)
#include "tst_RoleCensus.moc"
