/*
 * Checks how the FFmpeg licence notice is derived from the configuration text that the program
 * prints. One table-driven test hands made-up output straight to static functions. The other puts
 * small shell scripts named ffmpeg into temporary resources folders and has the licence read from
 * them. That second test changes two process-wide overrides, the resources folder and the
 * language, so both have to be set before a notice is asked for, and the cleanup slots reset them.
 */
#include "AppTestEnvironment.h"
#include "InstallerSandbox.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "app/FFmpegLicense.h"
#include "platform/ApplicationPaths.h"
#include "platform/Language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

// The enum is stored in the test table and fetched by type, so Qt's meta-type system has to know
// it.
Q_DECLARE_METATYPE(FFmpegLicense::Kind)

namespace {

const QString lgplGerman =
    QStringLiteral("Diese Software nutzt FFmpeg unter der GNU Lesser General Public License "
                   "Version 3.\n\nDen vollständigen Lizenztext finden Sie unter:");
const QString lgplEnglish =
    QStringLiteral("This software uses FFmpeg under the GNU Lesser General Public License "
                   "Version 3.\n\nThe full license text can be found at:");

// Puts the options between a banner and a library line: "--enable-gpl" becomes the line
// "configuration: --enable-gpl", with other text around it that must not influence the answer.
QString versionOutput(const QString& configuration) {
    return QStringLiteral("ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\n"
                          "built with gcc 12 (Debian 12.2.0-14)\n"
                          "configuration: ") +
           configuration + QStringLiteral("\nlibavutil      57. 28.100 / 57. 28.100\n");
}

// A resources folder whose "ffmpeg" prints that configuration.
bool fakeFFmpeg(const QString& folder, const QString& configuration) {
    const QString script = QDir(folder).filePath(QStringLiteral("ffmpeg"));
    // The quoted 'END' keeps the shell from expanding anything in the text. versionOutput ends
    // with a newline, so the closing END stands alone on its line, as a here-document needs.
    const QString text =
        QStringLiteral("#!/bin/sh\ncat <<'END'\n") + versionOutput(configuration) + QStringLiteral("END\n");
    // Without the owner's execute bit the script could not be started as a program. The
    // permissions are set only if the write succeeded.
    return InstallerSandbox::write(script, text.toUtf8()) &&
           QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class FFmpegLicenseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    // Runs after a failed check too, so a deleted temporary folder does not stay behind as the
    // resources folder for later tests.
    void cleanup() { ApplicationPaths::setResourcesFolderOverride(TestMedia::resourcesDir()); }
    void cleanupTestCase() { Language::setOverride(std::nullopt); }

    void notice_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<FFmpegLicense::Kind>("kind");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        const QString gpl2German =
            "Diese Software nutzt FFmpeg unter der GNU General Public License Version 2 oder "
            "später.\n\nDen vollständigen Lizenztext finden Sie unter:";
        const QString gpl2English =
            "This software uses FFmpeg under the GNU General Public License Version 2 or "
            "later.\n\nThe full license text can be found at:";
        const QString gpl3German = "Diese Software nutzt FFmpeg unter der GNU General Public License Version "
                                   "3.\n\nDen vollständigen Lizenztext finden Sie unter:";
        const QString gpl3English = "This software uses FFmpeg under the GNU General Public License Version "
                                    "3.\n\nThe full license text can be found at:";
        QTest::newRow("GPL build") << versionOutput(
                                          "--prefix=/usr --enable-gpl --enable-libx265 --enable-shared")
                                   << FFmpegLicense::Kind::gpl2OrLater << gpl2German << gpl2English;
        QTest::newRow("GPL version 3") << versionOutput("--enable-gpl --enable-version3 --enable-libx265")
                                       << FFmpegLicense::Kind::gpl3 << gpl3German << gpl3English;
        QTest::newRow("LGPL build") << versionOutput("--prefix=/usr --enable-shared")
                                    << FFmpegLicense::Kind::lgpl3 << lgplGerman << lgplEnglish;
        QTest::newRow("LGPL version 3")
            << versionOutput("--enable-version3") << FFmpegLicense::Kind::lgpl3 << lgplGerman << lgplEnglish;
        // The later --disable-gpl has to cancel the earlier --enable-gpl; a search for the
        // enabling option alone would answer gpl2OrLater.
        QTest::newRow("GPL turned off again") << versionOutput("--enable-gpl --disable-gpl")
                                              << FFmpegLicense::Kind::lgpl3 << lgplGerman << lgplEnglish;
        // The option stands on the "built with" line while the configuration line is empty, so it
        // must not count.
        QTest::newRow("option named elsewhere only")
            << "ffmpeg version x\nbuilt with --enable-gpl\nconfiguration: \n"
            << FFmpegLicense::Kind::lgpl3 << lgplGerman << lgplEnglish;
        // --enable-gplv3 begins with --enable-gpl but is a different option, so a bare prefix or
        // substring match would wrongly give a GPL answer.
        QTest::newRow("a longer option name")
            << versionOutput("--enable-gplv3") << FFmpegLicense::Kind::lgpl3 << lgplGerman << lgplEnglish;
        // Empty output gives the LGPL answer, not an error or an empty notice.
        QTest::newRow("no output") << "" << FFmpegLicense::Kind::lgpl3 << lgplGerman << lgplEnglish;
    }
    void notice() {
        QFETCH(QString, output);
        QFETCH(FFmpegLicense::Kind, kind);
        QFETCH(QString, german);
        QFETCH(QString, english);
        QCOMPARE(FFmpegLicense::kindOf(output), kind);
        QCOMPARE(FFmpegLicense::noticeText(output, true), german);
        QCOMPARE(FFmpegLicense::noticeText(output, false), english);
    }

