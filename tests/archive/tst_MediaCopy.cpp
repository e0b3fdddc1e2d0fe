/*
 * Runs the media copying of an archive export against real temporary folders and a real cp, then
 * checks the files, the log lines, the registered assets and the rewritten src values. A Run
 * bundles what one export shares: folders, recording log, context and name allocator. Most tests
 * write sources, load a document into the context, create the Media folder and await a copy task.
 * Copies wait under temporary names until place() moves them, so checks on final file names come
 * after it. Log texts are compared literally, which is why the language is fixed around each test.
 */
#include "FileSizeLimit.h"
#include "RecordingLog.h"
#include "TaskWait.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "archive/ArchiveExportContext.h"
#include "archive/BundleExchange.h"
#include "archive/MediaCopier.h"
#include "archive/MediaNameAllocator.h"
#include "model/MediaPath.h"
#include "platform/CopyCommand.h"
#include "platform/Language.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

using namespace collatix;
using collatix::test::readFile;
using collatix::test::RecordingLog;
using collatix::test::waitForTask;
using collatix::test::writeFile;

namespace {

// The src is escaped for use inside an attribute, while id and flags go in as raw markup. The
// flags can thus hold several attributes, such as hasAudio="1" hasVideo="0", but must be
// well-formed themselves.
QString asset(const QString& id, const QString& src, const QString& flags = "hasVideo=\"1\"") {
    return "<asset id=\"" + id + "\" " + flags + "><media-rep kind=\"original-media\" src=\"" +
           src.toHtmlEscaped() + "\"/></asset>";
}

// An archive run into a bundle whose output folder and sources have blanks and umlauts.
struct Run {
    // Must stay the first member: sources is initialised from its path, and as members are
    // destroyed in reverse order, the folder is removed last.
    QTemporaryDir dir;
    QDir sources{QDir(dir.path()).filePath("Quellen ü")};
    // Declared before context so that it outlives the logger and progress callbacks stored there.
    RecordingLog log;
    ArchiveExportContext context;
    // Shared by the copiers a test creates one after another, so names given out by one stay taken
    // for the next. A test that wants a fresh start passes an allocator of its own.
    MediaNameAllocator names;

    // Creates the sources folder but not the output folder. Tests depend on that: one puts a plain
    // file at the output path, another copies while there is no Media folder.
    Run() {
        QDir().mkpath(sources.path());
        context.outputDirectory = QDir(dir.path()).filePath("Aus gabe");
        context.projectName = "Mein Projekt";
        context.sourceURL = sources.filePath("Projekt.fcpxml");
        context.logger = log.logger();
        context.progressUpdater = log.progressUpdater();
        // One registry for the whole Run. The copier registers its results here and place() works
        // on the same object, so a second copier sees what the first one registered.
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
    }
    QString media() const { return MediaCopier::mediaFolder(context); }
    // Places what the run made, as the bundle writer does before it writes Info.fcpxml.
    void place() { context.bundledAssets->placePending(BundleExchange::buildPath(context.archiveBundleURL())); }
    // The name may include a subfolder, as in A/C0001.MOV and B/C0001.MOV, which gives two sources
    // with the same file name.
    QString source(const QString& name, const QByteArray& content = "media") const {
        const QString path = sources.filePath(name);
        writeFile(path, content);
        return path;
    }
    // Replaces the whole document but leaves the registry and the folders alone. Loading the same
    // resources again therefore brings back the original src values after a run has rewritten
    // them.
    void load(const QString& resources) {
        context.xmlDocument = FCPXMLIO::parse(
            ("<fcpxml version=\"1.10\"><resources>" + resources + "</resources></fcpxml>").toUtf8());
    }
    // Reads the first media-rep of the asset. A missing asset, rep or attribute gives an empty
    // string, not an error, because pugixml's null nodes can be read. The id stands in single
    // quotes in the XPath and must not contain one.
    QString srcOf(const QString& id) const {
        const auto rep =
            context.xmlDocument->select_node(("//asset[@id='" + id.toStdString() + "']/media-rep").c_str());
        return QString::fromUtf8(rep.node().attribute("src").value());
    }
    // The opening log lines of a run outside the sandbox whose Media folder exists and can be
    // written. The line with the number of assets ends this block and is added by the tests, as it
    // differs between them.
    QStringList head() const {
        return {"┌─ DIAGNOSE: Bypass-Kopie-Phase", "│  Pro-Target Sandbox: NEIN",
                "│  Ziel-Ordner: " + media(), "│  Ziel existiert: JA", "│  Ziel beschreibbar: JA"};
    }
    // The closing block of a run. The last number is not always the sum of the others: an asset
    // without a src is handled but neither copied, present nor failed, as in result(3, 1, 0, 5).
    static QStringList result(int copied, int present, int failed, int handled) {
        return {"┌─ DIAGNOSE: Bypass-Kopie-Ergebnis", "│  Kopiert: " + QString::number(copied),
                "│  Bereits vorhanden: " + QString::number(present),
                "│  FEHLGESCHLAGEN: " + QString::number(failed),
                "└─ Gesamt verarbeitet: " + QString::number(handled)};
    }
};

} // namespace

