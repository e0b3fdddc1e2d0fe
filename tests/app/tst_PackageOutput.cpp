// An output folder that is the loaded document's package, or lies inside it: no
// workflow writes into the editor's document.

#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

class PackageOutputTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    void outputFolderInTheLoadedPackage_data() {
        QTest::addColumn<QString>("workflow");
        QTest::addColumn<QString>("output"); // relative to the scratch folder
        for (const QString workflow : {"colour", "youtube", "archive"}) {
            QTest::addRow("%s, the package", qPrintable(workflow)) << workflow << "Reise.fcpxmld";
            QTest::addRow("%s, inside it", qPrintable(workflow)) << workflow << "Reise.fcpxmld/Contents";
            QTest::addRow("%s, through a link", qPrintable(workflow)) << workflow << "link/Contents";
        }
    }
    // Refused before anything is written, with its line in the log and as the reason
    // the start buttons are off; the package stays byte for byte as it was.
    void outputFolderInTheLoadedPackage() {
        QFETCH(QString, workflow);
        QFETCH(QString, output);
        QTemporaryDir scratch;
        const QDir dir(scratch.path());
        const QString package = dir.filePath("Reise.fcpxmld");
        QVERIFY(TestDocuments::write(package + "/Info.fcpxml", TestDocuments::rolesDocument()));
        QVERIFY(writeFile(package + "/Contents/Notiz.txt", "des Cutters"));
        QVERIFY(QFile::link(package, dir.filePath("link")));
        const QByteArray before = treeOf(package);

        ContentViewModel viewModel;
        viewModel.loadFile(package);
        viewModel.setRoleEffectMappings({{"B-Roll", TestDocuments::effect("Warm")}});
        viewModel.setExportVideoDescription(true);
        viewModel.setOutputDirectory(dir.filePath(output));
        const QString refusal = "Der Zielordner liegt im Projekt-Bundle " + package +
                                "; bitte wähle einen Ordner außerhalb";

        if (workflow == "colour")
            viewModel.startColorGrading();
        else if (workflow == "youtube")
            viewModel.startYouTubeDescription();
        else
            viewModel.startArchiving();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        QTest::qWait(20);

        QCOMPARE(treeOf(package), before);
        QCOMPARE(viewModel.property("startBlockedReason").toString(), refusal);
        QVERIFY(!viewModel.canStartAction());
        const QStringList log = AppTestEnvironment::logLines(viewModel);
        QCOMPARE(log.filter("gestartet").size(), 0);
        QVERIFY2(log.contains("❌ " + refusal), qPrintable(log.join('\n')));
    }

    // The same document's folder outside the package, and a package only beside the
    // output, are no reason.
    void outputFolderBesideThePackage() {
        QTemporaryDir scratch;
        const QDir dir(scratch.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxmld/Info.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(dir.mkpath("Reise.fcpxmld-Ausgabe"));
        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxmld"));
        viewModel.setOutputDirectory(dir.filePath("Reise.fcpxmld-Ausgabe"));
        QCOMPARE(viewModel.property("startBlockedReason").toString(), QString());
        QVERIFY(viewModel.canStartAction());
        viewModel.setOutputDirectory(scratch.path());
        QVERIFY(viewModel.canStartAction());
    }
};

COLLATIX_TEST(PackageOutputTest)
#include "tst_PackageOutput.moc"
