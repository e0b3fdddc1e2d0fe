/*
 * Runs ArchiveBundleWriteTask on documents in temporary folders and checks the XML, files and log
 * lines it leaves. Run prepares one case's input: it writes a source document to disk, loads it
 * and fills the context that the task works on. The cases for asset references, URLs and project
 * names call the task's static functions directly; the others run the whole task through
 * waitForTask. Files a case needs in the new archive go under build() beforehand, and the result
 * is looked for under bundle(). The task edits the context's document in place, so the context
 * carries changes from one run to the next.
 */
#include "TaskWait.h"
#include "ArchiveXml.h"
#include "RecordingLog.h"
#include "SyncRecorder.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "archive/ArchiveBundleWriteTask.h"
#include "archive/BundleExchange.h"
#include "platform/Error.h"
#include "model/MediaPath.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using collatix::test::waitForTask;
using collatix::test::ArchiveXml;
using collatix::test::RecordingLog;
using collatix::test::SyncRecorder;

namespace {

// The document every case starts from.
QString fixtureDocument() {
    QFile file(collatix::test::TestMedia::fixture(QStringLiteral("bundle-writer.fcpxml")));
    // Ends the whole test program: QVERIFY's bare return does not fit a function that returns a
    // string, and no case means anything without the fixture.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture missing");
    return QString::fromUtf8(file.readAll());
}

// One case's input and log. Members are destroyed in reverse order, so the context, and with it
// the last hold on the asset registry, goes while the log and the temporary folder still exist.
struct Run {
    QTemporaryDir folder;
    RecordingLog log;
    ArchiveExportContext context;
    QString sourcePath;

