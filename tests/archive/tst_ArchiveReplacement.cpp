#include "FileCallFault.h"
#include "FrameProbe.h"
#include "RecordingLog.h"
#include "TaskWait.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "ToolFolder.h"
#include "archive/ArchiveBundleGuard.h"
#include "archive/ArchiveBundleWriteTask.h"
#include "archive/BundleExchange.h"
#include "archive/ClipTrimmingExportTask.h"
#include "archive/SegmentFolder.h"
#include "model/FCPXMLTime.h"
#include "model/MediaPath.h"
#include "platform/Error.h"
#include "platform/Language.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <map>
#include <memory>

using namespace collatix;
using collatix::test::FileCallFault;
using collatix::test::FrameProbe;
using collatix::test::RecordingLog;
using collatix::test::ToolFolder;
using collatix::test::waitForTask;
using collatix::test::treeOf;
using collatix::test::readFile;
using collatix::test::writeFile;

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One project of two ProRes 4444 clips (cut by stream copy), archived into "out".
struct Project {
    QString root;
    QString name;
    QString uid;
    RecordingLog log;
    ArchiveExportContext context;

    Project(const QString& folder, const QString& projectName, const QString& projectUid, const QString& media)
        : root(folder), name(projectName), uid(projectUid) {
        QDir().mkpath(path("Quellen"));
        const QString xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\"><resources>"
            "<format id=\"f30\" frameDuration=\"1/30s\"/>"
            "<asset id=\"a\" start=\"0s\" duration=\"30s\" format=\"f30\" hasVideo=\"1\" hasAudio=\"1\">"
            "<media-rep kind=\"original-media\" src=\"" + MediaPath::src(QDir(media).filePath("A.mov")) + "\"/></asset>"
            "<asset id=\"b\" start=\"0s\" duration=\"30s\" format=\"f30\" hasVideo=\"1\" hasAudio=\"1\">"
            "<media-rep kind=\"original-media\" src=\"" + MediaPath::src(QDir(media).filePath("B.mov")) + "\"/></asset>"
            "</resources><library><event name=\"E\"><project name=\"" + projectName + "\"" +
            (projectUid.isEmpty() ? QString() : " uid=\"" + projectUid + "\"") +
            "><sequence format=\"f30\"><spine>"
            "<asset-clip name=\"A1\" ref=\"a\" offset=\"0s\" start=\"10s\" duration=\"2s\"/>"
            "<asset-clip name=\"B1\" ref=\"b\" offset=\"2s\" start=\"401/30s\" duration=\"2s\"/>"
            "</spine></sequence></project></event></library></fcpxml>";
        QVERIFY(writeFile(path("Quellen/P.fcpxml"), xml.toUtf8()));
        context.sourceURL = path("Quellen/P.fcpxml");
        context.outputDirectory = path("out");
        context.buffer = 5;
        context.minSegment = 1;
        context.includedRoles = {"Video"};
        context.exportTimestamp = "20250314_0930";
        reset();
    }
    QString path(const QString& relative) const { return QDir(root).filePath(relative); }
    QString bundle() const { return context.archiveBundleURL(); }
    // A fresh run of the same document.
    void reset() {
        context.logger = log.logger();
        context.progressUpdater = log.progressUpdater();
        context.xmlDocument = FCPXMLIO::load(context.sourceURL);
        context.projectName = name;
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        context.fixedArchiveBundleURL.reset();
    }
    // Picks the bundle as the window's run does, then both tasks; the error when it fails.
    std::optional<QString> run() {
        try {
            ArchiveBundleGuard::chooseBundle(context);
            waitForTask(ClipTrimmingExportTask().run(context));
            waitForTask(ArchiveBundleWriteTask().run(context));
        } catch (const Error& error) {
            return error.description();
        }
        return std::nullopt;
    }
};

// The numbers of the source frames, by file name.
using SourceFrames = std::map<QString, FrameProbe::Frames>;

