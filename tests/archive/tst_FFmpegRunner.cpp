/*
 * Tests how the ffmpeg and ffprobe binaries are found and how a run of ffmpeg is logged and
 * reported. Lookup is steered by folder overrides in ApplicationPaths, which are shared by the
 * whole process and therefore reset after every test. Most runs use a shell script in place of
 * ffmpeg, which makes exit status, error output and working directory predictable. The command
 * line is logged before the process starts, and the tail of the error output follows only when the
 * run fails.
 */
#include "TaskWait.h"
#include "RecordingLog.h"
#include "TestRegistry.h"
#include "ToolFolder.h"
#include "archive/FFProbe.h"
#include "archive/FFmpegRunner.h"
#include "archive/ArchiveExportContext.h"
#include "platform/ApplicationPaths.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using collatix::test::waitForTask;
using collatix::test::RecordingLog;
using collatix::test::ToolFolder;

namespace {

// Creates an empty file without execute permission, which is enough for the lookup to find it but
// not for starting it.
bool touch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class FFmpegRunnerTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this after each test function and each data row, also when a check has ended it
    // early, so an override cannot leak into the next one.
    void cleanup() {
        ApplicationPaths::setExecutableFolderOverride(std::nullopt);
        ApplicationPaths::setResourcesFolderOverride(std::nullopt);
    }

    // ffmpeg prefers the resources, ffprobe the folder of the executable.
    void looksUpTheToolsInOppositeOrders_data() {
        // With the tool in both folders, ffmpeg comes from res and ffprobe from exe. With one
        // copy, both fall back to the folder that has it; an empty text means that no tool is
        // found.
        QTest::addColumn<bool>("inResources");
        QTest::addColumn<bool>("besideExecutable");
        QTest::addColumn<QString>("ffmpegFrom");
        QTest::addColumn<QString>("ffprobeFrom");
        QTest::newRow("both") << true << true << "res"
                              << "exe";
        QTest::newRow("resources only") << true << false << "res"
                                        << "res";
        QTest::newRow("beside only") << false << true << "exe"
                                     << "exe";
        QTest::newRow("neither") << false << false << ""
                                 << "";
    }
    void looksUpTheToolsInOppositeOrders() {
        QFETCH(bool, inResources);
        QFETCH(bool, besideExecutable);
        QFETCH(QString, ffmpegFrom);
        QFETCH(QString, ffprobeFrom);
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(root.mkpath("exe") && root.mkpath("res"));
        for (const QString tool : {"ffmpeg", "ffprobe"}) {
            if (inResources)
                QVERIFY(touch(root.filePath("res/" + tool)));
            if (besideExecutable)
                QVERIFY(touch(root.filePath("exe/" + tool)));
        }
        ApplicationPaths::setExecutableFolderOverride(root.filePath("exe"));
        ApplicationPaths::setResourcesFolderOverride(root.filePath("res"));

        // With neither folder holding a tool, both lookups throw, each its own type: Error with
        // domain and code for ffmpeg, ProbeError for ffprobe.
        if (ffmpegFrom.isEmpty()) {
            RecordingLog log;
            ArchiveExportContext context;
            context.logger = log.logger();
            try {
                waitForTask(FFmpegRunner::runFFmpeg({"-version"}, context, "Trim"));
                QFAIL("no error");
            } catch (const Error& error) {
                QCOMPARE(error.description(), QString("ffmpeg binary nicht im App-Bundle gefunden"));
                QCOMPARE(error.domain(), QString("ffmpeg"));
                QCOMPARE(error.code(), -1);
            }
            // The binary is looked up before the command line is logged, so a missing tool leaves
            // no trace in the log.
            QVERIFY(log.lines.empty());
            try {
                FFProbe::locateBinary();
                QFAIL("no error");
            } catch (const FFProbe::ProbeError& error) {
                QCOMPARE(error.message(), QString("ffprobe binary nicht im App-Bundle gefunden"));
            }
            return;
        }
        QCOMPARE(FFmpegRunner::ffmpegURL(), root.filePath(ffmpegFrom + "/ffmpeg"));
        QCOMPARE(FFProbe::locateBinary(), root.filePath(ffprobeFrom + "/ffprobe"));
    }

