/*
 * Checks how times and speed maps are read from clip elements and how a TimeMap turns one time
 * into another. The XML tests parse a snippet, take its root element as the clip and compare the
 * results as text, so that a missing result is simply the word "none". The mapping tests need no
 * XML and build their TimeMap directly from whole numbers.
 */
#include "TestRegistry.h"
#include "model/FCPXMLIO.h"
#include "model/FCPXMLTime.h"
#include "model/TimeMap.h"

#include <QTest>

using namespace collatix;

namespace {

// The node is only a handle into the document's tree, so callers keep the document in a local
// variable while they use it.
pugi::xml_node clipOf(const XmlDocumentRef& doc) {
    return doc->document_element();
}

XmlDocumentRef parse(const char* xml) {
    return FCPXMLIO::parse(QByteArray(xml));
}

// An absent list gives "none" and an empty one gives empty text, so the two cannot be confused in
// a comparison.
QString describe(const std::optional<std::vector<FCPXMLTime::TimePoint>>& points) {
    if (!points)
        return QStringLiteral("none");
    QStringList out;
    for (const auto& [t, v] : *points)
        out << t.fcpxmlString() + u'>' + v.fcpxmlString();
    return out.join(u' ');
}

// Points are stored in the order given, with neither sorting nor merging, which lets a test build
// jumps and repeated times.
TimeMap mapOf(std::initializer_list<std::pair<int, int>> points) {
    TimeMap map;
    for (const auto& [t, v] : points)
        map.points.emplace_back(Rational(t), Rational(v));
    return map;
}

} // namespace

class FCPXMLTimeTest : public QObject {
    Q_OBJECT
private slots:
    void time_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << "<clip/>"
                                << "0s";
        QTest::newRow("empty") << "<clip offset=''/>"
                               << "0s";
        // A decimal number of seconds is not a readable time here, and the result is zero, not 1.5
        // s or an error.
        QTest::newRow("decimal") << "<clip offset='1.5s'/>"
                                 << "0s";
        QTest::newRow("fraction") << "<clip offset='3/2s'/>"
                                  << "3/2s";
    }
    void time() {
        QFETCH(QString, xml);
        QFETCH(QString, expected);
        const auto doc = FCPXMLIO::parse(xml.toUtf8());
        QCOMPARE(FCPXMLTime::time(clipOf(doc), "offset").fcpxmlString(), expected);
    }

    void timeMapPoints_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("linear");
        QTest::newRow("no map") << "<clip/>"
                                << "none"
                                << "none";
        // Points without a value are dropped, and a map left with no points counts as no map.
        QTest::newRow("no values") << "<clip><timeMap><timept time='0s'/><timept time='1s'/></timeMap></clip>"
                                   << "none"
                                   << "none";
        // The linear column reads factor, timeline end, source end: 20 s of source over 10 s of
        // timeline gives the factor 2.
        QTest::newRow("double speed") << "<clip><timeMap><timept time='0s' value='0s'/><timept time='10s' "
                                         "value='20s'/></timeMap></clip>"
                                      << "0s>0s 10s>20s"
                                      << "2s 10s 20s";
        // The point list comes back sorted by time, but a map written in this order is not
        // accepted as a linear speed.
        QTest::newRow("out of order") << "<clip><timeMap><timept time='10s' value='20s'/><timept time='0s' "
                                         "value='0s'/></timeMap></clip>"
                                      << "0s>0s 10s>20s"
                                      << "none";
        // The speed is 5/5 = 1 up to 5 s and 15/5 = 3 after it, so no single factor describes the
        // clip.
        QTest::newRow("three points")
            << "<clip><timeMap><timept time='0s' value='0s'/><timept time='5s' value='5s'/>"
               "<timept time='10s' value='20s'/></timeMap></clip>"
            << "0s>0s 5s>5s 10s>20s"
            << "none";
        // Both ends are usable points, but the source starts at 1 s, and a factor alone could not
        // express that shift.
        QTest::newRow("offset start") << "<clip><timeMap><timept time='0s' value='1s'/><timept time='10s' "
                                         "value='20s'/></timeMap></clip>"
                                      << "0s>1s 10s>20s"
                                      << "none";
        // Both points sit at time 0, so a factor would mean dividing 5 by 0.
        QTest::newRow("second at zero")
            << "<clip><timeMap><timept time='0s' value='0s'/><timept time='0s' value='5s'/></timeMap></clip>"
            << "0s>0s 0s>5s"
            << "none";
        // The XML comment ahead of the map is passed over, and the second timeMap is ignored: 2 s
        // over 4 s gives 1/2.
        QTest::newRow("first map counts")
            << "<clip><!-- c --><timeMap><timept time='0s' value='0s'/><timept time='4s' "
               "value='2s'/></timeMap>"
               "<timeMap><timept time='0s' value='0s'/><timept time='1s' value='9s'/></timeMap></clip>"
            << "0s>0s 4s>2s"
            << "1/2s 4s 2s";
        // Only the point with the unreadable time is lost; the two that remain still form a linear
        // map of 3/3 = 1.
        QTest::newRow("unreadable point skipped")
            << "<clip><timeMap><timept time='0s' value='0s'/><timept time='x' value='1s'/>"
               "<timept time='3s' value='3s'/></timeMap></clip>"
            << "0s>0s 3s>3s"
            << "1s 3s 3s";
    }
    void timeMapPoints() {
        QFETCH(QString, xml);
        QFETCH(QString, points);
        QFETCH(QString, linear);
        const auto doc = FCPXMLIO::parse(xml.toUtf8());
        QCOMPARE(describe(FCPXMLTime::timeMapPoints(clipOf(doc))), points);
        const auto map = FCPXMLTime::linearSpeedMap(clipOf(doc));
        const QString got = map ? QStringList({map->factor.fcpxmlString(), map->timelineEnd.fcpxmlString(),
                                               map->sourceEnd.fcpxmlString()})
                                      .join(u' ')
                                : QStringLiteral("none");
        QCOMPARE(got, linear);
    }

    // The map rises from 0 to 20 over ten units and then stays flat. Time 5 is interpolated as 5 *
    // 20/10 = 10, while times outside the points take the nearest end's value: -3 gives 0 and 25
    // gives 20.
    void mapping_data() {
        QTest::addColumn<int>("t");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 5 << 10;
        QTest::newRow("on a point") << 10 << 20;
        QTest::newRow("flat part") << 15 << 20;
        QTest::newRow("before") << -3 << 0;
        QTest::newRow("after") << 25 << 20;
    }
    void mapping() {
        QFETCH(int, t);
        QFETCH(int, expected);
        QCOMPARE(mapOf({{0, 0}, {10, 20}, {20, 20}}).map(Rational(t)), Rational(expected));
    }

    void mappingSpecialShapes() {
        // With no points the map is the identity; with a single point it is constant, however far
        // away the time lies.
        QCOMPARE(TimeMap{}.map(Rational(7, 3)), Rational(7, 3));
        QCOMPARE(mapOf({{4, 9}}).map(Rational(-100)), Rational(9));
        // A jump at t = 5: the first enclosing pair wins.
        QCOMPARE(mapOf({{0, 0}, {5, 1}, {5, 9}, {10, 10}}).map(Rational(5)), Rational(1));
        // Equal neighbouring times give the first point's value.
        QCOMPARE(mapOf({{0, 0}, {0, 4}, {10, 10}}).map(Rational(0)), Rational(0));
    }
};

COLLATIX_TEST(FCPXMLTimeTest)
#include "tst_FCPXMLTime.moc"
