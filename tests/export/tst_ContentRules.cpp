/*
 * Checks that FCPXML documents of versions 1.9 to 1.11 still follow their content rules after
 * video effects have been added to them. The evidence builds up in three steps: small fragments
 * show that the rule checker tells good from bad, real exports show that it accepts what an editor
 * writes, and then it is applied to documents changed by the injector. That last step counts the
 * video roles of a document, assigns an effect to each role, injects into the parsed tree and
 * checks the same tree. Fixtures are read from disk, while the multicam timeline is built in
 * memory once per version.
 */
#include "FCPXMLContentRules.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "export/FCPXMLEffectInjector.h"
#include "export/RoleCensus.h"
#include "model/FCPXMLIO.h"

#include <QTest>

using namespace collatix;
using test::FCPXMLContentRules;
using test::TestMedia;

namespace {

// The real exports among the fixtures that the rules cover (1.9 to 1.11).
const char* const kExports[] = {"25i.fcpxml",           "29.97.fcpxml",        "BasicMarkers.fcpxml",
                                "CompoundClips.fcpxml", "Keywords.fcpxml",     "SyncClipRoles.fcpxml",
                                "TitlesRoles.fcpxml",   "bundle-writer.fcpxml"};

// A multicam timeline as the editor writes one: the active angles in mc-source, a
// connected clip, a marker, an audio filter and metadata; beside it a video with its
// reserved data, a reference clip and a synchronised clip.
QByteArray multicamTimeline(const QByteArray& version) {
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="@">
<resources>
<format id="r1" frameDuration="1/25s" width="1920" height="1080"/>
<asset id="r2" name="A" start="0s" duration="60s" hasVideo="1" format="r1"><media-rep kind="original-media" src="file:///m/a.mov"/></asset>
<media id="r3" name="MC"><multicam format="r1"><mc-angle name="Cam A" angleID="A"><asset-clip ref="r2" offset="0s" duration="60s"/></mc-angle><mc-angle name="Cam B" angleID="B"><asset-clip ref="r2" offset="0s" duration="60s"/></mc-angle></multicam></media>
<media id="r4" name="Compound"><sequence format="r1"><spine><asset-clip ref="r2" offset="0s" duration="10s"/></spine></sequence></media>
<effect id="r5" name="Channel EQ" uid="FFAUChannelEQ"/>
</resources>
<library><event name="E"><project name="P"><sequence format="r1"><spine>
<mc-clip ref="r3" offset="0s" name="MC" duration="10s"><mc-source angleID="A" srcEnable="video"/><mc-source angleID="B" srcEnable="audio"/><asset-clip ref="r2" lane="1" offset="1s" name="Over" duration="2s" videoRole="Titles"/><marker start="1s" value="m"/><filter-audio ref="r5"/><metadata/></mc-clip>
<mc-clip ref="r3" offset="10s" name="MC2" duration="5s"><mc-source angleID="B"><audio-role-source role="dialogue"/></mc-source></mc-clip>
<clip offset="15s" name="Clip" duration="5s"><video ref="r2" offset="0s" duration="5s"><param name="p"/><adjust-transform/><marker start="1s" value="v"/><reserved>x</reserved></video></clip>
<ref-clip ref="r4" offset="20s" name="Ref" duration="5s"><audio-role-source role="dialogue"/><filter-audio ref="r5"/></ref-clip>
<sync-clip offset="25s" name="Sync" duration="5s"><asset-clip ref="r2" offset="0s" duration="5s"/><sync-source sourceID="storyline"/><metadata/></sync-clip>
</spine></sequence></project></event></library>
</fcpxml>
)";
    // The quoted @ occurs once, in the version attribute, so the replacement touches nothing else
    // in the document.
    return xml.replace("\"@\"", "\"" + version + "\"");
}

