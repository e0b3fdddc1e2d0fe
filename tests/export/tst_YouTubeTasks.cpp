/*
 * Runs the chapter and description export tasks and compares the complete log and the complete
 * output folder with literal expectations. A data row gives the mode, source name, markers and
 * texts; makeContext() turns them into an in-memory document and a context, makeTask() picks the
 * task, and the log is read once waitForTask() has returned. Each row works in its own temporary
 * folder, set up by init(). A second set of rows puts obstacles in the way of the output and
 * checks the error, the last log line and what stays on disk.
 */
#include "TaskWait.h"
#include "RecordingLog.h"
#include "TestRegistry.h"
#include "export/ChapterMarkerExportTask.h"
#include "export/DescriptionTextFiles.h"
#include "export/VideoDescriptionExportTask.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace collatix;
using collatix::test::waitForTask;
using collatix::test::RecordingLog;

namespace {

// Chapter markers on the primary storyline at the given seconds.
XmlDocumentRef timeline(const QStringList& markers) {
    // Marker names go into the XML unescaped, so they must not contain markup characters such as &
    // or a double quote.
    QString spine;
    for (const QString& entry : markers) {
        // Only the first blank separates the seconds from the name, so names may hold blanks: "75
        // Teil 1" becomes start="75s" value="Teil 1".
        const qsizetype blank = entry.indexOf(u' ');
        spine += QStringLiteral("<chapter-marker start=\"%1s\" value=\"%2\"/>")
                     .arg(entry.left(blank), entry.mid(blank + 1));
    }
    return FCPXMLIO::parse(
        ("<fcpxml version=\"1.11\"><library><event name=\"E\"><project name=\"P\"><sequence><spine>" + spine +
         "</spine></sequence></project></event></library></fcpxml>")
            .toUtf8());
}

// The last flag of the chapter task selects the combined mode. A mode name other than the two
// chapter ones falls through to the description task, so a misspelt mode in a row would run that
// one.
std::unique_ptr<ExportTask> makeTask(const QString& mode) {
    if (mode == "chapters")
        return std::make_unique<ChapterMarkerExportTask>("Kapitelmarker", true, false);
    if (mode == "chapters+descriptions")
        return std::make_unique<ChapterMarkerExportTask>("Kapitelmarker", true, true);
    return std::make_unique<VideoDescriptionExportTask>("Videobeschreibung", true);
}

// "i " or "s " (info, success) and the message.
QStringList typed(const RecordingLog& log) {
    // Types other than info and success get "? ", which no expected line starts with, so an
    // unexpected warning or error line fails the comparison even if its text is right.
    QStringList out;
    for (const auto& line : log.lines) {
        const QString mark = line.type == LogEntryType::info      ? "i "
                             : line.type == LogEntryType::success ? "s "
                                                                  : "? ";
        out << mark + line.message;
    }
    return out;
}

// Hidden entries are listed as well, so leftovers of a write are noticed. A folder that does not
// exist gives an empty list.
QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Some rows expect a file that exists but is empty, so a file that cannot be opened must give
// something other than an empty string.
QString contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

const QString kLead = QStringLiteral("i Lese Kapitelmarker...");
const QString kOnlyChapters = QStringLiteral("i DEBUG: Modus = Nur Kapitel (ohne Videobeschreibungen)");
const QString kCombined = QStringLiteral("i DEBUG: Modus = Kapitel + Videobeschreibungen kombiniert");
const QString kNothing =
    QStringLiteral("i   (Keine Kapitelmarker, NOTRIX-Texte oder Beschreibungen gefunden)");
// The placeholder <dir> stands for the temporary folder. Qt Test runs a data function before
// init(), so the real path is not known while the rows are built; modes() puts it in.
const QString kBase = QStringLiteral("i DEBUG: Export Base-URL = <dir>/youtube_Reise");
const QString kYT1 = QStringLiteral("youtube_Reise.YT1.txt");
const QString kYT2 = QStringLiteral("youtube_Reise.YT2.txt");
// The times cover seconds, minutes and hours: 75 is 00:01:15, and 3725 = 3600 + 2 * 60 + 5 is
// 01:02:05.
const QStringList kThree{"0 Intro", "75 Teil 1", "3725 Ende"};

} // namespace

class YouTubeTasksTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each row. Replacing the pointer destroys the previous QTemporaryDir, which
    // removes its folder, so no row sees the files of another.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // Every mode of the workflow: the exact lines with their types, and the files left
    // in the output folder (name, contents, name, contents ...).
    void modes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QStringList>("markers");
        QTest::addColumn<QStringList>("texts"); // NOTRIX1, NOTRIX2, description 1, description 2
        // Each line carries the type prefix from typed(). The comparison covers the whole list, so
        // order, count and types all matter.
        QTest::addColumn<QStringList>("log");
        // Names and contents alternate, so the list must have an even length. An empty list means
        // that the folder must stay empty.
        QTest::addColumn<QStringList>("files");
        const QStringList none{"", "", "", ""};
        // Title texts and descriptions that the chapters-only mode must ignore.
        const QStringList ignored{"Kopf", "Head", "Beschreibung", "Description"};

        // The four texts are set but leave no trace: NOTRIX and descriptions are reported as
        // absent, and the single file holds just the chapter lines, with no line break after the
        // last.
        QTest::newRow("chapters alone")
            << "chapters"
            << "Reise.fcpxml" << true << kThree << ignored
            << QStringList{kLead,
                           kOnlyChapters,
                           "i DEBUG: 3 Kapitelmarker gefunden",
                           "i   → 00:00:00 - Intro",
                           "i   → 00:01:15 - Teil 1",
                           "i   → 01:02:05 - Ende",
                           "i DEBUG: Export-Inhalt:",
                           "i   → Kapitel: ✅ (3)",
                           "i   → NOTRIX: ❌",
                           "i   → Beschreibungen: ❌",
                           kBase,
                           "s ✓ 3 Kapitel exportiert: youtube_Reise.YT1.txt",
                           "i   Format: NOTRIX → Kapitel",
                           "i   → <dir>/youtube_Reise.YT1.txt"}
            << QStringList{kYT1, "00:00:00 Intro\n00:01:15 Teil 1\n01:02:05 Ende"};

        // The ignored texts do not count as content either, so this run ends with the notice that
        // nothing was found and writes no file, although all four texts are filled.
        QTest::newRow("chapters alone, timeline without markers")
            << "chapters"
            << "Reise.fcpxml" << true << QStringList() << ignored
            << QStringList{kLead, kOnlyChapters, "i DEBUG: 0 Kapitelmarker gefunden", kNothing}
            << QStringList();

        // The log lists the first three markers and counts the rest, here 5 - 3 = 2. The file
        // still gets all five. With exactly three markers, as in the first row, there is no line
        // for the rest.
        QTest::newRow("five markers: three shown")
            << "chapters"
            << "Reise.fcpxml" << true << QStringList{"1 A", "2 B", "3 C", "4 D", "5 E"} << none
            << QStringList{kLead,
                           kOnlyChapters,
                           "i DEBUG: 5 Kapitelmarker gefunden",
                           "i   → 00:00:01 - A",
                           "i   → 00:00:02 - B",
                           "i   → 00:00:03 - C",
                           "i   → ... und 2 weitere",
                           "i DEBUG: Export-Inhalt:",
                           "i   → Kapitel: ✅ (5)",
                           "i   → NOTRIX: ❌",
                           "i   → Beschreibungen: ❌",
                           kBase,
                           "s ✓ 5 Kapitel exportiert: youtube_Reise.YT1.txt",
                           "i   Format: NOTRIX → Kapitel",
                           "i   → <dir>/youtube_Reise.YT1.txt"}
            << QStringList{kYT1, "00:00:01 A\n00:00:02 B\n00:00:03 C\n00:00:04 D\n00:00:05 E"};

        // The log quotes the descriptions as they were entered, with the leading blank and the
        // line break, while the files get them trimmed. In the files a blank line separates title
        // text, chapters and description, and both files share the same chapter list.
        QTest::newRow("chapters with descriptions")
            << "chapters+descriptions"
            << "Reise.fcpxml" << true << QStringList{"0 Intro", "75 Teil 1"}
            << QStringList{"Mein Kanal\n", "My Channel", " Danke", "Thanks\n"}
            << QStringList{kLead,
                           kCombined,
                           "i DEBUG: 2 Kapitelmarker gefunden",
                           "i   → 00:00:00 - Intro",
                           "i   → 00:01:15 - Teil 1",
                           "i DEBUG: Beschreibung 1 = ' Danke'",
                           "i DEBUG: Beschreibung 2 = 'Thanks\n'",
                           "i DEBUG: Export-Inhalt:",
                           "i   → Kapitel: ✅ (2)",
                           "i   → NOTRIX: ✅",
                           "i   → Beschreibungen: ✅",
                           kBase,
                           "s ✓ 2 Kapitel + Videobeschreibungen exportiert: youtube_Reise.YT1.txt & "
                           "youtube_Reise.YT2.txt",
                           "i   Format: NOTRIX → Kapitel → Videobeschreibung",
                           "i   → <dir>/youtube_Reise.YT1.txt",
                           "i   → <dir>/youtube_Reise.YT2.txt"}
            << QStringList{kYT1, "Mein Kanal\n\n00:00:00 Intro\n00:01:15 Teil 1\n\nDanke", kYT2,
                           "My Channel\n\n00:00:00 Intro\n00:01:15 Teil 1\n\nThanks"};

        // One text that is not blank is enough for the pair to be written. NOTRIX2 is a single
        // blank and description 2 a line break, so the second file is created but empty, and the
        // success line counts 0 chapters.
        QTest::newRow("with descriptions, no markers, NOTRIX1 only")
            << "chapters+descriptions"
            << "Reise.fcpxml" << true << QStringList() << QStringList{"Kopf", " ", "", "\n"}
            << QStringList{kLead,
                           kCombined,
                           "i DEBUG: 0 Kapitelmarker gefunden",
                           "i DEBUG: Beschreibung 1 = ''",
                           "i DEBUG: Beschreibung 2 = '\n'",
                           "i DEBUG: Export-Inhalt:",
                           "i   → Kapitel: ❌",
                           "i   → NOTRIX: ✅",
                           "i   → Beschreibungen: ❌",
                           kBase,
                           "s ✓ 0 Kapitel + Videobeschreibungen exportiert: youtube_Reise.YT1.txt & "
                           "youtube_Reise.YT2.txt",
                           "i   Format: NOTRIX → Kapitel → Videobeschreibung",
                           "i   → <dir>/youtube_Reise.YT1.txt",
                           "i   → <dir>/youtube_Reise.YT2.txt"}
            << QStringList{kYT1, "Kopf", kYT2, ""};

        // The counterpart for the last of the four texts: now the first file is the empty one, and
        // the description stands in the second without blank lines before it.
        QTest::newRow("with descriptions, only description 2")
            << "chapters+descriptions"
            << "Reise.fcpxml" << true << QStringList() << QStringList{"", "", "", "Zwei"}
            << QStringList{kLead,
                           kCombined,
                           "i DEBUG: 0 Kapitelmarker gefunden",
                           "i DEBUG: Beschreibung 1 = ''",
                           "i DEBUG: Beschreibung 2 = 'Zwei'",
                           "i DEBUG: Export-Inhalt:",
                           "i   → Kapitel: ❌",
                           "i   → NOTRIX: ❌",
                           "i   → Beschreibungen: ✅",
                           kBase,
                           "s ✓ 0 Kapitel + Videobeschreibungen exportiert: youtube_Reise.YT1.txt & "
                           "youtube_Reise.YT2.txt",
                           "i   Format: NOTRIX → Kapitel → Videobeschreibung",
                           "i   → <dir>/youtube_Reise.YT1.txt",
                           "i   → <dir>/youtube_Reise.YT2.txt"}
            << QStringList{kYT1, "", kYT2, "Zwei"};

        // Nothing to write counts as success, with no file.
        QTest::newRow("with descriptions, all blank")
            << "chapters+descriptions"
            << "Reise.fcpxml" << true << QStringList() << QStringList{" ", "\n", "\t", ""}
            << QStringList{kLead,
                           kCombined,
                           "i DEBUG: 0 Kapitelmarker gefunden",
                           "i DEBUG: Beschreibung 1 = '\t'",
                           "i DEBUG: Beschreibung 2 = ''",
                           kNothing}
            << QStringList();

        // Debug mode off removes the DEBUG lines, the marker preview, the content summary and the
        // full paths; the opening, success and format lines stay. Description 2 is empty, so the
        // second file ends right after its chapter, without a trailing blank line.
        QTest::newRow("without debug lines")
            << "chapters+descriptions"
            << "Reise.fcpxml" << false << QStringList{"75 Teil 1"} << QStringList{"", "", "D1", ""}
            << QStringList{kLead,
                           "s ✓ 1 Kapitel + Videobeschreibungen exportiert: youtube_Reise.YT1.txt & "
                           "youtube_Reise.YT2.txt",
                           "i   Format: NOTRIX → Kapitel → Videobeschreibung"}
            << QStringList{kYT1, "00:01:15 Teil 1\n\nD1", kYT2, "00:01:15 Teil 1"};

        // The logged base is youtube_Reise.Teil2, but in the file name YT1.txt takes the place of
        // Teil2. Anything that builds the file names from the logged base has to allow for this.
        QTest::newRow("base keeps the second extension, the files do not")
            << "chapters"
            << "Reise.Teil2.fcpxml" << true << QStringList{"1 A"} << none
            << QStringList{kLead,
                           kOnlyChapters,
                           "i DEBUG: 1 Kapitelmarker gefunden",
                           "i   → 00:00:01 - A",
                           "i DEBUG: Export-Inhalt:",
                           "i   → Kapitel: ✅ (1)",
                           "i   → NOTRIX: ❌",
                           "i   → Beschreibungen: ❌",
                           "i DEBUG: Export Base-URL = <dir>/youtube_Reise.Teil2",
                           "s ✓ 1 Kapitel exportiert: youtube_Reise.YT1.txt",
                           "i   Format: NOTRIX → Kapitel",
                           "i   → <dir>/youtube_Reise.YT1.txt"}
            << QStringList{kYT1, "00:00:01 A"};

        // Markers in the document play no part here.
        QTest::newRow("descriptions alone")
            << "descriptions"
            << "Reise.fcpxml" << true << kThree << QStringList{"Kopf", "Head", "Text 1", "Text 2"}
            << QStringList{"i DEBUG: Beschreibung 1 = 'Text 1'",
                           "i DEBUG: Beschreibung 2 = 'Text 2'",
                           kBase,
                           "s ✓ Videobeschreibungen exportiert: youtube_Reise.YT1.txt & "
                           "youtube_Reise.YT2.txt",
                           "i   → <dir>/youtube_Reise.YT1.txt",
                           "i   → <dir>/youtube_Reise.YT2.txt"}
            << QStringList{kYT1, "Kopf\n\nText 1", kYT2, "Head\n\nText 2"};

        // Unlike the combined mode, this one writes both files even when all texts are blank, and
        // reports success. The source is only a name here, no bundle is created.
        // Interview_Final_2025 is cut after 15 characters: 9 for Interview, 1 for the underscore,
        // 5 for Final.
        QTest::newRow("descriptions alone, all blank, from a bundle")
            << "descriptions"
            << "Interview_Final_2025.fcpxmld" << true << QStringList() << none
            << QStringList{"i DEBUG: Beschreibung 1 = ''",
                           "i DEBUG: Beschreibung 2 = ''",
                           "i DEBUG: Export Base-URL = <dir>/youtube_Interview_Final",
                           "s ✓ Videobeschreibungen exportiert: youtube_Interview_Final.YT1.txt & "
                           "youtube_Interview_Final.YT2.txt",
                           "i   → <dir>/youtube_Interview_Final.YT1.txt",
                           "i   → <dir>/youtube_Interview_Final.YT2.txt"}
            << QStringList{"youtube_Interview_Final.YT1.txt", "", "youtube_Interview_Final.YT2.txt", ""};

        // 15 characters as the user sees them; the preview counts them the same way.
        const QString accented = QString("e\u0301").repeated(50);
        // The name is cut after 9 letters, an underscore, the flag as one character, another
        // underscore and Som: 9 + 1 + 1 + 1 + 3 = 15. Each accented e is two code units but one
        // character, so 50 of them are shown whole, while the added x makes 51 and is replaced by
        // dots after the closing quote.
        QTest::newRow("long name, previews of 50 and 51 characters")
            << "descriptions" << QString::fromUtf8("Übersicht_\U0001F1E9\U0001F1EA_Somer_2025.fcpxml") << true
            << QStringList() << QStringList{"", "", accented + "x", accented}
            << QStringList{"i DEBUG: Beschreibung 1 = '" + accented + "'...",
                           "i DEBUG: Beschreibung 2 = '" + accented + "'",
                           QString::fromUtf8(
                               "i DEBUG: Export Base-URL = <dir>/youtube_Übersicht_\U0001F1E9\U0001F1EA_Som"),
                           QString::fromUtf8("s ✓ Videobeschreibungen exportiert: "
                                             "youtube_Übersicht_\U0001F1E9\U0001F1EA_Som"
                                             ".YT1.txt & youtube_Übersicht_\U0001F1E9\U0001F1EA_Som.YT2.txt"),
                           QString::fromUtf8(
                               "i   → <dir>/youtube_Übersicht_\U0001F1E9\U0001F1EA_Som.YT1.txt"),
                           QString::fromUtf8(
                               "i   → <dir>/youtube_Übersicht_\U0001F1E9\U0001F1EA_Som.YT2.txt")}
            << QStringList{QString::fromUtf8("youtube_Übersicht_\U0001F1E9\U0001F1EA_Som.YT1.txt"),
                           accented + "x",
                           QString::fromUtf8("youtube_Übersicht_\U0001F1E9\U0001F1EA_Som.YT2.txt"), accented};
    }
    void modes() {
        QFETCH(QString, mode);
        QFETCH(QString, source);
        QFETCH(bool, debug);
        QFETCH(QStringList, markers);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, log);
        QFETCH(QStringList, files);

        RecordingLog recording;
        // The context takes its logger from the recording, which therefore has to be declared
        // first and outlive the run.
        ExportContext context = makeContext(recording, source, markers, texts);
        context.debugMode = debug;
        waitForTask(makeTask(mode)->run(context));

        // replaceInStrings() changes the fetched copy in place and returns it, so the row's own
        // data keeps its placeholder.
        QCOMPARE(typed(recording), log.replaceInStrings("<dir>", m_dir->path()));
        QStringList names;
        // Steps over name and contents pairs; the names are collected for the folder check below.
        for (qsizetype i = 0; i < files.size(); i += 2) {
            names << files[i];
            QCOMPARE(contents(QDir(m_dir->path()).filePath(files[i])), files[i + 1]);
        }
        // The listing comes sorted by name, so the expected names are sorted too. Comparing the
        // whole list also catches files that no row asked for.
        names.sort();
        QCOMPARE(folderEntries(m_dir->path()), names);
    }

    // A file that cannot be written fails the run with the writer's error, before any
    // success line; a file 1 written before a failing file 2 stays.
    void writeFailures_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("obstacle");
        // The folder's entries after the failed run. Where file 2 is blocked, its name appears
        // because the obstacle itself bears it.
        QTest::addColumn<QStringList>("left");
        // Nothing is created for this obstacle: the output folder is simply not there, and the
        // task must not report success by making up for it.
        QTest::newRow("chapters, folder gone") << "chapters"
                                               << "gone" << QStringList();
        QTest::newRow("chapters, a file as the folder") << "chapters"
                                                        << "file" << QStringList();
        // The first file is written before the second one fails, and it is not taken back.
        QTest::newRow("with descriptions, file 2 blocked") << "chapters+descriptions"
                                                           << "blocked2" << QStringList{kYT1, kYT2};
        QTest::newRow("descriptions, folder gone") << "descriptions"
                                                   << "gone" << QStringList();
        QTest::newRow("descriptions, file 2 blocked") << "descriptions"
                                                      << "blocked2" << QStringList{kYT1, kYT2};
    }
    void writeFailures() {
        QFETCH(QString, mode);
        QFETCH(QString, obstacle);
        QFETCH(QStringList, left);
        const QString folder = QDir(m_dir->path()).filePath("out");
        if (obstacle == "file") {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (obstacle == "blocked2") {
            // A directory under the name of file 2 lets file 1 be written and makes file 2 fail.
            // mkpath() creates the output folder on the way.
            QVERIFY(QDir().mkpath(QDir(folder).filePath(kYT2)));
        }
        RecordingLog recording;
        // With a marker and all four texts filled, every mode has something to write and cannot
        // end early with the notice that nothing was found.
        ExportContext context = makeContext(recording, "Reise.fcpxml", {"1 A"}, {"K1", "K2", "D1", "D2"});
        // makeContext() points at the temporary folder itself, so the output is redirected to the
        // subfolder that carries the obstacle.
        context.outputDirectory = folder;

        // The error must name the file that failed: file 2 if that one is blocked, otherwise file
        // 1, which is tried first.
        const QString failing = QDir(folder).filePath(obstacle == "blocked2" ? kYT2 : kYT1);
        // Without this flag a run that throws nothing would skip the catch block and its check
        // unnoticed.
        bool failed = false;
        try {
            waitForTask(makeTask(mode)->run(context));
        } catch (const Error& error) {
            failed = true;
            QVERIFY2(
                error.description().startsWith("Datei konnte nicht geschrieben werden: " + failing + " ("),
                qPrintable(error.description()));
        }
        QVERIFY(failed);
        QVERIFY(recording.messages(LogEntryType::success).isEmpty());
        // The base line comes just before the writing, so nothing may be logged after it, not even
        // between file 1 and a failing file 2. It is a debug line and debugMode is not set here,
        // so the test relies on the context's default.
        QCOMPARE(recording.messages().last(),
                 "DEBUG: Export Base-URL = " + QDir(folder).filePath("youtube_Reise"));
        // With this obstacle the path is a plain file and has no entries to list.
        if (obstacle != "file")
            QCOMPARE(folderEntries(folder), left);
        // Only the rows with file 2 blocked leave something, and both use a mode with
        // descriptions, so a complete file 1 ends with description 1.
        if (!left.isEmpty())
            QVERIFY(contents(QDir(folder).filePath(kYT1)).endsWith("D1"));
    }

private:
    // Expects exactly the order NOTRIX1, NOTRIX2, description 1, description 2 in texts, and at
    // least four entries, since they are read by index. The source file is named but not created;
    // the document comes from the markers. init() must have run, because the paths are taken from
    // m_dir.
    ExportContext makeContext(RecordingLog& recording, const QString& source, const QStringList& markers,
                              const QStringList& texts) const {
        ExportContext context;
        context.sourceURL = m_dir->filePath(source);
        context.outputDirectory = m_dir->path();
        context.originalFileName = source;
        context.actionType = ExportActionType::youtube;
        context.xmlDocument = timeline(markers);
        context.notrix1Text = texts[0];
        context.notrix2Text = texts[1];
        context.youtubeDescription1 = texts[2];
        context.youtubeDescription2 = texts[3];
        context.logger = recording.logger();
        return context;
    }

    // Held by pointer so that init() can swap in a new folder for each row; null until the first
    // init().
    std::unique_ptr<QTemporaryDir> m_dir;
};

COLLATIX_TEST(YouTubeTasksTest)
#include "tst_YouTubeTasks.moc"
