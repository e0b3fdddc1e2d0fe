/*
 * Brings ContentViewModel runs to an early or hindered end by stopping, quitting, deleting or
 * filling the disk, and checks the log, the status and the files left behind. The tests step in at
 * a chosen log line: the handlers run inside the run's own logging, so the text of a line fixes
 * the moment. A start call returns before the work is done, and the event loop carries it on in
 * waitUntilIdle, qWaitFor or exec. The last test turns this round and checks that a run under way
 * keeps its input unchanged.
 */
#include "AppTestEnvironment.h"
#include "FileSizeLimit.h"
#include "NotificationServiceDouble.h"
#include "TestDocuments.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "model/MediaPath.h"

#include <QDir>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

using namespace collatix;
using namespace collatix::test;

namespace {

// An archive of one medium that is copied whole: the run waits for cp in a local loop.
struct ArchiveSetUp {
    // The members are initialised in this order and build on each other: dir needs root, and
    // source and out need dir. The folder is deleted with root, so the object has to outlive the
    // run that uses it.
    QTemporaryDir root;
    QDir dir{root.path()};
    QString source = dir.filePath("Reise.fcpxml");
    QString out = dir.filePath("out");

    ArchiveSetUp() {
        // The medium is 200 bytes, small enough to pass the 300 byte limit that
        // fullDiskFailsEveryWorkflow sets, while the documents do not.
        TestDocuments::write(dir.filePath("media/take.wav"), QString(200, u'a'));
        const QString resources =
            QStringLiteral(R"(<asset id="r2" name="take" start="0s" duration="2s" hasVideo="1" format="r1">)"
                           R"(<media-rep kind="original-media" src="%1"/></asset>)")
                .arg(MediaPath::src(dir.filePath("media/take.wav")));
        TestDocuments::write(
            source, TestDocuments::document(
                        R"(<asset-clip ref="r2" offset="0s" name="take" duration="2s" videoRole="B-Roll"/>)",
                        resources));
        dir.mkpath("out");
    }
    void prepare(ContentViewModel& viewModel) const {
        viewModel.loadFile(source);
        viewModel.setOutputDirectory(out);
    }
};

// Calls act once, when the view model logs the line.
void onLogLine(ContentViewModel* viewModel, const QString& line, std::function<void()> act) {
    // Compares the bare message, without the symbol that logLines puts in front: "Pipeline
    // abgeschlossen" here is "✅ Pipeline abgeschlossen" there. The exchange empties act before it
    // is called, so a line logged by the action itself cannot trigger it again.
    QObject::connect(viewModel, &ContentViewModel::logEntriesChanged, viewModel, [=]() mutable {
        if (act && viewModel->logEntries().back().message == line)
            std::exchange(act, nullptr)();
    });
}

} // namespace

