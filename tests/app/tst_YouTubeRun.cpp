/*
 * Runs the YouTube description export of ContentViewModel from start to finish on a small
 * generated document and checks the log, the final status and the files it leaves. One document
 * builder supplies the timeline for both tests. The table-driven test sets the two export switches
 * row by row and compares the complete log text, so a changed, missing or additional line fails
 * it. The second test blocks an output path to see how a failed write is reported. The view model
 * works asynchronously: the tests start it, wait until it is idle and then look at log and files.
 */
#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

namespace {

// Two chapter markers and the two headline titles: NOTRIX1 holds 101 characters,
// NOTRIX2 exactly 100.
QString youtubeDocument() {
    // No file exists at this media path: the run reads titles and markers from the document and
    // gets by without the clip.
    const QString resources = QStringLiteral(
        R"(<asset id="r2" name="clip" start="0s" duration="60s" hasVideo="1" format="r1">)"
        R"(<media-rep kind="original-media" src="file:///nowhere/clip.mov"/></asset>)"
        R"(<effect id="r3" name="NOTRIX1" uid="~/Titles.localized/Reelwright/NOTRIX1/NOTRIX1.moti"/>)"
        R"(<effect id="r4" name="NOTRIX2" uid="~/Titles.localized/Reelwright/NOTRIX2/NOTRIX2.moti"/>)");
    // The clip plays 0 s to 30 s, so the marker at 75 s lies behind its end and must not be
    // exported. That is why the chapter rows below expect one chapter, Intro, although the
    // document holds two. Both titles sit on lanes above the clip and carry the texts the run logs
    // as NOTRIX1 and NOTRIX2.
    const QString spine = QStringLiteral(R"(<asset-clip ref="r2" offset="0s" start="0s" duration="30s">
                <chapter-marker start="0s" duration="1/25s" value="Intro"/>
                <chapter-marker start="75s" duration="1/25s" value="Ende"/>
                <title ref="r3" lane="1" offset="0s" start="0s" duration="5s" name="NOTRIX1">
                    <text><text-style ref="ts1">%1</text-style></text>
                </title>
                <title ref="r4" lane="2" offset="0s" start="0s" duration="5s" name="NOTRIX2">
                    <text><text-style ref="ts2">%2</text-style></text>
                </title>
            </asset-clip>)")
                              .arg(QString(101, u'A'), QString(100, u'B'));
    return TestDocuments::document(spine, resources);
}

// A file that cannot be opened reads as an empty text, which then fails the caller's startsWith
// check instead of needing an error path of its own.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class YouTubeRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    // Each row gives the two switches and the log lines and files they must lead to. The expected
    // lines hold a placeholder for the output folder, because the temporary path differs from run
    // to run; run() normalises the real log before comparing.
    void run_data() {
        QTest::addColumn<bool>("chapters");
        QTest::addColumn<bool>("descriptions");
        QTest::addColumn<QStringList>("log"); // after the two title lines
        QTest::addColumn<QStringList>("files");
        QTest::newRow("chapters only")
            << true << false
            << QStringList{"ℹ️ DEBUG: Starte Task: Kapitelmarker",
                           "ℹ️ Lese Kapitelmarker...",
                           "ℹ️ DEBUG: Modus = Nur Kapitel (ohne Videobeschreibungen)",
                           "ℹ️ DEBUG: 1 Kapitelmarker gefunden",
                           "ℹ️   → 00:00:00 - Intro",
                           "ℹ️ DEBUG: Export-Inhalt:",
                           "ℹ️   → Kapitel: ✅ (1)",
                           "ℹ️   → NOTRIX: ❌",
                           "ℹ️   → Beschreibungen: ❌",
                           "ℹ️ DEBUG: Export Base-URL = <out>/youtube_Reise",
                           "✅ ✓ 1 Kapitel exportiert: youtube_Reise.YT1.txt",
                           "ℹ️   Format: NOTRIX → Kapitel",
                           "ℹ️   → <out>/youtube_Reise.YT1.txt",
                           "✅ YouTube-Beschreibung erfolgreich erstellt"}
            << QStringList{"youtube_Reise.YT1.txt"};
        // With both switches on only the chapter task runs, descriptions included.
        QTest::newRow("chapters and descriptions")
            << true << true
            << QStringList{"ℹ️ DEBUG: Starte Task: Kapitelmarker",
                           "ℹ️ Lese Kapitelmarker...",
                           "ℹ️ DEBUG: Modus = Kapitel + Videobeschreibungen kombiniert",
                           "ℹ️ DEBUG: 1 Kapitelmarker gefunden",
                           "ℹ️   → 00:00:00 - Intro",
                           "ℹ️ DEBUG: Beschreibung 1 = 'Erste'",
                           "ℹ️ DEBUG: Beschreibung 2 = 'Second'",
                           "ℹ️ DEBUG: Export-Inhalt:",
                           "ℹ️   → Kapitel: ✅ (1)",
                           "ℹ️   → NOTRIX: ✅",
                           "ℹ️   → Beschreibungen: ✅",
                           "ℹ️ DEBUG: Export Base-URL = <out>/youtube_Reise",
                           "✅ ✓ 1 Kapitel + Videobeschreibungen exportiert: youtube_Reise.YT1.txt & "
                           "youtube_Reise.YT2.txt",
                           "ℹ️   Format: NOTRIX → Kapitel → Videobeschreibung",
                           "ℹ️   → <out>/youtube_Reise.YT1.txt",
                           "ℹ️   → <out>/youtube_Reise.YT2.txt",
                           "✅ YouTube-Beschreibung erfolgreich erstellt"}
            << QStringList{"youtube_Reise.YT1.txt", "youtube_Reise.YT2.txt"};
        // No chapter lines and no content summary are expected here, since the description task
        // logs less than the combined chapter task; the file names are the same two.
        QTest::newRow("descriptions only")
            << false << true
            << QStringList{"ℹ️ DEBUG: Starte Task: Videobeschreibung",
                           "ℹ️ DEBUG: Beschreibung 1 = 'Erste'",
                           "ℹ️ DEBUG: Beschreibung 2 = 'Second'",
                           "ℹ️ DEBUG: Export Base-URL = <out>/youtube_Reise",
                           "✅ ✓ Videobeschreibungen exportiert: youtube_Reise.YT1.txt & "
                           "youtube_Reise.YT2.txt",
                           "ℹ️   → <out>/youtube_Reise.YT1.txt",
                           "ℹ️   → <out>/youtube_Reise.YT2.txt",
                           "✅ YouTube-Beschreibung erfolgreich erstellt"}
            << QStringList{"youtube_Reise.YT1.txt", "youtube_Reise.YT2.txt"};
        // With neither switch on no task starts, yet the run still ends with its success line, a
        // Success status and an empty output folder.
        QTest::newRow("both off") << false << false
                                  << QStringList{"✅ YouTube-Beschreibung erfolgreich erstellt"}
                                  << QStringList();
    }
    void run() {
        QFETCH(bool, chapters);
        QFETCH(bool, descriptions);
        QFETCH(QStringList, log);
        QFETCH(QStringList, files);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), youtubeDocument()));
        QVERIFY(dir.mkpath("out"));
        const QString out = dir.filePath("out");

        ContentViewModel viewModel;
        viewModel.setYoutubeDescription1("Erste");
        viewModel.setYoutubeDescription2("Second");
        viewModel.setExportChapterMarkers(chapters);
        viewModel.setExportVideoDescription(descriptions);
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        viewModel.setOutputDirectory(out);
        viewModel.startYouTubeDescription();
        QCOMPARE(viewModel.processingStatus(), "YouTube-Beschreibung gestartet");
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));

        // These lines open the log in every row, whatever the switches. A logged title is cut at
        // 100 characters: the 101 letters A appear as 100 with three dots behind the quote, while
        // the 100 letters B fit and get none.
        const QStringList start{"ℹ️ YouTube-Beschreibung gestartet", "ℹ️ Lese FCPXML...",
                                "ℹ️ DEBUG: NOTRIX1 = '" + QString(100, u'A') + "'...",
                                "ℹ️ DEBUG: NOTRIX2 = '" + QString(100, u'B') + "'"};
        // Both sides are joined into one text, so the comparison covers the number and order of
        // the lines as well as their words.
        QCOMPARE(AppTestEnvironment::normalised(
                     AppTestEnvironment::logLines(viewModel, "YouTube-Beschreibung gestartet"), out)
                     .join('\n'),
                 (start + log).join('\n'));
        QCOMPARE(viewModel.youtubeDescriptionStatus().kind, ActionStatus::Kind::Success);
        QCOMPARE(QDir(out).entryList(QDir::Files), files);
        // The cut at 100 characters belongs to the log alone: the exported file must start with
        // all 101 letters and end with the first description. Trimming allows for a line break at
        // the end.
        if (descriptions) {
            const QString first = readText(QDir(out).filePath("youtube_Reise.YT1.txt"));
            QVERIFY2(first.startsWith(QString(101, u'A')) && first.trimmed().endsWith("Erste"),
                     qPrintable(first));
        }
    }

    void writeFailureEndsTheRun() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), youtubeDocument()));
        // A folder where the first file belongs: the writer cannot replace it.
        QVERIFY(dir.mkpath("out/youtube_Reise.YT1.txt"));
        ContentViewModel viewModel;
        viewModel.setExportVideoDescription(true);
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        viewModel.setOutputDirectory(dir.filePath("out"));
        viewModel.startYouTubeDescription();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        const QStringList log = AppTestEnvironment::logLines(viewModel);
        QVERIFY2(log.last().startsWith("❌ YouTube-Beschreibung fehlgeschlagen: "), qPrintable(log.last()));
        // The export lines in the table above contain the word exportiert, so none of them may
        // have been logged before the write failed.
        QCOMPARE(log.filter("exportiert").size(), 0);
        QCOMPARE(viewModel.youtubeDescriptionStatus(), ActionStatus::failed("Fehler aufgetreten"));
    }
};

COLLATIX_TEST(YouTubeRunTest)
#include "tst_YouTubeRun.moc"