// Every clip of the bundle's document shows at its start the frame its source shows at
// the clip's original start; an empty text when it does, else what differs.
QString framesDiffer(const QString& bundle, const SourceFrames& sources,
                     const std::map<QString, std::pair<QString, Rational>>& original) {
    const QString info = QDir(bundle).filePath("Info.fcpxml");
    if (!QFileInfo(info).isFile())
        return "no Info.fcpxml in " + bundle;
    const XmlDocumentRef document = FCPXMLIO::load(info);
    std::map<QString, QString> files;
    for (const auto& found : document->select_nodes("//asset"))
        files[QString::fromUtf8(found.node().attribute("id").value())] =
            QDir(bundle).filePath(QUrl::fromPercentEncoding(found.node().child("media-rep").attribute("src").value()));
    for (const auto& found : document->select_nodes("//spine/asset-clip")) {
        const pugi::xml_node clip = found.node();
        const QString name = QString::fromUtf8(clip.attribute("name").value());
        const QString file = files[QString::fromUtf8(clip.attribute("ref").value())];
        const FrameProbe::Frames frames = FrameProbe::read(file);
        const auto& [sourceName, start] = original.at(name);
        const FrameProbe::Frames& source = sources.at(sourceName);
        const int shown = FrameProbe::indexAt(frames, FCPXMLTime::time(clip, "start"));
        const int expected = source.numbers[size_t(FrameProbe::indexAt(source, start))];
        if (shown < 0 || frames.numbers[size_t(shown)] != expected)
            return name + " in " + file + " shows frame " +
                   (shown < 0 ? QString("none") : QString::number(frames.numbers[size_t(shown)])) +
                   ", its source " + QString::number(expected);
    }
    return {};
}

} // namespace

const char* const kChildEnv = "COLLATIX_REPLACEMENT_CHILD_RUN";

// Run in a child process of its own by the kill test: one archive run of the project the
// environment names, which FileCallFault kills at the call it is told.
class ArchiveReplacementChildRun : public QObject {
    Q_OBJECT
private slots:
    void run() {
        const QStringList parts = qEnvironmentVariable(kChildEnv).split('\n');
        QCOMPARE(parts.size(), 5);
        ToolFolder tools;
        FileCallFault::refuseExchange(parts[4] == "0");
        RecordingLog log;
        ArchiveExportContext context;
        context.sourceURL = parts[0];
        context.outputDirectory = parts[1];
        context.projectName = parts[2];
        context.buffer = parts[3].toDouble();
        context.minSegment = 1;
        context.includedRoles = {"Video"};
        context.exportTimestamp = "20250315_1000";
        context.xmlDocument = FCPXMLIO::load(context.sourceURL);
        context.logger = log.logger();
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        FileCallFault::failAt(0); // counts from here, as the test did
        ArchiveBundleGuard::chooseBundle(context);
        waitForTask(ClipTrimmingExportTask().run(context));
        waitForTask(ArchiveBundleWriteTask().run(context));
    }
};

static const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(kChildEnv))
        collatix::test::registeredTests().emplace_back("ArchiveReplacementChildRun",
                                                       [] { return new ArchiveReplacementChildRun; });
    return true;
}();

class ArchiveReplacementTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ToolFolder> m_tools;
    QTemporaryDir m_folder;
    QString m_media;
    SourceFrames m_frames;
    const std::map<QString, std::pair<QString, Rational>> m_starts{{"A1", {"A.mov", Rational(10)}},
                                                                  {"B1", {"B.mov", Rational(401, 30)}}};

    // The source media of a project of its own, the same frames as the shared ones.
    QString mediaCopy(const QString& folder) {
        QDir().mkpath(folder);
        for (const char* name : {"A.mov", "B.mov"})
            if (!QFile::copy(QDir(m_media).filePath(name), QDir(folder).filePath(name)))
                return {};
        return folder;
    }

