/*
 * Drives the copy phase and the bundle writer into failing writes and checks what is left on disk,
 * in the log, in the asset registry and in the XML document. Those four must agree: a medium that
 * did not arrive is neither registered nor pointed at, and an Info.fcpxml that could not be
 * written leaves the earlier one standing. Full disks are imitated by a FileSizeLimit that lives
 * only for the block around the call under test. The writer tests skip the trim task and register
 * assets by hand, so the registered path and size can be set against whatever the test puts in the
 * bundle.
 */
#include "ArchiveXml.h"
#include "FileSizeLimit.h"
#include "RecordingLog.h"
#include "TaskWait.h"
#include "TestFiles.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "archive/ArchiveBundleGuard.h"
#include "archive/ArchiveBundleWriteTask.h"
#include "archive/ClipTrimmingExportTask.h"
#include "archive/MediaCopier.h"
#include "archive/MediaNameAllocator.h"
#include "model/MediaPath.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

using namespace collatix;
using collatix::test::readFile;
using collatix::test::writeFile;
using collatix::test::waitForTask;
using collatix::test::ArchiveXml;
using collatix::test::FileSizeLimit;
using collatix::test::RecordingLog;

namespace {

// Hidden entries are included because temporary files start with a dot; without them a leftover
// would go unnoticed. Sorting by name lets the result be compared with a literal list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The bundle writer's fixture as the trim task leaves it: the copied asset points at
// its file in the bundle.
struct Run {
    // Members are destroyed in reverse order: context with its registry goes first, then the log
    // its logger came from, and the folder last.
    QTemporaryDir dir;
    RecordingLog log;
    ArchiveExportContext context;

    Run() {
        // Nothing is written at this path; the document itself is loaded from the fixture below.
        context.sourceURL = dir.filePath("Interview.fcpxml");
        context.outputDirectory = dir.filePath("out");
        context.xmlDocument =
            FCPXMLIO::load(collatix::test::TestMedia::fixture(QStringLiteral("bundle-writer.fcpxml")));
        context.logger = log.logger();
        context.exportTimestamp = QStringLiteral("20250314_0930");
        context.projectName = QStringLiteral("Interview");
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        // Comes after the output folder and project name are set, since media() builds its path
        // from the context's bundle path.
        FCPXMLIO::setAttribute(context.xmlDocument->select_node("//asset[@id='copied']/media-rep").node(),
                               "src", MediaPath::src(media("b.mov")));
    }
    QString bundle() const { return context.archiveBundleURL(); }
    QString media(const QString& name) const { return QDir(bundle()).filePath("Media/" + name); }
    QString info() const { return QDir(bundle()).filePath("Info.fcpxml"); }
};

} // namespace

class ArchiveWriteFailuresTest : public QObject {
    Q_OBJECT
private slots:
    // cp on a full disk: the copy fails and leaves nothing a later run would trust.
    void copyCutShortLeavesNothing() {
        QTemporaryDir dir;
        const QString source = dir.filePath("Quelle/C0001.MP4");
        QVERIFY(writeFile(source, QByteArray(64 * 1024, 'v')));
        RecordingLog log;
        ArchiveExportContext context;
        context.outputDirectory = dir.filePath("out");
        context.projectName = "P";
        context.sourceURL = dir.filePath("Quelle/P.fcpxml");
        context.logger = log.logger();
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        const QString src = MediaPath::src(source);
        context.xmlDocument =
            FCPXMLIO::parse(("<fcpxml version=\"1.10\"><resources><asset id=\"r1\" hasVideo=\"1\"><media-rep "
                             "kind=\"original-media\" src=\"" +
                             src + "\"/></asset></resources></fcpxml>")
                                .toUtf8());
        MediaNameAllocator names;
        MediaCopier(context, names).createProjectFolder();
        const QString media = MediaCopier::mediaFolder(context);
        std::int64_t failed = 0;
        {
            // The source has 65536 bytes, so cp is stopped after 4096 at the latest. The block
            // ends before the checks, and the later retry runs without the limit.
            const FileSizeLimit full{4096};
            // If the limit could not be set, the test stops here instead of failing later with a
            // misleading message.
            QVERIFY(full.active());
            failed = waitForTask(MediaCopier(context, names).copyBypassAssets({}));
        }
        QCOMPARE(failed, std::int64_t(1));
        QVERIFY(log.contains("  ✗ FEHLER: C0001.MP4"));
        // cp's status 1 in the failure block, as the copy phase tells every platform error.
        const QStringList errors = log.messages(LogEntryType::error);
        // Only the last four error lines are compared, so the order and wording of the block count
        // but not what was logged before it.
        QCOMPARE(errors.mid(errors.size() - 4),
                 (QStringList{"     Error: /bin/cp failed with status 1", "     NSError Domain: cp",
                              "     NSError Code: 1",
                              "     NSLocalizedDescriptionKey: /bin/cp failed with status 1"}));
        // The list covers hidden names too, so a partial copy under a temporary name would fail
        // this as well.
        QCOMPARE(entries(media), QStringList());
        QVERIFY(context.bundledAssets->assets().empty());
        QCOMPARE(QString::fromUtf8(
                     context.xmlDocument->select_node("//media-rep").node().attribute("src").value()),
                 src);

        // Without the limit the copy is registered with the size it was placed with.
        QCOMPARE(waitForTask(MediaCopier(context, names).copyBypassAssets({})), std::int64_t(0));
        // The retry uses the same context and name allocator, so the failed attempt must not have
        // left anything in either that blocks the asset.
        QCOMPARE(context.bundledAssets->assets().at("r1").size, std::int64_t(64 * 1024));
    }