    // The source document is written to sourceName inside the temporary folder.
    explicit Run(const QString& sourceName = QStringLiteral("Interview.fcpxml"),
                 const QString& xml = fixtureDocument()) {
        sourcePath = folder.filePath(sourceName);
        // sourceName may bring folders of its own, as "Interview.fcpxmld/Info.fcpxml" does, and
        // QFile::open creates none.
        QDir().mkpath(QFileInfo(sourcePath).absolutePath());
        QFile file(sourcePath);
        file.open(QIODevice::WriteOnly);
        file.write(xml.toUtf8());
        // Closing flushes the buffered bytes; the load below reads the file by its path and could
        // otherwise find it incomplete.
        file.close();
        context.sourceURL = sourcePath;
        // Only named here, not created, so a case can test how the task makes it or fails to.
        context.outputDirectory = folder.filePath(QStringLiteral("out"));
        context.xmlDocument = FCPXMLIO::load(sourcePath);
        context.logger = log.logger();
        context.progressUpdater = log.progressUpdater();
        // A fixed time keeps the renamed project predictable: "Interview (20250314_0930_archiv)".
        context.exportTimestamp = QStringLiteral("20250314_0930");
        context.projectName = QStringLiteral("Interview");
        // A registry for each Run, so assets recorded in one never show up in another.
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
    }
    // Asked of the context on each call instead of being stored, because a case may set another
    // outputDirectory after construction.
    QString bundle() const { return context.archiveBundleURL(); }
    // Where the trim task fills the new archive.
    QString build() const { return BundleExchange::buildPath(bundle()); }
    QString info() const { return QDir(bundle()).filePath(QStringLiteral("Info.fcpxml")); }
    QByteArray sourceBytes() const {
        QFile file(sourcePath);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

// Lists hidden names too, so a leftover temporary such as ".Contents.collatix-tmp-..." makes an
// exact comparison fail. Sorting by name lets callers compare against a fixed list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Makes missing parent folders and replaces the content of an existing file. A failed QVERIFY
// returns from this helper only: the case is marked as failed but its next statements still run.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The slots share no members; each works in a temporary folder of its own. A slot with a _data
// partner runs once for each row.
class BundleWriterTest : public QObject {
    Q_OBJECT
private slots:
    void mediaReferences() {
        Run run;
        // The last value decides about identity: true gives the asset a new uid, false leaves uid
        // and sig as they were and changes only the src.
        run.context.bundledAssets->registerAsset("cut", {"./Media/a_trimmed.mov", "file:///m/a.mov", true});
        run.context.bundledAssets->registerAsset("copied", {"./Media/b.mov", "file:///m/b.mov", false});
        run.context.bundledAssets->registerAsset("absent", {"./Media/x.mov", "file:///m/x.mov", false});
        pugi::xml_document& document = *run.context.xmlDocument;
        ArchiveBundleWriteTask::rewriteMediaReferences(document, *run.context.bundledAssets);
        const pugi::xml_node root = document.document_element();

        // The identifier differs from run to run, so its form is checked first and the value found
        // is then built into the expected XML.
        const QString uid = ArchiveXml::attribute(root, "//asset[@id='cut']", "uid");
        QVERIFY2(QRegularExpression("^[0-9A-F]{32}$").match(uid).hasMatch(), qPrintable(uid));
        QCOMPARE(ArchiveXml::attribute(root, "//asset[@id='cut']/media-rep", "sig"), uid);
        // arg() replaces both places marked %1, so uid and sig must carry the same identifier.
        // Comparing the whole element also catches attributes that were lost or added.
        QCOMPARE(ArchiveXml::canonical(ArchiveXml::select(root, "//asset[@id='cut']")),
                 ArchiveXml::canonical(QStringLiteral("<asset id=\"cut\" uid=\"%1\" duration=\"60s\" "
                                                      "hasVideo=\"1\"><media-rep kind=\"original-media\" "
                                                      "sig=\"%1\" src=\"./Media/a_trimmed.mov\"/></asset>")
                                           .arg(uid)));
        // A media-rep without kind counts as the original; a copy keeps its identity.
        QCOMPARE(ArchiveXml::canonical(ArchiveXml::select(root, "//asset[@id='copied']")),
                 ArchiveXml::canonical("<asset id=\"copied\" uid=\"OLDCOPY\" duration=\"60s\" hasVideo=\"1\">"
                                       "<media-rep src=\"./Media/b.mov\" sig=\"SIGB\"/></asset>"));
        // The rewrite changed the loaded document, so the assets without a record are compared
        // with a fresh parse of the fixture.
        const XmlDocumentRef original = FCPXMLIO::parse(fixtureDocument().toUtf8());
        for (const char* unrecorded : {"//asset[@id='untouched']", "//asset[@uid='NOID']"})
            QCOMPARE(ArchiveXml::canonical(ArchiveXml::select(root, unrecorded)),
                     ArchiveXml::canonical(ArchiveXml::select(original->document_element(), unrecorded)));

        // Every run draws new identifiers.
        Run again;
        // The same record as in the first Run, so an identifier derived from the asset's id or
        // path would come out equal and fail the check below.
        again.context.bundledAssets->registerAsset("cut", {"./Media/a_trimmed.mov", "file:///m/a.mov", true});
        ArchiveBundleWriteTask::rewriteMediaReferences(*again.context.xmlDocument,
                                                       *again.context.bundledAssets);
        QVERIFY(ArchiveXml::attribute(again.context.xmlDocument->document_element(), "//asset[@id='cut']",
                                      "uid") != uid);
    }

    void fileNamesBecomeURLs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("src");
        QTest::newRow("plain") << "Interview_trimmed.MOV"
                               << "./Media/Interview_trimmed.MOV";
        QTest::newRow("path characters stay") << "A&B (1)+x,y;z=@.mov"
                                              << "./Media/A&B%20(1)+x,y;z=@.mov";
        // Left as they are, "%" would begin an escape, "#" a fragment and "?" a query, and the
        // path would end early or decode to another name.
        QTest::newRow("percent, hash, question mark, blank") << "50% #1? take.mov"
                                                             << "./Media/50%25%20%231%3F%20take.mov";
        // The umlaut is two bytes in UTF-8, C3 BC, and each byte gets an escape of its own.
        QTest::newRow("non-ASCII as UTF-8") << "Küche.mov"
                                            << "./Media/K%C3%BCche.mov";
    }
    void fileNamesBecomeURLs() {
        QFETCH(QString, name);
        QFETCH(QString, src);
        QCOMPARE(ArchiveBundleWriteTask::relativeMediaURL("./Media/" + name), src);
        // The src leads back to the file, relative to the bundle that holds Info.fcpxml.
        QTemporaryDir bundle;
        write(QDir(bundle.path()).filePath("Media/" + name), "x");
        // Comparing with a filled optional also fails when no local path comes back at all.
        QCOMPARE(MediaPath::localFile(src, bundle.path()),
                 std::optional(QDir(bundle.path()).filePath("Media/" + name)));
    }

    void projectName_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        // The suffix is built with shortWord() while the expected name is spelled out, so this row
        // also pins the word to "archiv".
        QTest::newRow("archiving") << "20250314_0930_" + shortWord(ExportActionType::archiving)
                                   << "Interview (20250314_0930_archiv)";
        QTest::newRow("colour grading") << "20250314_0930_colorgr" << "Interview (20250314_0930_colorgr)";
        QTest::newRow("youtube") << "20250314_0930_youtube" << "Interview (20250314_0930_youtube)";
    }
    void projectName() {
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        Run run;
        ArchiveBundleWriteTask::renameProject(*run.context.xmlDocument, suffix);
        const pugi::xml_node root = run.context.xmlDocument->document_element();
        // The parentheses make [1] and [2] count over the whole document; without them XPath would
        // count the projects within each parent. Only the first project gets the new name.
        QCOMPARE(ArchiveXml::attribute(root, "(//project)[1]", "name"), expected);
        QCOMPARE(ArchiveXml::attribute(root, "(//project)[2]", "name"), QStringLiteral("Second"));
    }

