// What a killed writer leaves in the folder it wrote into: nothing that stays.

#include "TestRegistry.h"
#include "TestFiles.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace collatix;

namespace {

QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}

// The id of a process that has ended and been reaped.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class AtomicFileTest : public QObject {
    Q_OBJECT
private slots:
    // A writer killed in the middle of its file leaves nothing the next write in that
    // folder does not clear away.
    void aKilledWriteLeavesNothing() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t writer = ::fork();
        if (writer == 0) {
            AtomicFile file(folder.filePath("Reise.fcpxml"));
            const QByteArray piece(1 << 20, 'x');
            const char ok = file.open(QIODevice::WriteOnly) && file.write(piece) == piece.size() ? '1' : '0';
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &ok, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char ok = 0;
        QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
        ::close(ready[0]);
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        QCOMPARE(ok, '1');

        QVERIFY(!AtomicFile::write(folder.filePath("youtube_Reise.txt"), "next run"));
        QCOMPARE(entries(folder.path()), QStringList{"youtube_Reise.txt"});
    }

    // Left by hand as writers leave them where the file system has no unnamed files: the
    // next write removes those that no process holds, whatever process id their names
    // carry. One held by a writer whose id means nothing here (another process namespace,
    // another host on a network folder) stays.
    void leftoversOfGoneWriters_data() {
        QTest::addColumn<QStringList>("holder");
        QTest::newRow("a plain child process") << QStringList{"flock"};
        QTest::newRow("a process in another pid namespace") << QStringList{"unshare", "--pid", "--fork", "flock"};
    }
    void leftoversOfGoneWriters() {
        QFETCH(QStringList, holder);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString gone = ".Reise.fcpxml.collatix-tmp-Ab12Cd-" + QString::number(::getppid()) + ".fcpxml";
        const QString held = ".Reise.fcpxml.collatix-tmp-Ef34Gh-" + QString::number(goneProcess()) + ".fcpxml";
        const QString foreign = ".Reise.fcpxml.other-tmp-123.fcpxml";
        for (const QString& name : {gone, held, foreign})
            QVERIFY(test::writeFile(folder.filePath(name), "half"));
        QProcess writer;
        const QString program = holder.takeFirst();
        writer.start(program, holder + QStringList{folder.filePath(held), "sleep", "30"});
        QVERIFY(writer.waitForStarted());
        // Until the lock is taken.
        bool locked = false;
        for (int i = 0; i < 500 && !locked; ++i) {
            const int fd = ::open(QFile::encodeName(folder.filePath(held)).constData(), O_RDONLY);
            const bool taken = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
            locked = taken;
            QTest::qWait(10);
        }
        QVERIFY2(locked, writer.readAllStandardError().constData());

        QVERIFY(!AtomicFile::write(folder.filePath("Reise.fcpxml"), "whole"));
        writer.kill();
        writer.waitForFinished();
        QStringList expected{foreign, held, "Reise.fcpxml"};
        expected.sort();
        QCOMPARE(entries(folder.path()).join(", "), expected.join(", "));
    }
};

COLLATIX_TEST(AtomicFileTest)
#include "tst_AtomicFile.moc"
