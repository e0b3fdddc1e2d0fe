/*
 * Drives the clip trimming export over a small generated project whose movies cannot be read, and
 * checks what the run leaves in the log, the asset registry, the XML document and the media
 * folder. TrimRun writes the media and the source XML, loads that document and fills a context. A
 * test adjusts the context, hands it to a task and waits for the end. Tests that look at placed
 * files or at the closing line then call place(), because run() alone does not log that line. The
 * expected texts depend on the language override, which is set before each test and lifted after
 * it.
 */
#include "ArchiveXml.h"
#include "RecordingLog.h"
#include "TaskWait.h"
#include "TestRegistry.h"
#include "ToolFolder.h"
#include "archive/BundleExchange.h"
#include "archive/ClipTrimmingExportTask.h"
#include "archive/MediaCopier.h"
#include "model/MediaPath.h"
#include "platform/Error.h"
#include "platform/Language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using collatix::test::waitForTask;
using collatix::test::ArchiveXml;
using collatix::test::RecordingLog;
using collatix::test::ToolFolder;

namespace {

// Files that ffprobe cannot read: every cut of them fails before ffmpeg runs, so the
// run's own paths show without real media.
void writeFile(const QString& path, const QByteArray& bytes) {
    // QFile::open creates the file but not its parent folders, so those are made first. WriteOnly
    // truncates, so a second call for the same path replaces the content.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Everything one run needs. Members are destroyed in reverse order: the context goes first, then
// the log its logger came from, and last the temporary folder, which deletes all files of the run.
struct TrimRun {
    QTemporaryDir folder;
    RecordingLog log;
    ArchiveExportContext context;

    // Assets g1 (used at 20..22 s, format f25) and g2 (at 30..32 s, format f2997), both
    // unreadable movies; "missing.mov" that no file backs; a used "tone.wav".
    explicit TrimRun(const QString& sourceName = QStringLiteral("source/Doc.fcpxml")) {
        // The source media, which lies apart from the output folder. This local hides the method
        // media(), which gives the media folder of the export.
        const QString media = folder.filePath("media");
        writeFile(media + "/bad1.mov", "not a movie");
        writeFile(media + "/bad2.mov", "not a movie either");
        writeFile(media + "/tone.wav", "RIFF");
        const auto src = [&](const char* name) { return MediaPath::src(media + "/" + name); };
        // The four paths go into one arg() call, which fills all markers in a single pass. Chained
        // calls would search the inserted paths again and could take a percent sequence in them
        // for a marker. Asset m is listed but no clip refers to it, so it is not among the used
        // assets and still has to be reported as offline.
        const QString xml =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml "
                "version=\"1.11\"><resources>"
                "<format id=\"f25\" frameDuration=\"1/25s\"/><format id=\"f2997\" "
                "frameDuration=\"1001/30000s\"/>"
                "<asset id=\"g1\" duration=\"60s\" hasVideo=\"1\" format=\"f25\"><media-rep "
                "kind=\"original-media\" "
                "src=\"%1\"/></asset>"
                "<asset id=\"g2\" duration=\"60s\" hasVideo=\"1\" format=\"f2997\"><media-rep "
                "kind=\"original-media\" "
                "src=\"%2\"/></asset>"
                "<asset id=\"m\" duration=\"60s\" hasVideo=\"1\"><media-rep kind=\"original-media\" "
                "src=\"%3\"/></asset>"
                "<asset id=\"w\" duration=\"9s\" hasAudio=\"1\"><media-rep kind=\"original-media\" "
                "src=\"%4\"/></asset>"
                "</resources><library><event name=\"E\"><project name=\"Doc\"><sequence><spine>"
                "<asset-clip name=\"C1\" ref=\"g1\" start=\"20s\" duration=\"2s\" videoRole=\"Dialog\"/>"
                "<asset-clip name=\"C2\" ref=\"g2\" start=\"30s\" duration=\"2s\" videoRole=\"Dialog\"/>"
                "<asset-clip name=\"T\" ref=\"w\" start=\"0s\" duration=\"2s\" videoRole=\"Ton\"/>"
                "</spine></sequence></project></event></library></fcpxml>")
                .arg(src("bad1.mov"), src("bad2.mov"), src("missing.mov"), src("tone.wav"));
        context.sourceURL = folder.filePath(sourceName);
        writeFile(context.sourceURL, xml.toUtf8());
        context.outputDirectory = folder.filePath("out");
        // Loads from disk, so the file must have been written by now. The run works on this
        // document, and the tests read the changed src values from it.
        context.xmlDocument = FCPXMLIO::load(context.sourceURL);
        // The roles of the three clips: Dialog selects g1 and g2, Ton selects the wave file. Tests
        // that need another selection overwrite this before the run.
        context.includedRoles = {"Dialog", "Ton"};
        context.logger = log.logger();
        context.progressUpdater = log.progressUpdater();
        context.projectName = "Doc";
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
    }
    QString media() const { return MediaCopier::mediaFolder(context); }
    // Places what the run made, as the bundle writer does before it writes Info.fcpxml,
    // and logs the run's closing line, as it does once the bundle stands.
    void place() {
        // Placing comes before the closing line. Checks on files in the media folder belong after
        // this call.
        context.bundledAssets->placePending(BundleExchange::buildPath(context.archiveBundleURL()));
        ClipTrimmingExportTask::logClosingLine(context);
    }
    QStringList lines() const { return log.messages(); }
    // The lines of the run itself, without those of the steps it calls.
    QStringList runLines() const {
        // A line is kept when it starts with one of these texts. A new message of the run needs
        // its start added here, otherwise it is dropped and no comparison notices it.
        static const QStringList own{"Analysiere Assets...",
                                     "Analyzing assets...",
                                     "Rollen-Filter: ",
                                     "Keine Assets",
                                     "Gefunden: ",
                                     "Settings: ",
                                     "Trim-Filter",
                                     "Trimme Video...",
                                     "Trimming video...",
                                     "  → Schneide Asset",
                                     "    ✓ ",
                                     "    ✗ ",
                                     "Aktualisiere FCPXML",
                                     "Trim & Archivierung",
                                     "  → Asset g1: seg.",
                                     "  → Asset g2: seg.",
                                     "ℹ️ Puffer"};
        QStringList out;
        // Keeps the order of the log. A failed cut such as "... ffprobe failed (status 1): /tmp/x"
        // is cut right after the bracket. Without "): " in the line, indexOf gives -1 and the
        // result is an empty string, which then fails the comparison.
        for (const QString& line : log.messages())
            for (const QString& start : own)
                if (line.startsWith(start)) {
                    // ffprobe's complaint names a temporary path; its first words suffice.
                    out << (line.startsWith("    ✗ Trim fehlgeschlagen: ")
                                ? line.left(line.indexOf("): ") + 1)
                                : line);
                    // One matching start is enough; going on could add the same line twice.
                    break;
                }
        return out;
    }
};

} // namespace

