/*
 * Runs FCPXMLEffectInjector on small FCPXML documents and one exported fixture, then checks the
 * changed tree, the returned statistics and the printed diagnostics. A test builds its input from
 * text, parses it into a shared document and hands that document to the injector together with a
 * mapping from role to effect. The injector edits the tree in place, so the tests compare the same
 * document afterwards, mostly in canonical form against a parsed expected document. Since
 * injecting prints to standard output, most runs go through a helper that redirects the descriptor
 * and restores it afterwards. Refusals are tested as a pair of facts: the error that is thrown and
 * a tree that is still unchanged.
 */
#include "CanonicalXml.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "export/FCPXMLEffectInjector.h"
#include "platform/Error.h"

#include <QTemporaryFile>
#include <QTest>
#include <unistd.h>

using namespace collatix;
using test::CanonicalXml;

// Lets a RoleEffectMapping travel in a QVariant, which addColumn and QFETCH need for the
// data-driven tests below. The macro has to stand at global scope, outside the collatix and
// anonymous namespaces.
Q_DECLARE_METATYPE(collatix::RoleEffectMapping)

namespace {

using Kind = EffectReference::SourceType;

// The src is a percent-encoded URL, while the uid used with it below has a plain space in "Warm
// Look.moef". Both forms have to reach the output unchanged.
const QString warmSrc = QStringLiteral("file:///home/u/Movies/Effects.localized/Warm%20Look.moef");

// The presence of src alone decides the kind: with one it is a motionTemplate, without one an
// fxPlug.
EffectReference effect(const QString& name, const QString& uid, std::optional<QString> src = std::nullopt) {
    // Has to be worked out before the return statement, which moves src away.
    const Kind kind = src ? Kind::motionTemplate : Kind::fxPlug;
    return {name, uid, std::move(src), kind};
}

// Entries are written as role and effect, the reverse of the argument order of setEffect. They are
// added in the order given, so a test can list roles out of order and check that the result does
// not depend on it.
RoleEffectMapping mapping(std::initializer_list<std::pair<QString, EffectReference>> entries) {
    RoleEffectMapping result;
    for (const auto& [role, reference] : entries)
        result.setEffect(reference, role);
    return result;
}

// A document with the given resources, one project timeline and optional event content.
QByteArray document(const QByteArray& resources, const QByteArray& timeline, const QByteArray& event = {}) {
    // The pieces are pasted in unescaped, so callers pass well-formed XML. Event content comes
    // before project P, and the sequence names r1 as its format whether or not the resources
    // declare it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml "
           "version=\"1.11\"><resources>" +
           resources + "</resources><library><event name=\"E\">" + event +
           "<project name=\"P\"><sequence format=\"r1\"><spine>" + timeline +
           "</spine></sequence></project></event></library></fcpxml>";
}

// Folds the three figures into one string, so a row needs a single column and a failure shows them
// together. Two effects, two clips and the roles A and B give "2,2,A|B"; with no processed role
// the text ends in a comma, as in "3,0,".
QString describe(const FCPXMLEffectInjector::InjectionStats& stats) {
    return QStringLiteral("%1,%2,%3")
        .arg(stats.effectsAdded)
        .arg(stats.clipsModified)
        .arg(stats.rolesProcessed.join(u'|'));
}

// Runs the injector with standard output sent to a file; returns the printed bytes.
QByteArray capturingStdoutBytes(const std::function<void()>& run) {
    // If the temporary file can't be opened, run is not called at all and the result is empty.
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Text still buffered from earlier output would otherwise be flushed into the capture file.
    std::fflush(stdout);
    // Redirects the descriptor and not the stream, so output is caught whichever library writes
    // it. The duplicate in saved is the only way back to the real standard output.
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    try {
        run();
    } catch (...) {
        // The bytes buffered by run must be flushed while the descriptor still points to the file.
        // Restoring before the rethrow keeps later test output from vanishing into the temporary
        // file.
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        throw;
    }
    // Same order as in the handler: flush into the file first, then restore and drop the
    // duplicate.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // The redirected descriptor shares its file offset with the temporary file, so after the
    // writes the position is at the end and reading must start over.
    file.seek(0);
    return file.readAll();
}

// The printed lines.
QStringList capturingStdout(const std::function<void()>& run) {
    // Skipping empty parts removes the one after the final newline, but it also hides blank lines.
    // Exact output is checked with capturingStdoutBytes instead.
    return QString::fromUtf8(capturingStdoutBytes(run)).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot once for each row of the slot with the
// same name plus _data. Because the class is declared in a source file, the generated moc file has
// to be included below it.
class EffectInjectorTest : public QObject {
    Q_OBJECT
private slots:
    // The ids of a row are separated by plain spaces, and each becomes the id of one asset.
    void resourceNumbers_data() {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<qint64>("largest");
        // The comparison is by number: as text, r5 would sort after r12.
        QTest::newRow("assets and a format") << "r1 r2 r3 r4 r5 r12" << qint64(12);
        // A missing digit, a capital R, trailing letters and a lone sign all disqualify an id, and
        // the result is then 0. The no-break space before the 7 is not a separator here, so that
        // id stays whole and is rejected too.
        QTest::newRow("not numbers") << "ra r R3 r7x r\u00a07 r+ r-" << qint64(0);
        QTest::newRow("plus sign") << "r+7" << qint64(7);
        // The result does not drop below 0, so the first new id in such a document is still r1 or
        // higher.
        QTest::newRow("negative") << "r-2" << qint64(0);
        QTest::newRow("leading zeros") << "r007 r3" << qint64(7);
        // The number is 2^63, one more than a qint64 can hold. Such an id is ignored and not
        // clamped to the maximum, which leaves 2 from r2.
        QTest::newRow("beyond 64 bits") << "r9223372036854775808 r2" << qint64(2);
        QTest::newRow("largest 64-bit") << "r9223372036854775807" << std::numeric_limits<qint64>::max();
    }
    void resourceNumbers() {
        QFETCH(QString, ids);
        QFETCH(qint64, largest);
        pugi::xml_document xml;
        pugi::xml_node resources = xml.append_child("resources");
        resources.append_child("media"); // no id: skipped
        // set_value copies the text, so the temporary UTF-8 buffer only has to live until the end
        // of the statement.
        for (const QString& id : ids.split(u' '))
            resources.append_child("asset").append_attribute("id").set_value(id.toUtf8().constData());
        QCOMPARE(FCPXMLEffectInjector::maxResourceNumber(resources), largest);
    }

    // Each row gives the input, the assignments, the complete expected document and the statistics
    // in the form of describe: effects added, clips modified, roles processed.
    void injects_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<RoleEffectMapping>("assignments");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("stats");

        // Uses r1 and r2, so the first effect added to a document with only these resources
        // becomes r3.
        const QByteArray base = R"(<format id="r1"/><asset id="r2" name="A"/>)";
        const QByteArray warm =
            "<effect id=\"r3\" name=\"Warm\" uid=\"~/Effects.localized/Warm Look.moef\" src=\"" +
            warmSrc.toUtf8() + "\"/>";

        // The three clips fix the position of a new filter: after existing video filters and a
        // marker but before metadata, after conform-rate but before the first filter-audio, and
        // last where nothing has to follow. They also show that X is matched by role "X", by the
        // subrole "X.X-1" and by videoRole.
        QTest::newRow("Motion effect: declared with src, filters before audio filters and metadata")
            << document(
                   base,
                   R"(<asset-clip ref="r2" role="X"><filter-video ref="r9" name="A"/><filter-video ref="r9" name="B"/><marker/><metadata/></asset-clip>)"
                   R"(<asset-clip ref="r2" role="X.X-1"><conform-rate/><filter-audio/><filter-audio/></asset-clip>)"
                   R"(<asset-clip ref="r2" videoRole="X"><marker/></asset-clip>)")
            << mapping({{"X", effect("Warm", "~/Effects.localized/Warm Look.moef", warmSrc)}})
            << document(
                   base + warm,
                   R"(<asset-clip ref="r2" role="X"><filter-video ref="r9" name="A"/><filter-video ref="r9" name="B"/><marker/><filter-video ref="r3" name="Warm"/><metadata/></asset-clip>)"
                   R"(<asset-clip ref="r2" role="X.X-1"><conform-rate/><filter-video ref="r3" name="Warm"/><filter-audio/><filter-audio/></asset-clip>)"
                   R"(<asset-clip ref="r2" videoRole="X"><marker/><filter-video ref="r3" name="Warm"/></asset-clip>)")
            << "1,3,X";

        // Numbering starts after r12 although r5 is declared between the two formats. The mapping
        // lists B first, yet A receives r13 and B r14, so new ids follow the order of the roles
        // and not that of insertion.
        QTest::newRow("effects preset: no src, new ids after the largest in use")
            << document(R"(<format id="r1"/><asset id="r5"/><format id="r12"/>)",
                        R"(<asset-clip ref="r5" role="A"/><asset-clip ref="r5" role="B"/>)")
            << mapping({{"B", effect("Glow", "FxPlug:2")}, {"A", effect("Soft", "FxPlug:1")}})
            << document(
                   R"(<format id="r1"/><asset id="r5"/><format id="r12"/>)"
                   R"(<effect id="r13" name="Soft" uid="FxPlug:1"/><effect id="r14" name="Glow" uid="FxPlug:2"/>)",
                   R"(<asset-clip ref="r5" role="A"><filter-video ref="r13" name="Soft"/></asset-clip>)"
                   R"(<asset-clip ref="r5" role="B"><filter-video ref="r14" name="Glow"/></asset-clip>)")
            << "2,2,A|B";

        // The uid identifies an effect. Since U is already declared as r3, nothing is added, but
        // its name changes from Warm to Cool to agree with the new filter.
        QTest::newRow("declared effect reused and renamed")
            << document(base + R"(<effect id="r3" name="Warm" uid="U"/>)",
                        R"(<asset-clip ref="r2" role="X"/>)")
            << mapping({{"X", effect("Cool", "U")}})
            << document(base + R"(<effect id="r3" name="Cool" uid="U"/>)",
                        R"(<asset-clip ref="r2" role="X"><filter-video ref="r3" name="Cool"/></asset-clip>)")
            << "0,1,X";

        // Renaming touches only a name attribute that exists. The resource stays without one,
        // while the filter still carries "Named".
        QTest::newRow("declared effect without a name stays nameless")
            << document(base + R"(<effect id="r3" uid="U"/>)", R"(<asset-clip ref="r2" role="X"/>)")
            << mapping({{"X", effect("Named", "U")}})
            << document(base + R"(<effect id="r3" uid="U"/>)",
                        R"(<asset-clip ref="r2" role="X"><filter-video ref="r3" name="Named"/></asset-clip>)")
            << "0,1,X";

        // Neither role finds U among the resources that were there at the start, so each declares
        // its own copy. The filter of role A also refers to r4, which shows that both declarations
        // are finished before the first filter is written and that the later id wins for a shared
        // uid.
        QTest::newRow("two roles, one new effect: declared twice, filters use the second")
            << document(base, R"(<asset-clip ref="r2" role="A"/><asset-clip ref="r2" role="B"/>)")
            << mapping({{"A", effect("E", "U")}, {"B", effect("E", "U")}})
            << document(base + R"(<effect id="r3" name="E" uid="U"/><effect id="r4" name="E" uid="U"/>)",
                        R"(<asset-clip ref="r2" role="A"><filter-video ref="r4" name="E"/></asset-clip>)"
                        R"(<asset-clip ref="r2" role="B"><filter-video ref="r4" name="E"/></asset-clip>)")
            << "2,2,A|B";

        // The counterpart to the row above: with U declared beforehand both roles share r3, and
        // the count of added effects stays 0.
        QTest::newRow("two roles, one declared effect")
            << document(base + R"(<effect id="r3" name="E" uid="U"/>)",
                        R"(<asset-clip ref="r2" role="A"/><asset-clip ref="r2" role="B"/>)")
            << mapping({{"A", effect("E", "U")}, {"B", effect("E", "U")}})
            << document(base + R"(<effect id="r3" name="E" uid="U"/>)",
                        R"(<asset-clip ref="r2" role="A"><filter-video ref="r3" name="E"/></asset-clip>)"
                        R"(<asset-clip ref="r2" role="B"><filter-video ref="r3" name="E"/></asset-clip>)")
            << "0,2,A|B";

        // A clip is compared by its main role, so "X.X-1" resolves to X and does not meet the key
        // "X.X-1". "Video" with a capital does not match the clip without a role either. Effects
        // are declared before clips are looked at, hence three additions, no modified clip and an
        // empty role list.
        QTest::newRow("keys that match no main role still declare")
            << document(base, R"(<asset-clip ref="r2" role="X.X-1"/><asset-clip ref="r2"/>)")
            << mapping(
                   {{"X.X-1", effect("E1", "U1")}, {"Video", effect("E2", "U2")}, {"Z", effect("E3", "U3")}})
            << document(base + R"(<effect id="r3" name="E2" uid="U2"/><effect id="r4" name="E1" uid="U1"/>)"
                               R"(<effect id="r5" name="E3" uid="U3"/>)",
                        R"(<asset-clip ref="r2" role="X.X-1"/><asset-clip ref="r2"/>)")
            << "3,0,";

        // Counts to seven: the sync-clip and its two children, the outer asset-clip with its
        // connected clip and the one in the inner spine, and the video. A parent's own filter
        // comes after its nested clips, and the last clip, which has no role X itself, stays
        // without one.
        QTest::newRow("nested clips each get their own")
            << document(
                   base,
                   R"(<sync-clip role="X"><asset-clip ref="r2" role="X"/><asset-clip ref="r2" role="X.X-2"/></sync-clip>)"
                   R"(<asset-clip ref="r2" role="X"><asset-clip ref="r2" lane="1" role="X"/><spine lane="-1"><asset-clip ref="r2" role="X"/></spine></asset-clip>)"
                   R"(<clip><video ref="r2" role="X.X-1"/></clip>)")
            << mapping({{"X", effect("E", "U")}})
            << document(
                   base + R"(<effect id="r3" name="E" uid="U"/>)",
                   R"(<sync-clip role="X"><asset-clip ref="r2" role="X"><filter-video ref="r3" name="E"/></asset-clip><asset-clip ref="r2" role="X.X-2"><filter-video ref="r3" name="E"/></asset-clip><filter-video ref="r3" name="E"/></sync-clip>)"
                   R"(<asset-clip ref="r2" role="X"><asset-clip ref="r2" lane="1" role="X"><filter-video ref="r3" name="E"/></asset-clip><spine lane="-1"><asset-clip ref="r2" role="X"><filter-video ref="r3" name="E"/></asset-clip></spine><filter-video ref="r3" name="E"/></asset-clip>)"
                   R"(<clip><video ref="r2" role="X.X-1"><filter-video ref="r3" name="E"/></video></clip>)")
            << "1,7,X";

        // Inside ref-clip and mc-clip a child is visited only if it has a lane. The asset-clip
        // without one is left alone, and so is the clip without one together with the video inside
        // it. That leaves four changes: the ref-clip, its connected clip, the mc-source and the
        // clip on lane -1.
        QTest::newRow("ref and multicam clips: only connected children")
            << document(
                   base,
                   R"(<ref-clip ref="r7" role="X"><asset-clip ref="r2" lane="1" role="X"/><asset-clip ref="r2" role="X"/></ref-clip>)"
                   R"(<mc-clip ref="r8" role="X"><mc-source angleID="a"/><clip role="X"><video role="X"/></clip><clip lane="-1" role="X"/></mc-clip>)")
            << mapping({{"X", effect("E", "U")}})
            << document(
                   base + R"(<effect id="r3" name="E" uid="U"/>)",
                   R"(<ref-clip ref="r7" role="X"><asset-clip ref="r2" lane="1" role="X"><filter-video ref="r3" name="E"/></asset-clip><asset-clip ref="r2" role="X"/><filter-video ref="r3" name="E"/></ref-clip>)"
                   R"(<mc-clip ref="r8" role="X"><mc-source angleID="a"><filter-video ref="r3" name="E"/></mc-source><clip role="X"><video role="X"/></clip><clip lane="-1" role="X"><filter-video ref="r3" name="E"/></clip></mc-clip>)")
            << "1,4,X";

        // A filter directly in an mc-clip breaks the DTD; its video sources take it.
        QTest::newRow("multicam clip: the filter goes into the sources that carry video")
            << document(
                   base,
                   R"(<mc-clip ref="r8" videoRole="X"><mc-source angleID="a" srcEnable="audio"/><mc-source angleID="b" srcEnable="video"><adjust-transform/><filter-video ref="r9" name="Old"/></mc-source><mc-source angleID="c" srcEnable="none"/><filter-audio ref="r9"/></mc-clip>)"
                   R"(<mc-clip ref="r8" videoRole="X"><mc-source angleID="d"><audio-role-source role="dialogue"/></mc-source><metadata/></mc-clip>)"
                   R"(<mc-clip ref="r8" videoRole="X"><mc-source angleID="e" srcEnable="audio"/><asset-clip ref="r2" lane="1" role="X"/></mc-clip>)")
            << mapping({{"X", effect("E", "U")}})
            << document(
                   base + R"(<effect id="r3" name="E" uid="U"/>)",
                   R"(<mc-clip ref="r8" videoRole="X"><mc-source angleID="a" srcEnable="audio"/><mc-source angleID="b" srcEnable="video"><adjust-transform/><filter-video ref="r9" name="Old"/><filter-video ref="r3" name="E"/></mc-source><mc-source angleID="c" srcEnable="none"/><filter-audio ref="r9"/></mc-clip>)"
                   R"(<mc-clip ref="r8" videoRole="X"><mc-source angleID="d"><audio-role-source role="dialogue"/><filter-video ref="r3" name="E"/></mc-source><metadata/></mc-clip>)"
                   R"(<mc-clip ref="r8" videoRole="X"><mc-source angleID="e" srcEnable="audio"/><asset-clip ref="r2" lane="1" role="X"><filter-video ref="r3" name="E"/></asset-clip></mc-clip>)")
            << "1,3,X";
        // The effect is still declared, but an mc-clip that received no filter counts neither as
        // modified nor as a reason to list its role, which gives "1,0,".
        QTest::newRow("multicam clip without a video source gets no filter")
            << document(
                   base,
                   R"(<mc-clip ref="r8" videoRole="X"><mc-source angleID="a" srcEnable="audio"/></mc-clip>)")
            << mapping({{"X", effect("E", "U")}})
            << document(
                   base + R"(<effect id="r3" name="E" uid="U"/>)",
                   R"(<mc-clip ref="r8" videoRole="X"><mc-source angleID="a" srcEnable="audio"/></mc-clip>)")
            << "1,0,";
        // The filter goes behind the marker but has to stay ahead of reserved, so appending it as
        // the last child would be wrong here.
        QTest::newRow("a video keeps its reserved data last")
            << document(base,
                        R"(<clip><video ref="r2" role="X"><marker/><reserved>x</reserved></video></clip>)")
            << mapping({{"X", effect("E", "U")}})
            << document(
                   base + R"(<effect id="r3" name="E" uid="U"/>)",
                   R"(<clip><video ref="r2" role="X"><marker/><filter-video ref="r3" name="E"/><reserved>x</reserved></video></clip>)")
            << "1,1,X";

        // Compound and multicam media, browser clips and a second project.
        const QByteArray media =
            R"(<media id="r7"><sequence><spine><asset-clip ref="r2" role="X"/></spine></sequence></media>)"
            R"(<media id="r8"><multicam><mc-angle><asset-clip ref="r2" role="X"/></mc-angle></multicam></media>)";
        // The first clip lies directly in the event and the second in the timeline of another
        // project, Q.
        const QByteArray browser =
            R"(<asset-clip ref="r2" role="X"/><project name="Q"><sequence><spine><asset-clip ref="r2" role="X"/></spine></sequence></project>)";
        // Only the clip inside project Q gains a filter. Its ref is r9 because the media resources
        // above already use ids up to r8.
        const QByteArray browserAfter =
            R"(<asset-clip ref="r2" role="X"/><project name="Q"><sequence><spine><asset-clip ref="r2" role="X"><filter-video ref="r9" name="E"/></asset-clip></spine></sequence></project>)";
        // The two modified clips are those in the timelines of P and Q. The clips in the compound
        // media, the multicam angle and the event itself have role X as well and must come out
        // untouched.
        QTest::newRow("only project timelines change")
            << document(base + media, R"(<asset-clip ref="r2" role="X"/>)", browser)
            << mapping({{"X", effect("E", "U")}})
            << document(base + media + R"(<effect id="r9" name="E" uid="U"/>)",
                        R"(<asset-clip ref="r2" role="X"><filter-video ref="r9" name="E"/></asset-clip>)",
                        browserAfter)
            << "1,2,X";
        // The instruction is put in front of the real element, so a search by name that ignores
        // the node type could stop at the wrong node. The expected document gets the same
        // instruction, because injecting must leave it in place.
        QByteArray behindInstruction = document(base, R"(<asset-clip ref="r2" role="X"/>)");
        behindInstruction.replace("<resources>", "<?resources note?><resources>");
        QByteArray declaredBehindInstruction =
            document(base + R"(<effect id="r3" name="E" uid="U"/>)",
                     R"(<asset-clip ref="r2" role="X"><filter-video ref="r3" name="E"/></asset-clip>)");
        declaredBehindInstruction.replace("<resources>", "<?resources note?><resources>");
        QTest::newRow("a processing instruction named resources is passed over")
            << behindInstruction << mapping({{"X", effect("E", "U")}}) << declaredBehindInstruction
            << "1,1,X";
        // FCPXML 1.2 keeps the resources and the sequence inside a project at the root.
        QTest::newRow("oldest layout: resources and sequence in the project")
            << QByteArray(R"(<fcpxml version="1.2"><project name="P"><resources><asset id="r2" name="A"/></resources>)"
                          R"(<sequence><spine><clip name="C"><video ref="r2"/></clip></spine></sequence></project></fcpxml>)")
            << mapping({{"video", effect("E", "U")}})
            << QByteArray(R"(<fcpxml version="1.2"><project name="P"><resources><asset id="r2" name="A"/>)"
                          R"(<effect id="r3" name="E" uid="U"/></resources><sequence><spine><clip name="C">)"
                          R"(<video ref="r2"><filter-video ref="r3" name="E"/></video><filter-video ref="r3" name="E"/>)"
                          R"(</clip></spine></sequence></project></fcpxml>)")
            << "1,2,video";
    }
    // The injector works on the document that xml refers to, so xml itself holds the result. The
    // expected text goes through the same parser and canonical form, which makes this a comparison
    // of trees and not of bytes.
    void injects() {
        QFETCH(QByteArray, input);
        QFETCH(RoleEffectMapping, assignments);
        QFETCH(QByteArray, expected);
        QFETCH(QString, stats);
        const XmlDocumentRef xml = FCPXMLIO::parse(input);
        FCPXMLEffectInjector injector(xml, assignments);
        FCPXMLEffectInjector::InjectionStats result;
        // The helper returns only what was printed, so the statistics leave the lambda through a
        // captured reference.
        capturingStdout([&] { result = injector.inject(); });
        QCOMPARE(CanonicalXml::of(*xml), CanonicalXml::of(*FCPXMLIO::parse(expected)));
        QCOMPARE(describe(result), stats);
    }

    // Each row expects an error code and its exact text: 1 for a missing root, 2 for missing
    // resources, 3 when the ids run out.
    void refusesBeforeChanging_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<RoleEffectMapping>("assignments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("description");
        const RoleEffectMapping one = mapping({{"X", effect("E", "U")}});
        // Empty input stands for a document without a root; the test turns it into an empty pugi
        // document and does not parse it.
        QTest::newRow("no root") << QByteArray() << one << 1 << "Kein Root-Element";
        // Resources inside a library are not accepted, whereas the oldest layout above has them
        // inside a project at the root.
        QTest::newRow("resources deeper than the root's children")
            << QByteArray(R"(<fcpxml><library><resources/></library></fcpxml>)") << one << 2
            << "Kein <resources>-Element gefunden";
        QTest::newRow("only a processing instruction named resources")
            << QByteArray(R"(<fcpxml><?resources note?><library/></fcpxml>)") << one << 2
            << "Kein <resources>-Element gefunden";
        // Role A needs no new id, since D is declared, but it would rename Old to New. Role X
        // needs one, and none is left after the largest 64-bit number. The error must therefore
        // come before the rename, or the comparison with the earlier tree fails.
        QTest::newRow("no room after the largest id")
            << document(R"(<effect id="r3" name="Old" uid="D"/><asset id="r9223372036854775807"/>)",
                        R"(<asset-clip role="X"/>)")
            << mapping({{"A", effect("New", "D")}, {"X", effect("E", "U")}}) << 3
            << "Keine freie Ressourcen-ID nach r9223372036854775807";
        // One id is still free, ...807, but two effects are new. The need has to be counted in
        // advance; adding E and failing at F would leave a half-changed document.
        QTest::newRow("room for one, two needed")
            << document(R"(<asset id="r9223372036854775806"/>)", R"(<asset-clip role="X"/>)")
            << mapping({{"X", effect("E", "U")}, {"Y", effect("F", "V")}}) << 3
            << "Keine freie Ressourcen-ID nach r9223372036854775806";
    }
    void refusesBeforeChanging() {
        QFETCH(QByteArray, input);
        QFETCH(RoleEffectMapping, assignments);
        QFETCH(int, code);
        QFETCH(QString, description);
        // The loader refuses a document without a root; the injector is given one anyway.
        const XmlDocumentRef xml =
            input.isEmpty() ? std::make_shared<pugi::xml_document>() : FCPXMLIO::parse(input);
        // Taken before the call, because the injector would change this very document.
        const QString before = CanonicalXml::of(*xml);
        try {
            FCPXMLEffectInjector(xml, assignments).inject();
            // Reached only when nothing was thrown. QFAIL records the failure, so an accepted
            // document can't pass unnoticed.
            QFAIL("injected");
        } catch (const Error& error) {
            QCOMPARE(error.domain(), QStringLiteral("FCPXMLEffectInjector"));
            QCOMPARE(error.code(), code);
            QCOMPARE(error.description(), description);
        }
        // The error alone is not enough: a refusal must leave the tree exactly as it was.
        QCOMPARE(CanonicalXml::of(*xml), before);
    }

    // The boundary next to the refusals above: with ...806 in use and a single new effect, the
    // largest 64-bit number is still handed out.
    void lastFreeIdIsUsed() {
        const XmlDocumentRef xml =
            FCPXMLIO::parse(document(R"(<asset id="r9223372036854775806"/>)", R"(<asset-clip role="X"/>)"));
        capturingStdout([&] { FCPXMLEffectInjector(xml, mapping({{"X", effect("E", "U")}})).inject(); });
        QCOMPARE(QString::fromUtf8(xml->select_node("//effect").node().attribute("id").value()),
                 QStringLiteral("r9223372036854775807"));
    }

    void diagnosticLines() {
        // The resources are empty, so the new effect becomes r1 even though the clip refers to r2.
        // The gap holds a connected clip to show that the walk goes through it.
        const XmlDocumentRef xml = FCPXMLIO::parse(document(
            {}, R"(<asset-clip ref="r2" name="A" offset="10s" role="X.X-1"/><title name="T" role="Titles"/>)"
                R"(<gap name="G"><clip lane="2" videoRole="Y"/></gap>)"));
        const QStringList lines = capturingStdout([&] {
            FCPXMLEffectInjector(xml, mapping({{"X", effect("E", "U")}})).inject();
        });
        // The order of the lines is part of the check: the spine count, then a SCAN line for each
        // clip, with INJECT right after the scan that matched. Missing attributes print as "-" for
        // roles, "?" for a name and 0 for a lane. The gap gets no line of its own, but the clip
        // inside it does.
        QCOMPARE(lines, (QStringList{
                            "🌲 Found 1 timeline spine(s) as injection entry point(s)",
                            "🔍 SCAN forRole=X | type=asset-clip name='A' videoRole=- role=X.X-1 → resolved=X",
                            "💉 INJECT role=X | type=asset-clip name='A' offset=10s lane=0 → refID=r1",
                            "🔍 SCAN forRole=X | type=title name='T' videoRole=- role=Titles → resolved=nil",
                            "🔍 SCAN forRole=X | type=clip name='?' videoRole=Y role=- → resolved=Y",
                        }));
        // Without a timeline the walk has nothing to visit and prints only its count, yet the
        // effect is declared all the same.
        const XmlDocumentRef noTimeline = FCPXMLIO::parse(R"(<fcpxml><resources/></fcpxml>)");
        QCOMPARE(capturingStdout([&] {
                     FCPXMLEffectInjector(noTimeline, mapping({{"X", effect("E", "U")}})).inject();
                 }),
                 QStringList{"🌲 Found 0 timeline spine(s) as injection entry point(s)"});
        QCOMPARE(noTimeline->select_nodes("/fcpxml/resources/effect").size(), size_t(1));
    }

    // Document texts are printed as they read after decoding: UTF-8 as it is, a malformed
    // byte as U+FFFD, a leading byte-order mark dropped; a role of non-ASCII letters matches.
    void diagnosticBytes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("ascii") << QByteArray("A") << QByteArray("A");
        // The literals here and below are split because a \x escape takes in every hex digit that
        // follows; an e or b directly after it would become part of the number.
        QTest::newRow("utf-8") << QByteArray("Stra\xC3\x9F"
                                             "e")
                               << QByteArray("Stra\xC3\x9F"
                                             "e");
        // The byte FF can't occur in UTF-8. The expected EF BF BD is the encoding of U+FFFD.
        QTest::newRow("malformed") << QByteArray("a\xFF"
                                                 "b")
                                   << QByteArray("a\xEF\xBF\xBD"
                                                 "b");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "B")
                                         << QByteArray("B");
    }
    void diagnosticBytes() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, printed);
        const XmlDocumentRef xml = FCPXMLIO::parse(document(
            {}, "<asset-clip name=\"" + name + "\" offset=\"1s\" videoRole=\"\xC3\x84.\xC3\x84-1\"/>"));
        // Compares raw bytes, since decoding the capture as UTF-8 would itself turn a malformed
        // byte into U+FFFD and hide whether the injector had done so.
        const QByteArray out = capturingStdoutBytes([&] {
            FCPXMLEffectInjector(xml, mapping({{QStringLiteral("Ä"), effect("E", "U")}})).inject();
        });
        QCOMPARE(out, "🌲 Found 1 timeline spine(s) as injection entry point(s)\n"
                      "🔍 SCAN forRole=Ä | type=asset-clip name='" +
                          printed +
                          "' videoRole=Ä.Ä-1 role=- → resolved=Ä\n"
                          "💉 INJECT role=Ä | type=asset-clip name='" +
                          printed + "' offset=1s lane=0 → refID=r1\n");
    }

    // A real export: storylines, connected ref clips, a compound clip in resources and an
    // effect it already declares.
    void realExport() {
        const XmlDocumentRef xml = FCPXMLIO::load(test::TestMedia::fixture("25i.fcpxml"));
        // This is the uid of the effect that the fixture already declares as r5, so the run must
        // reuse that resource and only change its name.
        const QString blackAndWhite = QStringLiteral(
            ".../Effects.localized/Color.localized/Black & White.localized/Black & White.moef");
        // The compound clip lies in the resources, outside the project timelines, so its canonical
        // form must be the same before and after.
        const QString compoundBefore = CanonicalXml::of(xml->select_node("//media[@id='r4']").node());
        FCPXMLEffectInjector::InjectionStats stats;
        capturingStdout([&] {
            stats = FCPXMLEffectInjector(xml, mapping({{"video", effect("Schwarzweiß", blackAndWhite)}}))
                        .inject();
        });
        QCOMPARE(describe(stats), QStringLiteral("0,12,video"));
        // Still two effects, in line with the 0 added in the statistics.
        QCOMPARE(xml->select_nodes("/fcpxml/resources/effect").size(), size_t(2));
        QCOMPARE(QString::fromUtf8(xml->select_node("//effect[@id='r5']").node().attribute("name").value()),
                 QStringLiteral("Schwarzweiß"));
        QCOMPARE(xml->select_nodes("//project//filter-video[@ref='r5' and @name='Schwarzweiß']").size(),
                 size_t(12));
        // Each of the twelve timeline clips got exactly one, last among its video filters.
        QCOMPARE(xml->select_nodes("//project//*[filter-video[@name='Schwarzweiß']]").size(), size_t(12));
        QCOMPARE(QString::fromUtf8(xml->select_node("//ref-clip[@name='Clip 7.1']/filter-video[last()]")
                                       .node()
                                       .attribute("name")
                                       .value()),
                 QStringLiteral("Schwarzweiß"));
        QCOMPARE(CanonicalXml::of(xml->select_node("//media[@id='r4']").node()), compoundBefore);
    }

    // Nests 200000 connected clips. A walk that called itself for each level would use a stack
    // frame per clip and could overflow the stack, so the injector has to keep its pending nodes
    // elsewhere.
    void deepTimelineNeedsNoRecursion() {
        const XmlDocumentRef xml = FCPXMLIO::parse(document({}, {}));
        pugi::xml_node node = xml->select_node("//project/sequence/spine").node();
        const int depth = 200000;
        for (int i = 0; i < depth; ++i) {
            // Each new clip becomes the parent of the next, so after the loop node refers to the
            // deepest one. The handle stays usable during the injection, which changes the same
            // tree.
            node = node.append_child("asset-clip");
            node.append_attribute("lane").set_value("1");
            node.append_attribute("role").set_value("Deep");
        }
        FCPXMLEffectInjector::InjectionStats stats;
        capturingStdout([&] {
            stats = FCPXMLEffectInjector(xml, mapping({{"Deep", effect("E", "U")}})).inject();
        });
        // One modification per level shows that the walk neither stopped early nor visited a clip
        // twice.
        QCOMPARE(stats.clipsModified, qint64(depth));
        // The innermost clip had no children before, so its last child proves that the filter
        // reached the bottom.
        QCOMPARE(QString::fromUtf8(node.last_child().name()), QStringLiteral("filter-video"));
    }
};

COLLATIX_TEST(EffectInjectorTest)
#include "tst_EffectInjector.moc"