    // The trim task has made the bundle and placed the copy.
    void writesBundleFromPlainDocument() {
        Run run;
        // Lies in the build folder, not in the bundle, which does not exist until the task has
        // run.
        write(run.build() + "/Media/b 1.mov", "copy");
        run.context.bundledAssets->registerAsset("copied", {"./Media/b 1.mov", "file:///m/b.mov", false, 4});
        const QByteArray source = run.sourceBytes();
        waitForTask(ArchiveBundleWriteTask().run(run.context));

        QCOMPARE(entries(run.bundle()), (QStringList{"Info.fcpxml", "Media"}));
        // No "angelegt" lines here: the write above already made the build folder and its Media
        // folder.
        QCOMPARE(run.log.messages(),
                 (QStringList{"Schreibe Archiv-Bundle...", "  ✓ Bundle geschrieben: archiv_Interview.fcpxmld",
                              "  → Info.fcpxml: " + run.info()}));
        QCOMPARE(run.log.lines[1].type, LogEntryType::success);
        const XmlDocumentRef written = FCPXMLIO::load(run.info());
        // The context's document was edited in place, so the file must match it as it stands after
        // the run, not the source.
        QCOMPARE(ArchiveXml::canonical(written->document_element()),
                 ArchiveXml::canonical(run.context.xmlDocument->document_element()));
        QCOMPARE(ArchiveXml::attribute(written->document_element(), "//asset[@id='copied']/media-rep", "src"),
                 QStringLiteral("./Media/b%201.mov"));
        QCOMPARE(ArchiveXml::attribute(written->document_element(), "//project", "name"),
                 QStringLiteral("Interview (20250314_0930_archiv)"));
        // The comparison above starts at the root element and cannot see the doctype, which needs
        // a check of its own.
        QVERIFY(FCPXMLIO::serialize(*written).contains("<!DOCTYPE fcpxml>"));
        QCOMPARE(run.sourceBytes(), source);
    }

