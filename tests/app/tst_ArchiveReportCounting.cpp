#include "AppTestEnvironment.h"
#include "FileSizeLimit.h"
#include "NotificationServiceDouble.h"
#include "TestDocuments.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "model/MediaPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

namespace {

bool writeFile(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

} // namespace

// The report measures what the written Info.fcpxml refers to. What an earlier run with
// other settings left in Media is named in one warning, stays, and is not counted.
class ArchiveReportCountingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    void countsOnlyTheReferencedMedia() {
        QTemporaryDir dir;
        const QString source = dir.filePath("Quellen/a.mov");
        QVERIFY(writeFile(source, 1000));
        const QString bundle = dir.filePath("out/archiv_P.fcpxmld");
        QVERIFY(writeFile(bundle + "/Media/a_trimmed.mov", 400));
        QVERIFY(writeFile(bundle + "/Media/a.mov", 1000));        // the earlier run's whole copy
        QVERIFY(writeFile(bundle + "/Media/old_trimmed.mov", 700)); // of a medium no longer used
        ArchiveExportContext context;
        context.sourceURL = dir.filePath("Quellen/P.fcpxml");
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        context.bundledAssets->registerAsset("a", {"./Media/a_trimmed.mov", MediaPath::src(source), true, 400});

        ContentViewModel viewModel;
        const ArchiveReport report = viewModel.computeArchiveReport(bundle, context);

        QCOMPARE(report.originalSize, qint64(1000));
        QCOMPARE(report.archiveSize, qint64(400));
        const QStringList log = AppTestEnvironment::logLines(viewModel);
        const QStringList warnings = log.filter("Info.fcpxml nicht verweist");
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].endsWith(": a.mov, old_trimmed.mov"), qPrintable(warnings[0]));
        QVERIFY(QFileInfo::exists(bundle + "/Media/old_trimmed.mov"));
        QVERIFY(log.last().endsWith("Report: Original 0 MB → Archiv 0 MB (−60.0%)"));
    }
};

// A medium that exists but does not reach the bundle (here: the disk is full) ends the
// whole workflow as a failure, through the same end as every failed run: no report, no
// success notification.
class PartialArchiveRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() {
        AppTestEnvironment::reset();
        AppTestEnvironment::notificationService().notifications.clear();
    }

    void aPartialArchiveIsAFailedRun() {
        QTemporaryDir dir;
        const QString medium = dir.filePath("Quellen/kurz.mp4");
        QVERIFY(QDir().mkpath(dir.filePath("Quellen")));
        QVERIFY(TestMedia::makeH264(medium, 2, "25"));
        const QString resources =
            QStringLiteral(R"(<asset id="r3" name="kurz" start="0s" duration="2s" hasVideo="1" hasAudio="1" )"
                           R"(format="r1"><media-rep kind="original-media" src="%1"/></asset>)")
                .arg(MediaPath::src(medium));
        const QString source = dir.filePath("Reise.fcpxml");
        QVERIFY(TestDocuments::write(
            source, TestDocuments::document(
                        R"(<asset-clip ref="r3" offset="0s" name="kurz" start="0s" duration="2s" format="r1"/>)",
                        resources)));
        const QString out = dir.filePath("out");
        QVERIFY(QDir().mkpath(out));
        ContentViewModel viewModel;
        viewModel.loadFile(source);
        viewModel.setOutputDirectory(out);

        viewModel.startArchiving();
        {
            const FileSizeLimit full{4096};
            QVERIFY(full.active());
            QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        }

        QCOMPARE(viewModel.archivingStatus(), ActionStatus::failed("Fehler aufgetreten"));
        const QStringList log = AppTestEnvironment::logLines(viewModel);
        QVERIFY2(log.last().contains("Trim & Archivierung fehlgeschlagen: 1 Medien fehlen im Archiv, obwohl ihre "
                                     "Quelle existiert: kurz.mp4 ("),
                 qPrintable(log.last()));
        QVERIFY(log.filter("Pipeline abgeschlossen").isEmpty());
        QVERIFY(!viewModel.lastArchiveReport());
        QVERIFY(AppTestEnvironment::notificationService().notifications.empty());
    }
};

COLLATIX_TEST(PartialArchiveRunTest)
COLLATIX_TEST(ArchiveReportCountingTest)
#include "tst_ArchiveReportCounting.moc"
