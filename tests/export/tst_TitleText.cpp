/*
 * Tests how the texts of the two titles NOTRIX1 and NOTRIX2 are found in a document. The reader
 * goes from the template name to the id of its effect under resources, from there to the first
 * title whose ref equals that id, and then to the runs in that title's text. The helpers assemble
 * small documents from XML fragments for the tables; a second table compares the id lookup with a
 * pugixml XPath query, and the last test edits a real export in memory.
 */
#include "TestMedia.h"
#include "TestRegistry.h"
#include "export/TitleTextReader.h"
#include "model/FCPXMLIO.h"

#include <QTest>

using namespace collatix;
using collatix::test::TestMedia;

namespace {

// Both values are inserted as raw markup, so a row can pass nested elements but has to escape its
// own special characters. The two-argument arg() fills both places in one pass, and a percent sign
// in ref is not taken for a placeholder.
QString title(const QString& ref, const QString& runs) {
    return QStringLiteral("<title ref=\"%1\" offset=\"0s\" duration=\"5s\"><text>%2</text></title>")
        .arg(ref, runs);
}

QString run(const QString& characters) {
    return QStringLiteral("<text-style ref=\"ts1\">") + characters + QStringLiteral("</text-style>");
}

// The event fragment is placed before the project, so a title passed there precedes those of the
// spine in document order.
QString document(const QString& resources, const QString& spine, const QString& event = {}) {
    return QStringLiteral("<fcpxml version=\"1.11\"><resources>") + resources +
           QStringLiteral("</resources><library><event name=\"E\">") + event +
           QStringLiteral("<project name=\"P\"><sequence><spine>") + spine +
           QStringLiteral("</spine></sequence></project></event></library></fcpxml>");
}

const QString kBoth =
    QStringLiteral("<effect id=\"r1\" name=\"NOTRIX1\"/><effect id=\"r2\" name=\"NOTRIX2\"/>");

} // namespace

