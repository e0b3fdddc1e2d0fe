/*
 * Checks reportArchive directly, without running the archiving pipeline. The test lays out a
 * bundle by hand, registers one asset as archived, and compares the sizes and log lines with what
 * lies on disk. Because the sizes are chosen, each wrong way of counting would give a different
 * total.
 */
#include "AppTestEnvironment.h"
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

// True when the whole size was accepted. A folder that could not be made shows as a failed open.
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
        // Only the trimmed file is registered, and its 400 matches the size written above.
        context.bundledAssets->registerAsset("a", {"./Media/a_trimmed.mov", MediaPath::src(source), true, 400});

        ContentViewModel viewModel;
        const ArchiveReport report = viewModel.workflowRun().reportArchive(bundle, context);

        QCOMPARE(report.originalSize, qint64(1000));
        // Counting the whole Media folder would give 400 + 1000 + 700 = 2100.
        QCOMPARE(report.archiveSize, qint64(400));
        const QStringList log = AppTestEnvironment::logLines(viewModel);
        const QStringList warnings = log.filter("Info.fcpxml nicht verweist");
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].endsWith(": a.mov, old_trimmed.mov"), qPrintable(warnings[0]));
        QVERIFY(QFileInfo::exists(bundle + "/Media/old_trimmed.mov"));
        // 400 of 1000 bytes remain, so 60% is saved, while both sizes are too small to show as
        // megabytes.
        QVERIFY(log.last().endsWith("Report: Original 0 MB → Archiv 0 MB (−60.0%)"));
    }
};

COLLATIX_TEST(ArchiveReportCountingTest)
#include "tst_ArchiveReportCounting.moc"
