#include "FileSizeLimit.h"
#include "RecordingLog.h"
#include "SyncRecorder.h"
#include "TaskWait.h"
#include "TestFiles.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "ToolFolder.h"
#include "archive/ArchiveBundleWriteTask.h"
#include "archive/BundleExchange.h"
#include "archive/ClipTrimmingExportTask.h"
#include "archive/MediaCopier.h"
#include "archive/MediaNameAllocator.h"
#include "model/MediaPath.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/Language.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <map>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace collatix;
using collatix::test::readFile;
using collatix::test::writeFile;
using collatix::test::FileSizeLimit;
using collatix::test::RecordingLog;
using collatix::test::SyncRecorder;
using collatix::test::TestMedia;
using collatix::test::ToolFolder;
using collatix::test::waitForTask;
using Task = ClipTrimmingExportTask;

namespace {

QByteArray hashOf(const QString& path) {
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString asset(const QString& id, const QString& src, const QString& duration = "30s",
              const QString& flags = "hasVideo=\"1\" hasAudio=\"1\"") {
    return "<asset id=\"" + id + "\" start=\"0s\" duration=\"" + duration + "\" format=\"f30\" " + flags +
           "><media-rep kind=\"original-media\" src=\"" + src.toHtmlEscaped() + "\"/></asset>";
}

QString clip(const QString& ref, const QString& start, const QString& role = "Video") {
    return "<asset-clip name=\"c\" ref=\"" + ref + "\" offset=\"0s\" start=\"" + start +
           "\" duration=\"2s\" videoRole=\"" + role + "\"/>";
}

// One archive run of a project in a temporary folder: sources in "Quellen", the
// document beside them, the archive in "out".
struct Project {
    QTemporaryDir dir;
    RecordingLog log;
    ArchiveExportContext context;

    Project() {
        context.sourceURL = path("Quellen/P.fcpxml");
        context.outputDirectory = path("out");
        context.buffer = 5;
        context.minSegment = 20;
        context.includedRoles = {"Video"};
        context.logger = log.logger();
        context.progressUpdater = log.progressUpdater();
        context.projectName = "P";
        context.exportTimestamp = "20250314_0930";
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        QDir().mkpath(path("Quellen"));
    }
    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    QString source(const QString& name) const { return path("Quellen/" + name); }
    QString bundle() const { return context.archiveBundleURL(); }
    QString build() const { return BundleExchange::buildPath(bundle()); }
    QString media(const QString& name = {}) const { return QDir(bundle()).filePath("Media/" + name); }
    void load(const QString& resources, const QString& spine = {}) {
        const QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml "
                            "version=\"1.11\"><resources><format id=\"f30\" frameDuration=\"1/30s\"/>" +
                            resources +
                            "</resources><library><event name=\"E\"><project name=\"P\"><sequence><spine>" +
                            spine + "</spine></sequence></project></event></library></fcpxml>";
        QVERIFY(writeFile(context.sourceURL, xml.toUtf8()));
        context.xmlDocument = FCPXMLIO::load(context.sourceURL);
    }
    // Both archive tasks; the error's description when the run fails.
    std::optional<QString> run() {
        try {
            waitForTask(Task().run(context));
            waitForTask(ArchiveBundleWriteTask().run(context));
        } catch (const Error& error) {
            return error.description();
        }
        return std::nullopt;
    }
};

// Root reads every file whatever its mode. While this lives, the programs the run
// starts (cp, ffmpeg, ffprobe) get none of root's capabilities (SECBIT_NOROOT), so a
// file of mode 000 is as unreadable to them as to any user.
class ChildrenWithoutRootPowers {
public:
    ChildrenWithoutRootPowers() { m_active = ::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT, 0, 0, 0) == 0; }
    ~ChildrenWithoutRootPowers() {
        if (m_active)
            ::prctl(PR_SET_SECUREBITS, 0, 0, 0, 0);
    }
    bool active() const { return m_active; }

private:
    bool m_active = false;
};

// A file name whose bytes are not UTF-8, made with the system's own calls.
QByteArray makeNonUtf8File(const QString& folder, const QByteArray& content) {
    const QByteArray path = QFile::encodeName(folder) + "/Ton\xff\xfe.wav";
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size())
        return {};
    ::close(fd);
    return path;
}

// The processes whose command line names text (ffmpeg writing into a test's folder).
QList<int> processesNaming(const QByteArray& text) {
    QList<int> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number || pid == ::getpid())
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text))
            found << pid;
    }
    return found;
}

