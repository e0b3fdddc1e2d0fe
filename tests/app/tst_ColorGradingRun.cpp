#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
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

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("assign");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("written"); // relative to the output folder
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
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(
            TestDocuments::write(dir.filePath("Trip.fcpxmld/Info.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(TestDocuments::write(dir.filePath("Warm.moef"), "motion"));
        QVERIFY(dir.mkpath("out"));
        const QString out = dir.filePath("out");
        const QString source = ContentViewModel::resolveFCPXMLDocumentURL(dir.filePath(chosen));
        const QByteArray sourceBytes = readAll(source);

        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath(chosen));
        viewModel.setOutputDirectory(out);
        if (assign)
            viewModel.assignEffect("Interview", QUrl::fromLocalFile(dir.filePath("Warm.moef")));
        QVERIFY(viewModel.canStartAction());
        QSignalSpy canStart(&viewModel, &ContentViewModel::canStartActionChanged);

        const QDateTime before = QDateTime::currentDateTime();
        viewModel.startColorGrading();
        // The start changes the state at once; the run is a job of its own.
        QVERIFY(viewModel.isProcessing());
        QVERIFY(!viewModel.canStartAction());
        QCOMPARE(viewModel.processingStatus(), "Color-Grading gestartet");
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "ℹ️ Color-Grading gestartet");
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        const QDateTime after = QDateTime::currentDateTime();

        QCOMPARE(AppTestEnvironment::normalised(
                     AppTestEnvironment::logLines(viewModel, "Color-Grading gestartet"), out)
                     .join('\n'),
                 log.join('\n'));
        const ActionStatus status = viewModel.colorGradingStatus();
        QCOMPARE(status.kind, ActionStatus::Kind::success);
        QVERIFY(before <= status.date && status.date <= after);
        QCOMPARE(viewModel.youtubeDescriptionStatus().kind, ActionStatus::Kind::notExecuted);
        QCOMPARE(canStart.count(), 2);
        QVERIFY(viewModel.canStartAction());
        // The end line comes after the run, so the status keeps the last line of the run.
        QCOMPARE(AppTestEnvironment::normalised({viewModel.processingStatus()}, out)[0],
                 log[log.size() - 2].mid(2));
        QVERIFY(!viewModel.processingProgress());

        const QStringList outputs = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(outputs.size(), 1);
        const QString writtenPath = QDir(out).filePath(written.replace("<stamp>", outputs[0].left(11)));
        QVERIFY2(QFileInfo(writtenPath).isFile(), qPrintable(writtenPath));
        const XmlDocumentRef result = FCPXMLIO::load(writtenPath);
        QCOMPARE(countElements(*result, "filter-video"), assign ? 2 : 0);
        const QString project =
            QString::fromUtf8(result->select_node("//project").node().attribute("name").value());
        QVERIFY2(project.endsWith("_colorgrading_Reise"), qPrintable(project));
        QCOMPARE(readAll(source), sourceBytes);
    }

    // A failure ends the run with the workflow's error line; later tasks do not run.
    void failures_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("no output folder")
            << "no output folder"
            << QStringList{"ℹ️ Color-Grading gestartet",
                           "❌ Color-Grading fehlgeschlagen: Kein Zielordner ausgewählt"};
        QTest::newRow("source gone") << "source gone"
                                     << QStringList{"ℹ️ Color-Grading gestartet", "ℹ️ Lese FCPXML...",
                                                    "❌ Color-Grading fehlgeschlagen: "};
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
        if (setup == "no resources")
            document.replace(QRegularExpression("<resources>.*</resources>",
                                                QRegularExpression::DotMatchesEverythingOption),
                             "");
        QVERIFY(TestDocuments::write(source, document));
        QVERIFY(TestDocuments::write(dir.filePath("Warm.moef"), "motion"));

        ContentViewModel viewModel;
        viewModel.loadFile(source);
        if (setup != "no output folder")
            viewModel.setOutputDirectory(root.path());
        viewModel.assignEffect("Interview", QUrl::fromLocalFile(dir.filePath("Warm.moef")));
        if (setup == "source gone")
            QVERIFY(QFile::remove(source));
        viewModel.startColorGrading();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));

        QStringList actual = AppTestEnvironment::logLines(viewModel, "Color-Grading gestartet");
        // The loader's own description follows the prefix.
        if (log.last().endsWith(": ") && actual.size() == log.size() && actual.last().startsWith(log.last()))
            actual.last() = log.last();
        QCOMPARE(actual.join('\n'), log.join('\n'));
        QCOMPARE(viewModel.colorGradingStatus(), ActionStatus::failed("Fehler aufgetreten"));
        QVERIFY(!viewModel.isProcessing());
        QCOMPARE(QDir(root.path()).entryList({"*cologr*"}), QStringList());
    }
};

COLLATIX_TEST(ColorGradingRunTest)
#include "tst_ColorGradingRun.moc"