class MediaCopyTest : public QObject {
    Q_OBJECT
private slots:
    // The expected texts are German, so the language must not come from the machine. Qt Test calls
    // this before each test function and each data row.
    void init() { Language::setOverride(QString("de-DE")); }
    // Runs after a failed test too, so the switch to English in
    // aFailedCopyIsCountedAndLeavesTheAsset does not reach the tests that follow.
    void cleanup() { Language::setOverride(std::nullopt); }

    // Compares whole argument lists, since the order matters to cp: options first, then source,
    // then target. Paths are separate arguments, so the blank in "/a b" needs no quoting.
    void buildsTheCopyCommand() {
        using F = CopyCommand::Flavour;
        // The GNU form puts "--" before the paths, which ends the options, so a path beginning
        // with a dash could not be read as one. The macOS form has no such marker and uses -X to
        // leave extended attributes behind.
        const auto gnu = CopyCommand::file("/a b/-x.mov", "/B/Media/-x.mov", F::gnu);
        QCOMPARE(gnu.program, QString("/bin/cp"));
        QCOMPARE(gnu.arguments, (QStringList{"--no-preserve=xattr", "--", "/a b/-x.mov", "/B/Media/-x.mov"}));
        QCOMPARE(CopyCommand::folder("/C", "/T", F::gnu).arguments,
                 (QStringList{"-R", "--no-preserve=xattr", "--", "/C", "/T"}));
        QCOMPARE(CopyCommand::file("/s", "/t", F::macOS).arguments, (QStringList{"-X", "/s", "/t"}));
        QCOMPARE(CopyCommand::folder("/C", "/T", F::macOS).arguments, (QStringList{"-R", "-X", "/C", "/T"}));
    }

