/*
 * Drives ContentViewModel through the starts of its workflows: refused without a document, while
 * another run is under way, or when the output folder cannot be written. It also covers the
 * callbacks that carry progress and log lines back to the view model. Refusals are checked right
 * after the call and again after the event loop has turned, since a start that slipped through
 * could show only then.
 */
#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "platform/Language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace collatix;
using namespace collatix::test;

namespace {

// The roles document in dir, and dir/out as the output folder.
bool loadWithOutputFolder(ContentViewModel& viewModel, const QDir& dir) {
    // The document and the folder have to exist on disk before the view model is told about them.
    // False means that this preparation failed; whether the load itself succeeded is not reported.
    if (!TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()) || !dir.mkpath("out"))
        return false;
    viewModel.loadFile(dir.filePath("Reise.fcpxml"));
    viewModel.setOutputDirectory(dir.filePath("out"));
    return true;
}

} // namespace

class WorkflowStartTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    void withoutDocumentNothingStarts() {
        QTemporaryDir root;
        ContentViewModel viewModel;
        // With a folder chosen, the missing document is what has to hold the starts back.
        viewModel.setOutputDirectory(root.path());
        // Counted after the folder is set, so that a line logged by that call does not matter.
        const size_t lines = viewModel.logEntries().size();
        viewModel.startColorGrading();
        viewModel.startYouTubeDescription();
        viewModel.startArchiving();
        QVERIFY(!viewModel.isProcessing());
        QVERIFY(!viewModel.showPermissionAlert());
        QTest::qWait(20);
        QCOMPARE(viewModel.logEntries().size(), lines);
    }

    // While a run is under way every start returns at once, also a click that was
    // queued behind the run's job: one pipeline at a time.
    void oneRunAtATime() {
        QTemporaryDir root;
        const QDir dir(root.path());
        ContentViewModel viewModel;
        QVERIFY(loadWithOutputFolder(viewModel, dir));
        viewModel.setExportVideoDescription(true);

        viewModel.startColorGrading();
        // These two wait in the event queue, so the three direct calls below run before them,
        // straight after the first start. Together they cover both moments: before the run's first
        // turn and during or after it.
        QMetaObject::invokeMethod(&viewModel, "startColorGrading", Qt::QueuedConnection);
        QMetaObject::invokeMethod(&viewModel, "startArchiving", Qt::QueuedConnection);
        viewModel.startColorGrading();
        viewModel.startYouTubeDescription();
        viewModel.startArchiving();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        // Gives a start that was still queued when the run ended time to leave its lines in the
        // log.
        QTest::qWait(20);

        const QStringList log = AppTestEnvironment::logLines(viewModel);
        // Six start calls were made, and one start line is allowed.
        QCOMPARE(log.filter("gestartet").size(), 1);
        QCOMPARE(log.filter("DEBUG: Starte Task: FCPXML schreiben").size(), 1);
        QCOMPARE(log.filter("Eingeschlossene Rollen").size(), 0);
        // Hidden entries count as well, so a leftover dot file would make this 2.
        QCOMPARE(QDir(dir.filePath("out"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                     .size(),
                 1);
        QCOMPARE(viewModel.colorGradingStatus().kind, ActionStatus::Kind::Success);
        QCOMPARE(viewModel.youtubeDescriptionStatus().kind, ActionStatus::Kind::NotExecuted);
        QCOMPARE(viewModel.archivingStatus().kind, ActionStatus::Kind::NotExecuted);
        QVERIFY(!viewModel.showPermissionAlert());
    }

    // The archive's write test: a folder that is gone or is a file cannot be written
    // (tests run as root, so a read-only folder would prove nothing).
    void writeTestFails_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        const QString german =
            "Der gewählte Zielordner kann nicht beschrieben werden. Bitte wähle einen anderen Ordner.";
        const QString english = "Cannot write to selected output directory. Please choose another folder.";
        QTest::newRow("folder gone") << "gone"
                                     << "de-DE" << german;
        QTest::newRow("folder gone, English") << "gone"
                                              << "en-GB" << english;
        QTest::newRow("a file") << "file"
                                << "de-DE" << german;
        QTest::newRow("none chosen") << "none"
                                     << "de-DE"
                                     << "Kein Zielordner ausgewählt";
        QTest::newRow("none chosen, English") << "none"
                                              << "en"
                                              << "No output directory selected";
    }
    void writeTestFails() {
        QFETCH(QString, folder);
        QFETCH(QString, language);
        QFETCH(QString, message);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        const QString out = dir.filePath("out");
        QVERIFY(dir.mkpath("out"));
        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        // The folder still exists when it is chosen and is removed afterwards in every row, so the
        // failure has to be found at the start, not at the choice. "gone" leaves it at that,
        // "file" puts a file at the same path, and "none" never chooses a folder.
        if (folder != "none")
            viewModel.setOutputDirectory(out);
        QVERIFY(QDir(out).removeRecursively());
        if (folder == "file")
            QVERIFY(TestDocuments::write(out, "kein Ordner"));
        // Set after loading and before the start, as the alert's text has to come in the language
        // valid at that moment.
        Language::setOverride(language);
        const size_t lines = viewModel.logEntries().size();

        viewModel.startArchiving();
        // Alert and log line are there when startArchiving() returns; no event loop turn is
        // needed.
        QCOMPARE(viewModel.permissionAlertMessage(), message);
        QVERIFY(viewModel.showPermissionAlert());
        QVERIFY(!viewModel.isProcessing());
        QCOMPARE(viewModel.logEntries().size(), lines + 1);
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "❌ " + message);
        QTest::qWait(20);
        // Still one line more than before: the refused start has queued no work.
        QCOMPARE(viewModel.logEntries().size(), lines + 1);
        QCOMPARE(viewModel.archivingStatus().kind, ActionStatus::Kind::NotExecuted);
        QCOMPARE(dir.entryList({".permission_test_*"}, QDir::AllEntries | QDir::Hidden), QStringList());

        // Closing the alert lets the next failure show it again.
        viewModel.setShowPermissionAlert(false);
        viewModel.startArchiving();
        QVERIFY(viewModel.showPermissionAlert());
    }

    // The output folder's write test leaves no name behind, not even for a moment: a kill
    // in that moment would leave it in the user's folder for good.
    void theWriteTestNamesNothing() {
        QTemporaryDir root;
        const QDir dir(root.path());
        ContentViewModel viewModel;
        QVERIFY(loadWithOutputFolder(viewModel, dir));

        // Non-blocking, so that the read loop below ends with -1 once the queue is empty instead
        // of waiting for further events.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // inotify reports only what happens after this call, so the watch has to stand before the
        // start. The mask covers names created in the folder and names moved into it.
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.filePath("out")).constData(),
                                    IN_CREATE | IN_MOVED_TO) >= 0);
        viewModel.startArchiving();
        // How the run ends does not matter here. The kernel queues the events meanwhile, so they
        // can be read afterwards.
        QTRY_VERIFY(!viewModel.isProcessing());

        QStringList named;
        // Aligned because the bytes are read in place as inotify_event. A read returns whole
        // events, and the largest takes 16 + 255 + 1 = 272 bytes, so the buffer holds many.
        alignas(inotify_event) char buffer[8192];
        for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // An event without a name has len 0. Other names are allowed, as the run may write
                // its own output.
                if (event->len > 0 && QByteArray(event->name).startsWith(".permission_test_"))
                    named << QString::fromUtf8(event->name);
                // len includes the null bytes that pad the name, so the step is not the length of
                // the string: a name padded to 32 bytes gives 16 + 32 = 48.
                at += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);
        QCOMPARE(named, QStringList());
    }

    void progressReports() {
        ContentViewModel viewModel;
        // Called directly, this takes effect at once, unlike the reports further down.
        viewModel.workflowRun().applyProgress(3, 10, "Kopiere Material");
        QCOMPARE(viewModel.processingStatus(), "Kopiere Material: 3 von 10");
        QCOMPARE(*viewModel.processingProgress(), (ProcessingProgress{3, 10, "Kopiere Material"}));

        // Reports are jobs of their own, applied in order; none lands on a view model
        // that is gone.
        const ProgressUpdater report = viewModel.workflowRun().progressUpdater();
        report(1, 2, "Schneide");
        report(2, 2, "Schneide");
        // Both reports are still queued, so the old status stands until the events are processed;
        // then the second one, 2 von 2, is what remains.
        QCOMPARE(viewModel.processingStatus(), "Kopiere Material: 3 von 10");
        QCoreApplication::processEvents();
        QCOMPARE(viewModel.processingStatus(), "Schneide: 2 von 2");
        const Logger log = viewModel.workflowRun().contextLogger();
        log(LogEntryType::warning, "Warnung");
        // The logger, unlike the progress reports, has written its line by the time it returns.
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "⚠️ Warnung");

        // On the heap so that it can be deleted in mid-test. Report "x" is still queued at that
        // point, while "y" and "z" are sent afterwards through callbacks that have outlived their
        // view model.
        auto* shortLived = new ContentViewModel;
        const ProgressUpdater orphanReport = shortLived->workflowRun().progressUpdater();
        const Logger orphanLog = shortLived->workflowRun().contextLogger();
        orphanReport(1, 1, "x");
        delete shortLived;
        orphanReport(1, 1, "y");
        orphanLog(LogEntryType::info, "z");
        // Delivers whatever is still queued. No comparison follows: the test passes if nothing
        // reaches for the deleted object and crashes.
        QCoreApplication::processEvents();
    }
};

COLLATIX_TEST(WorkflowStartTest)
#include "tst_WorkflowStart.moc"
