// An output folder that is the loaded document's package, or lies inside it: no
// workflow writes into the editor's document.

#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>

using namespace collatix;
using namespace collatix::test;

namespace {

// Holds the scratch folder's path for the child process. Being set at all is what registers
// PackageMountChild, so the parent puts it into the child's environment and not into its own.
const char* const kChildEnv = "COLLATIX_PACKAGE_MOUNT_CHILD";

// Loads the package in the scratch folder, aims the workflow at output and starts it:
// refused before anything is written, with its line in the log and as the reason the
// start buttons are off.
void expectRefusedRun(const QDir& dir, const QString& workflow, const QString& output) {
    const QString package = dir.filePath("Reise.fcpxmld");
    ContentViewModel viewModel;
    viewModel.loadFile(package);
    // An assignment and the description option are in place before the start, so that the output
    // folder is what stands in the way of the run.
    viewModel.setRoleEffectMappings({{"B-Roll", TestDocuments::effect("Warm")}});
    viewModel.setExportVideoDescription(true);
    viewModel.setOutputDirectory(dir.filePath(output));
    // The expected text names the package by the path it was loaded from, even when the output
    // goes through a link or a mount, so one text serves all rows.
    const QString refusal = "Der Zielordner liegt im Projekt-Bundle " + package +
                            "; bitte wähle einen Ordner außerhalb";

    if (workflow == "colour")
        viewModel.startColorGrading();
    else if (workflow == "youtube")
        viewModel.startYouTubeDescription();
    else
        viewModel.startArchiving();
    // A failing check in this helper returns from the helper alone. The caller goes on, so the
    // comparison of the package's tree still runs after a failure here.
    QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
    // Lets the event loop turn for another 20 ms, so that work queued by the start would show up
    // in the checks below.
    QTest::qWait(20);

    QCOMPARE(viewModel.property("startBlockedReason").toString(), refusal);
    QVERIFY(!viewModel.canStartAction());
    const QStringList log = AppTestEnvironment::logLines(viewModel);
    // The filter matches a part of a line, so a single start line would already make the count
    // differ from 0.
    QCOMPARE(log.filter("gestartet").size(), 0);
    QVERIFY2(log.contains("❌ " + refusal), qPrintable(log.join('\n')));
}

} // namespace

// The same run over a folder of the package bound to "mount" in the scratch folder, in a
// mount namespace of this process's own.
class PackageMountChild : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }
    void refusedThroughTheMount() {
        const QDir dir(qEnvironmentVariable(kChildEnv));
        // The order matters: the process first gets its own mount namespace, then marks all its
        // mounts private, and only then binds the folder. Without the private step the bind could
        // spread to the namespace it came from. The first call that fails, for lack of rights for
        // example, ends the chain in a skip.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(QFile::encodeName(dir.filePath("Reise.fcpxmld/Contents")).constData(),
                    QFile::encodeName(dir.filePath("mount")).constData(), nullptr, MS_BIND, nullptr) != 0)
            QSKIP("no bind mount here");
        expectRefusedRun(dir, qEnvironmentVariable("COLLATIX_PACKAGE_WORKFLOW"), "mount");
    }
};

// Runs during static initialisation, before main, so the class is in the registry when the tests
// are chosen. The value itself carries nothing; it gives the lambda a variable to initialise.
static const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(kChildEnv))
        collatix::test::registeredTests().emplace_back("PackageMountChild", [] { return new PackageMountChild; });
    return true;
}();

class PackageOutputTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    void outputFolderInTheLoadedPackage_data() {
        QTest::addColumn<QString>("workflow");
        QTest::addColumn<QString>("output"); // relative to the scratch folder
        // Three workflows with six outputs each give 18 rows.
        for (const QString workflow : {"colour", "youtube", "archive"}) {
            QTest::addRow("%s, the package", qPrintable(workflow)) << workflow << "Reise.fcpxmld";
            QTest::addRow("%s, inside it", qPrintable(workflow)) << workflow << "Reise.fcpxmld/Contents";
            // The folder named by the text of this path lies outside the package; it is inside
            // only once the link is resolved.
            QTest::addRow("%s, through a link", qPrintable(workflow)) << workflow << "link/Contents";
            QTest::addRow("%s, a link to a folder inside", qPrintable(workflow)) << workflow << "contents-link";
            QTest::addRow("%s, below a link to a folder inside", qPrintable(workflow))
                << workflow << "contents-link/Tief";
            // A bind mount is no symbolic link, so resolving the path leaves it unchanged. This
            // row passes only if the folder is recognised by something other than its resolved
            // path.
            QTest::addRow("%s, a bind mount of a folder inside", qPrintable(workflow)) << workflow << "mount";
        }
    }
    // The package stays byte for byte as it was.
    void outputFolderInTheLoadedPackage() {
        QFETCH(QString, workflow);
        QFETCH(QString, output);
        QTemporaryDir scratch;
        const QDir dir(scratch.path());
        const QString package = dir.filePath("Reise.fcpxmld");
        QVERIFY(TestDocuments::write(package + "/Info.fcpxml", TestDocuments::rolesDocument()));
        QVERIFY(writeFile(package + "/Contents/Notiz.txt", "des Cutters"));
        QVERIFY(dir.mkpath("Reise.fcpxmld/Contents/Tief"));
        QVERIFY(QFile::link(package, dir.filePath("link")));
        QVERIFY(QFile::link(package + "/Contents", dir.filePath("contents-link")));
        QVERIFY(dir.mkpath("mount"));
        // Taken once the package is complete. The links and the mount point lie beside it in the
        // scratch folder and are not part of the tree.
        const QByteArray before = treeOf(package);

        // The mount case needs a process of its own, because leaving the mount namespace would
        // otherwise affect the tests that follow in this one.
        if (output != "mount") {
            expectRefusedRun(dir, workflow, output);
        } else {
            QProcess child;
            // Starts from the full system environment, since setting a process environment
            // replaces the inherited one as a whole.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(kChildEnv, scratch.path());
            environment.insert("COLLATIX_PACKAGE_WORKFLOW", workflow);
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            // The same executable again, asked for the class that is registered when kChildEnv is
            // set.
            child.start(QCoreApplication::applicationFilePath(), {"-class", "PackageMountChild"});
            QVERIFY(child.waitForFinished(60000));
            const QByteArray report = child.readAll();
            // A skipped test does not count as failed in QtTest, so the exit code would look like
            // a pass; the skip has to be read from the output.
            if (report.contains("SKIP "))
                QSKIP("no bind mount here");
            QVERIFY2(child.exitCode() == 0, report.constData());
        }
        QCOMPARE(treeOf(package), before);
    }

    // The same document's folder outside the package, and a package only beside the
    // output, are no reason.
    void outputFolderBesideThePackage() {
        QTemporaryDir scratch;
        const QDir dir(scratch.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxmld/Info.fcpxml"), TestDocuments::rolesDocument()));
        // The name continues the package's own name, so a comparison of path beginnings without a
        // separator would take this folder for one inside the package.
        QVERIFY(dir.mkpath("Reise.fcpxmld-Ausgabe"));
        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxmld"));
        viewModel.setOutputDirectory(dir.filePath("Reise.fcpxmld-Ausgabe"));
        QCOMPARE(viewModel.property("startBlockedReason").toString(), QString());
        QVERIFY(viewModel.canStartAction());
        // The folder that contains the package is allowed as well: being above it is not being
        // inside it.
        viewModel.setOutputDirectory(scratch.path());
        QVERIFY(viewModel.canStartAction());
    }
};

COLLATIX_TEST(PackageOutputTest)
#include "tst_PackageOutput.moc"
