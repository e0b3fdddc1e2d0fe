/*
 * Checks the translation between a media element's src text and a file path, and the decision
 * whether a src names a usable local file. The first tests work on text alone, in each direction
 * and then as a round trip. The file tests build a temporary folder with real files, a link and a
 * pipe, because localFile looks at what actually exists on disk.
 */
#include "TestRegistry.h"
#include "model/MediaPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace collatix;

class MediaPathTest : public QObject {
    Q_OBJECT
private slots:
    void path_data() {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << "file:///Users/ann/My%20Clip.mov"
                               << "/Users/ann/My Clip.mov";
        QTest::newRow("localhost") << "file://localhost/Volumes/Media/a.mov"
                                   << "/Volumes/Media/a.mov";
        QTest::newRow("umlaut") << "file:///M/%C3%9Cber.mov" << QString::fromUtf8("/M/Über.mov");
        // A text without a scheme is percent-decoded too, but stays relative: path() knows no
        // folder to resolve it against.
        QTest::newRow("no scheme") << "./Media/a%20b.mov"
                                   << "./Media/a b.mov";
        // Decoding is all or nothing. The broken "%2/" leaves the whole text as it was, including
        // the %20 that could have been decoded.
        QTest::newRow("stray percent") << "file:///a%2/b%20c.mov"
                                       << "/a%2/b%20c.mov";
        // The escape itself is well formed, but the byte FF cannot occur in UTF-8, so the text is
        // again kept undecoded.
        QTest::newRow("bad utf-8") << "file:///a%FF.mov"
                                   << "/a%FF.mov";
    }
    void path() {
        QFETCH(QString, src);
        QFETCH(QString, expected);
        QCOMPARE(MediaPath::path(src), expected);
    }

    void src_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << "/Users/ann/My Clip.mov"
                               << "file:///Users/ann/My%20Clip.mov";
        QTest::newRow("umlaut") << QString::fromUtf8("/M/Über.mov") << "file:///M/%C3%9Cber.mov";
        // These characters may stand unescaped in a URL path, so escaping them would change the
        // text for nothing.
        QTest::newRow("reserved kept") << "/a/b-c_d.e~f!$&'()*+,;=:@.mov"
                                       << "file:///a/b-c_d.e~f!$&'()*+,;=:@.mov";
        // A bare # would start a fragment, a bare ? a query and a bare % an escape, so the path
        // would be cut or altered when read back.
        QTest::newRow("percent hash query") << "/a/100%#1?.mov"
                                            << "file:///a/100%25%231%3F.mov";
    }
    void src() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(MediaPath::src(path), expected);
    }

    // A leading ~ stands for the home folder, and a relative path is taken from the process's
    // current folder, not from a document's.
    void srcExpandsHomeAndRelative() {
        QCOMPARE(MediaPath::src(QStringLiteral("~/x.mov")), MediaPath::src(QDir::homePath() + "/x.mov"));
        QCOMPARE(MediaPath::src(QStringLiteral("rel.mov")), MediaPath::src(QDir::currentPath() + "/rel.mov"));
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/Volumes/Media/clip.mov";
        QTest::newRow("blank and umlaut") << QString::fromUtf8("/Volumes/Mädia/My Clip ß.mov");
        // The percent sign is written as %25, giving 50%2520off; one decoding step then restores
        // the name. Left bare, it would come back as "50 off".
        QTest::newRow("percent") << "/a/50%20off.mov";
        QTest::newRow("localhost folder") << "/localhost/clip.mov";
        // The emoji lies beyond U+FFFF, so it is two UTF-16 units in the QString but one four-byte
        // UTF-8 sequence in the URL.
        QTest::newRow("emoji") << QString::fromUtf8("/a/🎬 take.mov");
    }
    void roundTrip() {
        QFETCH(QString, path);
        QCOMPARE(MediaPath::path(MediaPath::src(path)), path);
    }

    // Only regular local files are media sources; everything else is unavailable.
    void localFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QString::fromUtf8("Clip ä.mov"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file stays empty: localFile accepts it without any media content.
        f.close();
        QDir(dir.path()).mkdir("Media");
        QFile g(dir.filePath("Media/b.mov"));
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.close();
        // A named pipe exists under a path like a file does, but opening it for reading can block
        // until something writes to it.
        const QString fifo = dir.filePath("pipe.mov");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(file, dir.filePath("link.mov")));

        const QString folder = dir.path();
        QCOMPARE(MediaPath::localFile(MediaPath::src(file), folder), std::optional<QString>(file));
        QCOMPARE(MediaPath::localFile("file://localhost" + MediaPath::src(file).mid(7), folder),
                 std::optional<QString>(file));
        // Relative sources are resolved against the folder passed in, and the leading "./" is gone
        // from the result.
        QCOMPARE(MediaPath::localFile("./Media/b.mov", folder),
                 std::optional<QString>(dir.filePath("Media/b.mov")));
        // A link to a regular file is accepted, and the answer is the link's own path, not its
        // target.
        QCOMPARE(MediaPath::localFile(MediaPath::src(dir.filePath("link.mov")), folder),
                 std::optional<QString>(dir.filePath("link.mov")));
        QVERIFY(!MediaPath::localFile(MediaPath::src(fifo), folder));
        QVERIFY(!MediaPath::localFile(MediaPath::src(folder), folder));
        QVERIFY(!MediaPath::localFile(MediaPath::src(dir.filePath("missing.mov")), folder));
        QVERIFY(!MediaPath::localFile("file:///dev/stdin", folder));
        // The path part does exist on this machine, but the URL places it on another host.
        QVERIFY(!MediaPath::localFile("file://server" + MediaPath::src(file).mid(7), folder));
        QVERIFY(MediaPath::hasRemoteHost("file://server/a.mov"));
        QVERIFY(!MediaPath::hasRemoteHost("file:///a.mov"));
        QVERIFY(!MediaPath::localFile("tcp://127.0.0.1:9/a.mov", folder));
        QVERIFY(!MediaPath::localFile("https://example.invalid/a.mov", folder));
        QVERIFY(!MediaPath::localFile("", folder));
    }

    // A path holding U+0000 names no file, although the system's calls would read
    // the part before it: "/a/Clip.mov%00x" must not stand for "/a/Clip.mov".
    void pathWithNulNamesNoFile_data() {
        QTest::addColumn<QString>("src"); // "<dir>" stands for the temporary folder
        QTest::newRow("file URL") << "file://<dir>/Clip.mov%00.txt";
        QTest::newRow("file URL, NUL at the end") << "file://<dir>/Clip.mov%00";
        QTest::newRow("relative") << "./Clip.mov%00";
        // Tidying the path first would cancel "x%00" against ".." and leave the existing Clip.mov,
        // so the NUL has to be noticed before that.
        QTest::newRow("relative, leading back to a file") << "./x%00/../Clip.mov";
        QTest::newRow("absolute path") << "<dir>/Clip.mov%00";
    }
    void pathWithNulNamesNoFile() {
        QFETCH(QString, src);
        QTemporaryDir dir;
        // The file must really exist: if it did not, a path cut short at the NUL would also give
        // no result and the test would prove nothing.
        QFile file(dir.filePath("Clip.mov"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString resolved = QString(src).replace("<dir>", dir.path());
        QCOMPARE(MediaPath::localFile(resolved, dir.path()), std::nullopt);
    }
};

COLLATIX_TEST(MediaPathTest)
#include "tst_MediaPath.moc"