    // The licence of the ffmpeg in the resources, read once per program.
    void readFromTheFFmpegInUse() {
        QTemporaryDir gplFolder;
        QTemporaryDir lgplFolder;
        QVERIFY(fakeFFmpeg(gplFolder.path(), "--enable-gpl --enable-libx264"));
        QVERIFY(fakeFFmpeg(lgplFolder.path(), "--enable-shared"));
        FFmpegLicense licence;

        Language::setOverride("de-DE");
        ApplicationPaths::setResourcesFolderOverride(gplFolder.path());
        QCOMPARE(licence.notice(),
                 "Diese Software nutzt FFmpeg unter der GNU General Public License Version 2 oder "
                 "später.\n\nDen vollständigen Lizenztext finden Sie unter:");
        QCOMPARE(licence.licenseAddress(), "https://www.gnu.org/licenses/old-licenses/gpl-2.0.html");

        Language::setOverride("en-US");
        // The same object has to follow the new folder, so a kept answer must not be one single
        // value for the whole process.
        ApplicationPaths::setResourcesFolderOverride(lgplFolder.path());
        QCOMPARE(licence.notice(), lgplEnglish);
        QCOMPARE(licence.licenseAddress(), "https://www.gnu.org/licenses/lgpl-3.0.html");

        // The answer is kept: a changed program at the same path is not asked again.
        QVERIFY(QFile::remove(QDir(gplFolder.path()).filePath("ffmpeg")));
        // The replaced script would now give lgpl3, so gpl2OrLater below can only come from the
        // first read. As current() is called without the licence object, that answer outlives any
        // one instance.
        QVERIFY(fakeFFmpeg(gplFolder.path(), "--enable-shared"));
        ApplicationPaths::setResourcesFolderOverride(gplFolder.path());
        QCOMPARE(FFmpegLicense::current(), FFmpegLicense::Kind::gpl2OrLater);
    }
};

COLLATIX_TEST(FFmpegLicenseTest)
#include "tst_FFmpegLicense.moc"