class TitleTextTest : public QObject {
    Q_OBJECT
private slots:
    void texts_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        QTest::newRow("both") << document(kBoth, title("r1", run("Eins")) + title("r2", run("Zwei")))
                              << "Eins"
                              << "Zwei";
        // Each text is looked up independently: without an effect named NOTRIX1 the first is
        // empty, and the second is still found.
        QTest::newRow("no NOTRIX1 effect, titles present")
            << document("<effect id=\"r1\" name=\"Basic Title\"/><effect id=\"r2\" name=\"NOTRIX2\"/>",
                        title("r1", run("Eins")) + title("r2", run("Zwei")))
            << ""
            << "Zwei";
        QTest::newRow("NOTRIX2 referred to by no title")
            << document(kBoth, title("r1", run("Eins"))) << "Eins"
            << "";
        QTest::newRow("runs joined by a line feed")
            << document(kBoth, title("r1", run("Mein Video") + run(" Teil 2"))) << "Mein Video\n Teil 2"
            << "";
        // The runs are joined first and the result is trimmed once. Blanks next to a join stay,
        // and the three line feeds before Ende are two from the run and one from the join. U+2028
        // counts as white space at the end.
        QTest::newRow("trimmed only at the ends")
            << document(kBoth, title("r1", run("\n \tKopf ") + run(" Mitte\n\n") + run("Ende\u2028 ")))
            << "Kopf \n Mitte\n\n\nEnde"
            << "";
        // Text is gathered from all depths of a run, CDATA included: A, B from the nested element
        // and C give "ABC".
        QTest::newRow("character data below a run")
            << document(kBoth, title("r1", "<text-style>A<b>B</b><![CDATA[C]]></text-style>")) << "ABC"
            << "";
        QTest::newRow("only the first text child")
            << document(kBoth, "<title ref=\"r1\"><text>" + run("Erster") + "</text><text>" + run("Zweiter") +
                                   "</text></title>")
            << "Erster"
            << "";
        // Characters directly below text do not count; they have to be inside a run.
        QTest::newRow("a title without text, or text without runs")
            << document(kBoth, "<title ref=\"r1\"/>" + title("r2", "loose characters")) << ""
            << "";
        QTest::newRow("first title in document order, event before project")
            << document(kBoth, title("r1", run("Projekt")), title("r1", run("Ereignis"))) << "Ereignis"
            << "";
        // The first effect with the name settles the matter even without an id. The search does
        // not move on to the second one, so r1 is never looked for.
        QTest::newRow("first effect of the name without id")
            << document("<effect name=\"NOTRIX1\"/><effect id=\"r1\" name=\"NOTRIX1\"/>",
                        title("r1", run("Eins")))
            << ""
            << "";
        QTest::newRow("effect outside resources is no template")
            << document("", title("r1", run("Eins")), "<effect id=\"r1\" name=\"NOTRIX1\"/>") << ""
            << "";
        // If the id were pasted into a query, its quote and bracket would end the expression
        // early. The second title, with ref "a", would expose an identifier cut off at the quote.
        QTest::newRow("identifier with XPath syntax matched literally")
            << document("<effect id=\"a']|//x['\" name=\"NOTRIX1\"/>",
                        title("a']|//x['", run("Zitat")) + title("a", run("Falsch")))
            << "Zitat"
            << "";
        // The first two titles differ from r1 by a trailing blank and by case. Either would win by
        // document order if the comparison trimmed or folded case.
        QTest::newRow("ref compared exactly")
            << document(kBoth,
                        title("r1 ", run("Blank")) + title("R1", run("Gross")) + title("r1", run("Genau")))
            << "Genau"
            << "";
    }
    void texts() {
        QFETCH(QString, xml);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The document has to stay alive while the reader works on it, hence the named variable.
        const XmlDocumentRef doc = FCPXMLIO::parse(xml.toUtf8());
        const auto [text1, text2] = TitleTextReader::extractNotrixTitleTexts(*doc);
        QCOMPARE(text1, first);
        QCOMPARE(text2, second);
    }

    // The template's declaration is the one the query //resources/effect[@name='...']
    // gives: in document order, under any resources element, by its first name attribute.
    void declarationAsTheQueryFindsIt_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("name");
        const QString nested = QStringLiteral("<effect id=\"r1\" name=\"X\"><resources><effect id=\"r2\" "
                                              "name=\"NOTRIX1\"/></resources></effect>");
        // r2 sits inside the effect r1 and so comes before r3 in document order; r2 is the id to
        // be found.
        QTest::newRow("nested resources")
            << document(nested + QStringLiteral("<effect id=\"r3\" name=\"NOTRIX1\"/>"), {})
            << QStringLiteral("NOTRIX1");
        QTest::newRow("effect outside resources")
            << document({}, QStringLiteral("<effect id=\"r1\" name=\"NOTRIX1\"/>"))
            << QStringLiteral("NOTRIX1");
        QTest::newRow("resources in the event")
            << document({}, {}, QStringLiteral("<resources><effect id=\"r5\" name=\"NOTRIX1\"/></resources>"))
            << QStringLiteral("NOTRIX1");
        // Both attributes belong to one element and the first, A, is the one compared, so there is
        // no match and no id.
        QTest::newRow("second name attribute")
            << document(QStringLiteral("<effect id=\"r1\" name=\"A\" name=\"NOTRIX1\"/>"), {})
            << QStringLiteral("NOTRIX1");
        QTest::newRow("no id")
            << document(QStringLiteral("<effect name=\"NOTRIX1\"/><effect id=\"r2\" name=\"NOTRIX1\"/>"), {})
            << QStringLiteral("NOTRIX1");
        QTest::newRow("non-ASCII") << document(QStringLiteral("<effect id=\"r7\" name=\"Überschrift\"/>"), {})
                                   << QStringLiteral("Überschrift");
        QTest::newRow("absent") << document(kBoth, {}) << QStringLiteral("NOTRIX3");
    }
    void declarationAsTheQueryFindsIt() {
        QFETCH(QString, xml);
        QFETCH(QString, name);
        const XmlDocumentRef doc = FCPXMLIO::parse(xml.toUtf8());
        // The name goes into a quoted XPath literal, so names in the table must not contain an
        // apostrophe.
        const pugi::xml_node queried =
            doc->select_node((QStringLiteral("//resources/effect[@name='") + name + QStringLiteral("']"))
                                 .toUtf8()
                                 .constData())
                .node();
        // With no match the node is null, and pugixml returns an empty attribute for it. An absent
        // effect and one without an id thus both expect nullopt.
        const std::optional<QString> expected =
            queried.attribute("id")
                ? std::optional<QString>(QString::fromUtf8(queried.attribute("id").value()))
                : std::nullopt;
        QCOMPARE(TitleTextReader::effectIDForName(*doc, name), expected);
    }

    // A real export whose title template is renamed: the first of its two titles wins,
    // and a template nobody uses gives "".
    void realExport() {
        const XmlDocumentRef doc = FCPXMLIO::load(TestMedia::fixture("TitlesRoles.fcpxml"));
        pugi::xml_node resources = doc->child("fcpxml").child("resources");
        // pugixml nodes are handles, so these edits change doc itself. A call on a null node does
        // nothing, so if the fixture had no r2 the id comparison below would fail instead of this
        // line crashing.
        resources.find_child_by_attribute("effect", "id", "r2").attribute("name").set_value("NOTRIX1");
        pugi::xml_node unused = resources.append_child("effect");
        unused.append_attribute("id").set_value("r9");
        unused.append_attribute("name").set_value("NOTRIX2");
        const pugi::xpath_node second = doc->select_node("//asset-clip/title/text/text-style");
        // Gives the title connected to an asset-clip a text of its own. The result "Title" then
        // shows that the other title was read.
        second.node().first_child().set_value("Verbunden");

        QCOMPARE(TitleTextReader::effectIDForName(*doc, "NOTRIX1"), std::optional<QString>("r2"));
        const auto [text1, text2] = TitleTextReader::extractNotrixTitleTexts(*doc);
        QCOMPARE(text1, QStringLiteral("Title"));
        QCOMPARE(text2, QString());
    }
};

COLLATIX_TEST(TitleTextTest)
#include "tst_TitleText.moc"
