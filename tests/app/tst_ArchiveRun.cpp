/*
 * Runs archiving through ContentViewModel on generated media and compares the log, progress,
 * bundle, report and desktop notification with each other. The media are made once and shared by
 * the tests, while application state and recorded notifications are cleared before each one. Two
 * tests go through the whole pipeline, one to an archive with an offline medium and one to a
 * failing second run. The remaining tests call reportArchive on a context built by hand, to check
 * how sources and the Media folder are measured.
 */
#include "AppTestEnvironment.h"
#include "NotificationServiceDouble.h"
#include "TestDocuments.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "app/ArchiveReportText.h"
#include "app/ContentViewModel.h"
#include "archive/ArchiveReportBuilder.h"
#include "model/FCPXMLIO.h"
#include "model/MediaPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace collatix;
using namespace collatix::test;

namespace {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A count made apart from the application's own, so that run() can hold the report against it.
// Hidden files and subfolders are included, and a folder that does not exist gives 0.
qint64 folderSize(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// One medium per case: a long ProRes file that is cut, a short one that is copied
// whole, a link to a file (copied whole, measured at its target) and a source that
// does not exist (left out on request).
QString archiveDocument(const QString& media, bool withMissingSource = true) {
    // The four values are filled in with one arg() call, so a percent escape in the src is not
    // read as a further marker.
    const auto asset = [&](const char* id, const QString& name, const QString& file, const char* duration) {
        return QStringLiteral(
                   R"(<asset id="%1" name="%2" start="0s" duration="%3" hasVideo="1" hasAudio="1" )"
                   R"(format="r1" audioSources="1" audioChannels="1" audioRate="48000">)"
                   R"(<media-rep kind="original-media" src="%4"/></asset>)")
            .arg(QLatin1String(id), name, QLatin1String(duration),
                 MediaPath::src(QDir(media).filePath(file)));
    };
    // The r5 asset and the clip that refers to it depend on the same flag, so the document never
    // has a clip whose asset is undeclared.
    const QString resources = asset("r2", "lang", "long.mov", "60s") +
                              asset("r3", "kurz", "short.mp4", "2s") +
                              asset("r4", "verlinkt", "linked.mp4", "3s") +
                              (withMissingSource ? asset("r5", "fehlt", "missing.mp4", "2s") : QString());
    // The clips lie end to end: 0 to 5 s, 5 to 7 s and 7 to 10 s. The first uses only seconds 40
    // to 45 of a 60 s file, which leaves plenty to cut away; the other two use their media in full
    // length.
    const QString spine = QStringLiteral(
        R"(<asset-clip ref="r2" offset="0s" name="lang" start="40s" duration="5s" format="r1" videoRole="Interview"/>
           <asset-clip ref="r3" offset="5s" name="kurz" start="0s" duration="2s" format="r1" videoRole="B-Roll"/>
           <asset-clip ref="r4" offset="7s" name="verlinkt" start="0s" duration="3s" format="r1" videoRole="B-Roll"/>
)");
    // Placed last, at 10 s, so the other clips keep their offsets whether or not it is there.
    const QString missing = QStringLiteral(
        R"(<asset-clip ref="r5" offset="10s" name="fehlt" start="0s" duration="2s" format="r1" videoRole="B-Roll"/>)");
    return TestDocuments::document(spine + (withMissingSource ? missing : QString()), resources);
}

// Both vectors grow by one entry per signal, so the same index in each belongs to the same report.
// An empty optional stands for progress that was cleared.
struct Recorded {
    std::vector<std::optional<ProcessingProgress>> progress;
    std::vector<bool> processingWhenReported;
};

} // namespace

// The media folder is held by pointer because it is created in initTestCase. It is removed
// together with the test object.
class ArchiveRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_media;