    void infoThatCannotBeWrittenKeepsTheEarlierOne() {
        Run run;
        QVERIFY(writeFile(run.media("b.mov"), "copy"));
        QVERIFY(writeFile(run.info(), "earlier"));
        // The size 4 matches the four bytes of "copy" written above, so the medium counts as
        // present and only writing Info.fcpxml can fail.
        run.context.bundledAssets->registerAsset("copied", {"./Media/b.mov", "file:///m/b.mov", false, 4});
        // The trim task took the bundle's lock before the disk filled up.
        ArchiveBundleGuard::lock(run.context);
        // Declared outside the block so that the text outlives the limit and is checked after it
        // has ended.
        QString description;
        {
            // With a limit of 0 not even the first byte of a file can be written.
            const FileSizeLimit full{0};
            QVERIFY(full.active());
            try {
                waitForTask(ArchiveBundleWriteTask().run(run.context));
                QFAIL("the write reported success");
            } catch (const Error& error) {
                description = error.description();
            }
        }
        // EFBIG is the system's error for exceeding a file size limit; its text must reach the
        // user-visible description.
        QVERIFY2(description.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(description));
        QCOMPARE(run.log.lines.back().message, "  ✗ Bundle schreiben abgebrochen: " + description);
        QVERIFY(!run.log.contains("  ✓ Bundle geschrieben: archiv_Interview.fcpxmld"));
        QCOMPARE(readFile(run.info()), QByteArray("earlier"));
        // Also proves that no temporary file stayed beside the earlier Info.fcpxml.
        QCOMPARE(entries(run.bundle()), (QStringList{"Info.fcpxml", "Media"}));
    }

    // A medium the registry holds but the bundle lacks (the output folder vanished
    // during the run, a copy cut short, a link in its place) is not pointed at: the
    // asset keeps its original src and counts as unavailable.
    void mediaMissingFromTheBundle_data() {
        // Each row runs the test once. "vanished" matches no branch there, so the writer starts
        // without any bundle folder on disk.
        QTest::addColumn<QString>("state");
        QTest::newRow("output folder vanished") << "vanished";
        QTest::newRow("copy cut short") << "short";
        QTest::newRow("a link in its place") << "link";
    }
    void mediaMissingFromTheBundle() {
        QFETCH(QString, state);
        Run run;
        const QString elsewhere = run.dir.filePath("elsewhere.mov");
        QVERIFY(writeFile(elsewhere, "copy"));
        // Two bytes stand against the registered four, so the file exists but its size gives it
        // away.
        if (state == "short")
            QVERIFY(writeFile(run.media("b.mov"), "co"));
        if (state == "link") {
            // QFile::link creates no folders, so Media has to exist first.
            QVERIFY(QDir().mkpath(run.media("")));
            // The link's target holds the same four bytes as registered. A size check that follows
            // the link would pass, so the link itself has to be noticed.
            QVERIFY(QFile::link(elsewhere, run.media("b.mov")));
        }
        run.context.bundledAssets->registerAsset("copied", {"./Media/b.mov", "file:///m/b.mov", false, 4});
        waitForTask(ArchiveBundleWriteTask().run(run.context));

        QVERIFY(run.log.contains(
            "  ⚠️ Asset copied: ./Media/b.mov fehlt im Bundle → Quelle bleibt file:///m/b.mov"));
        QVERIFY(run.log.contains("  ✓ Bundle geschrieben: archiv_Interview.fcpxmld"));
        // Read back from disk, because the src that counts is the one in the written file, not the
        // one in memory.
        const XmlDocumentRef written = FCPXMLIO::load(run.info());
        QCOMPARE(ArchiveXml::attribute(written->document_element(), "//asset[@id='copied']/media-rep", "src"),
                 QStringLiteral("file:///m/b.mov"));
        // With the document's three other media, which no copy placed either.
        QCOMPARE(run.context.bundledAssets->offlineAssetCount(), std::int64_t(4));
        // The entry for the missing medium is dropped, so nothing later takes it for archived.
        QVERIFY(run.context.bundledAssets->assets().empty());
    }

    // A cut's times are already in the document: without the cut the run fails.
    void missingCutFailsTheWrite() {
        Run run;
        // Registered with true, as a cut, where the tests above pass false for a plain copy;
        // falling back to the original src is therefore not allowed.
        run.context.bundledAssets->registerAsset("cut",
                                                 {"./Media/a_trimmed.mov", "file:///m/a.mov", true, 10});
        QVERIFY_THROWS_EXCEPTION(Error, waitForTask(ArchiveBundleWriteTask().run(run.context)));
        // The macro above checks only the exception's type, so the reason is read from the last
        // log line.
        QCOMPARE(run.log.lines.back().message,
                 QStringLiteral("  ✗ Bundle schreiben abgebrochen: Geschnittene Datei fehlt im Bundle: "
                                "./Media/a_trimmed.mov"));
        QVERIFY(!QFileInfo::exists(run.info()));
    }
};

COLLATIX_TEST(ArchiveWriteFailuresTest)
#include "tst_ArchiveWriteFailures.moc"