    void copiesContentsOfSourceBundleOnce() {
        Run run(QStringLiteral("Interview.fcpxmld/Info.fcpxml"));
        // The sidecar is the folder Contents next to Info.fcpxml in the source's bundle.
        const QString contents = QFileInfo(run.sourcePath).absolutePath() + "/Contents";
        write(contents + "/ObjectTracking/track.data", "tracking");
        write(contents + "/top.plist", "plist");
        // The recorder is shared by the whole program; clearing it after the set-up leaves only
        // the syncs of this run.
        SyncRecorder::clear();
        waitForTask(ArchiveBundleWriteTask().run(run.context));
        QVERIFY(run.log.contains("  ✓ Contents/-Sidecar übernommen (Object-Tracking-Daten)"));
        // Every file of the copy is on the disk before it takes the name Contents.
        const QStringList synced = SyncRecorder::paths();
        for (const char* file : {"/ObjectTracking/track.data", "/top.plist"})
            QVERIFY2(!synced.filter(QRegularExpression("/\\.Contents\\.collatix-tmp-[^/]*" +
                                                       QRegularExpression::escape(file) + "$"))
                          .isEmpty(),
                     qPrintable(synced.join(", ")));
        QCOMPARE(entries(run.bundle()), (QStringList{"Contents", "Info.fcpxml", "Media"}));
        QCOMPARE(entries(run.bundle() + "/Contents"), (QStringList{"ObjectTracking", "top.plist"}));
        QFile tracked(run.bundle() + "/Contents/ObjectTracking/track.data");
        QVERIFY(tracked.open(QIODevice::ReadOnly));
        QCOMPARE(tracked.readAll(), QByteArray("tracking"));

        // A second run into the same bundle keeps its Contents and replaces Info.fcpxml.
        write(run.info(), "stale");
        // A log of its own, so the exact list below holds nothing from the first run.
        RecordingLog second;
        run.context.logger = second.logger();
        // The first run already renamed the project in the loaded document, so the second starts
        // again from the unchanged source.
        run.context.xmlDocument = FCPXMLIO::load(run.sourcePath);
        waitForTask(ArchiveBundleWriteTask().run(run.context));
        QCOMPARE(second.messages(),
                 (QStringList{"Schreibe Archiv-Bundle...", "  → Contents/ existiert bereits, übersprungen",
                              "  ✓ Bundle geschrieben: archiv_Interview.fcpxmld",
                              "  → Info.fcpxml: " + run.info()}));
        // "stale" is not XML, so a root element shows that the file was replaced.
        QVERIFY(FCPXMLIO::load(run.info())->document_element());
    }

    // GNU cp fails where the copy's path outgrows the system's path limit.
    void failedContentsCopyIsOnlyAWarning() {
        Run run(QStringLiteral("Interview.fcpxmld/Info.fcpxml"));
        const QString contents = QFileInfo(run.sourcePath).absolutePath() + "/Contents";
        // 250 characters stay below the usual limit of 255 for a single name, so the source file
        // can be created; only the length of the full path is to fail.
        write(contents + "/" + QString(250, u'n'), "x");
        // An output folder 3900 characters long, whatever the temporary folder's length:
        // the bundle and its document still fit under the system's path limit of 4096,
        // the sidecar's 250-character file name no longer does.
        QString deep = run.folder.path();
        // Each round adds 201 characters while the result stays within 3900. A temporary path of
        // 20 characters grows to 3839 in 19 rounds; the step below then adds a slash and 60
        // letters, which makes 3900.
        while (deep.size() + 201 <= 3900)
            deep += "/" + QString(200, u'd');
        // At 3899 there is room for a slash but for no name after it, so the path stays one short.
        // With 3900, Info.fcpxml in the bundle comes to 3937 characters and the sidecar's file to
        // 4185.
        if (deep.size() < 3899)
            deep += "/" + QString(3900 - deep.size() - 1, u'd');
        QVERIFY(QDir().mkpath(deep));
        run.context.outputDirectory = deep;
        waitForTask(ArchiveBundleWriteTask().run(run.context));
        const QStringList warnings = run.log.messages(LogEntryType::warning);
        QCOMPARE(warnings.size(), 1);
        // cp's own words, untrimmed.
        QVERIFY2(warnings[0].startsWith("  ⚠️ Contents/-Sidecar nicht kopiert: /bin/cp: ") &&
                     warnings[0].endsWith("\n"),
                 qPrintable(warnings[0].left(120)));
        // The document is written although the sidecar was not copied, and waitForTask did not
        // throw.
        QVERIFY(QFileInfo(run.info()).isFile());
    }