// What a run writes before a file takes its final name: ".<name>.collatix-tmp-XXXXXX.<ext>".
bool isTemporaryName(const QString& name) {
    static const QRegularExpression pattern("^\\..*\\.collatix-tmp-[A-Za-z0-9]{6}(\\.[^.]*)?$");
    return pattern.match(name).hasMatch();
}
QString temporaryName(const QString& name) {
    return "." + name + ".collatix-tmp-Ab12Cd" + name.mid(name.lastIndexOf('.'));
}

// The lock a run holds on its bundle: a lock file beside it in the output folder.
std::unique_ptr<FileLock> takeBundleLock(const ArchiveExportContext& context) {
    const QFileInfo bundle(context.archiveBundleURL());
    return FileLock::tryLock(bundle.path() + "/." + bundle.fileName() + ".lock");
}

const char* const kChildEnv = "COLLATIX_ARCHIVE_CHILD_RUN";

} // namespace

// Run by the kill test in a child process of its own: one archive run of the project
// the environment names, which the test kills in the middle of its cut.
class ArchiveChildRun : public QObject {
    Q_OBJECT
private slots:
    void run() {
        const QStringList parts = qEnvironmentVariable(kChildEnv).split('\n');
        QCOMPARE(parts.size(), 3);
        ToolFolder tools;
        RecordingLog log;
        ArchiveExportContext context;
        context.sourceURL = parts[0];
        context.outputDirectory = parts[1];
        context.projectName = parts[2];
        context.includedRoles = {"Video"};
        context.xmlDocument = FCPXMLIO::load(context.sourceURL);
        context.logger = log.logger();
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        waitForTask(Task().run(context));
    }
};

static const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(kChildEnv))
        collatix::test::registeredTests().emplace_back("ArchiveChildRun", [] { return new ArchiveChildRun; });
    return true;
}();

class ArchiveSafetyTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ToolFolder> m_tools;
    std::unique_ptr<QTemporaryDir> m_media;

    QString medium(const QString& name) const { return QDir(m_media->path()).filePath(name); }