    // A src with %00 names no file: neither the file before the NUL nor anything else
    // is copied, and the asset keeps its src.
    void sourceWithNulIsUnavailable() {
        Run run;
        run.source("C0001.MOV", "card A");
        // The %00 is added after the path has been encoded; before that, its percent sign would be
        // encoded as well. Decoded, the path is C0001.MOV, a NUL and .txt, and a C function would
        // stop at the NUL and find the real file.
        const QString src = MediaPath::src(run.sources.filePath("C0001.MOV")) + "%00.txt";
        run.load(asset("r1", src));
        MediaCopier(run.context, run.names).createProjectFolder();
        MediaNameAllocator names;
        // The task's result is the number of assets that failed, not the number copied.
        QCOMPARE(waitForTask(MediaCopier(run.context, names).copyBypassAssets({})), std::int64_t(1));
        QCOMPARE(QDir(run.media()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(run.context.bundledAssets->assets().empty());
        QCOMPARE(run.srcOf("r1"), src);
    }

    void createsTheProjectFolderOnce() {
        Run run;
        MediaCopier(run.context, run.names).createProjectFolder();
        QVERIFY(QFileInfo(run.media()).isDir());
        // The second call finds the folder and stays silent, so the log still holds one line.
        MediaCopier(run.context, run.names).createProjectFolder();
        QCOMPARE(run.log.messages(), QStringList{"Projektordner angelegt: Media"});

        Run blocked;
        // A plain file where the output folder belongs makes it impossible to create Media beneath
        // it, even for a privileged user. Taking away write permission would not stop root.
        QVERIFY(writeFile(blocked.context.outputDirectory, "a file, not a folder"));
        QVERIFY_THROWS_EXCEPTION(PlatformError,
                                 MediaCopier(blocked.context, blocked.names).createProjectFolder());
    }

    void namesEachSourceOnce_data() {
        QTest::addColumn<QStringList>("requests"); // "copy:<path>" or "cut:<asset>:<path>"
        QTest::addColumn<QStringList>("names");
        // Names clash without regard to case, as they would on a case-insensitive volume. /B gets
        // _2, /A gets its first name again because the source is known, and /C keeps its
        // lower-case spelling but gets _3, as both earlier names count against it.
        QTest::newRow("same name, two cards")
            << QStringList{"copy:/A/C0001.MP4", "copy:/B/C0001.MP4", "copy:/A/C0001.MP4", "copy:/C/c0001.mp4"}
            << QStringList{"C0001.MP4", "C0001_2.MP4", "C0001.MP4", "c0001_3.mp4"};
        // A cut is identified by asset and source together: r1 and r2 cut the same file yet need
        // two names, while the repeated request for r1 returns the first one.
        QTest::newRow("cuts per asset")
            << QStringList{"cut:r1:/A/C.mov", "cut:r2:/A/C.mov", "cut:r1:/A/C.mov"}
            << QStringList{"C_trimmed.mov", "C_trimmed_2.mov", "C_trimmed.mov"};
        // Copies and cuts draw on one pool of taken names. The copy already holds C_trimmed.mov,
        // so the cut moves to _2; C.mov is still free for the last request.
        QTest::newRow("a copy named like a cut")
            << QStringList{"copy:/A/C_trimmed.mov", "cut:r1:/B/C.mov", "copy:/B/C.mov"}
            << QStringList{"C_trimmed.mov", "C_trimmed_2.mov", "C.mov"};
        // The same letter as one code point and as U plus a combining mark. The two count as
        // equal, so the second gets _2, but each name keeps the form its source was written in.
        QTest::newRow("composed and decomposed umlaut")
            << QStringList{"copy:/A/" + QString::fromUtf8("\u00dc.mov"),
                           "copy:/B/" + QString::fromUtf8("U\u0308.mov")}
            << QStringList{QString::fromUtf8("\u00dc.mov"), QString::fromUtf8("U\u0308_2.mov")};
        // With no extension to put the number in front of, it goes to the end.
        QTest::newRow("no extension")
            << QStringList{"copy:/A/clip", "copy:/B/clip"} << QStringList{"clip", "clip_2"};
    }
    void namesEachSourceOnce() {
        QFETCH(QStringList, requests);
        QFETCH(QStringList, names);
        // One allocator for the whole row, since a name depends on the requests made before it.
        MediaNameAllocator allocator;
        QStringList got;
        for (const QString& request : requests) {
            // A copy request splits into two parts and a cut into three, so the paths in the table
            // must not contain a colon.
            const QStringList parts = request.split(':');
            got << (parts[0] == "copy" ? allocator.copyName(parts[1])
                                       : allocator.cutName(parts[1], parts[2]));
        }
        QCOMPARE(got, names);
    }

    void copiesOneFile() {
        Run run;
        const QString source = run.source("Über Clip 1.mov", "frames");
        MediaCopier(run.context, run.names).createProjectFolder();
        const QString target = QDir(run.media()).filePath("Über Clip 1.mov");
        waitForTask(MediaCopier(run.context, run.names).copyWithCp(source, target));
        // The copy waits under its temporary name until the bundle is written.
        QVERIFY(!QFileInfo::exists(target));
        // The registry knows where a pending copy lies, so the content can be checked before the
        // bundle is written.
        QCOMPARE(readFile(run.context.bundledAssets->currentPath(target)), QByteArray("frames"));
        // A copy that succeeds logs nothing by itself; the one line comes from creating the
        // folder. The lines for each asset are written by copyBypassAssets.
        QCOMPARE(run.log.messages(), QStringList{"Projektordner angelegt: Media"});
    }

    void aFailingCopyLogsCpsOutput() {
        Run run; // a full disk: cp cannot write the copy
        // 64 * 1024 = 65536 bytes, far above the limit of 4096 below, so cp fails in the middle of
        // writing and not at the start.
        const QString source = run.source("a.mov", QByteArray(64 * 1024, 'm'));
        MediaCopier(run.context, run.names).createProjectFolder();
        // Drops the line about the created folder, so that the log comparison below sees just what
        // the copy wrote.
        run.log.lines.clear();
        const QString target = QDir(run.media()).filePath("a.mov");
        try {
            // Lives inside the try block, so it is destroyed before the catch block runs its
            // checks. Moved outside, it would still be in place during them.
            const collatix::test::FileSizeLimit full{4096};
            QVERIFY(full.active());
            waitForTask(MediaCopier(run.context, run.names).copyWithCp(source, target));
            QFAIL("no error");
        } catch (const PlatformError& error) {
            QCOMPARE(error.domain(), QString("cp"));
            QCOMPARE(error.code(), 1);
            QCOMPARE(error.description(), QString("/bin/cp failed with status 1"));
            QCOMPARE(error.userInfoText(PlatformError::localizedDescriptionKey),
                     std::optional<QString>("/bin/cp failed with status 1"));
            // The wording depends on the system and its language, so the test fixes only the
            // frame: the program's path in front and a line break at the end.
            const QString stderrText = error.userInfoText(PlatformError::stderrKey).value_or("");
            QVERIFY2(stderrText.startsWith("/bin/cp: ") && stderrText.endsWith("\n"), qPrintable(stderrText));
            // What cp wrote before it failed is gone with its temporary name.
            QCOMPARE(QDir(run.media()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
            // The log gets cp's text trimmed, while the error keeps it untouched under stderrKey.
            QCOMPARE(run.log.messages(), (QStringList{"     /bin/cp stderr: " + stderrText.trimmed(),
                                                      "     /bin/cp exit code: 1"}));
            QCOMPARE(run.log.lines[0].type, LogEntryType::error);
        }
    }

    // A target that names the Media folder or its parent, or a source cp would block on,
    // is refused before cp runs.
    void refusesWhatIsNoFileCopy_data() {
        // The suffix is joined to the Media path as plain text, so "/" gives a target with an
        // empty file name and "/.." one that means the parent folder.
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QString>("targetSuffix");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty name") << "a.mov"
                                    << "/"
                                    << "Kopie abgelehnt: ungültiger Zielname \"\" für ";
        QTest::newRow("dot") << "a.mov"
                             << "/."
                             << "Kopie abgelehnt: ungültiger Zielname \".\" für ";
        QTest::newRow("dot dot") << "a.mov"
                                 << "/.."
                                 << "Kopie abgelehnt: ungültiger Zielname \"..\" für ";
        QTest::newRow("folder target") << "a.mov"
                                       << "/Sub"
                                       << "Kopie abgelehnt: Ziel ist ein Ordner: ";
        QTest::newRow("FIFO source") << "pipe"
                                     << "/pipe"
                                     << "Quelle ist keine lokale, reguläre Datei: ";
        QTest::newRow("folder source") << "folder"
                                       << "/folder"
                                       << "Quelle ist keine lokale, reguläre Datei: ";
    }
    void refusesWhatIsNoFileCopy() {
        QFETCH(QString, sourceName);
        QFETCH(QString, targetSuffix);
        QFETCH(QString, error);
        Run run;
        MediaCopier(run.context, run.names).createProjectFolder();
        QString source = run.source("a.mov");
        if (sourceName == "pipe") {
            source = run.sources.filePath("pipe");
            // Opening a FIFO for reading waits until a writer appears, and none does here. If the
            // refusal came after cp had started, this row would hang instead of failing.
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else if (sourceName == "folder") {
            source = run.sources.path();
        }
        const QString target = run.media() + targetSuffix;
        // The folder must exist for this row. Given a folder as target, cp would put the file
        // inside it and report success.
        if (targetSuffix == "/Sub")
            QVERIFY(QDir().mkpath(target));
        try {
            waitForTask(MediaCopier(run.context, run.names).copyWithCp(source, target));
            QFAIL("no error");
        } catch (const Error& e) {
            // Only the beginning is compared, as the message ends in a path below the temporary
            // folder, which differs in each run.
            QVERIFY2(e.description().startsWith(error), qPrintable(e.description()));
        }
        // Hidden files are listed too, so a leftover temporary file would also be noticed. Folders
        // are not, because one row creates Sub here.
        QCOMPARE(QDir(run.media()).entryList(QDir::Files | QDir::Hidden), QStringList());
        if (targetSuffix == "/Sub")
            QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // One asset covers the cases together: the proxy rep is removed, the original rep gets the new
    // src and loses both bookmarks but keeps its other child, and the rep without a kind gets the
    // new src as well. The metadata element stays.
    void rewritesTheMediaReps() {
        Run run;
        run.load("<asset id=\"r1\" hasVideo=\"1\">"
                 "<media-rep kind=\"proxy-media\" src=\"file:///p.mov\"/>"
                 "<media-rep kind=\"original-media\" src=\"file:///o.mov\"><bookmark>b1</bookmark><x/>"
                 "<bookmark>b2</bookmark></media-rep>"
                 "<media-rep src=\"file:///n.mov\"/><metadata/></asset>");
        MediaCopier::rewriteMediaRep(run.context.xmlDocument->select_node("//asset").node(),
                                     "/B/Media/Ü 1.mov");
        // simplified() folds line breaks and indentation into single blanks, so the comparison
        // does not depend on the serializer's layout. The path is percent-encoded as UTF-8: Ü
        // becomes %C3%9C and the blank %20.
        QCOMPARE(
            QString::fromUtf8(FCPXMLIO::serialize(*run.context.xmlDocument)).simplified(),
            QString(
                "<?xml version=\"1.0\"?> <fcpxml version=\"1.10\"> <resources> <asset id=\"r1\" "
                "hasVideo=\"1\"> <media-rep kind=\"original-media\" src=\"file:///B/Media/%C3%9C%201.mov\"> "
                "<x /> </media-rep> <media-rep src=\"file:///B/Media/%C3%9C%201.mov\" /> <metadata /> "
                "</asset> </resources> </fcpxml>"));
    }

    void copiesTheUntrimmedMedia() {
        Run run;
        const QString a = run.source("A/C0001.MOV", "card A");
        const QString b = run.source("B/C0001.MOV", "card B");
        const QString tone = run.source("Ton ü.wav", "tone");
        // This file does exist, so its absence from Media later shows that r4 was left out by
        // request and not for lack of a source.
        run.source("cut.mov");
        // r1 and r6 share one source, r7 has the same file name on another card, and r2 is audio
        // with a relative src. r3 has neither video nor audio and r4 is excluded by the caller, so
        // neither counts. r8 has no src but still counts, which makes five candidates: r1, r2, r6,
        // r7 and r8.
        const QString resources =
            asset("r1", MediaPath::src(a)) +
            asset("r2", "Ton%20%C3%BC.wav", "hasAudio=\"1\" hasVideo=\"0\"") +
            asset("r3", MediaPath::src(a), "hasVideo=\"0\" hasAudio=\"0\"") +
            asset("r4", MediaPath::src(run.sources.filePath("cut.mov"))) + asset("r6", MediaPath::src(a)) +
            asset("r7", MediaPath::src(b)) +
            "<asset id=\"r8\" hasVideo=\"1\"><media-rep kind=\"original-media\"/></asset>";
        run.load(resources);
        MediaCopier(run.context, run.names).createProjectFolder();
        run.log.lines.clear();

        QCOMPARE(waitForTask(MediaCopier(run.context, run.names).copyBypassAssets({"r4"})), 0);
        // Needed before the checks below, which read the copies under their final names.
        run.place();

        const QString media = run.media();
        // The heading shows the source's name and the Ziel line the allocated one. They differ for
        // card B, where C0001.MOV is written as C0001_2.MOV.
        const auto copyLines = [&](const QString& name, const QString& source, const QString& target) {
            return QStringList{"  → COPY: " + name, "     Quelle: " + source, "     Quelle existiert: JA",
                               "     Ziel: " + media + "/" + target, "     ✓ ERFOLG"};
        };
        // The lines follow the order of the document. r6 is skipped because r1 has already brought
        // in the same source, and r8 leaves no line at all, so three copied and one present stand
        // against five handled.
        QCOMPARE(run.log.messages(), run.head() + QStringList{"└─ Assets zu kopieren: 5"} +
                                         copyLines("C0001.MOV", a, "C0001.MOV") +
                                         copyLines("Ton ü.wav", tone, "Ton ü.wav") +
                                         QStringList{"  ⊙ SKIP (existiert): C0001.MOV"} +
                                         copyLines("C0001.MOV", b, "C0001_2.MOV") + Run::result(3, 1, 0, 5));
        QCOMPARE(run.log.messages(LogEntryType::success).size(), 3);
        QCOMPARE(readFile(media + "/C0001.MOV"), QByteArray("card A"));
        QCOMPARE(readFile(media + "/C0001_2.MOV"), QByteArray("card B"));
        // Hidden files are included to show that no temporary name is left after placing.
        QCOMPARE(QDir(media).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"C0001.MOV", "C0001_2.MOV", "Ton ü.wav"}));

        using R = BundledAssetRegistry::Registration;
        // Each with the size it was placed with.
        const auto size = [&](const QString& name) { return QFileInfo(media + "/" + name).size(); };
        // Keyed by asset id. r1 and r6 have an entry each although they share one file. The bundle
        // path is unencoded, while the src is kept exactly as the document had it, so r2 stays
        // relative and percent-encoded. r3, r4 and r8 have no entry.
        const std::map<QString, R> expected{
            {"r1", R{"./Media/C0001.MOV", MediaPath::src(a), false, size("C0001.MOV")}},
            {"r2", R{"./Media/Ton ü.wav", "Ton%20%C3%BC.wav", false, size("Ton ü.wav")}},
            {"r6", R{"./Media/C0001.MOV", MediaPath::src(a), false, size("C0001.MOV")}},
            {"r7", R{"./Media/C0001_2.MOV", MediaPath::src(b), false, size("C0001_2.MOV")}}};
        QCOMPARE(run.context.bundledAssets->assets(), expected);
        QCOMPARE(run.srcOf("r7"), MediaPath::src(media + "/C0001_2.MOV"));
        QCOMPARE(run.srcOf("r3"), MediaPath::src(a));
        QCOMPARE(run.srcOf("r4"), MediaPath::src(run.sources.filePath("cut.mov")));
        using P = RecordingLog::Progress;
        // The count is that of assets already done, so it runs from 0 to 4 and never reaches 5 of
        // 5. r8 takes its turn as well, although nothing is copied for it.
        QCOMPARE(run.log.progress, (std::vector<P>{{0, 5, "Kopiere Material"},
                                                   {1, 5, "Kopiere Material"},
                                                   {2, 5, "Kopiere Material"},
                                                   {3, 5, "Kopiere Material"},
                                                   {4, 5, "Kopiere Material"}}));

        // A second run into the same bundle copies nothing and keeps the names.
        RecordingLog again;
        run.context.logger = again.logger();
        // The first run pointed the assets at their copies. Without loading again, the second run
        // would take the bundle's own files as sources.
        run.load(resources);
        // A new allocator knows nothing of the first run. It arrives at the same names because the
        // requests come in the same order; otherwise card B could be compared with the copy of
        // card A.
        MediaNameAllocator names;
        QCOMPARE(waitForTask(MediaCopier(run.context, names).copyBypassAssets({"r4"})), 0);
        // r1, r2, r6 and r7 are found in the bundle; r8 again shows up only in the total.
        QCOMPARE(again.messages().mid(again.messages().size() - 5), Run::result(0, 4, 0, 5));
        QCOMPARE(run.context.bundledAssets->assets(), expected);
    }

    // What an earlier run left in the bundle is reused only when it is this source's copy:
    // a copy cut short is made again, and a link at the target is replaced, not written through.
    void anEarlierFileIsReusedOnlyWhenItIsTheCopy() {
        Run run;
        const QString whole = run.source("Whole.mov", "whole copy");
        const QString cutShort = run.source("Short.mov", "the full media");
        const QString linked = run.source("Linked.mov", "linked media");
        run.load(asset("r1", MediaPath::src(whole)) + asset("r2", MediaPath::src(cutShort)) +
                 asset("r3", MediaPath::src(linked)));
        MediaCopier(run.context, run.names).createProjectFolder();
        const QString media = run.media();
        QVERIFY(writeFile(media + "/Whole.mov", "whole copy"));
        // The first 6 of the source's 14 bytes, as an interrupted copy would leave them.
        QVERIFY(writeFile(media + "/Short.mov", "the fu"));
        const QString elsewhere = QDir(run.dir.path()).filePath("elsewhere.mov");
        QVERIFY(writeFile(elsewhere, "not to be touched"));
        // The link leads to a file outside the bundle. Copying onto the link itself would
        // overwrite that file, which is why its content is checked at the end.
        QVERIFY(QFile::link(elsewhere, media + "/Linked.mov"));
        run.log.lines.clear();

        QCOMPARE(waitForTask(MediaCopier(run.context, run.names).copyBypassAssets({})), 0);
        run.place();

        QVERIFY(run.log.contains("  ⊙ SKIP (existiert): Whole.mov"));
        QVERIFY(run.log.contains("  → COPY: Short.mov"));
        QVERIFY(run.log.contains("  → COPY: Linked.mov"));
        QCOMPARE(readFile(media + "/Short.mov"), QByteArray("the full media"));
        QVERIFY(!QFileInfo(media + "/Linked.mov").isSymLink());
        QCOMPARE(readFile(media + "/Linked.mov"), QByteArray("linked media"));
        QCOMPARE(readFile(elsewhere), QByteArray("not to be touched"));
        // The reused file is registered just like the two new copies.
        QCOMPARE(run.context.bundledAssets->assets().size(), size_t(3));
    }

    void aFailedCopyIsCountedAndLeavesTheAsset() {
        Run run; // no Media folder: the write test and cp fail
        const QString a = run.source("a.mov");
        run.load(asset("r1", MediaPath::src(a)));
        // Shows which texts follow the language: the progress label turns English, while the log
        // lines stay German.
        Language::setOverride(QString("en-US"));

        QCOMPARE(waitForTask(MediaCopier(run.context, run.names).copyBypassAssets({})), 1);

        const QStringList lines = run.log.messages();
        QCOMPARE(lines.value(3), QString("│  Ziel existiert: NEIN"));
        // The failed write test adds a line of its own at index 4, so the line on writability
        // moves from its place in head() to index 5. value() returns an empty string for a missing
        // index, so a short log fails the comparison instead of crashing.
        QVERIFY2(lines.value(4).startsWith("│  Ziel-Schreibtest FEHLGESCHLAGEN: "),
                 qPrintable(lines.value(4)));
        QCOMPARE(lines.value(5), QString("│  Ziel beschreibbar: NEIN"));
        const QString target = run.media() + "/a.mov";
        // The copy's temporary file cannot be made where there is no Media folder.
        const QString reason = QString::fromLocal8Bit(std::strerror(ENOENT));
        // The system's text for ENOENT is fetched at run time because it can vary with platform
        // and locale. An error that carries a domain and a code also gets the lines for domain,
        // code and file path.
        QCOMPARE(run.log.messages(LogEntryType::error),
                 (QStringList{"  ✗ FEHLER: a.mov", "     Quelle: " + a, "     Ziel: " + target,
                              "     Error: Temporäre Datei für " + target + " konnte nicht angelegt werden: " +
                                  reason,
                              "     NSError Domain: POSIX", "     NSError Code: " + QString::number(ENOENT),
                              "     NSFilePathErrorKey: " + target}));
        QCOMPARE(lines.mid(lines.size() - 5), Run::result(0, 0, 1, 1));
        QVERIFY(run.context.bundledAssets->assets().empty());
        QCOMPARE(run.srcOf("r1"), MediaPath::src(a));
        QCOMPARE(run.log.progress.front().label, QString("Copying media"));
    }

    // Sources that are no local regular file fail without cp, so nothing can block on them.
    void unavailableSourcesFail_data() {
        QTest::addColumn<QString>("src");
        // A leading slash here makes the test take the expected path from MediaPath::path(src);
        // any other value means a file in the sources folder, whose location is known only at run
        // time.
        QTest::addColumn<QString>("shownPath"); // relative to the sources folder when not absolute
        QTest::newRow("missing file") << "missing.mov"
                                      << "missing.mov";
        QTest::newRow("FIFO") << "pipe.mov"
                              << "pipe.mov";
        QTest::newRow("other scheme") << "https://example.com/a.mov"
                                      << "/https://example.com/a.mov";
        QTest::newRow("remote host") << "file://server/share/a.mov"
                                     << "/server/share/a.mov";
    }
    void unavailableSourcesFail() {
        QFETCH(QString, src);
        QFETCH(QString, shownPath);
        Run run;
        QCOMPARE(::mkfifo(QFile::encodeName(run.sources.filePath("pipe.mov")).constData(), 0600), 0);
        // A src with a colon is a complete URL and goes in unchanged. A bare name is first turned
        // into a URL below this run's sources folder.
        run.load(asset("r1", src.contains(':') ? src : MediaPath::src(run.sources.filePath(src))));
        MediaCopier(run.context, run.names).createProjectFolder();

        QCOMPARE(waitForTask(MediaCopier(run.context, run.names).copyBypassAssets({})), 1);

        const QString path = shownPath.startsWith('/') ? MediaPath::path(src) : run.sources.filePath(src);
        const QStringList errors = run.log.messages(LogEntryType::error);
        // The list is written for a.mov and then adapted to the row, so missing.mov gives "FEHLER:
        // missing.mov". Unlike a failed temporary file, this error adds no domain or code lines.
        QCOMPARE(errors, (QStringList{"  ✗ FEHLER: a.mov", "     Quelle: " + path,
                                      "     Ziel: " + run.media() + "/a.mov",
                                      "     Error: Quelle ist keine lokale, reguläre Datei: " + path})
                             .replaceInStrings("a.mov", QFileInfo(path).fileName()));
        QVERIFY(run.context.bundledAssets->assets().empty());
    }

    void withoutCandidatesOnlyTheBlocksAreWritten() {
        Run run;
        // hasVideo is 0 and hasAudio is absent, which counts as no audio, so the asset is no
        // candidate and its missing file does not matter.
        run.load(asset("r1", "file:///x.mov", "hasVideo=\"0\""));
        MediaCopier(run.context, run.names).createProjectFolder();
        run.log.lines.clear();
        qputenv("APP_SANDBOX_CONTAINER_ID", "test");
        // The result is stored and compared only after the variable is unset. A failing QCOMPARE
        // returns at once and would leave the sandbox variable set for later tests.
        const auto count = waitForTask(MediaCopier(run.context, run.names).copyBypassAssets({}));
        qunsetenv("APP_SANDBOX_CONTAINER_ID");
        QCOMPARE(count, 0);
        QStringList head = run.head();
        head[1] = "│  Pro-Target Sandbox: JA (com.apple.security.app-sandbox aktiv)";
        QCOMPARE(run.log.messages(),
                 head + QStringList{"└─ Assets zu kopieren: 0"} + Run::result(0, 0, 0, 0));
        QVERIFY(run.log.progress.empty());
        // Also shows that the check for a writable folder leaves nothing behind, not even a hidden
        // file.
        QCOMPARE(QDir(run.media()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        Run bare;
        // A document without resources ends the run before the first log line, whereas resources
        // without candidates still give both blocks.
        bare.context.xmlDocument = FCPXMLIO::parse("<fcpxml/>");
        QCOMPARE(waitForTask(MediaCopier(bare.context, bare.names).copyBypassAssets({})), 0);
        QVERIFY(bare.log.lines.empty());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
COLLATIX_TEST(MediaCopyTest)
#include "tst_MediaCopy.moc"