// Qt Test calls init() and cleanup() around each test function, and for a function with a _data
// slot around each of its rows, so no row sees the tools or the language of another.
class TrimRunTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ToolFolder> m_tools;

private slots:
    // The expected log texts are German, so the language is fixed here and does not depend on the
    // machine. A test that wants another language sets it itself before its run.
    void init() {
        Language::setOverride(QStringLiteral("de-DE"));
        m_tools = std::make_unique<ToolFolder>();
    }
    // Also runs after a failed check, so an override set here or inside a test does not reach
    // tests that run later in the same process.
    void cleanup() {
        m_tools.reset();
        Language::setOverride(std::nullopt);
    }

    // With no role selected nothing is planned for cutting, but the media is still collected: the
    // three files that exist are copied, and missing.mov is counted as the one offline source.
    void withoutRolesEverythingIsCopied() {
        TrimRun run;
        run.context.includedRoles.clear();
        waitForTask(ClipTrimmingExportTask().run(run.context));
        // The closing line waits for the bundle.
        QVERIFY(run.lines().filter("Trim & Archivierung").isEmpty());
        run.place();
        QCOMPARE(run.runLines(),
                 (QStringList{"Analysiere Assets...",
                              "Rollen-Filter: Keine Rollen ausgewählt — es wird nichts getrimmt",
                              "Keine Assets zum Schneiden gefunden",
                              "Trim & Archivierung mit 1 Quellen nicht verfügbar/offline abgeschlossen"}));
        QCOMPARE(QDir(run.media()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"bad1.mov", "bad2.mov", "tone.wav"}));
        QCOMPARE(run.context.bundledAssets->offlineAssetCount(), std::int64_t(1));
    }

    // g1 and g2 planned, their cuts fail; the fallback target of g1 may be there already.
    void failedCutsAndCopiesAreCounted_data() {
        QTest::addColumn<QString>("existing"); // what Media/bad1.mov is before the run
        QTest::addColumn<QStringList>("fallbackLines");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<qint64>("unavailable");
        QTest::addColumn<QByteArray>("bad1Content");
        // These lines are the same in every row: whatever lies at the target before the run, the
        // log reports a fallback copy for both movies.
        const QStringList bothCopied{"    ✓ Fallback-Kopie: bad1.mov", "    ✓ Fallback-Kopie: bad2.mov"};
        QTest::newRow("fallbacks copy the sources")
            << "" << bothCopied << "Trim & Archivierung mit 1 Quellen nicht verfügbar/offline abgeschlossen"
            << 1LL << QByteArray("not a movie");
        // What an earlier run left at the target is kept only when it is the source's copy.
        QTest::newRow("the copy in place is kept")
            << "copy" << bothCopied
            << "Trim & Archivierung mit 1 Quellen nicht verfügbar/offline abgeschlossen" << 1LL
            << QByteArray("not a movie");
        // The file in place has 19 bytes and the source 11, so both size and content differ from
        // the source.
        QTest::newRow("another file in place is copied again")
            << "file" << bothCopied
            << "Trim & Archivierung mit 1 Quellen nicht verfügbar/offline abgeschlossen" << 1LL
            << QByteArray("not a movie");
        QTest::newRow("an empty file in place is copied again")
            << "empty" << bothCopied
            << "Trim & Archivierung mit 1 Quellen nicht verfügbar/offline abgeschlossen" << 1LL
            << QByteArray("not a movie");
        QTest::newRow("a link in place is replaced")
            << "link" << bothCopied
            << "Trim & Archivierung mit 1 Quellen nicht verfügbar/offline abgeschlossen" << 1LL
            << QByteArray("not a movie");
    }
    // Puts the row's file or link at the target, runs and places, then compares the log, registry,
    // document, file content and progress in turn.
    void failedCutsAndCopiesAreCounted() {
        QFETCH(QString, existing);
        QFETCH(QStringList, fallbackLines);
        QFETCH(QString, closing);
        QFETCH(qint64, unavailable);
        QFETCH(QByteArray, bad1Content);
        TrimRun run;
        // Below the minimum of 5 seconds, so the run has to raise it and say so. All ranges below
        // are worked out with 5, not 3.
        run.context.buffer = 3;
        const QString target = run.media() + "/bad1.mov";
        if (existing == "copy")
            writeFile(target, "not a movie");
        if (existing == "file")
            writeFile(target, "another earlier run");
        if (existing == "empty")
            writeFile(target, "");
        // The folder is made by hand here because QFile::link does not create it, while writeFile
        // does so for the other rows.
        if (existing == "link") {
            QDir().mkpath(run.media());
            QVERIFY(QFile::link(run.folder.filePath("media/bad1.mov"), target));
        }
        waitForTask(ClipTrimmingExportTask().run(run.context));
        run.place();

        // g2 is used at 30..32 s, which the 5 s buffer widens to 25..37 s. At 1001/30000 s per
        // frame, 25 s is frame 749.25 and becomes 749, that is 749749/30000 s, 251 units early; 37
        // s is frame 1108.89 and becomes 1109, 109 units late. g1 gets 15..27 s, exactly frames
        // 375 and 675 at 25 fps, so no snap line is expected for it. Three assets are in use, but
        // wav is not in the extension filter, so only two are cut.
        const QStringList expected =
            QStringList{"Analysiere Assets...",
                        "Rollen-Filter: Eingeschlossen = [Dialog, Ton]",
                        "ℹ️ Puffer von 3.0s auf Minimum 5.0s angehoben (Keyframe-Schutz)",
                        "Gefunden: 3 Asset(s) mit genutzten Bereichen",
                        "Settings: buffer=5.0s, gopSlack=15s (hardcoded), minSegment=20.0s",
                        "Trim-Filter (Extension): m4v, mov, mp4",
                        "Trimme Video...",
                        "  → Schneide Asset g1...",
                        "    ✗ Trim fehlgeschlagen: ffprobe failed (status 1)",
                        fallbackLines[0],
                        "  → Asset g2: seg.0 Frame-Snap 25s → 749749/30000s (Frame 749, Δ=-251/30000s)",
                        "  → Asset g2: seg.1 Frame-Snap 37s → 1110109/30000s (Frame 1109, Δ=109/30000s)",
                        "  → Schneide Asset g2...",
                        "    ✗ Trim fehlgeschlagen: ffprobe failed (status 1)",
                        fallbackLines[1],
                        closing};
        QCOMPARE(run.runLines(), expected);
        QCOMPARE(run.context.bundledAssets->offlineAssetCount(), std::int64_t(unavailable));

        const auto records = run.context.bundledAssets->assets();
        const pugi::xml_node root = run.context.xmlDocument->document_element();
        // One unavailable source means that only missing.mov is offline, so the fallback copy of
        // g1 must be in place and registered.
        const bool placed = unavailable == 1;
        QCOMPARE(records.count("g1"), size_t(placed ? 1 : 0));
        if (placed)
            QCOMPARE(records.at("g1"),
                     (BundledAssetRegistry::Registration{
                         "./Media/bad1.mov", MediaPath::src(run.folder.filePath("media/bad1.mov")), false,
                         QFileInfo(target).size()}));
        // The registry holds a path relative to the bundle, while the document refers to the
        // placed file by its full path.
        QCOMPARE(ArchiveXml::attribute(root, "//asset[@id='g1']/media-rep", "src"),
                 MediaPath::src(placed ? target : run.folder.filePath("media/bad1.mov")));
        // A failed cut ends as a whole copy, so g2 is registered but not marked as trimmed. The
        // wave file is copied without a cut, and m gets no record because it has no file.
        QCOMPARE(records.at("g2").relativePath, QStringLiteral("./Media/bad2.mov"));
        QVERIFY(!records.at("g2").isTrimmed);
        QCOMPARE(records.at("w").relativePath, QStringLiteral("./Media/tone.wav"));
        QVERIFY(!records.count("m"));
        QFile copy(target);
        if (!bad1Content.isNull()) {
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), bad1Content);
        }
        // Reading through the link would give the source's bytes as well, so the content check
        // above cannot tell a link from a copy.
        if (existing == "link")
            QVERIFY(!QFileInfo(target).isSymLink());
        // No cut succeeded: the times stay as they were.
        QCOMPARE(ArchiveXml::attribute(root, "//asset-clip[@ref='g1']", "start"), QStringLiteral("20s"));

        // Other steps may report progress too, so only the reports of the cutting step are
        // compared. The count starts at 0 and the total covers the two planned cuts, not the wave
        // file. Failed cuts are reported like any other.
        const QString label = QStringLiteral("Trimme Video");
        std::vector<RecordingLog::Progress> cuts;
        for (const auto& report : run.log.progress)
            if (report.label == label)
                cuts.push_back(report);
        QCOMPARE(cuts, (std::vector<RecordingLog::Progress>{{0, 2, label}, {1, 2, label}}));
    }

    // The role is written "ton" while the clip has "Ton", and one asset is still found, so case
    // does not matter. That asset is a wav, which the extension filter leaves out, so no cut
    // remains. The buffer equals the minimum, hence no line about raising it.
    void nothingPlannedEndsAfterTheCopies() {
        Language::setOverride(QStringLiteral("en-GB"));
        TrimRun run;
        run.context.includedRoles = {"ton"};
        run.context.buffer = 5;
        waitForTask(ClipTrimmingExportTask().run(run.context));
        QCOMPARE(run.runLines(),
                 (QStringList{"Analyzing assets...", "Rollen-Filter: Eingeschlossen = [ton]",
                              "Gefunden: 1 Asset(s) mit genutzten Bereichen",
                              "Settings: buffer=5.0s, gopSlack=15s (hardcoded), minSegment=20.0s",
                              "Trim-Filter (Extension): m4v, mov, mp4",
                              "Keine Assets müssen geschnitten werden"}));
        // Checked on the whole log, not on the filtered lines: nothing, not even a copy step, may
        // log after this message. place() is not called, as it would add the closing line.
        QCOMPARE(run.log.lines.back().message, QStringLiteral("Keine Assets müssen geschnitten werden"));
        QCOMPARE(run.context.bundledAssets->offlineAssetCount(), std::int64_t(1));
        QCOMPARE(run.context.bundledAssets->assets().size(), size_t(3));
    }

    // The run fails before anything is written, says so, and the source stays as it was.
    void refusals_data() {
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QString>("outputDirectory");
        QTest::addColumn<QString>("reason");
        // The output folder would lie beneath Doc.fcpxml, which is a regular file, so no folder
        // can be created there.
        QTest::newRow("bundle folder cannot be made") << "source/Doc.fcpxml"
                                                      << "source/Doc.fcpxml/out"
                                                      << "Ordner konnte nicht angelegt werden: ";
        // The source already lies in out/archiv_Doc.fcpxmld, the very bundle that project Doc
        // would be written to with this output folder.
        QTest::newRow("the archive would be the source's bundle")
            << "out/archiv_Doc.fcpxmld/Info.fcpxml"
            << "out"
            << "Archiv-Bundle ist das Bundle der Quelle selbst und wird nicht überschrieben: ";
    }
    void refusals() {
        QFETCH(QString, sourceName);
        QFETCH(QString, outputDirectory);
        QFETCH(QString, reason);
        TrimRun run(sourceName);
        // Must follow the constructor, which sets the usual output folder, and precede the run.
        run.context.outputDirectory = run.folder.filePath(outputDirectory);
        QFile source(run.context.sourceURL);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray before = source.readAll();
        // The names beside the source, folders included, so that anything the refused run left
        // there would show up in the second listing.
        const QStringList sourceFolder =
            QDir(QFileInfo(run.context.sourceURL).absolutePath()).entryList(QDir::AllEntries);
        // waitForTask passes the task's error on as an exception. If none comes, QFAIL records the
        // failure and returns from the test.
        try {
            waitForTask(ClipTrimmingExportTask().run(run.context));
            QFAIL("the run did not fail");
        } catch (const Error& error) {
            // The row holds only the start of the text up to the colon. The log line further down
            // is compared with the full description and must be the last one, of type error.
            QVERIFY2(error.description().startsWith(reason), qPrintable(error.description()));
            QCOMPARE(run.log.lines.back().type, LogEntryType::error);
            QCOMPARE(run.log.lines.back().message, "  ✗ Clips schneiden abgebrochen: " + error.description());
        }
        // The first readAll left the position at the end, so without going back the second read
        // would return nothing.
        source.seek(0);
        QCOMPARE(source.readAll(), before);
        QCOMPARE(QDir(QFileInfo(run.context.sourceURL).absolutePath()).entryList(QDir::AllEntries),
                 sourceFolder);
    }
};

// Registers the class with the test program. The moc file is included below because a Q_OBJECT
// class defined in a source file needs its generated code in the same translation unit.
COLLATIX_TEST(TrimRunTest)
#include "tst_TrimRun.moc"