// Unlike the tests for a partial archive, init here does not clear the collected notifications
// itself, so a test that looks at them compares with an earlier count.
class RunEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    // "Abbrechen und beenden" while a first archive cuts a clip in segments: the run
    // leaves no segment folder, no bundle and no temporary file behind.
    void aStopDuringACutInSegmentsLeavesNothing() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(QDir().mkpath(dir.filePath("media")));
        // The clips start at 2 s and 60 s of this medium. The wide gap between them is what leads
        // to two segments, and the stop below depends on there being a second one.
        QVERIFY(TestMedia::makeProRes4444(dir.filePath("media/a.mov"), 70, "25"));
        const QString source = dir.filePath("Reise.fcpxml");
        QVERIFY(TestDocuments::write(
            source,
            TestDocuments::document(
                R"(<asset-clip ref="a" offset="0s" name="a1" start="2s" duration="2s" format="r1" videoRole="Interview"/>
                   <asset-clip ref="a" offset="2s" name="a2" start="60s" duration="2s" format="r1" videoRole="Interview"/>)",
                QStringLiteral(R"(<asset id="a" name="a" start="0s" duration="70s" hasVideo="1" format="r1">)"
                               R"(<media-rep kind="original-media" src="%1"/></asset>)")
                    .arg(MediaPath::src(dir.filePath("media/a.mov"))))));
        const QString out = dir.filePath("out");
        QVERIFY(dir.mkpath("out"));
        const auto segmentFolders = [] {
            return QDir(QDir::tempPath()).entryList({"fcp-collatix-*"}, QDir::AllEntries | QDir::Hidden);
        };
        // The temporary folder is shared with the rest of the system, so the test compares with
        // what was there before and does not expect it to be empty.
        const QStringList before = segmentFolders();

        ContentViewModel viewModel;
        viewModel.loadFile(source);
        viewModel.setOutputDirectory(out);
        viewModel.setBuffer(1);
        viewModel.setMinSegment(1);
        bool stopped = false;
        // Stops at the line of the second segment, when the first has already had its turn and
        // there is something to clean up. The flag keeps later lines from stopping the run again.
        connect(&viewModel, &ContentViewModel::logEntriesChanged, this, [&] {
            if (!stopped && viewModel.logEntries().back().message.startsWith("    Segment 2/2: ffmpeg ")) {
                stopped = true;
                viewModel.stopRun();
            }
        });
        viewModel.startArchiving();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));

        // Shows that the stop really came during the segments; if that line were missing, the log
        // is printed to tell why.
        QVERIFY2(stopped, qPrintable(AppTestEnvironment::logLines(viewModel).join("\n")));
        const QStringList log = AppTestEnvironment::logLines(viewModel, "Trim & Archivierung gestartet");
        // Only the beginning is compared, because the rest of the line depends on the child that
        // was stopped.
        QVERIFY2(log.last().startsWith("❌ Trim & Archivierung fehlgeschlagen: Abgebrochen, weil der Lauf "
                                       "gestoppt wurde: "),
                 qPrintable(log.join("\n")));
        QCOMPARE(segmentFolders(), before);
        // Hidden and system entries are listed too, so a temporary file with a leading dot would
        // be found as well.
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The window closes during the run, while a child runs: the view model lives on
    // until the run has ended and said so.
    void deletionWaitsForTheRunsEnd() {
        const ArchiveSetUp setUp;
        // Held by a plain pointer, because deleteAfterRun deletes the object by itself; an owner
        // here would delete it twice.
        auto* viewModel = new ContentViewModel;
        setUp.prepare(*viewModel);
        QString lastLine;
        int finished = 0;
        bool finishedBeforeDeletion = false;
        bool destroyed = false;
        // The last line is copied out as it is logged, since the view model is gone by the time it
        // is compared.
        connect(viewModel, &ContentViewModel::logEntriesChanged, this,
                [&] { lastLine = viewModel->logEntries().back().message; });
        connect(viewModel, &ContentViewModel::runFinished, this, [&] { ++finished; });
        // This signal comes from the QObject destructor, when the ContentViewModel part no longer
        // exists. The handler therefore touches local variables only, and it notes whether
        // runFinished had come exactly once by then.
        connect(viewModel, &QObject::destroyed, this, [&] {
            destroyed = true;
            finishedBeforeDeletion = finished == 1;
        });
        // Handled inside the first child's wait loop, as a window's close would be.
        onLogLine(viewModel, "Lese FCPXML...", [viewModel] {
            // The zero timer moves the call out of the logging and into the next turn of the event
            // loop, which is the loop waiting for the child.
            QTimer::singleShot(0, viewModel, [viewModel] { viewModel->deleteAfterRun(); });
        });

        viewModel->startArchiving();
        // Waits for the destruction and not with waitUntilIdle, which would need a view model that
        // may vanish during the wait.
        QVERIFY(QTest::qWaitFor([&] { return destroyed; }, 60000));
        QVERIFY(finishedBeforeDeletion);
        QCOMPARE(lastLine, QStringLiteral("Pipeline abgeschlossen"));
        // Waiting for the end means a complete archive, in contrast to a stopped run, which leaves
        // no document.
        QVERIFY(QFileInfo(QDir(setUp.out).filePath("archiv_Reise.fcpxmld/Info.fcpxml")).isFile());
    }

    // The application quits during the run: every wait for a child ends at once. The
    // run ends as failed, says why, and writes no bundle document over missing media.
    void quittingFailsTheRun() {
        const ArchiveSetUp setUp;
        ContentViewModel viewModel;
        setUp.prepare(viewModel);
        QSignalSpy finished(&viewModel, &ContentViewModel::runFinished);
        // The next child after this line is cp, so it is the one named in the expected message.
        onLogLine(&viewModel, "Lese FCPXML...", [] { QCoreApplication::quit(); });
        // If the run did not quit the application, exec would not return; after 60 s the guard
        // ends it, and the checks below can fail.
        QTimer guard;
        connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
        guard.start(60000);

        viewModel.startArchiving();
        qApp->exec(); // the run's job runs here, and its quit ends the loop

        const QStringList log = AppTestEnvironment::logLines(viewModel, "Trim & Archivierung gestartet");
        QCOMPARE(log.last(), "❌ Trim & Archivierung fehlgeschlagen: Abgebrochen, weil die Anwendung beendet "
                             "wird: cp wurde gestoppt, bevor es fertig war");
        QCOMPARE(log.filter("Bundle geschrieben").size(), 0);
        QCOMPARE(log.filter("Pipeline abgeschlossen").size(), 0);
        QCOMPARE(viewModel.archivingStatus(),
                 ActionStatus::failed("Fehler aufgetreten: Abgebrochen, weil die Anwendung beendet wird: cp "
                                      "wurde gestoppt, bevor es fertig war"));
        QVERIFY(!viewModel.isProcessing());
        // A run that fails because of the quit still announces its end, and does so once.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!QFileInfo::exists(QDir(setUp.out).filePath("archiv_Reise.fcpxmld/Info.fcpxml")));
    }

    // The application quits between the archive's tasks and its report: the report step
    // still runs, and the run ends with its closing line, its status and its notification.
    void quittingBeforeTheReportStillReports() {
        const ArchiveSetUp setUp;
        ContentViewModel viewModel;
        setUp.prepare(viewModel);
        QSignalSpy finished(&viewModel, &ContentViewModel::runFinished);
        // Earlier tests may have left notifications in the shared double, so the test looks for
        // growth over this count.
        const std::size_t notified = AppTestEnvironment::notificationService().notifications.size();
        // This line comes once the bundle's document is written, so the quit finds no child left
        // to wait for and the run can still succeed.
        onLogLine(&viewModel, "  ✓ Bundle geschrieben: archiv_Reise.fcpxmld", [] { QCoreApplication::quit(); });
        QTimer guard;
        connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
        guard.start(60000);

        viewModel.startArchiving();
        qApp->exec();

        QCOMPARE(finished.size(), 1);
        QVERIFY(!viewModel.isProcessing());
        QCOMPARE(viewModel.archivingStatus().kind, ActionStatus::Kind::SuccessWithNote);
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "✅ Pipeline abgeschlossen");
        QVERIFY(viewModel.lastArchiveReport().has_value());
        // exec has already returned here. qWaitFor turns the event loop itself, so a notification
        // that is still on its way can arrive.
        QVERIFY(QTest::qWaitFor(
            [&] { return AppTestEnvironment::notificationService().notifications.size() > notified; }, 10000));
    }

    // A stopped run (its window closes) fails at its next child with its line, and no
    // bundle document is written; a view model deleted during its run stops it first.
    void stoppingFailsTheRun_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("stopped") << false;
        QTest::newRow("deleted") << true;
    }
    void stoppingFailsTheRun() {
        QFETCH(bool, deleted);
        const ArchiveSetUp setUp;
        auto viewModel = std::make_unique<ContentViewModel>();
        setUp.prepare(*viewModel);
        // The handlers use this pointer and not the unique_ptr: reset() empties the unique_ptr
        // before it destroys the object, so in the "deleted" row it would be null while they run.
        ContentViewModel* raw = viewModel.get();
        QStringList log;
        int finished = 0;
        // The log is copied when the run ends, because in the "deleted" row there is no view model
        // left to ask afterwards.
        connect(raw, &ContentViewModel::runFinished, this, [&] {
            ++finished;
            log = AppTestEnvironment::logLines(*raw, "Trim & Archivierung gestartet");
        });
        onLogLine(raw, "Lese FCPXML...", [raw] { raw->stopRun(); });

        viewModel->startArchiving();
        if (deleted) {
            // The destructor brings the waiting run to its end before it returns, so runFinished
            // has already been counted on the next line.
            viewModel.reset(); // the run waits for its first turn
            QCOMPARE(finished, 1);
            // A turn that still reached for the deleted view model would do so during this wait,
            // inside the test that caused it.
            QTest::qWait(20); // the turn it waited for comes, and finds nothing
        } else {
            QVERIFY(AppTestEnvironment::waitUntilIdle(*viewModel));
            QCOMPARE(finished, 1);
            // The log's line and the status share the reason and differ in what stands before it,
            // so the log's prefix is cut off by its length.
            QCOMPARE(viewModel->archivingStatus(),
                     ActionStatus::failed("Fehler aufgetreten: " + log.last().mid(QString("❌ Trim & Archivierung fehlgeschlagen: ").size())));
        }
        // Both rows end with the same line, so deleting the view model counts as a stop and not as
        // a failure of another kind.
        QCOMPARE(log.last(), "❌ Trim & Archivierung fehlgeschlagen: Abgebrochen, weil der Lauf gestoppt wurde: "
                             "cp wurde gestoppt, bevor es fertig war");
        QVERIFY(!QFileInfo::exists(QDir(setUp.out).filePath("archiv_Reise.fcpxmld/Info.fcpxml")));
    }

    // The same project archived again into its good archive with other handles, stopped
    // after its first cut: the earlier Info.fcpxml and every earlier medium stay as they
    // were, and nothing of the stopped run is left in the bundle.
    void aStoppedSecondRunLeavesTheEarlierArchiveWhole() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(QDir().mkpath(dir.filePath("media")));
        QVERIFY(TestMedia::makeProRes4444(dir.filePath("media/a.mov"), 30, "25"));
        // A copy gives the second asset a file of its own, so the run has two cuts to make and can
        // be stopped between them.
        QVERIFY(QFile::copy(dir.filePath("media/a.mov"), dir.filePath("media/b.mov")));
        const auto asset = [&](const char* id, const char* file) {
            return QStringLiteral(R"(<asset id="%1" name="%1" start="0s" duration="30s" hasVideo="1" )"
                                  R"(format="r1"><media-rep kind="original-media" src="%2"/></asset>)")
                .arg(QLatin1String(id), MediaPath::src(dir.filePath(QLatin1String(file))));
        };
        const QString source = dir.filePath("Reise.fcpxml");
        QVERIFY(TestDocuments::write(
            source,
            TestDocuments::document(
                R"(<asset-clip ref="a" offset="0s" name="a" start="10s" duration="2s" format="r1" videoRole="Interview"/>
                   <asset-clip ref="b" offset="2s" name="b" start="12s" duration="2s" format="r1" videoRole="Interview"/>)",
                asset("a", "media/a.mov") + asset("b", "media/b.mov"))));
        const QString out = dir.filePath("out");
        QVERIFY(dir.mkpath("out"));
        const QString bundle = QDir(out).filePath("archiv_Reise.fcpxmld");
        // Maps every entry of the bundle to its SHA-256, by its path relative to the bundle.
        // Folders get a fixed mark, so an added empty folder changes the map too.
        const auto hashes = [&] {
            std::map<QString, QByteArray> hashes;
            QDirIterator items(bundle, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDirIterator::Subdirectories);
            while (items.hasNext()) {
                items.next();
                QFile file(items.filePath());
                // The folder test comes first, so folders are not opened. A file that cannot be
                // opened gets the folders' mark, which differs from the hash it had before.
                hashes[QDir(bundle).relativeFilePath(items.filePath())] =
                    items.fileInfo().isDir() || !file.open(QIODevice::ReadOnly)
                        ? QByteArray("<folder>")
                        : QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
            }
            return hashes;
        };

        ContentViewModel viewModel;
        viewModel.loadFile(source);
        viewModel.setOutputDirectory(out);
        viewModel.setBuffer(5);
        viewModel.startArchiving();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        QCOMPARE(viewModel.archivingStatus().kind, ActionStatus::Kind::SuccessWithNote);
        const std::map<QString, QByteArray> before = hashes();
        // Makes the later comparison mean something: two empty maps would be equal as well.
        QVERIFY(before.count("Info.fcpxml") && before.count("Media/a_trimmed.mov") &&
                before.count("Media/b_trimmed.mov"));

        // Another buffer than the first run's 5, so the second run needs new cuts and does not
        // find its work already done.
        viewModel.setBuffer(8);
        // At this moment the new a_trimmed.mov is finished and b is not. The new cut must not have
        // replaced the earlier file of the same name.
        onLogLine(&viewModel, "    ✓ Gespeichert: a_trimmed.mov", [&viewModel] { viewModel.stopRun(); });
        viewModel.startArchiving();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));

        const QStringList log = AppTestEnvironment::logLines(viewModel, "Trim & Archivierung gestartet");
        QCOMPARE(viewModel.archivingStatus(),
                 ActionStatus::failed("Fehler aufgetreten: " + log.last().mid(QString("❌ Trim & Archivierung fehlgeschlagen: ").size())));
        QVERIFY2(log.last().startsWith("❌ Trim & Archivierung fehlgeschlagen: Abgebrochen, weil der Lauf "
                                       "gestoppt wurde: "),
                 qPrintable(log.join("\n")));
        // Equality covers three things at once: changed contents, lost entries and entries the
        // stopped run would have added.
        QVERIFY(hashes() == before);
    }

    // A full disk: each workflow fails with its "fehlgeschlagen" line and the file
    // system's reason, and no empty file is left in the output folder.
    void fullDiskFailsEveryWorkflow_data() {
        QTest::addColumn<QString>("workflow");
        QTest::addColumn<QString>("failedLine");
        QTest::newRow("colour grading") << "color"
                                        << "❌ Color-Grading fehlgeschlagen: ";
        QTest::newRow("youtube") << "youtube"
                                 << "❌ YouTube-Beschreibung fehlgeschlagen: ";
        QTest::newRow("archive") << "archive"
                                 << "❌ Trim & Archivierung fehlgeschlagen: ";
    }
    void fullDiskFailsEveryWorkflow() {
        QFETCH(QString, workflow);
        QFETCH(QString, failedLine);
        const ArchiveSetUp setUp;
        ContentViewModel viewModel;
        setUp.prepare(viewModel);
        viewModel.setExportVideoDescription(true);
        // 1000 characters take the description past the 300 byte limit, so this workflow meets the
        // full disk as well.
        viewModel.setYoutubeDescription1(QString(1000, u'D'));
        {
            // Lets the output folder's write test and the copy of the medium pass; the
            // documents are larger.
            const FileSizeLimit full{300};
            // Without a limit in force the runs would succeed, and the test would fail for a
            // reason that has nothing to do with the workflows.
            QVERIFY(full.active());
            if (workflow == "color")
                viewModel.startColorGrading();
            else if (workflow == "youtube")
                viewModel.startYouTubeDescription();
            else
                viewModel.startArchiving();
            // The start itself was accepted, so the failure checked below comes from the run and
            // not from a refusal at the start.
            QVERIFY(viewModel.isProcessing());
            QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        }
        const QString last = AppTestEnvironment::logLines(viewModel).last();
        // EFBIG is what a write beyond the file size limit reports, which stands in for the full
        // disk here.
        QVERIFY2(last.startsWith(failedLine) && last.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(last));
        // The archive's status line says why, with the system's reason.
        const ActionStatus failed = ActionStatus::failed(
            workflow == "archive" ? "Fehler aufgetreten: " + last.mid(failedLine.size()) : "Fehler aufgetreten");
        if (workflow == "archive")
            QVERIFY2(failed.message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(failed.message));
        // Only the archive's status carries the reason; for the other two workflows the bare
        // "Fehler aufgetreten" is expected and the reason stays in the log.
        QCOMPARE(workflow == "color"     ? viewModel.colorGradingStatus()
                 : workflow == "youtube" ? viewModel.youtubeDescriptionStatus()
                                         : viewModel.archivingStatus(),
                 failed);
        // A run that fails late may leave the copied medium, so files are allowed here, but no
        // empty ones and no document or description.
        QDirIterator files(setUp.out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            QVERIFY2(file.size() > 0, qPrintable(file.filePath()));
            QVERIFY2(file.suffix() != "fcpxml" && file.suffix() != "txt", qPrintable(file.filePath()));
        }
    }

    // While a run is under way nothing changes what it reads: another document, the
    // roles, the assignments, the output folder and the settings stay.
    void refusedWhileProcessing_data() {
        QTest::addColumn<QString>("operation");
        // The names are the keys of the operations map in the test. A name without an entry there
        // makes at() throw.
        for (const char* name :
             {"loadFile", "drop", "clearSelectedFile", "toggleVideoRole", "toggleRoleIncluded",
              "includeAllRoles", "setIncludedRoles", "assignEffect", "removeEffect", "setRoleEffectMappings",
              "setOutputDirectory", "setBuffer", "setMinSegment", "setYoutubeDescription1",
              "setYoutubeDescription2", "setExportChapterMarkers", "setExportVideoDescription"})
            QTest::newRow(name) << QString(name);
    }
    void refusedWhileProcessing() {
        QFETCH(QString, operation);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        // Its role differs from those of the first document, so loading it would show in the list
        // of roles as well as in the selected file.
        QVERIFY(TestDocuments::write(dir.filePath("Andere.fcpxml"),
                                     TestDocuments::document(R"(<video name="x" role="Anders"/>)")));
        QVERIFY(TestDocuments::write(dir.filePath("Warm.moef"), "motion"));
        QVERIFY(dir.mkpath("out") && dir.mkpath("elsewhere"));
        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        viewModel.setOutputDirectory(dir.filePath("out"));
        // Gives removeEffect and setRoleEffectMappings something to take away; on an empty
        // assignment they would change nothing.
        viewModel.assignEffect("B-Roll", QUrl::fromLocalFile(dir.filePath("Warm.moef")));
        // Moves the included roles away from their starting state, so that includeAllRoles has
        // something to undo.
        viewModel.toggleRoleIncluded("a-cam");
        // Collects all that the operations can change. An operation added to the list needs its
        // value in here, or the last check of the test cannot see its effect.
        const auto state = [&] {
            QStringList roles;
            for (const VideoRole& role : viewModel.videoRoles())
                roles << role.name + (role.isEnabled ? "+" : "-");
            return QVariantList{viewModel.selectedFileURLForView(),
                                roles,
                                viewModel.includedRolesForView(),
                                viewModel.roleEffectMappingsForView(),
                                viewModel.outputDirectoryForView(),
                                viewModel.buffer(),
                                viewModel.minSegment(),
                                viewModel.youtubeDescription1(),
                                viewModel.youtubeDescription2(),
                                viewModel.exportChapterMarkers(),
                                viewModel.exportVideoDescription()};
        };
        const QVariantList before = state();

        viewModel.startColorGrading();
        // The run is under way although the event loop has not turned yet, so the operation below
        // meets it at its very beginning.
        QVERIFY(viewModel.isProcessing());
        // The values differ from those set above, since setting an equal value would look the same
        // whether it was refused or not.
        const std::map<QString, std::function<void()>> operations{
            {"loadFile", [&] { viewModel.loadFile(dir.filePath("Andere.fcpxml")); }},
            {"drop", [&] { viewModel.handleDrop({QUrl::fromLocalFile(dir.filePath("Andere.fcpxml"))}); }},
            {"clearSelectedFile", [&] { viewModel.clearSelectedFile(); }},
            {"toggleVideoRole", [&] { viewModel.toggleVideoRole("B-Roll"); }},
            {"toggleRoleIncluded", [&] { viewModel.toggleRoleIncluded("B-Roll"); }},
            {"includeAllRoles", [&] { viewModel.includeAllRoles(); }},
            {"setIncludedRoles", [&] { viewModel.setIncludedRolesFromView({}); }},
            {"assignEffect",
             [&] { viewModel.assignEffect("a-cam", QUrl::fromLocalFile(dir.filePath("Warm.moef"))); }},
            {"removeEffect", [&] { viewModel.removeEffect("B-Roll"); }},
            {"setRoleEffectMappings", [&] { viewModel.setRoleEffectMappings({}); }},
            {"setOutputDirectory", [&] { viewModel.setOutputDirectory(dir.filePath("elsewhere")); }},
            {"setBuffer", [&] { viewModel.setBuffer(3); }},
            {"setMinSegment", [&] { viewModel.setMinSegment(4); }},
            {"setYoutubeDescription1", [&] { viewModel.setYoutubeDescription1("neu"); }},
            {"setYoutubeDescription2", [&] { viewModel.setYoutubeDescription2("neu"); }},
            {"setExportChapterMarkers", [&] { viewModel.setExportChapterMarkers(true); }},
            {"setExportVideoDescription", [&] { viewModel.setExportVideoDescription(true); }},
        };
        operations.at(operation)();
        // Compared right after the call and again when the run is over, so a change that was
        // merely put off until the end is noticed too.
        QCOMPARE(state(), before);
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        QTest::qWait(20); // a queued drop would load now
        QCOMPARE(state(), before);
        // The refused operation must not disturb the run either, so its last line is still the one
        // of a success.
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "✅ Color-Grading erfolgreich abgeschlossen");

        // After the run the same operation takes effect again.
        operations.at(operation)();
        // A drop loads its document in a later turn of the event loop, so the state is read after
        // a short wait.
        QTest::qWait(20);
        // Proves that the operation shows in state() at all; without this, the equal states during
        // the run would say nothing.
        QVERIFY(state() != before);
    }
};

COLLATIX_TEST(RunEndTest)
#include "tst_RunEnd.moc"
