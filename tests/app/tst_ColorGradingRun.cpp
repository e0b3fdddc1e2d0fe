/*
 * Runs color grading through ContentViewModel on small documents and checks the log, the status
 * and the FCPXML that is written. Each test builds its own temporary folder and view model, loads
 * a document, sets the output folder, assigns effects to roles, starts the run and waits until it
 * is idle. The tests cover successful runs, the conditions of the start button, unticked roles, an
 * effect that reaches no clip, and failures. In a failed run they also check that no output is
 * left behind.
 */
#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "export/RoleEffectMapping.h"
#include "model/FCPXMLIO.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

namespace {

// Gives an empty array when the file cannot be opened.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name is put into an XPath after "//", so matches count at any depth. It may carry more than
// a tag: "asset-clip[@videoRole='B-Roll']/filter-video" counts the filters directly inside B-Roll
// clips.
int countElements(const pugi::xml_document& document, const char* name) {
    return int(document.select_nodes((std::string("//") + name).c_str()).size());
}

} // namespace

class ColorGradingRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    void run_data() {
        // The expected texts hold markers for what changes between runs: <out> for the output
        // folder, <stamp> for the start of the file name and <suffix> for the varying part of the
        // project suffix.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("assign");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("written"); // relative to the output folder
        // The effect is assigned to Interview and reaches two clips, Interview.Cam A and
        // Interview.Cam B, so a role includes its subroles. A chosen bundle leads to a new bundle
        // whose document is again called Info.fcpxml.
        QTest::newRow("bundle with an effect")
            << "Trip.fcpxmld" << true
            << QStringList{"ℹ️ Color-Grading gestartet",
                           "ℹ️ Lese FCPXML...",
                           "ℹ️ DEBUG: Starte Task: Rollen-Effekte",
                           "ℹ️ Injiziere Effekte...",
                           "✅ ✓ 1 Effekt(e) hinzugefügt, 2 Clip(s) modifiziert",
                           "ℹ️ DEBUG: Starte Task: FCPXML schreiben",
                           "ℹ️ Schreibe neue FCPXML...",
                           "ℹ️ DEBUG: outputDir = <out>",
                           "ℹ️ DEBUG: outputFileName = Info.fcpxml",
                           "ℹ️ DEBUG: fcpxmlOutputURL = <out>/<stamp>_cologr_Trip.fcpxmld/Info.fcpxml",
                           "ℹ️ DEBUG: projectSuffix = <suffix>_colorgrading",
                           "✅ ✓ FCPXML gespeichert: Info.fcpxml",
                           "✅ Color-Grading erfolgreich abgeschlossen"}
            << "<stamp>_cologr_Trip.fcpxmld/Info.fcpxml";
        // Both tasks run without assignments: the writer still renames and writes.
        QTest::newRow("file without assignments")
            << "Reise.fcpxml" << false
            << QStringList{"ℹ️ Color-Grading gestartet",
                           "ℹ️ Lese FCPXML...",
                           "ℹ️ DEBUG: Starte Task: Rollen-Effekte",
                           "ℹ️ DEBUG: Effekt-Export übersprungen (keine Effekte zugewiesen)",
                           "ℹ️ DEBUG: Starte Task: FCPXML schreiben",
                           "ℹ️ Schreibe neue FCPXML...",
                           "ℹ️ DEBUG: outputDir = <out>",
                           "ℹ️ DEBUG: outputFileName = <stamp>_cologr_Reise.fcpxml",
                           "ℹ️ DEBUG: fcpxmlOutputURL = <out>/<stamp>_cologr_Reise.fcpxml",
                           "ℹ️ DEBUG: projectSuffix = <suffix>_colorgrading",
                           "✅ ✓ FCPXML gespeichert: <stamp>_cologr_Reise.fcpxml",
                           "✅ Color-Grading erfolgreich abgeschlossen"}
            << "<stamp>_cologr_Reise.fcpxml";
    }
    void run() {
        QFETCH(QString, chosen);
        QFETCH(bool, assign);
        QFETCH(QStringList, log);
        QFETCH(QString, written);
        QTemporaryDir root;
        const QDir dir(root.path());
        // Both sources are written in each row, and the chosen one is loaded. The same document is
        // used for the plain file and the bundle.
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(
            TestDocuments::write(dir.filePath("Trip.fcpxmld/Info.fcpxml"), TestDocuments::rolesDocument()));
        // The content is just a word; these tests use the effect's file name and path and need no
        // real template.
        QVERIFY(TestDocuments::write(dir.filePath("Warm.moef"), "motion"));
        QVERIFY(dir.mkpath("out"));
        const QString out = dir.filePath("out");
        // The choice may be a bundle folder, which cannot be read as a file, so the bytes to
        // compare are taken from the document it resolves to.
        const QString source = ContentViewModel::resolveFCPXMLDocumentURL(dir.filePath(chosen));
        const QByteArray sourceBytes = readAll(source);

        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath(chosen));
        viewModel.setOutputDirectory(out);
        if (assign)
            viewModel.assignEffect("Interview", QUrl::fromLocalFile(dir.filePath("Warm.moef")));
        // Holds in the row without an effect too: canStartAction() asks for less than
        // canStartColorGrading(), which startButton() tests.
        QVERIFY(viewModel.canStartAction());
        // Created after the setup, so it counts the changes of the run alone: one when it starts
        // and one when it ends.
        QSignalSpy canStart(&viewModel, &ContentViewModel::canStartActionChanged);

        // The two times around the run limit the date that the status may carry.
        const QDateTime before = QDateTime::currentDateTime();
        viewModel.startColorGrading();
        // The start changes the state at once; the run is a job of its own.
        QVERIFY(viewModel.isProcessing());
        QVERIFY(!viewModel.canStartAction());
        QCOMPARE(viewModel.processingStatus(), "Color-Grading gestartet");
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "ℹ️ Color-Grading gestartet");
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        const QDateTime after = QDateTime::currentDateTime();

        // Joined into one text, so that a missing, extra or swapped line makes the comparison
        // fail.
        QCOMPARE(AppTestEnvironment::normalised(
                     AppTestEnvironment::logLines(viewModel, "Color-Grading gestartet"), out)
                     .join('\n'),
                 log.join('\n'));
        const ActionStatus status = viewModel.colorGradingStatus();
        QCOMPARE(status.kind, ActionStatus::Kind::Success);
        QVERIFY(before <= status.date && status.date <= after);
        // A color grading run must not touch the status of another action.
        QCOMPARE(viewModel.youtubeDescriptionStatus().kind, ActionStatus::Kind::NotExecuted);
        QCOMPARE(canStart.count(), 2);
        // The status comparison that follows uses the next-to-last expected line and drops two
        // characters, the mark ✅ and the blank. For the bundle row that leaves "✓ FCPXML
        // gespeichert: Info.fcpxml".
        QVERIFY(viewModel.canStartAction());
        // The end line comes after the run, so the status keeps the last line of the run.
        QCOMPARE(AppTestEnvironment::normalised({viewModel.processingStatus()}, out)[0],
                 log[log.size() - 2].mid(2));
        QVERIFY(!viewModel.processingProgress());

        const QStringList outputs = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Must come before outputs[0] is used, and also shows that the run left one entry and no
        // temporary file beside it.
        QCOMPARE(outputs.size(), 1);
        // The stamp depends on the time of the run, so it is taken from the output itself: the
        // first 11 characters of its name replace <stamp> in the expected path.
        const QString writtenPath = QDir(out).filePath(written.replace("<stamp>", outputs[0].left(11)));
        QVERIFY2(QFileInfo(writtenPath).isFile(), qPrintable(writtenPath));
        const XmlDocumentRef result = FCPXMLIO::load(writtenPath);
        // One filter for each of the two Interview clips, and none when no effect was assigned.
        QCOMPARE(countElements(*result, "filter-video"), assign ? 2 : 0);
        const QString project =
            QString::fromUtf8(result->select_node("//project").node().attribute("name").value());
        // The old project name Reise stays at the end, behind the suffix. It is the name inside
        // the document, so it is the same for the bundle Trip.
        QVERIFY2(project.endsWith("_colorgrading_Reise"), qPrintable(project));
        QCOMPARE(readAll(source), sourceBytes);
    }

    // The check mark decides: an unticked role's effect stays out of the run, and the
    // start button needs a ticked role with an effect.
    void startButton_data() {
        QTest::addColumn<bool>("document");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("assigned");
        QTest::addColumn<QStringList>("unticked");
        QTest::addColumn<bool>("enabled");
        // A named list gives the rows a value of the column's type; the data stream needs the
        // exact type that addColumn declared.
        const QStringList none;
        QTest::newRow("nothing") << false << false << none << none << false;
        QTest::newRow("no folder") << true << false << QStringList{"Interview"} << none << false;
        QTest::newRow("no assignment") << true << true << none << none << false;
        QTest::newRow("a ticked role with an effect")
            << true << true << QStringList{"Interview"} << none << true;
        QTest::newRow("its role unticked")
            << true << true << QStringList{"Interview"} << QStringList{"Interview"} << false;
        QTest::newRow("another role unticked")
            << true << true << QStringList{"Interview"} << QStringList{"B-Roll"} << true;
        // One ticked role with an effect is enough, even when another assigned role is unticked.
        QTest::newRow("one of two unticked")
            << true << true << QStringList{"Interview", "B-Roll"} << QStringList{"B-Roll"} << true;
    }
    void startButton() {
        QFETCH(bool, document);
        QFETCH(bool, folder);
        QFETCH(QStringList, assigned);
        QFETCH(QStringList, unticked);
        QFETCH(bool, enabled);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(TestDocuments::write(dir.filePath("Warm.moef"), "motion"));
        ContentViewModel viewModel;
        // Created before the document is loaded, so it sees the changes from the initial false on.
        // An odd count then means true and an even count false: with the only assigned role
        // unticked, the value can go up and down again, which gives two signals and leaves false.
        QSignalSpy changed(&viewModel, &ContentViewModel::canStartColorGradingChanged);
        if (document)
            viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        if (folder)
            viewModel.setOutputDirectory(root.path());
        for (const QString& role : assigned)
            viewModel.assignEffect(role, QUrl::fromLocalFile(dir.filePath("Warm.moef")));
        // A role is ticked after loading, so a single toggle unticks it.
        for (const QString& role : unticked)
            viewModel.toggleVideoRole(role);
        QCOMPARE(viewModel.canStartColorGrading(), enabled);
        // Read a second time through Qt's property system, which proves that the property is tied
        // to the same value.
        QCOMPARE(viewModel.property("canStartColorGrading").toBool(), enabled);
        // The signal follows the value: one change up, none without a change.
        QCOMPARE(changed.count() % 2, enabled ? 1 : 0);
        if (enabled) {
            viewModel.startColorGrading();
            // A run under way blocks the button, and its end frees it again with the assignments
            // still in place.
            QVERIFY(!viewModel.canStartColorGrading());
            QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
            QVERIFY(viewModel.canStartColorGrading());
        }
    }

    void untickedRoleIsNotGraded() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(TestDocuments::write(dir.filePath("Warm.moef"), "motion"));
        QVERIFY(TestDocuments::write(dir.filePath("Cool.moef"), "motion"));
        QVERIFY(dir.mkpath("out"));
        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        viewModel.setOutputDirectory(dir.filePath("out"));
        viewModel.assignEffect("Interview", QUrl::fromLocalFile(dir.filePath("Warm.moef")));
        viewModel.assignEffect("B-Roll", QUrl::fromLocalFile(dir.filePath("Cool.moef")));
        // Unticked after the effect was assigned, so the run meets a role that has an effect but
        // is not to be graded.
        viewModel.toggleVideoRole("B-Roll");
        viewModel.startColorGrading();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        QCOMPARE(viewModel.colorGradingStatus().kind, ActionStatus::Kind::Success);
        const QStringList outputs = QDir(dir.filePath("out")).entryList(QDir::Files);
        QCOMPARE(outputs.size(), 1);
        const XmlDocumentRef result = FCPXMLIO::load(QDir(dir.filePath("out")).filePath(outputs[0]));
        // Two filters are those of the Interview clips. A third would mean that the B-Roll clip
        // was graded as well.
        QCOMPARE(countElements(*result, "filter-video"), 2);
        QCOMPARE(countElements(*result, "filter-video[@name='Cool']"), 0);
        QCOMPARE(countElements(*result, "asset-clip[@videoRole='B-Roll']/filter-video"), 0);
        // The effect must be absent from the resources too, not just from the clips.
        QCOMPARE(countElements(*result, "effect[@name='Cool']"), 0);
        // The assignment itself stays.
        QCOMPARE(viewModel.roleEffectMappings().at("B-Roll").name, "Cool");
    }

    // The role list counts a clip inside multicam media, which the injector does not
    // enter: the run says that the effect reached no clip.
    void effectThatReachedNoClip() {
        QTemporaryDir root;
        const QDir dir(root.path());
        // The clip with the role lies inside the angle of the multicam media r3. The timeline
        // holds only an mc-clip that refers to r3 and names no role itself.
        const QString media = QStringLiteral(
            R"(<asset id="r2" name="cam" start="0s" duration="60s" hasVideo="1" format="r1">)"
            R"(<media-rep kind="original-media" src="file:///nowhere/cam.mov"/></asset>)"
            R"(<media id="r3" name="Multicam"><multicam format="r1"><mc-angle name="A" angleID="a1">)"
            R"(<video ref="r2" offset="0s" duration="10s" role="Custom Video Role"/></mc-angle></multicam></media>)");
        QVERIFY(TestDocuments::write(
            dir.filePath("Multi.fcpxml"),
            TestDocuments::document(
                R"(<mc-clip ref="r3" offset="0s" duration="10s"><mc-source angleID="a1" srcEnable="all"/></mc-clip>)",
                media)));
        QVERIFY(TestDocuments::write(dir.filePath("Warm.moef"), "motion"));
        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Multi.fcpxml"));
        // Proves the starting point: the role is listed with one clip, so an effect can be
        // assigned to it although the run will not reach that clip.
        QVERIFY(AppTestEnvironment::logLines(viewModel).contains("ℹ️   → Custom Video Role: 1 Clips"));
        viewModel.setOutputDirectory(root.path());
        viewModel.assignEffect("Custom Video Role", QUrl::fromLocalFile(dir.filePath("Warm.moef")));
        viewModel.startColorGrading();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        const QStringList log = AppTestEnvironment::logLines(viewModel, "Injiziere Effekte...");
        // The two lines after "Injiziere Effekte...". The effect counts as added while no clip was
        // changed, and the warning names the role.
        QCOMPARE(log.mid(1, 2),
                 (QStringList{"✅ ✓ 1 Effekt(e) hinzugefügt, 0 Clip(s) modifiziert",
                              "⚠️   ⚠️ Effekt der Rolle Custom Video Role hat keinen Clip erreicht "
                              "(nur Clips der Projekt-Timelines erhalten Effekte)"}));
        const ActionStatus status = viewModel.colorGradingStatus();
        // The run still succeeds and writes its document; the note carries the role that was not
        // reached.
        QCOMPARE(status.kind, ActionStatus::Kind::SuccessWithNote);
        QCOMPARE(status.note, "Kein Clip erreicht: Custom Video Role");
        QCOMPARE(log.last(), "✅ Color-Grading erfolgreich abgeschlossen");

        // The next run that reaches every clip is a plain success again.
        viewModel.removeEffect("Custom Video Role");
        // The old assignment had to be removed first, as it would again reach no clip and bring
        // the note back.
        viewModel.assignEffect("video", QUrl::fromLocalFile(dir.filePath("Warm.moef")));
        viewModel.startColorGrading();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        QCOMPARE(viewModel.colorGradingStatus().kind, ActionStatus::Kind::Success);
    }

    // A stored effect whose name XML 1.0 forbids (a hand-edited file): nothing is written
    // and the run fails instead of reporting success over a broken document.
    void forbiddenCharacterIsNotWritten() {
        // Saved before the view model is created, which then has the effect without a call of
        // assignEffect. The name ends in the control character U+0001, which XML 1.0 does not
        // allow even as a character reference.
        RoleEffectMapping stored;
        stored.setEffect({"Warm\x01", "~/Effects.localized/Warm.moef", std::nullopt,
                          EffectReference::SourceType::motionTemplate},
                         "Interview");
        RoleEffectMapping::save(stored);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(dir.mkpath("out"));
        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        viewModel.setOutputDirectory(dir.filePath("out"));
        viewModel.startColorGrading();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        // The status gives only a general text; the reason stands in the log.
        QCOMPARE(viewModel.colorGradingStatus(), ActionStatus::failed("Fehler aufgetreten"));
        // Compared up to the opening parenthesis, so the details that follow it are left open.
        QVERIFY2(AppTestEnvironment::logLines(viewModel).last().startsWith(
                     "❌ Color-Grading fehlgeschlagen: FCPXML nicht geschrieben: in XML 1.0 unzulässiges "
                     "Zeichen ("),
                 qPrintable(AppTestEnvironment::logLines(viewModel).last()));
        // The output folder must stay empty, without a partly written file.
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A failure ends the run with the workflow's error line; later tasks do not run.
    void failures_data() {
        // Each row names a way to break the run and gives its whole log, which shows at which step
        // it stopped.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("no output folder")
            << "no output folder"
            << QStringList{"ℹ️ Color-Grading gestartet",
                           "❌ Color-Grading fehlgeschlagen: Kein Zielordner ausgewählt"};
        // The expected line ends with ": " because the reason comes from the loader. The test
        // accepts any text after this prefix.
        QTest::newRow("source gone") << "source gone"
                                     << QStringList{"ℹ️ Color-Grading gestartet", "ℹ️ Lese FCPXML...",
                                                    "❌ Color-Grading fehlgeschlagen: "};
        // Loading and reading succeed here, and the failure comes from the first task. The line
        // for the writing task is missing, so that task never started.
        QTest::newRow("no resources")
            << "no resources"
            << QStringList{"ℹ️ Color-Grading gestartet", "ℹ️ Lese FCPXML...",
                           "ℹ️ DEBUG: Starte Task: Rollen-Effekte", "ℹ️ Injiziere Effekte...",
                           "❌ Color-Grading fehlgeschlagen: Kein <resources>-Element gefunden"};
    }
    void failures() {
        QFETCH(QString, setup);
        QFETCH(QStringList, log);
        QTemporaryDir root;
        const QDir dir(root.path());
        const QString source = dir.filePath("Reise.fcpxml");
        QString document = TestDocuments::rolesDocument();
        // The element spans several lines, so the dot has to match line breaks as well. Without
        // that option nothing would be removed and the run would succeed.
        if (setup == "no resources")
            document.replace(QRegularExpression("<resources>.*</resources>",
                                                QRegularExpression::DotMatchesEverythingOption),
                             "");
        QVERIFY(TestDocuments::write(source, document));
        QVERIFY(TestDocuments::write(dir.filePath("Warm.moef"), "motion"));

        ContentViewModel viewModel;
        viewModel.loadFile(source);
        // Without a folder the start is still accepted, and the run itself then fails with its own
        // error line.
        if (setup != "no output folder")
            viewModel.setOutputDirectory(root.path());
        viewModel.assignEffect("Interview", QUrl::fromLocalFile(dir.filePath("Warm.moef")));
        // Removed only after loading, so the view model has a document but the run, which reads
        // the file again, finds none.
        if (setup == "source gone")
            QVERIFY(QFile::remove(source));
        viewModel.startColorGrading();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));

        QStringList actual = AppTestEnvironment::logLines(viewModel, "Color-Grading gestartet");
        // The loader's own description follows the prefix.
        if (log.last().endsWith(": ") && actual.size() == log.size() && actual.last().startsWith(log.last()))
            actual.last() = log.last();
        // The last line was replaced by the expected one only if the number of lines and the
        // prefix agreed, so other differences still show.
        QCOMPARE(actual.join('\n'), log.join('\n'));
        QCOMPARE(viewModel.colorGradingStatus(), ActionStatus::failed("Fehler aufgetreten"));
        QVERIFY(!viewModel.isProcessing());
        // The output folder is also the folder of the source and the effect, so it is searched by
        // the name part that outputs carry instead of being expected empty.
        QCOMPARE(QDir(root.path()).entryList({"*cologr*"}), QStringList());
    }
};

COLLATIX_TEST(ColorGradingRunTest)
#include "tst_ColorGradingRun.moc"
