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
#include <cstring>
#include <map>
#include <memory>

#include <sys/stat.h>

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
    // A run that ends: its archive stands and its lock is let go. The error when it fails.
    std::optional<QString> runToTheEnd() {
        const std::optional<QString> failure = run();
        context.bundledAssets.reset();
        return failure;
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

    // Whatever stands at a hidden name that this program did not make is never moved
    // onto the bundle's name, and nothing a link leads to is touched: a link to a folder
    // that holds an Info.fcpxml, a link to a file, a file, a FIFO, a build whose
    // Info.fcpxml is a link. The old archive comes back byte for byte.
    void hostileEntriesAtHiddenNamesAreNeverMoved_data() {
        QTest::addColumn<bool>("atOld");
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"link to a folder", "link to a file", "file", "fifo", "folder with a linked Info"})
            QTest::newRow(qPrintable(QString(".collatix-new: ") + kind)) << false << QString(kind);
        for (const char* kind : {"link to a folder", "link to a file", "file", "fifo"})
            QTest::newRow(qPrintable(QString(".collatix-old: ") + kind)) << true << QString(kind);
    }
    void hostileEntriesAtHiddenNamesAreNeverMoved() {
        QFETCH(bool, atOld);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        Project project(dir.path(), "P", "PU1", dir.filePath("nirgends"));
        QVERIFY2(!project.runToTheEnd(), qPrintable(project.log.messages().join('\n')));
        const QString bundle = project.bundle();
        const QByteArray old = treeOf(bundle);
        // Elsewhere: a folder that looks like an archive, and a file.
        const QString elsewhere = dir.filePath("anderswo");
        QVERIFY(QFile::copy(bundle + "/Info.fcpxml", elsewhere + "/Info.fcpxml") ||
                (QDir().mkpath(elsewhere) && QFile::copy(bundle + "/Info.fcpxml", elsewhere + "/Info.fcpxml")));
        QVERIFY(writeFile(elsewhere + "/Notiz.txt", "fremd"));
        const QByteArray outside = treeOf(elsewhere);
        const QString hidden = atOld ? BundleExchange::replacedPath(bundle) : BundleExchange::buildPath(bundle);
        if (atOld)
            QVERIFY(QDir().rename(bundle, dir.filePath("Archiv beiseite")));
        else
            QVERIFY(QDir().rename(bundle, BundleExchange::replacedPath(bundle)));
        if (kind == "link to a folder")
            QVERIFY(QFile::link(elsewhere, hidden));
        else if (kind == "link to a file")
            QVERIFY(QFile::link(elsewhere + "/Notiz.txt", hidden));
        else if (kind == "file")
            QVERIFY(writeFile(hidden, "kein Archiv"));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(hidden).constData(), 0644), 0);
        else {
            QVERIFY(QDir().mkpath(hidden));
            QVERIFY(QFile::link(elsewhere + "/Info.fcpxml", hidden + "/Info.fcpxml"));
        }

        project.reset();
        ArchiveBundleGuard::chooseBundle(project.context);

        QCOMPARE(project.bundle(), bundle);
        QCOMPARE(treeOf(elsewhere), outside);
        // A folder of its own stays for the run to clear.
        QCOMPARE(QFileInfo(hidden).exists() || QFileInfo(hidden).isSymLink(), kind == "folder with a linked Info");
        if (atOld) {
            QVERIFY(!QFileInfo(bundle).exists() && !QFileInfo(bundle).isSymLink());
            QCOMPARE(treeOf(dir.filePath("Archiv beiseite")), old);
            QVERIFY2(!project.log.messages(LogEntryType::warning).filter(QFileInfo(hidden).fileName()).isEmpty(),
                     qPrintable(project.log.messages().join('\n')));
        } else {
            QCOMPARE(treeOf(bundle), old);
            QVERIFY(project.log.contains("Unterbrochener Archiv-Austausch rückgängig gemacht: archiv_P.fcpxmld"));
        }
        project.context.bundledAssets.reset();
        project.reset();
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));
        QVERIFY(QFileInfo(bundle + "/Info.fcpxml").isFile() && !QFileInfo(bundle).isSymLink());
        QVERIFY(!QFileInfo(hidden).exists() && !QFileInfo(hidden).isSymLink());
        QCOMPARE(treeOf(elsewhere), outside);
    }

    // A link in the standing archive's Contents (or Contents itself a link) leads out of
    // the archive: its files are not taken over into the new one.
    void linksInTheStandingContentsAreLeftOut_data() {
        QTest::addColumn<bool>("wholeContents");
        QTest::newRow("Contents is a link") << true;
        QTest::newRow("a link inside Contents") << false;
    }
    void linksInTheStandingContentsAreLeftOut() {
        QFETCH(bool, wholeContents);
        QTemporaryDir dir;
        Project project(dir.path(), "P", "PU1", dir.filePath("nirgends"));
        QVERIFY2(!project.runToTheEnd(), qPrintable(project.log.messages().join('\n')));
        const QString elsewhere = dir.filePath("anderswo");
        QVERIFY(writeFile(elsewhere + "/Fremd.dat", "fremde Daten"));
        const QByteArray outside = treeOf(elsewhere);
        const QString contents = project.bundle() + "/Contents";
        if (wholeContents) {
            QVERIFY(QFile::link(elsewhere, contents));
        } else {
            QVERIFY(writeFile(contents + "/Tracking.dat", "eigen"));
            QVERIFY(QFile::link(elsewhere, contents + "/Daten"));
        }

        project.reset();
        project.context.exportTimestamp = "20250315_1000";
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join('\n')));

        QDirIterator items(project.bundle(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (items.hasNext()) {
            const QString item = items.next();
            QVERIFY2(!items.fileInfo().isSymLink() && !item.endsWith("Fremd.dat"), qPrintable(item));
        }
        QCOMPARE(QFileInfo::exists(project.bundle() + "/Contents/Tracking.dat"), !wholeContents);
        QVERIFY(!project.log.messages(LogEntryType::warning).filter("Verknüpfung").isEmpty());
        QCOMPARE(treeOf(elsewhere), outside);
    }

    // Where the file system cannot exchange, the exchange's failures end with what the
    // name holds: the new archive, complete (a warning names the failing step), or the
    // old one under its hidden name, which the next start puts in place.
    void aFailedExchangeSaysWhatTheNameHolds_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("newStands");
        QTest::addColumn<QString>("says");
        QTest::newRow("the second rename and its undo fail")
            << "second and undo" << true << "Archiv-Bundle konnte nicht ausgetauscht werden";
        QTest::newRow("every rename from the second on fails")
            << "from the second on" << false << "das bisherige Archiv liegt unter ";
        QTest::newRow("the output folder's sync fails") << "sync" << true
                                                        << "Ordner konnte nicht auf die Platte geschrieben werden";
    }
    void aFailedExchangeSaysWhatTheNameHolds() {
        QFETCH(QString, fault);
        QFETCH(bool, newStands);
        QFETCH(QString, says);
        QTemporaryDir dir;
        Project project(dir.path(), "P", "PU1", dir.filePath("nirgends"));
        QVERIFY2(!project.runToTheEnd(), qPrintable(project.log.messages().join('\n')));
        const QString bundle = project.bundle();
        const QByteArray old = treeOf(bundle);
        const auto endsWith = [](const char* path, const char* ending) {
            const size_t n = std::strlen(path), m = std::strlen(ending);
            return n >= m && std::strcmp(path + n - m, ending) == 0;
        };
        int failures = 0;
        FileCallFault::refuseExchange(true);
        FileCallFault::failRenames([&](const char* from, const char* to) {
            if (!endsWith(to, "archiv_P.fcpxmld"))
                return false;
            if (fault == "from the second on")
                return true;
            if (fault == "second and undo")
                return ++failures <= 2;
            if (endsWith(from, ".collatix-new"))
                FileCallFault::failAt(1); // the sync that follows
            return false;
        });

        project.reset();
        project.context.exportTimestamp = "20250315_1000";
        QStringList notes;
        project.context.noter = [&notes](const QString& note) { notes << note; };
        const std::optional<QString> failure = project.run();
        FileCallFault::failRenames(nullptr);
        FileCallFault::failAt(0);
        FileCallFault::refuseExchange(false);

        const QString log = project.log.messages().join('\n');
        if (newStands) {
            QVERIFY2(!failure, qPrintable(failure.value_or(QString()) + '\n' + log));
            QCOMPARE(notes.size(), 1);
            QVERIFY2(notes[0].contains(says), qPrintable(notes[0]));
            QVERIFY(!project.log.messages(LogEntryType::warning).filter(says).isEmpty());
            QVERIFY(treeOf(bundle) != old);
            QVERIFY(test::readFile(bundle + "/Info.fcpxml").contains("20250315_1000"));
            QVERIFY(!QFileInfo::exists(BundleExchange::replacedPath(bundle)));
            if (fault == "second and undo")
                QVERIFY2(project.log.contains("Unterbrochener Archiv-Austausch abgeschlossen: archiv_P.fcpxmld"),
                         qPrintable(log));
        } else {
            QVERIFY(failure);
            QVERIFY2(failure->section('\n', 0, 0).contains(says + BundleExchange::replacedPath(bundle) +
                                                           ", der nächste Start stellt den Austausch fertig"),
                     qPrintable(*failure));
            QVERIFY(!QFileInfo::exists(bundle));
            QCOMPARE(treeOf(BundleExchange::replacedPath(bundle)), old);
            // The next start completes it.
            project.context.bundledAssets.reset();
            project.reset();
            ArchiveBundleGuard::chooseBundle(project.context);
            QVERIFY(project.log.contains("Unterbrochener Archiv-Austausch abgeschlossen: archiv_P.fcpxmld"));
            QVERIFY(test::readFile(bundle + "/Info.fcpxml").contains("20250315_1000"));
        }
    }

    // What a kill or a failed removal leaves is gone after the next run: the write test
    // of the Media folder, a segment lock file whose folder is gone, a bundle lock file
    // that no one holds. A lock a living process holds stays.
    void nothingOfAKilledRunStays() {
        QTemporaryDir dir;
        Project project(dir.path(), "P", "PU1", mediaCopy(dir.filePath("Karte")));
        const QString out = project.path("out");
        QDir().mkpath(out);
        const QString segmentLock =
            QDir(QDir::tempPath()).filePath("fcp-collatix-a-00000000-0000-0000-0000-00000000BEEF.lock");
        QVERIFY(writeFile(segmentLock, ""));
        QVERIFY(writeFile(out + "/.archiv_Anderes.fcpxmld.lock", ""));
        const SegmentFolder running("r");
        QProcess holder;
        holder.start("flock", {out + "/.archiv_Laufend.fcpxmld.lock", "sleep", "30"});
        QVERIFY(holder.waitForStarted());
        for (int i = 0; i < 500 && !QFileInfo::exists(out + "/.archiv_Laufend.fcpxmld.lock"); ++i)
            QTest::qWait(10);
        QTest::qWait(50);
        FileCallFault::failUnlinksOf(".write_test_");

        const std::optional<QString> failure = project.run();
        FileCallFault::failUnlinksOf(nullptr);
        holder.kill();
        holder.waitForFinished();

        QVERIFY2(!failure, qPrintable(project.log.messages().join('\n')));
        QStringList inBundle;
        QDirIterator items(project.bundle(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (items.hasNext())
            inBundle << items.next();
        QVERIFY2(inBundle.filter("write_test").isEmpty(), qPrintable(inBundle.join('\n')));
        QVERIFY(!QFileInfo::exists(segmentLock));
        QVERIFY(QFileInfo::exists(running.path() + ".lock"));
        QCOMPARE(entries(out), (QStringList{".archiv_Laufend.fcpxmld.lock", ".archiv_P.fcpxmld.lock", "archiv_P.fcpxmld"}));
        const QStringList lines = project.log.messages().filter("Aufgeräumt: ");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(".archiv_Anderes.fcpxmld.lock") && lines[0].contains(QFileInfo(segmentLock).fileName()),
                 qPrintable(lines[0]));
    }

    // Namesake projects started one after another: a run decides its bundle without
    // waiting on another project's lock, and a refusal names the bundle it would write.
    // The stages are those of the first run 0, 300 and 1000 ms in: its lock taken, its
    // first archive being built, its archive standing and being written again.
    void namesakeRunsEachTakeTheirOwnBundle_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("0 ms: another project") << "locked" << "B" << "archiv_Serie_Staffel_2_Folg_2.fcpxmld";
        QTest::newRow("300 ms: another project") << "building" << "B" << "archiv_Serie_Staffel_2_Folg_2.fcpxmld";
        QTest::newRow("1000 ms: another project") << "rewriting" << "B" << "archiv_Serie_Staffel_2_Folg_2.fcpxmld";
        QTest::newRow("300 ms: the same project") << "building" << "A" << "refused archiv_Serie_Staffel_2_Folg.fcpxmld";
        QTest::newRow("1000 ms: the same project") << "rewriting" << "A" << "refused archiv_Serie_Staffel_2_Folg.fcpxmld";
        QTest::newRow("a third while the second builds") << "second building" << "C" << "archiv_Serie_Staffel_2_Folg_3.fcpxmld";
        QTest::newRow("the second again while it builds") << "second building" << "B" << "refused archiv_Serie_Staffel_2_Folg_2.fcpxmld";
    }
    void namesakeRunsEachTakeTheirOwnBundle() {
        QFETCH(QString, stage);
        QFETCH(QString, project);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        std::map<QString, std::unique_ptr<Project>> runs;
        for (const QString& p : {"A", "B", "C"}) {
            runs[p] = std::make_unique<Project>(dir.filePath(p), "Serie Staffel 2 Folge " + p, "U" + p, dir.filePath("nirgends"));
            runs[p]->context.outputDirectory = dir.filePath("out");
        }
        // The run under way, up to the stage.
        const auto start = [](Project& run, bool building) {
            run.reset();
            ArchiveBundleGuard::chooseBundle(run.context);
            if (building)
                ArchiveBundleGuard::markBuild(run.context);
        };
        if (stage == "rewriting") {
            QVERIFY(!runs["A"]->run());
            runs["A"]->context.bundledAssets.reset();
        }
        if (stage == "second building") {
            QVERIFY(!runs["A"]->run());
            runs["A"]->context.bundledAssets.reset();
            start(*runs["B"], true);
            QCOMPARE(QFileInfo(runs["B"]->bundle()).fileName(), "archiv_Serie_Staffel_2_Folg_2.fcpxmld");
        } else {
            start(*runs["A"], stage != "locked");
        }
        // The namesake: another window of its own project.
        Project next(dir.filePath(project + "2"), "Serie Staffel 2 Folge " + project, "U" + project, dir.filePath("nirgends"));
        next.context.outputDirectory = dir.filePath("out");
        QString got;
        try {
            ArchiveBundleGuard::chooseBundle(next.context);
            got = QFileInfo(next.bundle()).fileName();
        } catch (const Error& error) {
            got = "refused " + error.description();
        }
        if (outcome.startsWith("refused ")) {
            QVERIFY2(got.startsWith("refused Ein anderer Lauf schreibt gerade in dieses Archiv-Bundle: " +
                                    dir.filePath("out/" + outcome.mid(8)) + ". "),
                     qPrintable(got));
        } else {
            QCOMPARE(got, outcome);
        }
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
