// The start with a settings file that is not one: a FIFO, a link to a device, to
// nothing, a folder; and a link to a regular file, which is written through.

#include "AppTestEnvironment.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "platform/FileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace collatix;
using namespace collatix::test;

namespace {

// Does two jobs: its presence registers the child class, and its value is the settings folder the
// child uses.
const char* const kChildEnv = "COLLATIX_SETTINGS_CHILD";

enum class Occupant { fifo, linkToDevice, danglingLink, folder, linkToFile };
enum class LockOccupant { fifo, folder, device, danglingLink, linkToFifo, junk, held };

// The program's standard output, started over the settings folder config; none when it
// did not end within seconds.
std::optional<QStringList> startProgram(const QString& config) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildEnv, config);
    child.setProcessEnvironment(environment);
    // Errors go straight to the parent's error stream, so only standard output is collected for
    // the checks.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same executable again, asking for the class that childRegistered adds once the
    // variable is set.
    child.start(QCoreApplication::applicationFilePath(), {"-class", "SettingsStartChild"});
    // Opening a FIFO can block until the other end is opened, so the ten-second limit turns a hang
    // into an empty result. A failed start or a nonzero exit code gives the same.
    if (!child.waitForStarted() || !child.waitForFinished(10000) || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    // The output's final newline leaves an empty last element; callers search for lines and do not
    // rely on positions or on the count.
    return QString::fromUtf8(child.readAllStandardOutput()).split('\n');
}

} // namespace

// The program started over the settings folder the environment names: its log.
class SettingsStartChild : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void start() {
        const QString config = qEnvironmentVariable(kChildEnv);
        // Has to come before the view model, because setPath does not affect QSettings objects
        // that already exist.
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, config);
        ContentViewModel viewModel;
        // A change made in this session: the parent looks for buffer=12 on disk to learn whether
        // settings were saved.
        viewModel.setBuffer(12);
        for (const QString& line : AppTestEnvironment::logLines(viewModel))
            std::printf("log: %s\n", qPrintable(line));
        // %g prints 12.0 as "12", which the parent compares as the whole line "buffer: 12".
        std::printf("buffer: %g\n", viewModel.buffer());
        // Tells the parent whether the user's file was read: 33 comes from the file the test
        // wrote, 20 is the default.
        std::printf("minSegment: %g\n", viewModel.minSegment());
        std::fflush(stdout);
    }
};

// The initialiser runs before main, and the bool exists only to trigger it. Without the variable,
// the child class stays out of the list in an ordinary test run.
static const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(kChildEnv))
        collatix::test::registeredTests().emplace_back("SettingsStartChild", [] { return new SettingsStartChild; });
    return true;
}();