    void keepsWhatHasNoRecordOrName() {
        QString xml = fixtureDocument();
        // Takes the name from the project, and no asset is registered, so neither the renaming nor
        // the media rewrite has anything to change.
        xml.replace("<project name=\"Interview\">", "<project>");
        Run run(QStringLiteral("Interview.fcpxml"), xml);
        waitForTask(ArchiveBundleWriteTask().run(run.context));
        // Nothing was prepared under build(), so the task creates the bundle folder and Media
        // itself and logs both.
        QCOMPARE(run.log.messages(), (QStringList{"Schreibe Archiv-Bundle...",
                                                  "  → Bundle-Verzeichnis angelegt: archiv_Interview.fcpxmld",
                                                  "  → Media-Ordner angelegt: Media",
                                                  "  ✓ Bundle geschrieben: archiv_Interview.fcpxmld",
                                                  "  → Info.fcpxml: " + run.info()}));
        const XmlDocumentRef written = FCPXMLIO::load(run.info());
        // Compared with the input text, not with the context's document, which would hide a change
        // the task made to both.
        QCOMPARE(ArchiveXml::canonical(written->document_element()), ArchiveXml::canonical(xml));
    }

    // A failure ends the task with an error line and leaves the source as it was.
    void failuresAreReported_data() {
        QTest::addColumn<QString>("setUp");
        QTest::newRow("Info.fcpxml cannot be written") << "info is a folder";
        QTest::newRow("bundle folder cannot be made") << "output under a file";
        QTest::newRow("bundle is the source's own bundle") << "source bundle";
    }
    void failuresAreReported() {
        QFETCH(QString, setUp);
        const bool ownBundle = setUp == "source bundle";
        // The output folder is "out" and the bundle is named archiv_Interview.fcpxmld, so this
        // source path is the very file that the task would write.
        Run run(ownBundle ? QStringLiteral("out/archiv_Interview.fcpxmld/Info.fcpxml")
                          : QStringLiteral("Interview.fcpxml"));
        // A folder with content stands where the document belongs, and a file cannot take its
        // place.
        if (setUp == "info is a folder")
            QVERIFY(QDir().mkpath(run.build() + "/Info.fcpxml/x"));
        // No folder can be made below a regular file, and unlike missing permissions this stops a
        // run as root too.
        if (setUp == "output under a file") {
            write(run.folder.filePath("blocker"), "file");
            run.context.outputDirectory = run.folder.filePath("blocker/out");
        }
        const QByteArray source = run.sourceBytes();
        // The failure has to reach the caller as an Error as well as the log, where it must be the
        // last line.
        QVERIFY_THROWS_EXCEPTION(Error, waitForTask(ArchiveBundleWriteTask().run(run.context)));
        QCOMPARE(run.log.lines.back().type, LogEntryType::error);
        QVERIFY2(run.log.lines.back().message.startsWith("  ✗ Bundle schreiben abgebrochen: "),
                 qPrintable(run.log.lines.back().message));
        QVERIFY(!run.log.contains("  ✓ Bundle geschrieben: archiv_Interview.fcpxmld"));
        // Matters most for the source's own bundle, where a write would have landed on this file.
        QCOMPARE(run.sourceBytes(), source);
    }
};

COLLATIX_TEST(BundleWriterTest)
#include "tst_BundleWriter.moc"
