/*
 * Checks that chapter markers are read from an FCPXML document as one list sorted by time, with a
 * marker's start carried out of the clips around it onto the timeline. Rows in extraction_data()
 * supply a body and the expected text; extraction() wraps the body with document(), runs the
 * extractor and compares through describe(). realExports() does the same on fixture files, in two
 * of three cases after withChapterMarkers() has renamed their markers. Times are compared as exact
 * fractions, so even a tiny rounding error would show.
 */
#include "TestMedia.h"
#include "TestRegistry.h"
#include "export/ChapterMarker.h"
#include "model/FCPXMLIO.h"

#include <QTest>

using namespace collatix;
using collatix::test::TestMedia;

namespace {

// "name@numerator/denominator" per marker, in list order.
QStringList describe(const std::vector<ChapterMarker>& markers) {
    // The expected strings rely on fractions in lowest terms: "40/2s" prints as 20/1. Since the
    // arg() calls are chained, a marker name containing %2 or %3 would itself be filled in, so
    // keep those out of the rows.
    QStringList out;
    for (const ChapterMarker& m : markers)
        out << QStringLiteral("%1@%2/%3").arg(m.name).arg(m.offset.numerator()).arg(m.offset.denominator());
    return out;
}

// Two results joined together give a body with two library elements, which the row with several
// projects uses.
QString inProject(const QString& spine) {
    return QStringLiteral("<library><event name=\"E\"><project name=\"P\"><sequence><spine>") + spine +
           QStringLiteral("</spine></sequence></project></event></library>");
}

// The body goes directly below the root, so it may hold resources as well as libraries.
XmlDocumentRef document(const QString& body) {
    return FCPXMLIO::parse(("<fcpxml version=\"1.11\">" + body + "</fcpxml>").toUtf8());
}

// The document's plain markers turned into chapter markers: real structure, real times.
XmlDocumentRef withChapterMarkers(const QString& fixture) {
    // The loop below renames nodes while iterating. That works because select_nodes() returns a
    // finished set, which does not change when a node stops matching the query.
    XmlDocumentRef doc = FCPXMLIO::load(TestMedia::fixture(fixture));
    for (const pugi::xpath_node& found : doc->select_nodes("//marker"))
        found.node().set_name("chapter-marker");
    return doc;
}

} // namespace

// Q_OBJECT in a .cpp file needs the moc output included at the end of that same file; without it
// the class does not link.
class ChapterMarkersTest : public QObject {
    Q_OBJECT
private slots:
    // The shared clip shows source seconds 10 up to 30 from timeline second 100 on, so a marker
    // inside it lands at 100 + (start - 10): 15 s becomes 105. Nested containers repeat this step
    // from the inside out; the secondary storyline row goes 3 - 1 + 5 = 7, 7 + 20 = 27, 27 - 10 +
    // 100 = 117.
    void extraction_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("expected");
        const QString clip = QStringLiteral(
            "<asset-clip ref=\"r1\" offset=\"100s\" start=\"10s\" duration=\"20s\">%1</asset-clip>");
        auto marker = [](const QString& name, const QString& start) {
            return QStringLiteral("<chapter-marker start=\"%1\" value=\"%2\"/>").arg(start, name);
        };