// Both tests put something in the way on disk, start the program over that folder as a separate
// process, and judge it by its output and by what is left on disk. A start that blocks therefore
// costs one row and not the whole run.
class SettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }

    void unusableSettingsFile_data() {
        QTest::addColumn<Occupant>("occupant");
        QTest::newRow("FIFO") << Occupant::fifo;
        QTest::newRow("link to a device") << Occupant::linkToDevice;
        QTest::newRow("link to nothing") << Occupant::danglingLink;
        QTest::newRow("folder") << Occupant::folder;
        QTest::newRow("link to a regular file") << Occupant::linkToFile;
    }
    // The program starts within seconds with the defaults and one warning line; what
    // stood at the name is put aside, and nothing a link led to changes. A link to a
    // regular file is no problem: the settings are written into that file.
    void unusableSettingsFile() {
        QFETCH(Occupant, occupant);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir dir(scratch.path());
        const QString config = dir.filePath("config");
        // mkfifo and link do not create parent folders, so this one must exist before the switch.
        QVERIFY(dir.mkpath("config/FCP Collatix"));
        const QString file = config + "/FCP Collatix/FCP Collatix.conf";
        const QByteArray native = QFile::encodeName(file);
        const QString device = dir.filePath("zero");
        const QString dotfile = dir.filePath("dotfiles/collatix.conf");
        switch (occupant) {
        case Occupant::fifo:
            QVERIFY(::mkfifo(native.constData(), 0644) == 0);
            break;
        case Occupant::linkToDevice:
            // Making device nodes usually takes privileges an ordinary user lacks, so the row is
            // skipped there and not failed. The node lies in the scratch folder, so no system
            // device is involved.
            if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                QSKIP("device nodes cannot be made here");
            QVERIFY(QFile::link(device, file));
            break;
        case Occupant::danglingLink:
            QVERIFY(QFile::link(dir.filePath("nowhere.conf"), file));
            break;
        case Occupant::folder:
            QVERIFY(QDir().mkpath(file));
            break;
        case Occupant::linkToFile:
            // No step here makes the dotfiles folder, so the row relies on writeFile doing it. The
            // child never sets minSegment, so 33 must survive its save.
            QVERIFY(writeFile(dotfile, "[General]\nminSegment=33\n"));
            QVERIFY(QFile::link(dotfile, file));
            break;
        }

        const std::optional<QStringList> started = startProgram(config);
        QVERIFY2(started, "the program did not start");
        const QStringList output = *started;
        const QStringList warnings = output.filter("Einstellungen nicht lesbar");
        // QDir::System is needed because FIFOs, device nodes and broken links are left out of a
        // listing without it.
        const QStringList entries =
            QDir(config + "/FCP Collatix").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

        if (occupant == Occupant::linkToFile) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
            // Saving by renaming a new file onto this name would replace the link, even if the
            // contents were right.
            QVERIFY(QFileInfo(file).isSymLink());
            // 33 shows that the old contents were kept, 12 that the child's change arrived through
            // the link.
            const QByteArray written = readFile(dotfile);
            QVERIFY2(written.contains("minSegment=33") && written.contains("buffer=12"), written.constData());
            return;
        }
        QCOMPARE(warnings.size(), 1);
        // The reason in brackets and the end of the aside name are left open, so only the fixed
        // parts around them are compared.
        QVERIFY2(warnings[0].startsWith("log: ⚠️ ⚠️ Einstellungen nicht lesbar, es gelten die Standardwerte: " + file +
                                        " (") &&
                     warnings[0].contains(" – beiseitegelegt als " + config + "/FCP Collatix/FCP Collatix.unreadable-"),
                 qPrintable(warnings[0]));
        QVERIFY(output.contains("buffer: 12"));
        // The aside name and a fresh, regular settings file.
        QCOMPARE(entries.size(), 2);
        // isFile follows links, so a link to a regular file would pass without the second
        // condition.
        QVERIFY(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink());
        QVERIFY(readFile(file).contains("buffer=12"));
        // lstat looks at the node itself: it must still be a character device with the same
        // number, not a regular file written in its place.
        if (occupant == Occupant::linkToDevice) {
            struct stat node {};
            QVERIFY(::lstat(QFile::encodeName(device).constData(), &node) == 0);
            QVERIFY(S_ISCHR(node.st_mode));
            QCOMPARE(node.st_rdev, makedev(1, 5));
        }
    }

    void hostileLock_data() {
        QTest::addColumn<LockOccupant>("occupant");
        QTest::newRow("FIFO") << LockOccupant::fifo;
        QTest::newRow("folder") << LockOccupant::folder;
        QTest::newRow("device node") << LockOccupant::device;
        QTest::newRow("link to nothing") << LockOccupant::danglingLink;
        QTest::newRow("link to a FIFO") << LockOccupant::linkToFifo;
        QTest::newRow("fresh junk, no holder") << LockOccupant::junk;
        QTest::newRow("held by another program") << LockOccupant::held;
    }
    // Whatever stands at the settings' lock name, the program is up within seconds.
    // Anything but a regular file is put aside with one warning (what a link leads to
    // untouched) and the user's settings hold; a regular file no one holds is removed
    // without a word. A lock that another program keeps: the defaults, one warning, and
    // the user's file stays as it is.
    void hostileLock() {
        QFETCH(LockOccupant, occupant);
        QTemporaryDir scratch;
        const QDir dir(scratch.path());
        const QString config = dir.filePath("config");
        const QString file = config + "/FCP Collatix/FCP Collatix.conf";
        const QString lock = file + ".lock";
        const QByteArray native = QFile::encodeName(lock);
        const QString fifo = dir.filePath("fifo");
        // The settings file is sound in these rows; only its lock name is occupied. 33 differs
        // from the default 20, so the child's output shows which of the two applied.
        QVERIFY(writeFile(file, "[General]\nminSegment=33\n"));
        const QByteArray settingsBefore = readFile(file);
        // Declared outside the switch so that the lock is still held while the child runs.
        std::unique_ptr<FileLock> holder;
        switch (occupant) {
        case LockOccupant::fifo:
            QVERIFY(::mkfifo(native.constData(), 0644) == 0);
            break;
        case LockOccupant::folder:
            // The file inside keeps the folder from being empty, so a plain rmdir could not clear
            // it away.
            QVERIFY(writeFile(lock + "/inhalt", "x"));
            break;
        case LockOccupant::device:
            if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                QSKIP("device nodes cannot be made here");
            break;
        case LockOccupant::danglingLink:
            QVERIFY(QFile::link(dir.filePath("nowhere"), lock));
            break;
        case LockOccupant::linkToFifo:
            QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
            QVERIFY(QFile::link(fifo, lock));
            break;
        case LockOccupant::junk:
            QVERIFY(writeFile(lock, "kein Sperrinhalt"));
            break;
        case LockOccupant::held:
            // This test process is the other program from the child's point of view. A null result
            // means the lock was not obtained, and the row would prove nothing.
            holder = FileLock::tryLock(lock);
            QVERIFY(holder);
            break;
        }

        const std::optional<QStringList> output = startProgram(config);
        QVERIFY2(output, "the program did not start within seconds");
        // Matches by the warning sign and not by one message, so an unexpected second warning also
        // fails the row.
        const QStringList warnings = output->filter("log: ⚠️");
        if (occupant == LockOccupant::held) {
            QCOMPARE(warnings.size(), 1);
            QCOMPARE(warnings[0], "log: ⚠️ ⚠️ Einstellungen nicht lesbar, es gelten die Standardwerte: " + lock +
                                      " (gesperrt) – in dieser Sitzung werden die Einstellungen nicht gespeichert");
            // 20 and not 33: the user's file was not read while the lock was held.
            QVERIFY(output->contains("minSegment: 20"));
            // Compares all bytes, so the child's buffer of 12 must not have reached the file.
            QCOMPARE(readFile(file), settingsBefore);
            return;
        }
        QVERIFY(output->contains("minSegment: 33"));
        QVERIFY(readFile(file).contains("buffer=12"));
        // exists follows links and is false for a dangling one, so the second condition is what
        // notices a link left at the name.
        QVERIFY(!QFileInfo::exists(lock) && !QFileInfo(lock).isSymLink());
        if (occupant == LockOccupant::junk) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
            return;
        }
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith("log: ⚠️ ⚠️ Sperrdatei der Einstellungen war keine reguläre Datei: " + lock +
                                        " (") &&
                     warnings[0].contains(" – beiseitegelegt als " + config +
                                          "/FCP Collatix/FCP Collatix.conf.unreadable-"),
                 qPrintable(warnings[0]));
        // The aside name keeps ".conf" from the settings file's name, unlike the one in
        // unusableSettingsFile, so the pattern finds only what stood at the lock name. System
        // again lets FIFOs, devices and broken links be listed.
        const QStringList aside =
            QDir(config + "/FCP Collatix").entryList({"FCP Collatix.conf.unreadable-*"}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        // Only the link may have moved: its target must still exist and still be a FIFO.
        if (occupant == LockOccupant::linkToFifo) {
            struct stat target {};
            QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &target) == 0 && S_ISFIFO(target.st_mode));
        }
    }
};

COLLATIX_TEST(SettingsFileTest)
#include "tst_SettingsFile.moc"