// A file that cannot be opened gives an empty array, not an error, so its row is still added and
// the trouble shows when the test function parses it.
QByteArray fixture(const char* name) {
    QFile file(TestMedia::fixture(QString::fromUtf8(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The checker returns a list of texts. The tests compare its length or emptiness and print the
// joined list when they fail, so a failure names the rules that were broken.
class ContentRulesTest : public QObject {
    Q_OBJECT

private slots:
    // The rules themselves, on the cases that matter here.
    void rulesTellValidFromInvalid_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<int>("violations");
        // A long but correct clip with its children in the required sequence, ending in filters
        // and metadata. Its zero violations show that the checker does not object to these
        // elements as such, so the rows below fail because of position.
        const QByteArray full =
            "<asset-clip><note/><conform-rate/><timeMap><timept/></timeMap><adjust-transform/>"
            "<adjust-volume/><asset-clip lane=\"1\"/><marker/><audio-channel-source/>"
            "<filter-video/><filter-audio/><metadata/></asset-clip>";
        for (const char* version : {"1.9", "1.10", "1.11"}) {
            const QString v = QString::fromLatin1(version);
            QTest::addRow("%s: asset-clip in order", version) << v << full << 0;
            QTest::addRow("%s: filter after metadata", version)
                << v << QByteArray("<asset-clip><metadata/><filter-video/></asset-clip>") << 1;
            // This row and the next belong together: the same filter is a violation as a child of
            // the mc-clip and accepted inside an mc-source.
            QTest::addRow("%s: filter directly in mc-clip", version)
                << v << QByteArray("<mc-clip><mc-source/><filter-video/></mc-clip>") << 1;
            QTest::addRow("%s: filter in mc-source", version)
                << v
                << QByteArray(
                       "<mc-clip><mc-source><adjust-crop/><filter-video/></mc-source><marker/></mc-clip>")
                << 0;
            QTest::addRow("%s: filter after a video's reserved data", version)
                << v << QByteArray("<video><reserved/><filter-video/></video>") << 1;
            QTest::addRow("%s: text in a clip", version) << v << QByteArray("<clip>x</clip>") << 1;
        }
        // Each newer element is tried on both sides of its boundary. A checker that used one table
        // for all versions would fail one row of each pair.
        QTest::newRow("object tracker from 1.10 on")
            << "1.9" << QByteArray("<asset-clip><object-tracker/></asset-clip>") << 1;
        QTest::newRow("object tracker in 1.10")
            << "1.10" << QByteArray("<asset-clip><object-tracker/></asset-clip>") << 0;
        QTest::newRow("live drawing from 1.11 on")
            << "1.10" << QByteArray("<clip><live-drawing/></clip>") << 1;
        QTest::newRow("live drawing in 1.11") << "1.11" << QByteArray("<clip><live-drawing/></clip>") << 0;
        // An uncovered version counts as one violation even for an empty clip, so a document
        // cannot pass merely because there were no rules to hold it against.
        QTest::newRow("no rules for other versions") << "1.13" << QByteArray("<clip/>") << 1;
    }
    void rulesTellValidFromInvalid() {
        QFETCH(QString, version);
        QFETCH(QByteArray, element);
        QFETCH(int, violations);
        // The fragment is wrapped in a spine and the spine is what gets checked, so a complaint
        // about the wrapper would change the expected number too.
        const XmlDocumentRef document = FCPXMLIO::parse("<spine>" + element + "</spine>");
        const QStringList found = FCPXMLContentRules::violations(document->document_element(), version);
        QVERIFY2(found.size() == violations, qPrintable(found.join(u'\n')));
    }

    void realExportsFollowTheRules_data() {
        QTest::addColumn<QByteArray>("document");
        for (const char* name : kExports)
            QTest::newRow(name) << fixture(name);
    }
    // The whole document goes in here without a version argument, unlike the fragments above.
    void realExportsFollowTheRules() {
        QFETCH(QByteArray, document);
        const QStringList found = FCPXMLContentRules::violations(*FCPXMLIO::parse(document));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // Every role graded at once: every filter stands where the document's DTD allows it.
    void colourGradingKeepsTheRules_data() {
        QTest::addColumn<QByteArray>("document");
        // The exact number of clips to be changed, or -1 where the test only asks for more than
        // zero.
        QTest::addColumn<qint64>("filters");
        // The 8 are the clip elements of the project: MC, Over, MC2, Clip, the video in it, Ref,
        // Sync and the clip inside Sync. The clips within the media resources do not count.
        for (const char* version : {"1.9", "1.10", "1.11"})
            QTest::addRow("multicam %s", version) << multicamTimeline(version) << qint64(8);
        for (const char* name : kExports)
            if (QByteArray(name) != "BasicMarkers.fcpxml" && QByteArray(name) != "bundle-writer.fcpxml")
                QTest::newRow(name) << fixture(name) << qint64(-1); // those two have no graded clip
    }
    void colourGradingKeepsTheRules() {
        QFETCH(QByteArray, document);
        QFETCH(qint64, filters);
        const XmlDocumentRef xml = FCPXMLIO::parse(document);
        RoleCensus::RoleCounts roles;
        RoleCensus::countVideoRoles(xml->document_element(), roles);
        RoleEffectMapping mapping;
        // Each role gets an effect with its own uid, so no two roles share a declaration and no
        // video role found in the document is left without a filter to place.
        for (const auto& [role, count] : roles)
            mapping.setEffect(
                {"Grade " + role, "uid." + role, std::nullopt, EffectReference::SourceType::fxPlug}, role);
        const auto stats = FCPXMLEffectInjector(xml, mapping).inject();
        if (filters >= 0)
            QCOMPARE(stats.clipsModified, filters);
        // Without this a run that changed nothing would pass the rule check below.
        QVERIFY(stats.clipsModified > 0);
        const QStringList found = FCPXMLContentRules::violations(*xml);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        // Angle A is the source with srcEnable="video". The XPath result converts to false when no
        // such filter exists.
        if (filters >= 0) // the multicam clip's video source took its filter
            QVERIFY(xml->select_node("//mc-clip[@name='MC']/mc-source[@angleID='A']/filter-video"));
    }
};

COLLATIX_TEST(ContentRulesTest)
#include "tst_ContentRules.moc"