private slots:
    void initTestCase() {
        m_media = QDir(m_folder.path()).filePath("media");
        QDir().mkpath(m_media);
        QVERIFY(FrameProbe::makeCodedProRes4444(QDir(m_media).filePath("A.mov"), 30, "30"));
        QVERIFY(FrameProbe::makeCodedProRes4444(QDir(m_media).filePath("B.mov"), 30, "30"));
        for (const char* name : {"A.mov", "B.mov"})
            m_frames[name] = FrameProbe::read(QDir(m_media).filePath(name));
    }
    void init() {
        Language::setOverride(QStringLiteral("de-DE"));
        m_tools = std::make_unique<ToolFolder>();
    }
    void cleanup() {
        FileCallFault::failAt(0);
        FileCallFault::refuseExchange(false);
        m_tools.reset();
        Language::setOverride(std::nullopt);
    }

    // The editor moves the originals away once the archive is checked: archiving again
    // must not replace the archive by one that points at nothing.
    void aRerunWithTheOriginalsGoneKeepsTheArchive() {
        QTemporaryDir dir;
        const QString media = mediaCopy(dir.filePath("Karte"));
        Project project(dir.path(), "P", "PU1", media);
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));
        const QByteArray before = treeOf(project.bundle());
        QVERIFY(QDir().rename(media, dir.filePath("Karte weg")));

        project.reset();
        const std::optional<QString> failure = project.run();

        QVERIFY(failure);
        QCOMPARE(*failure, "A.mov, B.mov ist offline; das bestehende Archiv in " + project.bundle() +
                               " bleibt unverändert");
        QCOMPARE(treeOf(project.bundle()), before);
        QCOMPARE(entries(project.path("out")), (QStringList{".archiv_P.fcpxmld.lock", "archiv_P.fcpxmld"}));
    }

    // A re-export gives the assets other ids; the medium that went offline is still the
    // one the standing archive holds, known by its uid or by the location its archive
    // recorded, also where the standing document names its media by absolute locations.
    void aReExportWithAMediumOfflineKeepsTheArchive_data() {
        QTest::addColumn<bool>("uids");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("by uid") << true << false;
        QTest::newRow("by location, without uid") << false << false;
        QTest::newRow("absolute locations in the standing document") << true << true;
        QTest::newRow("absolute locations, without uid") << false << true;
    }
    void aReExportWithAMediumOfflineKeepsTheArchive() {
        QFETCH(bool, uids);
        QFETCH(bool, absolute);
        QTemporaryDir dir;
        const QString media = mediaCopy(dir.filePath("Karte"));
        Project project(dir.path(), "P", "PU1", media);
        QByteArray document = readFile(project.context.sourceURL);
        if (uids)
            document.replace("<asset id=\"a\"", "<asset id=\"a\" uid=\"UA\"")
                .replace("<asset id=\"b\"", "<asset id=\"b\" uid=\"UB\"");
        QVERIFY(writeFile(project.context.sourceURL, document));
        project.reset();
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));
        if (absolute) {
            const QString info = QDir(project.bundle()).filePath("Info.fcpxml");
            QVERIFY(writeFile(info, readFile(info).replace("src=\"./Media/",
                                                           "src=\"" + MediaPath::src(project.bundle()).toUtf8() +
                                                               "/Media/")));
        }
        const QByteArray before = treeOf(project.bundle());

        // The next export: a is r7 and b is r3, and B.mov is gone.
        QVERIFY(writeFile(project.context.sourceURL, document.replace("\"a\"", "\"r7\"").replace("\"b\"", "\"r3\"")));
        QVERIFY(QFile::rename(QDir(media).filePath("B.mov"), dir.filePath("B.mov")));
        project.context.bundledAssets.reset();
        project.reset();
        const std::optional<QString> failure = project.run();

        QVERIFY(failure);
        QCOMPARE(*failure, "B.mov ist offline; das bestehende Archiv in " + project.bundle() + " bleibt unverändert");
        QCOMPARE(treeOf(project.bundle()), before);
        QCOMPARE(entries(project.path("out")), (QStringList{".archiv_P.fcpxmld.lock", "archiv_P.fcpxmld"}));
    }

    // Offline media in a first archive are no failure: the archive holds what there is.
    void offlineMediaInAFirstArchiveAreNoFailure() {
        QTemporaryDir dir;
        Project project(dir.path(), "P", "PU1", dir.filePath("nirgends"));
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));
        QCOMPARE(project.context.bundledAssets->offlineAssetCount(), std::int64_t(2));
        QVERIFY(QFileInfo(QDir(project.bundle()).filePath("Info.fcpxml")).isFile());
    }

    // Episodes of a series share the first 20 characters of their names: each keeps an
    // archive of its own, and a re-run finds its own again.
    void namesakeProjectsKeepTheirOwnArchives_data() {
        QTest::addColumn<QString>("uid1");
        QTest::addColumn<QString>("uid2");
        QTest::newRow("by uid") << "U-FOLGE-1" << "U-FOLGE-2";
        QTest::newRow("by name, without uid") << "" << "";
    }
    void namesakeProjectsKeepTheirOwnArchives() {
        QFETCH(QString, uid1);
        QFETCH(QString, uid2);
        QTemporaryDir dir;
        Project first(dir.filePath("eins"), "Interview Staffel 1 Folge 1", uid1, mediaCopy(dir.filePath("m1")));
        Project second(dir.filePath("zwei"), "Interview Staffel 1 Folge 2", uid2, mediaCopy(dir.filePath("m2")));
        second.context.outputDirectory = first.context.outputDirectory;
        second.context.buffer = 7;

        QVERIFY2(!first.run(), qPrintable(first.log.messages().join('\n')));
        const QByteArray firstTree = treeOf(first.bundle());
        first.context.bundledAssets.reset(); // the first run ends
        QVERIFY2(!second.run(), qPrintable(second.log.messages().join('\n')));
        QCOMPARE(QFileInfo(first.bundle()).fileName(), "archiv_Interview_Staffel_1_.fcpxmld");
        QCOMPARE(QFileInfo(second.bundle()).fileName(), "archiv_Interview_Staffel_1__2.fcpxmld");
        QVERIFY(second.log.contains("Archiv-Bundle archiv_Interview_Staffel_1_.fcpxmld gehört zu einem anderen "
                                    "Projekt → Archiv in archiv_Interview_Staffel_1__2.fcpxmld"));
        QCOMPARE(treeOf(first.bundle()), firstTree);

        // Each run again finds its own bundle.
        second.context.bundledAssets.reset();
        second.reset();
        QVERIFY2(!second.run(), qPrintable(second.log.messages().join('\n')));
        QCOMPARE(QFileInfo(second.bundle()).fileName(), "archiv_Interview_Staffel_1__2.fcpxmld");
        second.context.bundledAssets.reset();
        first.reset();
        QVERIFY2(!first.run(), qPrintable(first.log.messages().join('\n')));
        QCOMPARE(QFileInfo(first.bundle()).fileName(), "archiv_Interview_Staffel_1_.fcpxmld");
        QCOMPARE(entries(first.path("out")).filter(".fcpxmld", Qt::CaseSensitive).filter(QRegularExpression("^archiv")),
                 (QStringList{"archiv_Interview_Staffel_1_.fcpxmld", "archiv_Interview_Staffel_1__2.fcpxmld"}));
        QCOMPARE(framesDiffer(first.bundle(), m_frames, m_starts), QString());
        QCOMPARE(framesDiffer(second.bundle(), m_frames, m_starts), QString());
    }

    // A re-run finds its own numbered bundle also behind a name that has become free;
    // a new project takes the first free name.
    void aRerunFindsItsOwnNumberedBundle() {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<Project>> projects;
        for (int i = 1; i <= 4; ++i) {
            projects.push_back(std::make_unique<Project>(dir.filePath(QString::number(i)),
                                                         "Serie Staffel 2 Folge " + QString::number(i),
                                                         "U" + QString::number(i), dir.filePath("offline")));
            projects.back()->context.outputDirectory = dir.filePath("out");
        }
        // The bundle a run of project i writes.
        const auto runOf = [&](int i) {
            Project& project = *projects[size_t(i)];
            project.reset();
            const std::optional<QString> failure = project.run();
            const QString name = QFileInfo(project.bundle()).fileName();
            project.context.bundledAssets.reset(); // the run ends
            return failure ? "failed: " + *failure : name;
        };
        QCOMPARE(runOf(0), "archiv_Serie_Staffel_2_Folg.fcpxmld");
        QCOMPARE(runOf(1), "archiv_Serie_Staffel_2_Folg_2.fcpxmld");
        QCOMPARE(runOf(2), "archiv_Serie_Staffel_2_Folg_3.fcpxmld");
        QVERIFY(QDir(dir.filePath("out/archiv_Serie_Staffel_2_Folg_2.fcpxmld")).removeRecursively());

        QCOMPARE(runOf(2), "archiv_Serie_Staffel_2_Folg_3.fcpxmld");
        QCOMPARE(runOf(3), "archiv_Serie_Staffel_2_Folg_2.fcpxmld");
        QCOMPARE(runOf(0), "archiv_Serie_Staffel_2_Folg.fcpxmld");
    }

    // A re-run with other handles fails at its n-th rename or sync, for every n: the
    // bundle's name holds one whole archive (the old or the new), and nothing else of
    // the run stays; the next run completes the archive.
    void aRerunFailingAtAnyRenameOrSyncLeavesOneWholeArchive_data() {
        QTest::addColumn<bool>("exchange");
        QTest::newRow("exchanged in one step") << true;
        QTest::newRow("two renames") << false;
    }
    void aRerunFailingAtAnyRenameOrSyncLeavesOneWholeArchive() {
        QFETCH(bool, exchange);
        FileCallFault::refuseExchange(!exchange);
        QTemporaryDir dir;
        Project project(dir.path(), "P", "PU1", mediaCopy(dir.filePath("Karte")));
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));
        const QByteArray old = treeOf(project.bundle());

        // How many such calls a whole re-run makes.
        project.reset();
        project.context.buffer = 7;
        FileCallFault::failAt(-1);
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));
        const int calls = FileCallFault::calls();
        QVERIFY(calls > 5);
        const QByteArray renewed = treeOf(project.bundle());
        QVERIFY(renewed != old);

        for (int n = 1; n <= calls; ++n) {
            project.reset();
            project.context.buffer = n % 2 == 0 ? 5 : 7;
            FileCallFault::failAt(n);
            const std::optional<QString> failure = project.run();
            FileCallFault::failAt(0);
            const QString which = "call " + QString::number(n) + ": " + failure.value_or("no failure");
            QVERIFY2(QFileInfo(QDir(project.bundle()).filePath("Info.fcpxml")).isFile(), qPrintable(which));
            const QString differs = framesDiffer(project.bundle(), m_frames, m_starts);
            QVERIFY2(differs.isEmpty(), qPrintable(which + ": " + differs));
            if (failure) {
                QVERIFY2(entries(project.path("out")).filter(".collatix-").isEmpty(),
                         qPrintable(which + ": " + entries(project.path("out")).join(", ")));
            }
        }
        project.reset();
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));
        QCOMPARE(framesDiffer(project.bundle(), m_frames, m_starts), QString());
    }

    // The same re-run killed at each of its renames and syncs: the name holds one whole
    // archive at once, or, between the two renames, again after the next start.
    void aRerunKilledAtAnyRenameOrSyncLeavesOneWholeArchive_data() {
        aRerunFailingAtAnyRenameOrSyncLeavesOneWholeArchive_data();
    }
    void aRerunKilledAtAnyRenameOrSyncLeavesOneWholeArchive() {
        QFETCH(bool, exchange);
        QTemporaryDir dir;
        Project project(dir.path(), "P", "PU1", mediaCopy(dir.filePath("Karte")));
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));
        project.reset();
        FileCallFault::refuseExchange(!exchange);
        FileCallFault::failAt(-1);
        project.context.buffer = 7;
        QVERIFY(!project.run());
        const int calls = FileCallFault::calls();
        FileCallFault::failAt(0);
        FileCallFault::refuseExchange(false);

        for (int n = 1; n <= calls; ++n) {
            const QString which = "killed at call " + QString::number(n);
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(kChildEnv, project.context.sourceURL + '\n' + project.context.outputDirectory + '\n' +
                                              project.name + '\n' + (n % 2 == 0 ? "5" : "7") + '\n' +
                                              (exchange ? "1" : "0"));
            environment.insert("COLLATIX_KILL_AT_CALL", QString::number(n));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.setStandardOutputFile(QProcess::nullDevice());
            child.start(QCoreApplication::applicationFilePath(), {"-class", "ArchiveReplacementChildRun"});
            QVERIFY(child.waitForFinished(120000));
            QVERIFY2(child.exitStatus() == QProcess::CrashExit, qPrintable(which));
            if (exchange) {
                const QString differs = framesDiffer(project.bundle(), m_frames, m_starts);
                QVERIFY2(differs.isEmpty(), qPrintable(which + ": " + differs));
            }
            // The next start.
            project.reset();
            ArchiveBundleGuard::chooseBundle(project.context);
            QCOMPARE(project.bundle(), QDir(project.path("out")).filePath("archiv_P.fcpxmld"));
            const QString differs = framesDiffer(project.bundle(), m_frames, m_starts);
            QVERIFY2(differs.isEmpty(), qPrintable(which + ": " + differs));
            QVERIFY(!QFileInfo::exists(BundleExchange::replacedPath(project.bundle())));
            project.context.bundledAssets.reset();
        }
    }

    // A kill between the two renames of a file system that cannot exchange leaves the
    // name empty: the next run puts the complete new archive there (or the old one back
    // when the new one was not complete), says so in one line, and leaves nothing hidden.
    void anInterruptedExchangeIsCompletedOrUndone_data() {
        QTest::addColumn<bool>("complete");
        QTest::newRow("the new archive is complete") << true;
        QTest::newRow("the new archive is not complete") << false;
    }
    void anInterruptedExchangeIsCompletedOrUndone() {
        QFETCH(bool, complete);
        QTemporaryDir dir;
        Project project(dir.path(), "P", "PU1", mediaCopy(dir.filePath("Karte")));
        QVERIFY(!project.run());
        const QString bundle = project.bundle();
        const QString build = BundleExchange::buildPath(bundle);
        QVERIFY(QDir().rename(bundle, BundleExchange::replacedPath(bundle)));
        QVERIFY(writeFile(build + "/Media/A_trimmed.mov", "new"));
        if (complete)
            QVERIFY(QFile::copy(BundleExchange::replacedPath(bundle) + "/Info.fcpxml", build + "/Info.fcpxml"));

        project.reset();
        ArchiveBundleGuard::chooseBundle(project.context);

        QCOMPARE(project.bundle(), bundle);
        QCOMPARE(project.log.messages(LogEntryType::warning),
                 QStringList{(complete ? "Unterbrochener Archiv-Austausch abgeschlossen: "
                                       : "Unterbrochener Archiv-Austausch rückgängig gemacht: ") +
                             QFileInfo(bundle).fileName()});
        QCOMPARE(test::readFile(bundle + "/Media/A_trimmed.mov") == "new", complete);
        QVERIFY(!QFileInfo::exists(BundleExchange::replacedPath(bundle)));
        QVERIFY(QFileInfo(bundle + "/Info.fcpxml").isFile());
    }

    // A killed run's hidden archive and segment folder go at the next start, with the
    // "Aufgeräumt" line; those of a running cut stay.
    void aStartRemovesWhatAKilledRunLeft() {
        QTemporaryDir dir;
        Project project(dir.path(), "P", "PU1", mediaCopy(dir.filePath("Karte")));
        const QString build = BundleExchange::buildPath(project.bundle());
        QVERIFY(writeFile(build + "/Media/A_trimmed.mov", "half"));
        const QString abandoned = QDir(QDir::tempPath()).filePath("fcp-collatix-a-00000000-0000-0000-0000-00000000DEAD");
        QVERIFY(writeFile(abandoned + "/seg_0.mov", "segment"));
        QVERIFY(writeFile(abandoned + ".lock", ""));
        const SegmentFolder running("r");

        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));

        const QStringList lines = project.log.messages().filter("Aufgeräumt: ");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QFileInfo(build).fileName()) && lines[0].contains(QFileInfo(abandoned).fileName()),
                 qPrintable(lines[0]));
        QVERIFY(!QFileInfo::exists(abandoned));
        QVERIFY(!QFileInfo::exists(abandoned + ".lock"));
        QVERIFY(QFileInfo::exists(running.path()));
        QCOMPARE(framesDiffer(project.bundle(), m_frames, m_starts), QString());
    }
};

COLLATIX_TEST(ArchiveReplacementTest)
#include "tst_ArchiveReplacement.moc"
