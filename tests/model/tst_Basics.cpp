/*
 * Exercises small helpers of the model, archive and platform code, from number formatting and text
 * trimming to FCPXML parsing, the tree walk and interval merging. The slots build their own input
 * and do not depend on each other. The default locale and the language override are the exception,
 * being shared by the whole process, so the slots that change them reset them at their end.
 * Table-driven slots take their rows from the _data slot of the same name.
 */
#include "TestRegistry.h"
#include "archive/IntervalMerger.h"
#include "archive/BundledAssetRegistry.h"
#include "platform/Error.h"
#include "model/FCPXMLIO.h"
#include "model/LogEntry.h"
#include "model/Text.h"
#include "model/XmlWalk.h"
#include "platform/Language.h"

#include <QTemporaryDir>
#include <QTest>

using namespace collatix;

Q_DECLARE_METATYPE(collatix::LogEntryType)

class BasicsTest : public QObject {
    Q_OBJECT
private slots:
    void logSymbols_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("info") << 0 << QByteArray("\xE2\x84\xB9\xEF\xB8\x8F");
        QTest::newRow("success") << 1 << QByteArray("\xE2\x9C\x85");
        QTest::newRow("warning") << 2 << QByteArray("\xE2\x9A\xA0\xEF\xB8\x8F");
        QTest::newRow("error") << 3 << QByteArray("\xE2\x9D\x8C");
        QTest::newRow("progress") << 4 << QByteArray("\xE2\x8F\xB3");
    }
    void logSymbols() {
        QFETCH(int, code);
        QFETCH(QByteArray, utf8);
        QCOMPARE(rawValue(LogEntryType(code)).toUtf8(), utf8);
    }

    void logEntriesAreDistinct() {
        const auto a = LogEntry::make(LogEntryType::info, "x");
        const auto b = LogEntry::make(LogEntryType::info, "x");
        QVERIFY(a.id != b.id);
    }

    void seconds_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 10.0 << "10.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        // Needs sixteen significant digits; the usual six would round it to 0.0333667 and shift
        // the frame.
        QTest::newRow("ntsc frame") << 1001.0 / 30000.0 << "0.03336666666666667";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("large whole") << 1234567.0 << "1234567.0";
    }
    void seconds() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        // German writes a decimal comma; with this default the test shows that the point does not
        // depend on the user's locale.
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(Text::seconds(value), expected);
        QLocale::setDefault(QLocale::c());
    }

    void trimSets() {
        const QString padded = QString::fromUtf8("\u00a0\t x \n\u2003");
        // The trim at the end takes the em space and stops at the line feed, so the blank between
        // x and the line feed stays too.
        QCOMPARE(Text::trimmedHorizontal(padded), QString::fromUtf8("x \n"));
        QCOMPARE(Text::trimmedWhitespaceAndNewlines(padded), QStringLiteral("x"));
        QCOMPARE(Text::trimmedWhitespaceAndNewlines(QString::fromUtf8("\u2028a b\r\n\u0085")),
                 QStringLiteral("a b"));
    }

    void graphemes() {
        // "e" + combining acute, a flag of two regional indicators, a family emoji with joiners.
        const QString text = QString::fromUtf8("e\u0301🇩🇪👨‍👩‍👧x");
        QCOMPARE(Text::graphemeCount(text), qsizetype(4));
        // Two graphemes are six UTF-16 units here: two for the accented e, four for the flag.
        // Cutting after two units would lose the flag.
        QCOMPARE(Text::graphemePrefix(text, 2), QString::fromUtf8("e\u0301🇩🇪"));
        QCOMPARE(Text::graphemePrefix(text, 10), text);
        QCOMPARE(Text::graphemePrefix(text, 0), QString());
        QCOMPARE(Text::graphemeCount(QString()), qsizetype(0));
    }

    void language() {
        Language::setOverride(QStringLiteral("de-DE"));
        QVERIFY(Language::prefersGerman());
        QCOMPARE(Language::choose("Ja", "Yes"), QStringLiteral("Ja"));
        Language::setOverride(QStringLiteral("en-US"));
        QVERIFY(!Language::prefersGerman());
        Language::setOverride(QString());
        QCOMPARE(Language::choose("Ja", "Yes"), QStringLiteral("Yes"));
        Language::setOverride(std::nullopt);
    }

    // What the loader keeps survives a save; the saver indents with four blanks.
    void loaderKeepsWhatItDoesNotTouch() {
        // By default pugixml drops the declaration, the doctype, comments and text made only of
        // blanks, so each check below depends on how the loader sets its parse options.
        const QByteArray source = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n"
                                  "<fcpxml version=\"1.11\"><!-- note --><title><text> </text></title>"
                                  "<a x=\"&amp;\"/></fcpxml>";
        const auto doc = FCPXMLIO::parse(source);
        const QByteArray out = FCPXMLIO::serialize(*doc);
        QVERIFY(out.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(out.contains("<!DOCTYPE fcpxml>"));
        QVERIFY(out.contains("<!-- note -->"));
        QVERIFY(out.contains("<text> </text>"));
        QVERIFY(out.contains("\n    <!-- note -->"));
        QCOMPARE(FCPXMLIO::stringValue(doc->document_element()), QStringLiteral(" "));
    }

    void loaderRejectsDamagedAndReadsNoEntities() {
        QVERIFY_THROWS_EXCEPTION(Error, FCPXMLIO::parse("<fcpxml><unclosed></fcpxml>"));
        QVERIFY_THROWS_EXCEPTION(Error, FCPXMLIO::load("/nonexistent/x.fcpxml"));
        QTemporaryDir dir;
        QFile secret(dir.filePath("secret.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("SECRET");
        secret.close();
        // The entity points to a file that does exist, so a missing SECRET means the reference was
        // not followed. A parser that throws on the entity passes as well.
        const QByteArray xxe = "<!DOCTYPE fcpxml [<!ENTITY e SYSTEM \"file://" +
                               dir.filePath("secret.txt").toUtf8() + "\">]><fcpxml><t>&e;</t></fcpxml>";
        try {
            const auto doc = FCPXMLIO::parse(xxe);
            QVERIFY(!FCPXMLIO::serialize(*doc).contains("SECRET"));
        } catch (const Error&) {
        }
    }

    void setAttributeKeepsItsPlaceAndSaveIsAtomic() {
        auto doc = FCPXMLIO::parse("<fcpxml x=\"1\" y=\"2\"/>");
        FCPXMLIO::setAttribute(doc->document_element(), "x", "3");
        FCPXMLIO::setAttribute(doc->document_element(), "z", QString::fromUtf8("ä"));
        // A set attribute stays where it stood, a new one comes last.
        QByteArray order;
        for (const pugi::xml_attribute attribute : doc->document_element().attributes())
            order += attribute.name();
        QCOMPARE(order, QByteArray("xyz"));
        QCOMPARE(FCPXMLIO::attribute(doc->document_element(), "x"), QStringLiteral("3"));
        QCOMPARE(FCPXMLIO::attribute(doc->document_element(), "z"), QString::fromUtf8("ä"));
        QTemporaryDir dir;
        FCPXMLIO::save(*doc, dir.filePath("out.fcpxml"));
        QCOMPARE(FCPXMLIO::attribute(FCPXMLIO::load(dir.filePath("out.fcpxml"))->document_element(), "z"),
                 QString::fromUtf8("ä"));
        QVERIFY_THROWS_EXCEPTION(Error, FCPXMLIO::save(*doc, dir.filePath("missing/out.fcpxml")));
    }

    void walkIsDeepAndInOrder() {
        QByteArray deep;
        // One call frame per level could exhaust the stack at this depth, so the walk must not
        // recurse. The tree has to come from parse, as load refuses more than 256 levels.
        const int depth = 200000;
        for (int i = 0; i < depth; ++i)
            deep += "<n>";
        for (int i = 0; i < depth; ++i)
            deep += "</n>";
        const auto doc = FCPXMLIO::parse(deep);
        int count = 0;
        XmlWalk::elements(*doc, [&](pugi::xml_node) { return ++count > 0; });
        QCOMPARE(count, depth);

        const auto small = FCPXMLIO::parse("<r><a><b/></a><c/><d><e/></d></r>");
        QStringList order;
        // The walk starts below the node it is given, so r is not listed; false for d keeps its
        // child e out.
        XmlWalk::elements(small->document_element(), [&](pugi::xml_node n) {
            order << QString::fromUtf8(n.name());
            return QByteArray(n.name()) != "d";
        });
        QCOMPARE(order.join(u','), QStringLiteral("a,b,c,d"));

        // Every node with its depth; a skipped subtree and a stop end where they should.
        const auto mixed = FCPXMLIO::parse("<r><a>t<b/></a><!--c--><d><e/></d><f/></r>");
        QStringList visited;
        // The document's child has depth 1. Text and comments appear as #, with t at 3 and the
        // comment at 2; over skips e but goes on to f, where stop ends the walk and makes the
        // result false.
        const bool whole = XmlWalk::nodes(*mixed, [&](const pugi::xml_node& n, int depth) {
            visited << (n.type() == pugi::node_element ? QString::fromUtf8(n.name()) : QStringLiteral("#")) +
                           QString::number(depth);
            if (QByteArray(n.name()) == "d")
                return XmlWalk::Step::over;
            return QByteArray(n.name()) == "f" ? XmlWalk::Step::stop : XmlWalk::Step::into;
        });
        QVERIFY(!whole);
        QCOMPARE(visited.join(u','), QStringLiteral("r1,a2,#3,b3,#2,d2,f2"));
        int deepest = 0;
        // The parameter hides the outer depth, which the last comparison uses again: the outermost
        // n is at 1, so 200000 nested elements end at 200000.
        QVERIFY(XmlWalk::nodes(*doc, [&](const pugi::xml_node&, int depth) {
            deepest = std::max(deepest, depth);
            return XmlWalk::Step::into;
        }));
        QCOMPARE(deepest, depth);
    }

    void registry() {
        BundledAssetRegistry registry;
        QVERIFY(registry.assets().empty());
        QCOMPARE(registry.offlineAssetCount(), qint64(0));
        // A copy, not a view: the registrations below must leave it empty.
        const auto before = registry.assets();
        registry.registerAsset("r1", {"./Media/a.mov", "file:///a.mov", false});
        registry.registerAsset("r1", {"./Media/b.mov", "file:///b.mov", true});
        QVERIFY(before.empty());
        QCOMPARE(registry.assets().size(), std::size_t(1));
        QCOMPARE(registry.assets().at("r1").relativePath, QStringLiteral("./Media/b.mov"));
        registry.addOfflineAssets(2);
        registry.addOfflineAssets(3);
        QCOMPARE(registry.offlineAssetCount(), qint64(5));
    }

    void merge_data() {
        // Numbers come in pairs of start and end. Every row runs with a length of 100, padding of
        // 5 on both sides and a gap of 15.
        QTest::addColumn<QList<int>>("input");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("padded") << QList<int>{10, 20} << QList<int>{5, 25};
        QTest::newRow("start clamped") << QList<int>{2, 20} << QList<int>{0, 25};
        QTest::newRow("end clamped") << QList<int>{90, 98} << QList<int>{85, 100};
        // Padding gives 5 to 25 and 40 to 55, exactly 15 apart, which still merges. In the next
        // row the second range starts at 41, and 16 is too far.
        QTest::newRow("exactly gap apart") << QList<int>{10, 20, 45, 50} << QList<int>{5, 55};
        QTest::newRow("beyond gap") << QList<int>{10, 20, 46, 50} << QList<int>{5, 25, 41, 55};
        QTest::newRow("unsorted") << QList<int>{45, 50, 10, 20} << QList<int>{5, 55};
        // Padded to 5 to 35 and 15 to 30; the merged end is the larger one, not that of the last
        // range.
        QTest::newRow("contained") << QList<int>{10, 30, 20, 25} << QList<int>{5, 35};
        // The start is 120 - 5 and the end is capped at 100, so such a range comes back with its
        // start behind its end.
        QTest::newRow("beyond the file") << QList<int>{120, 130} << QList<int>{115, 100};
        QTest::newRow("empty") << QList<int>{} << QList<int>{};
    }
    void merge() {
        QFETCH(QList<int>, input);
        QFETCH(QList<int>, expected);
        std::vector<IntervalMerger::Interval> intervals;
        for (int i = 0; i + 1 < input.size(); i += 2)
            intervals.emplace_back(Rational(input[i]), Rational(input[i + 1]));
        const auto merged =
            IntervalMerger::merge(intervals, Rational(100), Rational(5), Rational(5), Rational(15));
        QList<int> flat;
        // Whole numbers go in, so the numerator alone is the value; rows with fractions would need
        // the denominator too.
        for (const auto& [s, e] : merged)
            flat << int(s.numerator()) << int(e.numerator());
        QCOMPARE(flat, expected);
    }
};

COLLATIX_TEST(BasicsTest)
#include "tst_Basics.moc"
