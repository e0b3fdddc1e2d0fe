/*
 * Follows an archive run from the medium's copy to the status line and the desktop notification in
 * two cases: the medium exists but cannot be written, and the media do not exist at all. The first
 * must end as a failed run, the second as an archive marked incomplete. The disk is filled either
 * by a file size limit or by a tiny file system mounted over the output folder. Notifications are
 * collected by a test double that the tests share, so init clears it before each test.
 */
#include "AppTestEnvironment.h"
#include "FileSizeLimit.h"
#include "NotificationServiceDouble.h"
#include "TestDocuments.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "model/MediaPath.h"
#include "platform/Language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include <sched.h>
#include <sys/mount.h>

using namespace collatix;
using namespace collatix::test;

namespace {

// A small file system mounted at folder for the mount's life, seen by this process and
// the children it starts (cp, ffmpeg) only: a mount namespace of the test's own.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder) : m_folder(QFile::encodeName(folder)) {
        // The calls build on each other and stop at the first failure, so m_mounted is true only
        // when the file system is in place. The private step keeps the new mount out of the
        // namespace the process came from. The namespace stays for the rest of the process; the
        // destructor takes back the mount alone.
        m_mounted = ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=16k") == 0;
    }
    ~SmallFileSystem() {
        // The lazy detach removes the mount from the folder even while something still has a file
        // open in it.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time, so copying is ruled out.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace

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

    void aPartialArchiveIsAFailedRun_data() {
        QTest::addColumn<bool>("fullFileSystem");
        QTest::addColumn<int>("systemError");
        // Each row pairs the obstacle with the errno that writing then reports: EFBIG beyond a
        // file size limit, ENOSPC on a full file system.
        QTest::newRow("file size limit") << false << EFBIG;
        QTest::newRow("full file system") << true << ENOSPC;
    }
    void aPartialArchiveIsAFailedRun() {
        QFETCH(bool, fullFileSystem);
        QFETCH(int, systemError);
        QTemporaryDir dir;
        const QString medium = dir.filePath("Quellen/kurz.mp4");
        QVERIFY(QDir().mkpath(dir.filePath("Quellen")));
        // The medium has to be larger than both limits, 4096 bytes and 16 KiB, or its copy would
        // succeed. It lies outside the output folder, so the mount does not cover it.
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

        // Declared after the temporary folder and the view model, so it is destroyed before them
        // and the folder is free of the mount when it is deleted.
        std::unique_ptr<SmallFileSystem> small;
        if (fullFileSystem) {
            // Mounted when the document is loaded and the output folder is set, so nothing but the
            // run itself has to cope with the small space.
            small = std::make_unique<SmallFileSystem>(out);
            if (!small->mounted())
                QSKIP("no mount namespace of our own here");
        }

        viewModel.startArchiving();
        {
            // With the small file system the size limit is infinite, so ENOSPC can come from the
            // full disk alone. The copying happens while waitUntilIdle turns the event loop, which
            // is why it stands inside this block.
            const FileSizeLimit full{fullFileSystem ? RLIM_INFINITY : 4096};
            QVERIFY(full.active());
            QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        }

        const QStringList log = AppTestEnvironment::logLines(viewModel);
        // The status line and the notification name the copy's own reason, not only its status.
        const QString reason = "cp: error ";
        // strerror gives the text in the process's locale, and the same text is looked for in what
        // cp reported, so the check does not depend on one language.
        const QString system = QString::fromLocal8Bit(std::strerror(systemError));
        // The status repeats the log line from the count on: a line ending in "fehlgeschlagen: 1
        // Medien fehlen ..." gives "Fehler aufgetreten: 1 Medien fehlen ...".
        QCOMPARE(viewModel.archivingStatus(),
                 ActionStatus::failed("Fehler aufgetreten: " + log.last().mid(log.last().indexOf("1 Medien"))));
        QVERIFY2(viewModel.archivingStatus().message.contains(reason) &&
                     viewModel.archivingStatus().message.contains(system),
                 qPrintable(viewModel.archivingStatus().message));
        QVERIFY2(log.last().contains("Trim & Archivierung fehlgeschlagen: 1 Medien fehlen im Archiv, obwohl ihre "
                                     "Quelle existiert: kurz.mp4 ("),
                 qPrintable(log.last()));
        QVERIFY(log.filter("Pipeline abgeschlossen").isEmpty());
        QVERIFY(!viewModel.lastArchiveReport());
        // The failure is posted as the success would have been, never as a success.
        const auto& notifications = AppTestEnvironment::notificationService().notifications;
        // The notification may arrive after the run is idle, so it is awaited for up to 10 s. The
        // size check that follows then rules out a second one.
        QVERIFY(QTest::qWaitFor([&] { return !notifications.empty(); }, 10000));
        QCOMPARE(notifications.size(), size_t(1));
        QCOMPARE(notifications[0].summary, "Archivierung fehlgeschlagen");
        QVERIFY2(notifications[0].body.startsWith("Reise: 1 Medien fehlen im Archiv, obwohl ihre Quelle existiert: kurz.mp4 ("),
                 qPrintable(notifications[0].body));
        QCOMPARE(notifications[0].hints.value("sound-name").toString(), "dialog-warning");
        QVERIFY2(notifications[0].body.contains(reason) && notifications[0].body.contains(system),
                 qPrintable(notifications[0].body));
    }

    // A first archive whose media are all offline holds none of them: its status warns
    // with the count, and its notification says that the archive is incomplete.
    void anArchiveWithoutItsMediaLooksIncomplete_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("German") << "de-DE" << "Archiv unvollständig";
        QTest::newRow("English") << "en-US" << "Archive incomplete";
    }
    void anArchiveWithoutItsMediaLooksIncomplete() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QTemporaryDir dir;
        QString resources;
        // The assets point at weg/r3.mov and weg/r4.mov, which are not created, so both media
        // count as offline and the note below says 2.
        for (const char* id : {"r3", "r4"})
            resources += QStringLiteral(R"(<asset id="%1" name="%1" start="0s" duration="2s" hasVideo="1" )"
                                        R"(format="r1"><media-rep kind="original-media" src="%2"/></asset>)")
                             .arg(id, MediaPath::src(dir.filePath(QStringLiteral("weg/%1.mov").arg(id))));
        const QString source = dir.filePath("Reise.fcpxml");
        QVERIFY(TestDocuments::write(
            source, TestDocuments::document(R"(<asset-clip ref="r3" offset="0s" start="0s" duration="2s"/>)"
                                            R"(<asset-clip ref="r4" offset="2s" start="0s" duration="2s"/>)",
                                            resources)));
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        // Set before the view model exists. The title is expected in the chosen language, while
        // the note with the count is expected in German in both rows.
        Language::setOverride(language);
        ContentViewModel viewModel;
        viewModel.loadFile(source);
        viewModel.setOutputDirectory(dir.filePath("out"));
        viewModel.startArchiving();
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));

        const ActionStatus status = viewModel.archivingStatus();
        // A missing source is reported as Incomplete and not as a failure, unlike the medium above
        // whose source exists.
        QCOMPARE(status.kind, ActionStatus::Kind::Incomplete);
        QCOMPARE(status.note, "Archiv: archiv_Reise.fcpxmld\n2 Medien offline – nicht im Archiv");
        const auto& notifications = AppTestEnvironment::notificationService().notifications;
        QVERIFY(QTest::qWaitFor([&] { return !notifications.empty(); }, 10000));
        QCOMPARE(notifications.size(), size_t(1));
        QCOMPARE(notifications[0].summary, title);
        // The notification closes with the same line as the status note, so the count is checked
        // in both places.
        QVERIFY2(notifications[0].body.endsWith("\n2 Medien offline – nicht im Archiv"), qPrintable(notifications[0].body));
    }
};

COLLATIX_TEST(PartialArchiveRunTest)
#include "tst_PartialArchiveRun.moc"