    // Usable only once initTestCase has set m_media.
    QString media(const QString& name) const { return QDir(m_media->path()).filePath(name); }

private slots:
    // The lengths 60, 2 and 3 match the durations that archiveDocument declares. No document
    // refers to target.mp4 itself; it is reached through the link linked.mp4. missing.mp4 is
    // deliberately not made.
    void initTestCase() {
        AppTestEnvironment::prepare();
        m_media = std::make_unique<QTemporaryDir>();
        QVERIFY(TestMedia::makeProRes4444(media("long.mov"), 60, "25"));
        QVERIFY(TestMedia::makeH264(media("short.mp4"), 2, "25"));
        QVERIFY(TestMedia::makeH264(media("target.mp4"), 3, "25"));
        QVERIFY(QFile::link(media("target.mp4"), media("linked.mp4")));
    }
    // The notification service is shared by the tests, and they address its records by index and
    // count, so the list must start empty.
    void init() {
        AppTestEnvironment::reset();
        AppTestEnvironment::notificationService().notifications.clear();
    }

    void run() {
        QTemporaryDir root;
        const QDir dir(root.path());
        const QString source = dir.filePath("Reise.fcpxml");
        QVERIFY(TestDocuments::write(source, archiveDocument(m_media->path())));
        // Read before the run, to prove at the end that archiving left the source document as it
        // was.
        const QByteArray sourceBytes = readAll(source);
        const QString out = dir.filePath("out");
        QVERIFY(dir.mkpath("out"));

        ContentViewModel viewModel;
        viewModel.loadFile(source);
        viewModel.setOutputDirectory(out);
        viewModel.setBuffer(1);
        viewModel.setMinSegment(3);
        viewModel.toggleRoleIncluded("B-Roll"); // only Interview is cut
        Recorded recorded;
        // Connected after the settings are made and before the start, so the list holds the
        // changes of this run alone. isProcessing() is read inside the handler because its value
        // at that moment is what is checked later.
        connect(&viewModel, &ContentViewModel::processingProgressChanged, this, [&] {
            recorded.progress.push_back(viewModel.processingProgress());
            recorded.processingWhenReported.push_back(viewModel.isProcessing());
        });

        viewModel.startArchiving();
        // Checked before the event loop runs again, so this status has to be set by startArchiving
        // itself and not by the job it starts.
        QCOMPARE(viewModel.processingStatus(), "Eingeschlossene Rollen: Interview");
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));

        const QStringList log = AppTestEnvironment::normalised(
            AppTestEnvironment::logLines(viewModel, "Trim & Archivierung gestartet"), out);
        const QStringList start{"ℹ️ Trim & Archivierung gestartet",
                                "ℹ️ Eingeschlossene Rollen: Interview",
                                "ℹ️ ┌─ DIAGNOSE: Security-Scoped-Resource-Zugriff",
                                "ℹ️ │  Output-Ordner: <out>",
                                "ℹ️ │  startAccessingSecurityScopedResource() → TRUE (Scope aktiv)",
                                "ℹ️ └─",
                                "ℹ️ Lese FCPXML...",
                                "ℹ️ DEBUG: Starte Task: Clips schneiden"};
        // The first eight lines must match exactly. The output folder, which differs in each run,
        // has been replaced by <out>.
        QCOMPARE(log.mid(0, start.size()).join('\n'), start.join('\n'));
        // Two tasks start in a full run: cutting the clips and writing the bundle.
        QCOMPARE(log.filter("DEBUG: Starte Task: ").size(), 2);
        const qsizetype bundleTask = log.indexOf("ℹ️ DEBUG: Starte Task: Bundle schreiben");
        // indexOf gives -1 for a line that is absent, so this comparison also proves that the line
        // exists.
        QVERIFY(bundleTask > start.size());
        QVERIFY(log.indexOf("✅ Trim & Archivierung erfolgreich abgeschlossen") <
                0); // the trim task's own end line

        // The report measures every recorded source (the link at its target) against
        // the bundle's Media folder.
        const QString bundle = QDir(out).filePath("archiv_Reise.fcpxmld");
        // The offline source adds nothing here, as it has no file to measure. The link counts with
        // the size of target.mp4.
        const qint64 original = QFileInfo(media("long.mov")).size() + QFileInfo(media("short.mp4")).size() +
                                QFileInfo(media("target.mp4")).size();
        const qint64 archived = folderSize(QDir(bundle).filePath("Media"));
        QVERIFY(archived < original);
        // The timestamp stays null because only the two sizes are needed to build the expected log
        // line and notification text.
        const ArchiveReport expectedReport{QDateTime(), original, archived};
        const QStringList end{"✅ " + ArchiveReportText::reportLine(expectedReport),
                              "⚠️ Pipeline abgeschlossen mit 1 Quellen nicht verfügbar/offline"};
        QCOMPARE(log.mid(log.size() - end.size()).join('\n'), end.join('\n'));
        // Only the closing lines were compared so far; this adds that the report comes after the
        // bundle task has started.
        QVERIFY(log.indexOf(end[0]) > bundleTask);

        // The offline medium is not in the archive: the status line warns so, under the
        // bundle it names.
        QCOMPARE(viewModel.archivingStatus().kind, ActionStatus::Kind::Incomplete);
        QCOMPARE(viewModel.archivingStatus().note, "Archiv: archiv_Reise.fcpxmld\n1 Medien offline – nicht im Archiv");
        QVERIFY(!viewModel.processingProgress());
        QVERIFY(viewModel.lastArchiveReport().has_value());
        QCOMPARE(viewModel.lastArchiveReport()->originalSize, original);
        QCOMPARE(viewModel.lastArchiveReport()->archiveSize, archived);

        // Progress took effect in the order reported, while the run was under way; it was
        // cleared at the end (at the start there was none, so nothing changed), and
        // nothing came after.
        QStringList progress;
        // Each entry becomes a text such as "0/3 Kopiere Material", or "none" when progress was
        // cleared.
        for (size_t i = 0; i < recorded.progress.size(); ++i) {
            const auto& p = recorded.progress[i];
            progress << (p ? QStringLiteral("%1/%2 %3").arg(p->current).arg(p->total).arg(p->taskName)
                           : "none");
            // With seven entries, the first six must be reported while processing and the seventh,
            // the clearing, when processing has already ended.
            QCOMPARE(recorded.processingWhenReported[i], i + 1 < recorded.progress.size());
        }
        // The first number counts from 0 and stays below the total: copying goes 0/3, 1/3, 2/3,
        // and then the next task follows without a 3/3.
        QCOMPARE(progress.join(", "),
                 QStringList({"0/1 Analysiere Assets", "0/3 Kopiere Material", "1/3 Kopiere Material",
                              "2/3 Kopiere Material", "0/1 Trimme Video", "0/1 Aktualisiere Zeitattribute",
                              "none"})
                     .join(", "));

        // Files: the bundle only, no write-test file; the source is unchanged.
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"archiv_Reise.fcpxmld"});
        QVERIFY(QFileInfo(QDir(bundle).filePath("Info.fcpxml")).isFile());
        // One file each for the long, the short and the linked medium; the fourth asset has no
        // source and leaves no file.
        QCOMPARE(QDir(QDir(bundle).filePath("Media")).entryList(QDir::Files).size(), 3);
        QCOMPARE(readAll(source), sourceBytes);
        const XmlDocumentRef written = FCPXMLIO::load(QDir(bundle).filePath("Info.fcpxml"));
        const QString project =
            QString::fromUtf8(written->select_node("//project").node().attribute("name").value());
        // Only the two ends of the new project name are compared, so what stands between them in
        // the parentheses is left open.
        QVERIFY2(project.startsWith("Reise (") && project.endsWith("_archiv)"), qPrintable(project));

        // The notification reaches the desktop's service with the project, its bundle and
        // the report's sizes; one medium is offline, so the archive is incomplete.
        const auto& notifications = AppTestEnvironment::notificationService().notifications;
        // The call travels over the bus and may arrive after the run has gone idle. The wait keeps
        // the event loop going, and the reference above sees entries that are added meanwhile.
        QVERIFY(QTest::qWaitFor([&] { return !notifications.empty(); }, 10000));
        QCOMPARE(notifications.size(), size_t(1));
        QCOMPARE(notifications[0].summary, "Archiv unvollständig");
        QCOMPARE(notifications[0].body,
                 "Reise: archiv_Reise.fcpxmld\n" + ArchiveReportText::notificationBody(expectedReport) +
                     "\n1 Medien offline – nicht im Archiv");
        // Urgency 1 is "normal" in the desktop notification specification.
        QCOMPARE(notifications[0].hints.value("urgency").toInt(), 1);
    }

    // A failing task ends the run: no bundle writer, no report, the failure's notification,
    // and the report of an earlier run stays.
    void failingTask() {
        QTemporaryDir root;
        const QDir dir(root.path());
        const QString source = dir.filePath("Reise.fcpxml");
        // Without the missing source, so that the first run ends as a complete archive and can be
        // told apart from the failing one.
        QVERIFY(TestDocuments::write(source, archiveDocument(m_media->path(), false)));
        const QString out = dir.filePath("out");
        QVERIFY(dir.mkpath("out"));
        ContentViewModel viewModel;
        viewModel.loadFile(source);
        viewModel.setOutputDirectory(out);
        // An empty choice of roles does not stop the run; the log names it as "keine".
        viewModel.setIncludedRolesFromView({});
        viewModel.startArchiving();
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "ℹ️ Eingeschlossene Rollen: keine");
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        QCOMPARE(viewModel.archivingStatus().note, "Archiv: archiv_Reise.fcpxmld");
        // Every source placed or left alone: the plain closing line.
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "✅ Pipeline abgeschlossen");
        // Copied, not referenced, because its timestamp is compared after the second run.
        const ArchiveReport first = *viewModel.lastArchiveReport();
        // Waiting here fixes the order: the first run's notification has index 0 before the second
        // run can send its own.
        QVERIFY(QTest::qWaitFor(
            [&] { return AppTestEnvironment::notificationService().notifications.size() == 1; }, 10000));
        // An archive that holds every medium is complete.
        QCOMPARE(AppTestEnvironment::notificationService().notifications[0].summary, "Archivierung abgeschlossen");

        // A file where the bundle folder belongs: the trim task cannot make the bundle.
        QVERIFY(QDir(QDir(out).filePath("archiv_Reise.fcpxmld")).removeRecursively());
        QVERIFY(TestDocuments::write(QDir(out).filePath("archiv_Reise.fcpxmld"), "besetzt"));
        viewModel.startArchiving();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        // Gives lines that come late a chance to show up before the log is read.
        QTest::qWait(100);

        const QStringList log = AppTestEnvironment::logLines(viewModel, "Trim & Archivierung gestartet");
        // The log holds both runs, so it is cut at the last start line. Otherwise the first run's
        // report and closing line would be counted below.
        const QStringList second = log.mid(log.lastIndexOf("ℹ️ Trim & Archivierung gestartet"));
        QVERIFY2(second.last().startsWith("❌ Trim & Archivierung fehlgeschlagen: "),
                 qPrintable(second.last()));
        // Only the cutting task started; the bundle task must not follow a failure.
        QCOMPARE(second.filter("DEBUG: Starte Task: ").size(), 1);
        QCOMPARE(second.filter("Report: ").size(), 0);
        QCOMPARE(second.filter("Pipeline abgeschlossen").size(), 0);
        // The expected reason is taken from the log's last line with its prefix cut off, so status
        // and log have to give the same text.
        QCOMPARE(viewModel.archivingStatus(),
                 ActionStatus::failed("Fehler aufgetreten: " + second.last().mid(QString("❌ Trim & Archivierung fehlgeschlagen: ").size())));
        QVERIFY(!viewModel.processingProgress());
        // An equal timestamp shows that the failed run did not replace the earlier report.
        QCOMPARE(viewModel.lastArchiveReport()->timestamp, first.timestamp);
        const auto& notifications = AppTestEnvironment::notificationService().notifications;
        QVERIFY(QTest::qWaitFor([&] { return notifications.size() == 2; }, 10000));
        QCOMPARE(notifications[1].summary, "Archivierung fehlgeschlagen");
        // The project, then the reason the log gives.
        QVERIFY(notifications[1].body.startsWith("Reise: "));
        QCOMPARE("❌ Trim & Archivierung fehlgeschlagen: " + notifications[1].body.mid(QString("Reise: ").size()),
                 second.last());
        QCOMPARE(notifications[1].hints.value("urgency").toInt(), 1);
        // A second notification for the same failure would arrive in this time and raise the count
        // to three.
        QTest::qWait(100);
        QCOMPARE(notifications.size(), size_t(2));
    }

    void reportOfAnEmptyBundle() {
        ArchiveExportContext context;
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        QTemporaryDir root;
        // weg.mov is never created, and neither is the bundle folder that is measured below. Both
        // sizes must come out as 0 with a warning for the asset, and the saving as 0.0% although
        // there is no original size to divide by.
        context.bundledAssets->registerAsset(
            "r9", {"./Media/x.mov", MediaPath::src(root.filePath("weg.mov")), false});
        ContentViewModel viewModel;
        const ArchiveReport report =
            viewModel.workflowRun().reportArchive(root.filePath("archiv_X.fcpxmld"), context);
        QCOMPARE(report.originalSize, 0);
        QCOMPARE(report.archiveSize, 0);
        QCOMPARE(AppTestEnvironment::logLines(viewModel).mid(1),
                 (QStringList{"⚠️ Größe für Asset r9 nicht ermittelbar",
                              "✅ Report: Original 0 MB → Archiv 0 MB (−0.0%)"}));
        // Every file of Media counts, at any depth and hidden ones too.
        QVERIFY(TestDocuments::write(root.filePath("b/Media/a.mov"), QString(1000, u'a')));
        QVERIFY(TestDocuments::write(root.filePath("b/Media/sub/.hidden"), QString(234, u'b')));
        // 1000 + 234 bytes, since each of these letters takes one byte in UTF-8. The argument is
        // the bundle folder, not its Media folder.
        QCOMPARE(ArchiveReportBuilder::mediaFolderSize(root.filePath("b")), 1234);
    }

    // A source is measured at the file its src names: escapes decoded, and a relative
    // src (a bundle's ./Media/ form) in the document's folder, not the working folder.
    void reportMeasuresSourcesWhereTheyLie_data() {
        // The rows cannot hold an absolute path, because the temporary folder is made only when
        // the test function runs.
        QTest::addColumn<QString>("file"); // relative to the document's folder
        QTest::addColumn<QString>("src");  // "<abs>" stands for the file's absolute path
        QTest::newRow("escaped blank") << "A B/clip.mov"
                                       << "<abs>";
        QTest::newRow("relative to the document") << "Media/clip.mov"
                                                  << "./Media/clip.mov";
    }
    void reportMeasuresSourcesWhereTheyLie() {
        QFETCH(QString, file);
        QFETCH(QString, src);
        QTemporaryDir root;
        const QDir bundle(root.filePath("Quelle.fcpxmld"));
        QVERIFY(TestDocuments::write(bundle.filePath(file), QString(700, u'x')));
        ArchiveExportContext context;
        // Info.fcpxml is never written here; only its folder matters, as the place where a
        // relative src starts.
        context.sourceURL = bundle.filePath("Info.fcpxml");
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        context.bundledAssets->registerAsset(
            "r2", {"./Media/clip.mov", src == "<abs>" ? MediaPath::src(bundle.filePath(file)) : src, false});
        // Makes sure that each row tests what its name says: the blank really is escaped as %20,
        // or the src really is relative.
        QVERIFY(context.bundledAssets->assets().at("r2").originalSrc.contains(src == "<abs>" ? "%20" : "./"));
        ContentViewModel viewModel;
        const ArchiveReport report =
            viewModel.workflowRun().reportArchive(root.filePath("archiv_X.fcpxmld"), context);
        QCOMPARE(report.originalSize, 700);
        // The warning for a source that cannot be measured must not appear.
        QCOMPARE(AppTestEnvironment::logLines(viewModel).filter("Größe für Asset"), QStringList());
    }
};

COLLATIX_TEST(ArchiveRunTest)
#include "tst_ArchiveRun.moc"
