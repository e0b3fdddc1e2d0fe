// The archive bundle's lock file: whatever stands at its name, taking the lock ends at
// once; only a lock a living process holds keeps a run out.

#include "TestRegistry.h"
#include "TestFiles.h"

#include "archive/ArchiveBundleGuard.h"
#include "archive/ArchiveExportContext.h"
#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace collatix;

namespace {

enum class Occupant { nothing, fifo, linkToDevice, danglingLink, empty, garbage, otherHost, folder, fullFolder, held };

// A process of its own that holds the kernel lock on path until it is killed.
pid_t holdLock(const QString& path) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &ok, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    const bool locked = ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
    if (!locked) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// Takes the bundle's lock in a child process, so a hang shows as a failure: the
// child's outcome ("locked", or the error's text), or "<hung>" after 10 s.
// With user set, the child runs as that user.
QString lockInChild(const ArchiveExportContext& context, uid_t user = 0) {
    int out[2];
    if (::pipe(out) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        QByteArray outcome;
        if (user != 0 && (::setgid(user) != 0 || ::setuid(user) != 0))
            outcome = "<no user>";
        else try {
            ArchiveBundleGuard::lock(context);
            // Really taken: a second open of the file cannot lock it meanwhile.
            const int fd = ::open(QFile::encodeName(ArchiveBundleGuard::lockPath(context)).constData(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            outcome = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? "locked" : "<not exclusive>";
        } catch (const Error& error) {
            outcome = error.description().toUtf8();
        }
        [[maybe_unused]] const ssize_t written = ::write(out[1], outcome.constData(), size_t(outcome.size()));
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray outcome;
    pollfd wait{out[0], POLLIN, 0};
    bool hung = false;
    for (;;) {
        if (::poll(&wait, 1, 10000) <= 0) {
            hung = true;
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        outcome.append(buffer, got);
    }
    ::close(out[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return hung ? QStringLiteral("<hung>") : QString::fromUtf8(outcome);
}

struct StatOf {
    bool exists = false;
    mode_t mode = 0;
    dev_t rdev = 0;
};
StatOf statOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, info.st_mode, info.st_rdev};
}

} // namespace

class BundleLockTest : public QObject {
    Q_OBJECT
private slots:
    void whateverStandsAtTheLocksName_data() {
        QTest::addColumn<Occupant>("occupant");
        QTest::newRow("nothing") << Occupant::nothing;
        QTest::newRow("FIFO") << Occupant::fifo;
        QTest::newRow("link to a device") << Occupant::linkToDevice;
        QTest::newRow("link to nothing") << Occupant::danglingLink;
        QTest::newRow("empty file") << Occupant::empty;
        QTest::newRow("garbage") << Occupant::garbage;
        QTest::newRow("another host's lock") << Occupant::otherHost;
        QTest::newRow("empty folder") << Occupant::folder;
        QTest::newRow("folder with content") << Occupant::fullFolder;
        QTest::newRow("held by a living process") << Occupant::held;
    }
    // Every run ends within seconds; it takes the lock unless a living process holds it,
    // and what a link led to stays as it was.
    void whateverStandsAtTheLocksName() {
        QFETCH(Occupant, occupant);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir dir(scratch.path());
        ArchiveExportContext context;
        context.outputDirectory = dir.filePath("out");
        context.projectName = "Projekt";
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        QVERIFY(dir.mkpath("out"));
        const QString lock = ArchiveBundleGuard::lockPath(context);
        QCOMPARE(QFileInfo(lock).fileName(), QString(".archiv_Projekt.fcpxmld.lock"));
        const QByteArray native = QFile::encodeName(lock);
        const QString device = dir.filePath("zero");

        pid_t holder = -1;
        switch (occupant) {
        case Occupant::nothing:
            break;
        case Occupant::fifo:
            QVERIFY(::mkfifo(native.constData(), 0644) == 0);
            break;
        case Occupant::linkToDevice:
            if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                QSKIP("device nodes cannot be made here");
            QVERIFY(QFile::link(device, lock));
            break;
        case Occupant::danglingLink:
            QVERIFY(QFile::link(dir.filePath("nowhere"), lock));
            break;
        case Occupant::empty:
            QVERIFY(test::writeFile(lock, ""));
            break;
        case Occupant::garbage:
            QVERIFY(test::writeFile(lock, QByteArray("\x01\xff garbage\n\n\n-7\n", 16)));
            break;
        case Occupant::otherHost:
            QVERIFY(test::writeFile(lock, "4242\nfcp-collatix\nanother-host.example\n"));
            break;
        case Occupant::folder:
            QVERIFY(QDir().mkpath(lock));
            break;
        case Occupant::fullFolder:
            QVERIFY(test::writeFile(lock + "/inside", "kept"));
            break;
        case Occupant::held:
            holder = holdLock(lock);
            QVERIFY(holder > 0);
            break;
        }

        const QString outcome = lockInChild(context);
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        if (occupant == Occupant::held) {
            QVERIFY2(outcome.startsWith("Ein anderer Lauf schreibt gerade in dieses Archiv-Bundle: " +
                                        context.archiveBundleURL()),
                     qPrintable(outcome));
            // Once its holder is gone, the same file no longer blocks.
            QCOMPARE(lockInChild(context), QString("locked"));
            return;
        }
        QCOMPARE(outcome, QString("locked"));
        if (occupant == Occupant::linkToDevice) {
            const StatOf node = statOf(device);
            QVERIFY(node.exists && S_ISCHR(node.mode));
            QCOMPARE(node.rdev, makedev(1, 5));
        }
        if (occupant == Occupant::fullFolder) {
            // Put aside, not deleted: what it held is the user's to look at.
            const QDir out(context.outputDirectory);
            const QStringList aside =
                out.entryList({".archiv_Projekt.fcpxmld.lock.*"}, QDir::AllEntries | QDir::Hidden);
            QCOMPARE(aside.size(), 1);
            QCOMPARE(test::readFile(out.filePath(aside.first() + "/inside")), QByteArray("kept"));
        }
    }

    // A lock file left by a killed run of another user: one it may read serves for
    // flock; one it may not even open is replaced, unless a process holds it.
    void anotherUsersLockFile_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("held");
        QTest::newRow("readable by all") << 0644 << false;
        QTest::newRow("readable by its owner alone") << 0600 << false;
        QTest::newRow("readable by its owner alone, held") << 0600 << true;
    }
    void anotherUsersLockFile() {
        QFETCH(int, mode);
        QFETCH(bool, held);
        const uid_t nobody = 65534;
        QTemporaryDir scratch;
        // The other user reaches the output folder and may make names in it.
        for (const QString& folder : {QDir::tempPath(), scratch.path()}) {
            struct stat info {};
            QVERIFY(::stat(QFile::encodeName(folder).constData(), &info) == 0);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), (info.st_mode & 07777) | 0011) == 0);
        }
        ArchiveExportContext context;
        context.outputDirectory = scratch.filePath("out");
        context.projectName = "Projekt";
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        QVERIFY(QDir().mkpath(context.outputDirectory));
        QVERIFY(::chmod(QFile::encodeName(context.outputDirectory).constData(), 0777) == 0);
        const QString lock = ArchiveBundleGuard::lockPath(context);
        QVERIFY(test::writeFile(lock, ""));
        QVERIFY(::chmod(QFile::encodeName(lock).constData(), mode_t(mode)) == 0);
        const pid_t holder = held ? holdLock(lock) : -1;

        const QString outcome = lockInChild(context, nobody);
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        if (held)
            QVERIFY2(outcome.startsWith("Sperrdatei für das Archiv-Bundle konnte nicht angelegt werden") ||
                         outcome.startsWith("Ein anderer Lauf schreibt gerade in dieses Archiv-Bundle"),
                     qPrintable(outcome));
        else
            QCOMPARE(outcome, QString("locked"));
    }

    // The lock file goes with the run that held it.
    void theLockFileGoesWithItsRun() {
        QTemporaryDir scratch;
        ArchiveExportContext context;
        context.outputDirectory = scratch.filePath("out");
        context.projectName = "Projekt";
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        ArchiveBundleGuard::lock(context);
        QVERIFY(QFileInfo(ArchiveBundleGuard::lockPath(context)).isFile());
        context.bundledAssets.reset();
        QVERIFY(!QFileInfo::exists(ArchiveBundleGuard::lockPath(context)));
    }
};

COLLATIX_TEST(BundleLockTest)
#include "tst_BundleLock.moc"