        // Second 15 lies inside the clip and would give 105, so it is the element name that keeps
        // this one out.
        QTest::newRow("no markers") << inProject(clip.arg("<marker start=\"15s\" value=\"plain\"/>"))
                                    << QStringList();
        QTest::newRow("through the clip")
            << inProject(clip.arg(marker("A", "15s"))) << QStringList{"A@105/1"};
        QTest::newRow("range start included")
            << inProject(clip.arg(marker("A", "10s"))) << QStringList{"A@100/1"};
        // 30 is start plus duration, 10 + 20, and the range is half-open.
        QTest::newRow("range end excluded") << inProject(clip.arg(marker("A", "30s"))) << QStringList();
        QTest::newRow("beyond the range") << inProject(clip.arg(marker("A", "35s"))) << QStringList();
        QTest::newRow("before the range") << inProject(clip.arg(marker("A", "5s"))) << QStringList();
        QTest::newRow("empty name kept, no name left out")
            << inProject(clip.arg(marker("", "12s") + "<chapter-marker start=\"13s\"/>"))
            << QStringList{"@102/1"};
        // The offset attribute is taken as the final time: 42 is neither moved by the clip nor
        // tested against its range of 10 to 30. B, at 3.5 s, then sorts ahead of A.
        QTest::newRow("offset wins wherever it stands")
            << inProject(clip.arg("<chapter-marker start=\"15s\" offset=\"42s\" value=\"A\"/>") +
                         "<chapter-marker offset=\"7/2\" value=\"B\"/>")
            << QStringList{"B@7/2", "A@42/1"};
        // Falling back to start would give 105; the empty list pins that a bad offset drops the
        // marker.
        QTest::newRow("unreadable offset, start not consulted")
            << inProject(clip.arg("<chapter-marker start=\"15s\" offset=\"abc\" value=\"A\"/>"))
            << QStringList();
        QTest::newRow("unreadable or missing start")
            << inProject(clip.arg(marker("A", "1.5s") + "<chapter-marker value=\"B\"/>")) << QStringList();
        // 60 + 5 = 65, although the clip lasts only 2 s.
        QTest::newRow("clip without start: no range test, start 0")
            << inProject("<asset-clip ref=\"r1\" offset=\"60s\" duration=\"2s\">" + marker("A", "5s") +
                         "</asset-clip>")
            << QStringList{"A@65/1"};
        // The clip's start still counts: 50 - 10 + 60 = 100.
        QTest::newRow("unreadable container duration: no range test")
            << inProject("<asset-clip offset=\"60s\" start=\"10s\" duration=\"x\">" + marker("A", "50s") +
                         "</asset-clip>")
            << QStringList{"A@100/1"};
        // Out of the inner clip, the secondary storyline (no start) and the outer clip.
        QTest::newRow("secondary storyline")
            << inProject("<asset-clip offset=\"100s\" start=\"10s\" duration=\"50s\">"
                         "<spine lane=\"1\" offset=\"20s\"><asset-clip offset=\"5s\" start=\"1s\" "
                         "duration=\"30s\">" +
                         marker("A", "3s") + "</asset-clip></spine></asset-clip>")
            << QStringList{"A@117/1"};
        // 2002 - 1001 + 3003 = 4004, and 4004/30000 reduces to 1001/7500.
        QTest::newRow("exact ntsc times")
            << inProject("<asset-clip offset=\"3003/30000s\" start=\"1001/30000s\" duration=\"10s\">" +
                         marker("A", "2002/30000s") + "</asset-clip>")
            << QStringList{"A@1001/7500"};
        QTest::newRow("directly in the primary spine")
            << inProject(marker("A", "8s")) << QStringList{"A@8/1"};
        // Browser clips and compound media enter the list too, on their own time base.
        QTest::newRow("browser clip keeps its start")
            << "<library><event name=\"E\"><asset-clip offset=\"50s\" start=\"0s\" duration=\"1s\">" +
                   marker("A", "7s") + "</asset-clip></event></library>"
            << QStringList{"A@7/1"};
        // The inner marker stays at 50 + 2 = 52 in the media's own sequence; no position in the
        // project is added.
        QTest::newRow("compound media on its inner sequence")
            << "<resources><media id=\"r9\"><sequence><spine>"
               "<asset-clip offset=\"50s\" start=\"0s\" duration=\"10s\">" +
                   marker("Inner", "2s") + "</asset-clip></spine></sequence></media></resources>" +
                   inProject(clip.arg(marker("Outer", "10s")))
            << QStringList{"Inner@52/1", "Outer@100/1"};
        // B1 and B2 are both at 20 s, so the tie is found by value although the two times are
        // written differently.
        QTest::newRow("sorted by time, ties in document order")
            << inProject(marker("C", "30s") + marker("A", "10s") + marker("B1", "20s") +
                         marker("B2", "40/2s"))
            << QStringList{"A@10/1", "B1@20/1", "B2@20/1", "C@30/1"};
        QTest::newRow("several projects in one list")
            << inProject(marker("P1", "9s")) + inProject(marker("P2", "4s"))
            << QStringList{"P2@4/1", "P1@9/1"};
        // A sum beyond 64 bits drops that marker only.
        QTest::newRow("overflowing time skipped")
            << inProject("<asset-clip offset=\"9223372036854775807s\" start=\"0s\" duration=\"10s\">" +
                         marker("Huge", "5s") + "</asset-clip>" + marker("Kept", "1s"))
            << QStringList{"Kept@1/1"};
    }
    // The document is serialized before and after the call, so a row also fails if extraction
    // changes its input while returning the right list.
    void extraction() {
        QFETCH(QString, body);
        QFETCH(QStringList, expected);
        const XmlDocumentRef doc = document(body);
        const QByteArray before = FCPXMLIO::serialize(*doc);
        QCOMPARE(describe(ChapterMarker::extractChapterMarkers(*doc)), expected);
        QCOMPARE(FCPXMLIO::serialize(*doc), before);
    }

    void realExports() {
        // The export's one chapter marker lies outside the title that holds it
        // (title from 600.6 s for 64 s, marker at 3633 s): the range test drops it.
        const XmlDocumentRef basic = FCPXMLIO::load(TestMedia::fixture("BasicMarkers.fcpxml"));
        QCOMPARE(describe(ChapterMarker::extractChapterMarkers(*basic)), QStringList());

        // Titles and transitions on a timeline starting at 3600 s; transitions have no
        // start, so their markers get no range test and their start counts in full.
        QCOMPARE(
            describe(ChapterMarker::extractChapterMarkers(*withChapterMarkers("TransitionMarkers1.fcpxml"))),
            (QStringList{"Marker 3@3601/1", "Marker 6@7221/2", "Marker 9@7241/2", "Marker 1@7200/1",
                         "Marker 2@14401/2", "Marker 4@14419/2", "Marker 5@7210/1", "Marker 7@14439/2",
                         "Marker 8@7220/1", "Marker 10@7229/1", "Marker 11@14459/2"}));

        // A connected title inside an asset clip: out of the title, then the clip.
        QCOMPARE(describe(ChapterMarker::extractChapterMarkers(*withChapterMarkers("TitlesRoles.fcpxml"))),
                 (QStringList{"Marker 1@4/1", "Marker 2@480167/24000"}));
    }
};

COLLATIX_TEST(ChapterMarkersTest)
#include "tst_ChapterMarkers.moc"