    void quotesOnlyArgumentsWithBlanks() {
        // A blank is what triggers quotes; a tab or a quote inside an argument does not, and
        // nothing is escaped. An empty argument shows merely as the blank that separates it. The
        // text is meant for reading, while the process gets the list itself.
        QCOMPARE(FFmpegRunner::commandLineText({"-i", "/Mein Ordner/Über a.mov", "x\"y", "a\tb", ""}),
                 QString("-i \"/Mein Ordner/Über a.mov\" x\"y a\tb "));
    }

    void keepsTheLastTenNonEmptyLines_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("tail");
        QByteArray many;
        QStringList last;
        for (int i = 1; i <= 25; ++i) {
            many += "line " + QByteArray::number(i) + "\n";
            // Of 25 lines the last ten are 16 to 25.
            if (i >= 16)
                last << "line " + QString::number(i);
        }
        QTest::newRow("25 lines") << many << last.join('\n');
        QTest::newRow("3 lines, no final feed") << QByteArray("a\nb\nc") << "a\nb\nc";
        QByteArray blanks;
        for (int i = 1; i <= 12; ++i)
            blanks += "m" + QByteArray::number(i) + "\n\n\n";
        // Twelve lines with two empty ones after each: the empty ones are dropped before counting,
        // so m3 to m12 remain and not just the last few.
        QTest::newRow("blank lines not counted") << blanks << "m3\nm4\nm5\nm6\nm7\nm8\nm9\nm10\nm11\nm12";
        // One invalid byte makes the whole output undecodable, so the valid first line is not
        // shown either.
        QTest::newRow("not UTF-8") << QByteArray("ok\n\xff\xfe\n") << "<nicht dekodierbar>";
        QTest::newRow("empty") << QByteArray() << "";
        // A carriage return does not end a line here, so text that overwrites itself in a terminal
        // counts as one line.
        QTest::newRow("carriage returns stay")
            << QByteArray("frame=1\rframe=2\nend\n") << "frame=1\rframe=2\nend";
    }
    void keepsTheLastTenNonEmptyLines() {
        QFETCH(QByteArray, output);
        QFETCH(QString, tail);
        QCOMPARE(FFmpegRunner::stderrTail(output), tail);
    }

    void reportsTheOutcomeOfARun_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("status"); // 0: success
        QTest::addColumn<QString>("tail");
        QTest::newRow("status 234")
            << "i=1; while [ $i -le 12 ]; do echo \"line $i\" >&2; i=$((i+1)); done; exit 234" << 234
            << "line 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\nline 12";
        QTest::newRow("success with error output") << "echo noise >&2; exit 0" << 0 << "";
        // The error entry is logged even when there is nothing to quote; its heading is then
        // followed by an empty tail.
        QTest::newRow("failure without error output") << "exit 1" << 1 << "";
        // A process killed by a signal reports the number of the signal as its code, 9 in this
        // row.
        QTest::newRow("crash") << "echo dying >&2; kill -9 $$" << 9 << "dying";
        QTest::newRow("not UTF-8") << "printf 'bad \\377\\n' >&2; exit 2" << 2 << "<nicht dekodierbar>";
        // Prints every argument in brackets on its own line, which shows that the blank in the
        // path does not split it and that no quotes from the log text reach the process.
        QTest::newRow("arguments arrive whole") << "for a in \"$@\"; do echo \"[$a]\" >&2; done; exit 5" << 5
                                                << "[-i]\n[/Mein Ordner/Über a.mov]\n[x\"y]";
    }
    void reportsTheOutcomeOfARun() {
        QFETCH(QString, script);
        QFETCH(int, status);
        QFETCH(QString, tail);
        ToolFolder tools(ToolFolder::Kind::scripted);
        QVERIFY(tools.addScript("ffmpeg", script));
        RecordingLog log;
        ArchiveExportContext context;
        context.logger = log.logger();
        const QStringList arguments{"-i", "/Mein Ordner/Über a.mov", "x\"y"};
        const QString commandLine = "    Segment 2/3: ffmpeg -i \"/Mein Ordner/Über a.mov\" x\"y";
        try {
            waitForTask(FFmpegRunner::runFFmpeg(arguments, context, "Segment 2/3"));
            // Guards the rows that expect a failure: if such a run returned normally, the status
            // would not be 0 and the row would fail here.
            QCOMPARE(status, 0);
            QCOMPARE(log.messages(), QStringList{commandLine});
        } catch (const Error& error) {
            QCOMPARE(error.code(), status);
            QCOMPARE(error.domain(), QString("ffmpeg"));
            QCOMPARE(error.description(), "ffmpeg failed with status " + QString::number(status));
            // Two entries in this order: the command line as info, then the tail as an error. A
            // successful run has the first one alone, even if the tool wrote to its error output.
            QCOMPARE(log.messages(), (QStringList{commandLine, "    ffmpeg stderr (tail):\n" + tail}));
            QCOMPARE(log.lines[0].type, LogEntryType::info);
            QCOMPARE(log.lines[1].type, LogEntryType::error);
        }
    }

    void runsInTheGivenWorkingDirectory() {
        ToolFolder tools(ToolFolder::Kind::scripted);
        // The script has to fail because the error output, and with it the printed folder, is
        // logged for failed runs only.
        QVERIFY(tools.addScript("ffmpeg", "pwd -P >&2; exit 1"));
        QTemporaryDir work;
        ArchiveExportContext context;
        RecordingLog log;
        context.logger = log.logger();
        QVERIFY_THROWS_EXCEPTION(Error,
                                 waitForTask(FFmpegRunner::runFFmpeg({}, context, "Concat (2 Segmente)", work.path())));
        // pwd -P resolves symbolic links, so the expected path must be canonical too; the
        // temporary directory can be reached through a link, as on macOS. value(1) gives an empty
        // text if the entry is missing, which fails the comparison without a crash.
        QCOMPARE(log.messages().value(1), "    ffmpeg stderr (tail):\n" + QDir(work.path()).canonicalPath());
    }

    void theRealFfmpegFailsWithItsTail() {
        ToolFolder tools;
        QTemporaryDir dir;
        const QString missing = QDir(dir.path()).filePath("fehlt ü.mov");
        RecordingLog log;
        ArchiveExportContext context;
        context.logger = log.logger();
        try {
            // The null muxer would discard the output, so the missing input is the one reason to
            // fail.
            waitForTask(FFmpegRunner::runFFmpeg({"-hide_banner", "-i", missing, "-f", "null", "-"}, context, "Trim"));
            QFAIL("no error");
        } catch (const Error& error) {
            QVERIFY(error.code() != 0);
            QCOMPARE(error.description(), "ffmpeg failed with status " + QString::number(error.code()));
        }
        QCOMPARE(log.messages().value(0), "    Trim: ffmpeg -hide_banner -i \"" + missing + "\" -f null -");
        // Only a part of the tail is compared, since the wording around it belongs to ffmpeg.
        QVERIFY2(log.messages().value(1).contains("No such file or directory"),
                 qPrintable(log.messages().value(1)));
    }

    void aToolThatCannotStartIsALaunchError() {
        ToolFolder tools(ToolFolder::Kind::scripted);
        // The lookup accepts the file because it exists, so the failure comes from starting it.
        QVERIFY(touch(QDir(tools.path()).filePath("ffmpeg"))); // not executable
        RecordingLog log;
        ArchiveExportContext context;
        context.logger = log.logger();
        QVERIFY_THROWS_EXCEPTION(PlatformError, waitForTask(FFmpegRunner::runFFmpeg({"-y"}, context, "Trim")));
        // A process that never ran has no error output, so the log ends with the command line and
        // has no tail entry.
        QCOMPARE(log.messages(), QStringList{"    Trim: ffmpeg -y"});
    }
};

// As a class with Q_OBJECT in a .cpp file, it needs its moc output included below.
COLLATIX_TEST(FFmpegRunnerTest)
#include "tst_FFmpegRunner.moc"