private slots:
    void initTestCase() {
        m_media = std::make_unique<QTemporaryDir>();
        QVERIFY(TestMedia::makeProRes4444(medium("Clip.mov"), 30));
        QVERIFY(TestMedia::makeProRes4444(medium("Other.mov"), 30, "25"));
        QVERIFY(TestMedia::makeProRes4444(medium("Long.mov"), 70));
    }
    void init() {
        Language::setOverride(QStringLiteral("de-DE"));
        m_tools = std::make_unique<ToolFolder>();
    }
    void cleanup() {
        m_tools.reset();
        Language::setOverride(std::nullopt);
    }

    // A link at an output name is replaced, never written through; a link or a file in
    // place of the bundle or its Media folder ends the run before it writes anything.
    void linksAtOutputNames_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("fails");
        QTest::newRow("the cut file") << "Media/Clip_trimmed.mov" << false;
        QTest::newRow("Info.fcpxml") << "Info.fcpxml" << false;
        QTest::newRow("the Media folder") << "Media" << true;
        QTest::newRow("the bundle folder") << "" << true;
        QTest::newRow("a file as Media folder") << "Media (file)" << true;
    }
    void linksAtOutputNames() {
        QFETCH(QString, where);
        QFETCH(bool, fails);
        Project project;
        QVERIFY(QFile::copy(medium("Clip.mov"), project.source("Clip.mov")));
        project.load(asset("a", MediaPath::src(project.source("Clip.mov"))), clip("a", "10s"));
        const QString victimFile = project.path("elsewhere/notes.txt");
        const QString victimFolder = project.path("elsewhere/folder");
        QVERIFY(writeFile(victimFile, "the user's notes"));
        QVERIFY(QDir().mkpath(victimFolder));
        QVERIFY(QDir().mkpath(project.path("out")));
        if (where == "")
            QVERIFY(QFile::link(victimFolder, project.bundle()));
        else if (where == "Media")
            QVERIFY(QDir().mkpath(project.bundle()) &&
                    QFile::link(victimFolder, QDir(project.bundle()).filePath("Media")));
        else if (where == "Media (file)")
            QVERIFY(writeFile(QDir(project.bundle()).filePath("Media"), "a file"));
        else
            QVERIFY(QDir().mkpath(project.media()) &&
                    QFile::link(victimFile, QDir(project.bundle()).filePath(where)));

        const std::optional<QString> failure = project.run();

        QCOMPARE(readFile(victimFile), QByteArray("the user's notes"));
        QCOMPARE(entries(victimFolder), QStringList());
        if (fails) {
            QVERIFY(failure);
            QVERIFY2(failure->contains("kein echter Ordner"), qPrintable(*failure));
            QCOMPARE(project.log.lines.back().message, "  ✗ Clips schneiden abgebrochen: " + *failure);
            return;
        }
        QVERIFY2(!failure, qPrintable(failure.value_or("")));
        const QFileInfo written(QDir(project.bundle()).filePath(where));
        QVERIFY(!written.isSymLink());
        QVERIFY(written.isFile() && written.size() > 0);
        QCOMPARE(project.context.bundledAssets->assets().at("a").relativePath,
                 QStringLiteral("./Media/Clip_trimmed.mov"));
    }

    // An archive archived again into the same folder: the project's media lie in the
    // earlier bundle, and one of them has the name the cut of another would get.
    void aSourceIsNeverATarget() {
        Project project;
        const QString a = project.media("A.mov");
        const QString b = project.media("A_trimmed.mov");
        QVERIFY(QDir().mkpath(project.media()));
        QVERIFY(QFile::copy(medium("Clip.mov"), a));
        QVERIFY(QFile::copy(medium("Other.mov"), b));
        project.load(asset("a", MediaPath::src(a)) + asset("b", MediaPath::src(b)),
                     clip("a", "10s") + clip("b", "3s", "Other"));
        const QByteArray before[] = {hashOf(a), hashOf(b)};

        const std::optional<QString> failure = project.run();

        QVERIFY(failure);
        QVERIFY2(failure->startsWith("Das Archiv würde eine Quelle des Projekts überschreiben: ") &&
                     failure->contains(b) && failure->endsWith("Bitte wähle einen anderen Zielordner."),
                 qPrintable(*failure));
        QCOMPARE(hashOf(a), before[0]);
        QCOMPARE(hashOf(b), before[1]);
        QCOMPARE(entries(project.media()), (QStringList{"A.mov", "A_trimmed.mov"}));
        QVERIFY(!project.log.contains("  → COPY: A_trimmed.mov"));
    }

    // A second run into a bundle that a run holds fails at once and writes nothing; once
    // the first has ended, the bundle is free again.
    void oneRunPerBundle() {
        Project first;
        QVERIFY(QFile::copy(medium("Clip.mov"), first.source("Clip.mov")));
        first.load(asset("a", MediaPath::src(first.source("Clip.mov"))), clip("a", "10s"));
        QVERIFY(QDir().mkpath(first.path("out")));
        std::unique_ptr<FileLock> firstRun = takeBundleLock(first.context);
        QVERIFY(firstRun);

        ArchiveExportContext second = first.context;
        RecordingLog secondLog;
        second.logger = secondLog.logger();
        second.bundledAssets = std::make_shared<BundledAssetRegistry>();
        second.xmlDocument = FCPXMLIO::load(first.context.sourceURL);
        try {
            waitForTask(Task().run(second));
            QFAIL("the second run did not fail");
        } catch (const Error& error) {
            QVERIFY2(error.description().startsWith("Ein anderer Lauf schreibt gerade in dieses Archiv-Bundle: " +
                                                    first.bundle()),
                     qPrintable(error.description()));
        }
        QVERIFY(!QFileInfo::exists(first.bundle()));

        firstRun.reset(); // the first run ends
        second.bundledAssets = std::make_shared<BundledAssetRegistry>();
        waitForTask(Task().run(second));
        waitForTask(ArchiveBundleWriteTask().run(second));
        QVERIFY(QFileInfo(QDir(first.bundle()).filePath("Info.fcpxml")).isFile());
    }

    // A medium whose source is there but which did not get into the bundle makes the run
    // fail; a source that is not there at all stays an unavailable source.
    void aPartialArchiveFails_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("a full disk") << "full";
        QTest::newRow("an unreadable medium") << "unreadable";
        QTest::newRow("a file name that is not UTF-8") << "bytes";
        QTest::newRow("a cut and its fallback copy fail") << "cut";
        QTest::newRow("offline media are no failure") << "offline";
    }
    void aPartialArchiveFails() {
        QFETCH(QString, cause);
        Project project;
        QVERIFY(QDir().mkpath(project.source("")));
        const QByteArray tone(64 * 1024, 't');
        QString src;
        QString name = "Ton.wav";
        QByteArray bytePath;
        const auto removeBytePath = qScopeGuard([&] {
            if (!bytePath.isEmpty())
                ::unlink(bytePath.constData());
        });
        if (cause == "bytes") {
            const QByteArray path = makeNonUtf8File(project.path("Quellen"), tone);
            QVERIFY(!path.isEmpty());
            // QTemporaryDir cannot name it to remove it.
            bytePath = path;
            src = "file://" + QString::fromLatin1(path.toPercentEncoding("/"));
        } else if (cause == "cut") {
            name = "Clip.mov";
            QVERIFY(QFile::copy(medium("Clip.mov"), project.source(name)));
            src = MediaPath::src(project.source(name));
        } else {
            if (cause != "offline")
                QVERIFY(writeFile(project.source(name), tone));
            src = MediaPath::src(project.source(name));
        }
        if (cause == "cut")
            project.load(asset("a", src), clip("a", "10s"));
        else
            project.load(asset("a", src, "9s", "hasAudio=\"1\""));
        std::unique_ptr<ChildrenWithoutRootPowers> powerless;
        if (cause == "unreadable") {
            QVERIFY(QFile::setPermissions(project.source(name), {}));
            powerless = std::make_unique<ChildrenWithoutRootPowers>();
            if (!powerless->active())
                QSKIP("the children's root capabilities cannot be dropped here");
        }

        std::optional<QString> failure;
        {
            std::unique_ptr<FileSizeLimit> full;
            if (cause == "full" || cause == "cut")
                full = std::make_unique<FileSizeLimit>(cause == "full" ? 4096 : 64 * 1024);
            failure = project.run();
        }
        powerless.reset();

        if (cause == "offline") {
            QVERIFY2(!failure, qPrintable(failure.value_or("")));
            QCOMPARE(project.context.bundledAssets->offlineAssetCount(), std::int64_t(1));
            return;
        }
        QVERIFY(failure);
        QVERIFY2(failure->startsWith("1 Medien fehlen im Archiv, obwohl ihre Quelle existiert: "),
                 qPrintable(*failure));
        if (cause == "bytes")
            QVERIFY2(failure->contains("Dateiname ist kein gültiges UTF-8"), qPrintable(*failure));
        else
            QVERIFY2(failure->contains(name + " ("), qPrintable(*failure));
        QCOMPARE(project.log.lines.back().message, "  ✗ Clips schneiden abgebrochen: " + *failure);
        QVERIFY(!project.log.contains("Trim & Archivierung erfolgreich abgeschlossen"));
        QVERIFY(!QFileInfo::exists(QDir(project.bundle()).filePath("Info.fcpxml")));
        // Nothing half-made stands in Media.
        for (const QString& entry : entries(project.media()))
            QVERIFY2(QFileInfo(project.media(entry)).size() > 0 && !isTemporaryName(entry),
                     qPrintable(entry));
    }

    // The same project archived again into its good archive with other handles: a run
    // that fails or ends after its first cut and before its Info.fcpxml leaves the
    // earlier archive exactly as it was, and nothing of its own.
    void aFailedSecondRunLeavesTheEarlierArchiveWhole_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("a cut and its fallback copy fail") << "unreadable";
        QTest::newRow("the run ends before the bundle is written") << "ended";
    }
    void aFailedSecondRunLeavesTheEarlierArchiveWhole() {
        QFETCH(QString, cause);
        Project project;
        QVERIFY(QFile::copy(medium("Clip.mov"), project.source("A.mov")));
        QVERIFY(QFile::copy(medium("Clip.mov"), project.source("B.mov")));
        project.load(asset("a", MediaPath::src(project.source("A.mov"))) +
                         asset("b", MediaPath::src(project.source("B.mov"))),
                     clip("a", "10s") + clip("b", "12s"));
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join("\n")));
        const QString info = QDir(project.bundle()).filePath("Info.fcpxml");
        const QByteArray infoBefore = readFile(info);
        const QStringList mediaBefore = entries(project.media());
        QCOMPARE(mediaBefore, (QStringList{"A_trimmed.mov", "B_trimmed.mov"}));
        std::map<QString, QByteArray> hashesBefore;
        for (const QString& entry : mediaBefore)
            hashesBefore[entry] = hashOf(project.media(entry));
        project.context.bundledAssets.reset(); // the first run ends

        ArchiveExportContext second = project.context;
        RecordingLog secondLog;
        second.logger = secondLog.logger();
        second.buffer = 8;
        second.exportTimestamp = "20250315_1000";
        second.bundledAssets = std::make_shared<BundledAssetRegistry>();
        second.xmlDocument = FCPXMLIO::load(project.context.sourceURL);
        if (cause == "unreadable") {
            QVERIFY(QFile::setPermissions(project.source("B.mov"), {}));
            const ChildrenWithoutRootPowers powerless;
            if (!powerless.active())
                QSKIP("the children's root capabilities cannot be dropped here");
            try {
                waitForTask(Task().run(second));
                QFAIL("the second run did not fail");
            } catch (const Error& error) {
                QVERIFY2(error.description().startsWith("1 Medien fehlen im Archiv, obwohl ihre Quelle existiert: "),
                         qPrintable(error.description()));
            }
            // The failed run took its pending cut with it.
            QCOMPARE(entries(project.media()), mediaBefore);
        } else {
            waitForTask(Task().run(second));
        }
        QVERIFY(secondLog.contains("    ✓ Gespeichert: A_trimmed.mov"));
        second.bundledAssets.reset(); // the run ends here

        QCOMPARE(readFile(info), infoBefore);
        QCOMPARE(entries(project.bundle()), (QStringList{"Info.fcpxml", "Media"}));
        QCOMPARE(entries(project.media()), mediaBefore);
        for (const auto& [entry, hash] : hashesBefore)
            QVERIFY2(hashOf(project.media(entry)) == hash, qPrintable(entry));
    }

    // A second run that succeeds replaces the earlier archive's cuts with its own.
    void aSecondRunReplacesTheEarlierCuts() {
        Project project;
        QVERIFY(QFile::copy(medium("Clip.mov"), project.source("A.mov")));
        project.load(asset("a", MediaPath::src(project.source("A.mov"))), clip("a", "10s"));
        QVERIFY(!project.run());
        const QByteArray firstCut = hashOf(project.media("A_trimmed.mov"));
        const QByteArray firstInfo = readFile(QDir(project.bundle()).filePath("Info.fcpxml"));

        project.context.buffer = 8;
        project.context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        project.context.xmlDocument = FCPXMLIO::load(project.context.sourceURL);
        QVERIFY2(!project.run(), qPrintable(project.log.messages().join("\n")));

        QVERIFY(hashOf(project.media("A_trimmed.mov")) != firstCut);
        QVERIFY(readFile(QDir(project.bundle()).filePath("Info.fcpxml")) != firstInfo);
        QCOMPARE(entries(project.media()), QStringList{"A_trimmed.mov"});
        QCOMPARE(project.context.bundledAssets->assets().at("a").size,
                 QFileInfo(project.media("A_trimmed.mov")).size());
    }

    // "⊙ SKIP (existiert)" only for the source's own copy: a file of the same name and
    // size with other bytes is replaced, and the log says so.
    void aSameSizeOtherFileIsReplaced() {
        Project project;
        QVERIFY(writeFile(project.source("Ton.wav"), "RIFF the tone"));
        project.load(asset("w", MediaPath::src(project.source("Ton.wav")), "9s", "hasAudio=\"1\""));
        QVERIFY(writeFile(project.media("Ton.wav"), "RIFF an other"));
        MediaNameAllocator names;
        MediaCopier(project.context, names).createProjectFolder();

        QCOMPARE(waitForTask(MediaCopier(project.context, names).copyBypassAssets({})), std::int64_t(0));
        project.context.bundledAssets->placePending(project.build());

        QVERIFY(!project.log.contains("  ⊙ SKIP (existiert): Ton.wav"));
        QVERIFY(project.log.contains("  ⚠ Ersetzt, weil es nicht die Kopie der Quelle ist: Ton.wav"));
        QCOMPARE(readFile(QDir(MediaCopier::mediaFolder(project.context)).filePath("Ton.wav")),
                 QByteArray("RIFF the tone"));
    }

    // What an interrupted run left under temporary names goes, with one line.
    void leftoversOfAnInterruptedRunAreRemoved() {
        Project project;
        project.context.includedRoles.clear();
        // The standing archive's own copy stays the archive's.
        QVERIFY(writeFile(project.source("Kept.wav"), "kept"));
        project.load(asset("k", MediaPath::src(project.source("Kept.wav")), "9s", "hasAudio=\"1\""));
        const QString cut = project.media(temporaryName("Clip_trimmed.mov"));
        const QString info = QDir(project.bundle()).filePath(temporaryName("Info.fcpxml"));
        QVERIFY(writeFile(cut, "half a cut"));
        QVERIFY(writeFile(info, "<fcpx"));
        QVERIFY(writeFile(project.media("Kept.wav"), "kept"));

        QVERIFY(!project.run());

        const QStringList lines = project.log.messages().filter("Aufgeräumt: ");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("Aufgeräumt: 2 unvollständige Datei(en) eines abgebrochenen Laufs entfernt: "),
                 qPrintable(lines[0]));
        QCOMPARE(entries(project.media()), QStringList{"Kept.wav"});
        QCOMPARE(entries(project.bundle()), (QStringList{"Info.fcpxml", "Media"}));
        QVERIFY(project.log.contains("  ⊙ SKIP (existiert): Kept.wav"));
    }

    // The concat list is thrown away after the join and not synced; the files the
    // archive keeps are, before the run ends.
    void syncsWhatLastsOnly() {
        Project project;
        QVERIFY(QFile::copy(medium("Long.mov"), project.source("Clip.mov")));
        project.load(asset("a", MediaPath::src(project.source("Clip.mov")), "70s"),
                     clip("a", "6s") + clip("a", "60s")); // far apart: two segments
        SyncRecorder::clear();
        QVERIFY(!project.run());
        const QStringList synced = SyncRecorder::paths();
        // Nothing of the cut's temporary folder: the segments and the concat list.
        QVERIFY2(synced.filter("/fcp-collatix-").isEmpty() && synced.filter("concat_list.txt").isEmpty(),
                 qPrintable(synced.join(", ")));
        // Synced in the new archive, before it takes the bundle's name.
        QVERIFY2(
            synced.contains(QDir(MediaCopier::mediaFolder(project.context)).filePath("Clip_trimmed.mov")),
            qPrintable(synced.join(", ")));
        QVERIFY(!project.log.messages().filter("    Concat (2 Segmente): ").isEmpty());
        // Info.fcpxml is synced under its temporary name, before it takes its own.
        QVERIFY2(!synced.filter("/.Info.fcpxml.collatix-tmp-").isEmpty(), qPrintable(synced.join(", ")));
    }

    // A program killed in the middle of a cut: its ffmpeg ends with it, no broken file
    // stands under a final name, a second program meanwhile finds the bundle locked, and
    // takes the lock over once the first is gone.
    void aKilledRunLeavesNoChildAndNoBrokenFile() {
        Project project;
        // ProRes HQ is re-encoded: slow enough to be caught in the middle.
        QVERIFY(TestMedia::makeProRes(project.source("Slow.mov"), 30, "hq", "apch", "", "30", "1280x720"));
        project.load(asset("s", MediaPath::src(project.source("Slow.mov"))), clip("s", "10s"));
        QVERIFY(QDir().mkpath(project.path("out")));

        // The run fills the Media folder of the archive it builds beside the standing one.
        const QString building = MediaCopier::mediaFolder(project.context);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildEnv, project.context.sourceURL + '\n' + project.context.outputDirectory + '\n' +
                                          project.context.projectName);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(), {"-class", "ArchiveChildRun"});
        QVERIFY(child.waitForStarted());

        // Wait until ffmpeg writes the cut.
        QElapsedTimer waited;
        waited.start();
        QString writing;
        while (writing.isEmpty() && waited.elapsed() < 120000 && child.state() == QProcess::Running) {
            for (const QString& entry : entries(building))
                if (QFileInfo(QDir(building).filePath(entry)).size() > 0)
                    writing = entry;
            QThread::msleep(20);
        }
        QVERIFY2(!writing.isEmpty(), "the child never started its cut");
        const QByteArray folder = QFile::encodeName(building);
        QVERIFY(!processesNaming(folder).isEmpty());

        // A second program finds the bundle taken.
        QVERIFY(!takeBundleLock(project.context));

        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        QElapsedTimer gone;
        gone.start();
        while (!processesNaming(folder).isEmpty() && gone.elapsed() < 3000)
            QThread::msleep(20);
        QVERIFY2(processesNaming(folder).isEmpty(), "ffmpeg outlived the program");

        // Only the temporary file, no broken medium under a final name.
        QVERIFY(!QFileInfo::exists(project.bundle()));
        for (const QString& entry : entries(building))
            QVERIFY2(isTemporaryName(entry), qPrintable(entry));
        // The lock of the dead program is taken over.
        QVERIFY(takeBundleLock(project.context));
    }
};

COLLATIX_TEST(ArchiveSafetyTest)
#include "tst_ArchiveSafety.moc"
