// The start with a settings file that is not one: a FIFO, a link to a device, to
// nothing, a folder; and a link to a regular file, which is written through.

#include "AppTestEnvironment.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace collatix;
using namespace collatix::test;

namespace {

const char* const kChildEnv = "COLLATIX_SETTINGS_CHILD";

enum class Occupant { fifo, linkToDevice, danglingLink, folder, linkToFile };

} // namespace

// The program started over the settings folder the environment names: its log.
class SettingsStartChild : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void start() {
        const QString config = qEnvironmentVariable(kChildEnv);
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, config);
        ContentViewModel viewModel;
        viewModel.setBuffer(12);
        for (const QString& line : AppTestEnvironment::logLines(viewModel))
            std::printf("log: %s\n", qPrintable(line));
        std::printf("buffer: %g\n", viewModel.buffer());
        std::fflush(stdout);
    }
};

static const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(kChildEnv))
        collatix::test::registeredTests().emplace_back("SettingsStartChild", [] { return new SettingsStartChild; });
    return true;
}();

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
            QVERIFY(writeFile(dotfile, "[General]\nminSegment=33\n"));
            QVERIFY(QFile::link(dotfile, file));
            break;
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildEnv, config);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"-class", "SettingsStartChild"});
        QVERIFY(child.waitForStarted());
        if (!child.waitForFinished(20000)) {
            child.kill();
            child.waitForFinished();
            QFAIL("the program did not start");
        }
        QCOMPARE(child.exitCode(), 0);
        const QStringList output = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
        const QStringList warnings = output.filter("Einstellungen nicht lesbar");
        const QStringList entries =
            QDir(config + "/FCP Collatix").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

        if (occupant == Occupant::linkToFile) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
            QVERIFY(QFileInfo(file).isSymLink());
            const QByteArray written = readFile(dotfile);
            QVERIFY2(written.contains("minSegment=33") && written.contains("buffer=12"), written.constData());
            return;
        }
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith("log: ⚠️ ⚠️ Einstellungen nicht lesbar, es gelten die Standardwerte: " + file +
                                        " (") &&
                     warnings[0].contains(" – beiseitegelegt als " + config + "/FCP Collatix/FCP Collatix.unreadable-"),
                 qPrintable(warnings[0]));
        QVERIFY(output.contains("buffer: 12"));
        // The aside name and a fresh, regular settings file.
        QCOMPARE(entries.size(), 2);
        QVERIFY(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink());
        QVERIFY(readFile(file).contains("buffer=12"));
        if (occupant == Occupant::linkToDevice) {
            struct stat node {};
            QVERIFY(::lstat(QFile::encodeName(device).constData(), &node) == 0);
            QVERIFY(S_ISCHR(node.st_mode));
            QCOMPARE(node.st_rdev, makedev(1, 5));
        }
    }
};

COLLATIX_TEST(SettingsFileTest)
#include "tst_SettingsFile.moc"
