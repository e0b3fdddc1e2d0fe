/*
 * Tests the writer of plain text files that combine a header, a list of chapter times and a footer
 * or description. The first tests look at the text of a single file and at the time format alone.
 * The later ones call the function that derives one or two file names from a base path, and
 * compare the returned paths, the contents and the complete folder listing. Each test that writes
 * does so in a temporary folder of its own, so rows cannot influence each other and a stray file
 * is noticed.
 */
#include "TestRegistry.h"
#include "export/DescriptionTextFiles.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace collatix;

namespace {

// "numerator/denominator name" per marker.
std::vector<ChapterMarker> markers(const QStringList& entries) {
    // Entries must hold a parsable time, a blank and the name, because the parse result is
    // dereferenced unchecked. Only the first blank separates: "5   Leerzeichen " gives the time 5
    // and a name that keeps two leading blanks and the one at its end.
    std::vector<ChapterMarker> out;
    for (const QString& entry : entries) {
        const qsizetype blank = entry.indexOf(u' ');
        out.push_back({entry.mid(blank + 1), *Fraction::parse(entry.left(blank))});
    }
    return out;
}

// The marker text keeps a file that is missing apart from one that exists and is empty, which is a
// valid outcome in the tests below.
QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace

// The column order in each data function has to match the order of the streamed values, since
// QTest assigns them by position.
class DescriptionTextFilesTest : public QObject {
    Q_OBJECT
private slots:
    void composition_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("chapters");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QByteArray>("expected");
        const QStringList two{"0 Intro", "90 Teil 2"};

        // Parts that are present are joined by one empty line. An absent part leaves no gap
        // behind, as the following rows show.
        QTest::newRow("header and footer")
            << "Mein Kanal" << QStringList() << QString::fromUtf8("Danke fürs Zuschauen")
            << QByteArray("Mein Kanal\n\nDanke f\xc3\xbcrs Zuschauen");
        QTest::newRow("chapters alone") << "" << two << "" << QByteArray("00:00:00 Intro\n00:01:30 Teil 2");
        QTest::newRow("blank header is absent")
            << " \n \n"
            << two << "\t" << QByteArray("00:00:00 Intro\n00:01:30 Teil 2");
        // Header and footer lose blank space and line breaks at both ends, including the Unicode
        // paragraph separator U+2029, while the break inside the footer stays.
        QTest::newRow("all three, trimmed") << "Kopf\n\n\n"
                                            << two << "   Fuss\nzweite Zeile\u2029"
                                            << QByteArray("Kopf\n\n00:00:00 Intro\n00:01:30 Teil 2\n\n"
                                                          "Fuss\nzweite Zeile");
        QTest::newRow("inner breaks kept") << "A\n\nB" << QStringList() << "" << QByteArray("A\n\nB");
        // Chapter names are not trimmed: one separating blank plus the two leading blanks of the
        // name make the three in the expected line.
        QTest::newRow("name unchanged")
            << "" << QStringList{"5   Leerzeichen "} << "" << QByteArray("00:00:05   Leerzeichen ");
        // With nothing to write the file is still created. An empty expectation differs from the
        // "<missing>" that contents() would give for no file.
        QTest::newRow("everything blank") << "  " << QStringList() << "\n" << QByteArray();
    }
    // UTF-8 bytes exactly: no byte order mark, no final line feed.
    void composition() {
        QFETCH(QString, header);
        QFETCH(QStringList, chapters);
        QFETCH(QString, footer);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.txt");
        DescriptionTextFiles::writeChapterTextFile(header, markers(chapters), footer, path);
        QCOMPARE(contents(path), expected);
    }

    void chapterTime_data() {
        QTest::addColumn<qint64>("numerator");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<QString>("expected");
        // 37259/10 is 3725.9 seconds. The fraction is dropped, not rounded, and 3725 splits into 1
        // hour, 2 minutes and 5 seconds.
        QTest::newRow("truncated") << qint64(37259) << qint64(10) << "01:02:05";
        QTest::newRow("just below a second") << qint64(599) << qint64(10) << "00:00:59";
        QTest::newRow("one ntsc frame") << qint64(1001) << qint64(30000) << "00:00:00";
        // Two digits are a minimum width, so the hours grow beyond them instead of wrapping.
        QTest::newRow("100 hours") << qint64(360000) << qint64(1) << "100:00:00";
        // Negative times are split toward zero and each field carries its own sign: -65 gives 0
        // hours, -1 minute and -5 seconds. A sign and one digit already fill the two places.
        QTest::newRow("minus 5") << qint64(-5) << qint64(1) << "00:00:-5";
        QTest::newRow("minus 65") << qint64(-65) << qint64(1) << "00:-1:-5";
        QTest::newRow("minus 3725") << qint64(-3725) << qint64(1) << "-1:-2:-5";
        // 2^63 - 1 s rounds to 2^63 as a double: the exact quotient is printed instead.
        QTest::newRow("largest time")
            << std::numeric_limits<qint64>::max() << qint64(1) << "2562047788015215:30:07";
    }
    void chapterTime() {
        QFETCH(qint64, numerator);
        QFETCH(qint64, denominator);
        QFETCH(QString, expected);
        QCOMPARE(DescriptionTextFiles::chapterTime(Fraction(numerator, denominator)), expected);
    }

    // Which files are written for which inputs, and under which names.
    void fileSet_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("chapters");
        QTest::addColumn<QStringList>("descriptions");
        // Names and contents alternate, so the list needs an even length and the loops in
        // fileSet() step by two.
        QTest::addColumn<QStringList>("expected"); // name, contents, name, contents ...
        const QStringList one{"75 Teil 1"};

        QTest::newRow("no descriptions, no markers")
            << "youtube_Reise" << QStringList() << QStringList() << QStringList();
        // The first file is written as soon as there are chapters, even without a description. The
        // second needs a second description.
        QTest::newRow("no descriptions: chapters alone, header 2 unused")
            << "youtube_Reise" << one << QStringList()
            << QStringList{"youtube_Reise.YT1.txt", "K1\n\n00:01:15 Teil 1"};
        QTest::newRow("one description") << "youtube_Reise" << QStringList() << QStringList{"D1"}
                                         << QStringList{"youtube_Reise.YT1.txt", "K1\n\nD1"};
        // The number of descriptions decides how many files there are, not their text: two blank
        // ones still give two files holding only their headers.
        QTest::newRow("two, both blank")
            << "youtube_Reise" << QStringList() << QStringList{"", " "}
            << QStringList{"youtube_Reise.YT1.txt", "K1", "youtube_Reise.YT2.txt", "K2"};
        QTest::newRow("three: the third unused")
            << "youtube_Reise" << one << QStringList{"D1", "", "D3"}
            << QStringList{"youtube_Reise.YT1.txt", "K1\n\n00:01:15 Teil 1\n\nD1", "youtube_Reise.YT2.txt",
                           "K2\n\n00:01:15 Teil 1"};
        // What follows the last dot of the base name is replaced by the file suffix, here
        // ".Teil2".
        QTest::newRow("base loses its own extension")
            << "youtube_Reise.Teil2" << QStringList() << QStringList{"D"}
            << QStringList{"youtube_Reise.YT1.txt", "K1\n\nD"};
        QTest::newRow("base without extension") << "youtube_A" << QStringList() << QStringList{"D"}
                                                << QStringList{"youtube_A.YT1.txt", "K1\n\nD"};
    }
    void fileSet() {
        QFETCH(QString, base);
        QFETCH(QStringList, chapters);
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, expected);
        QTemporaryDir parent;
        // A dot in the folder's name must not count as the base's extension.
        QVERIFY(QDir(parent.path()).mkdir("out.folder"));
        const QDir dir(parent.filePath("out.folder"));
        const QStringList written = DescriptionTextFiles::writeYouTubeTextFiles(
            "K1", "K2", markers(chapters), descriptions, dir.filePath(base));

        QStringList expectedPaths;
        for (qsizetype i = 0; i < expected.size(); i += 2) {
            expectedPaths << dir.filePath(expected[i]);
            QCOMPARE(QString::fromUtf8(contents(dir.filePath(expected[i]))), expected[i + 1]);
        }
        // The returned list must hold the full paths in the order of writing, file 1 before file
        // 2.
        QCOMPARE(written, expectedPaths);
        QStringList names;
        for (qsizetype i = 0; i < expected.size(); i += 2)
            names << expected[i];
        names.sort();
        // Listing the folder, hidden entries included, proves that nothing beyond the expected
        // files was created. The names are sorted first because entryList() sorts by name.
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    }

    // An existing file is replaced as a whole, and no temporary file is left behind.
    void replacesWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath("youtube_X.YT1.txt");
        {
            // The inner block closes the old file before the writer runs. Its 4096 bytes are
            // longer than the new text, so a missing truncation would leave a visible rest.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(4096, 'x'));
        }
        DescriptionTextFiles::writeYouTubeTextFiles("Neu", "", {}, {""}, dir.filePath("youtube_X"));
        QCOMPARE(contents(path), QByteArray("Neu"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"youtube_X.YT1.txt"});
    }

    // Every way a file cannot be written is an Error naming it; a file 1 written
    // before a failing file 2 stays.
    void writeFailures_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("failingName");
        QTest::addColumn<bool>("file1Stays");
        // For "gone" neither branch in the test function creates anything, so the folder of the
        // base path does not exist.
        QTest::newRow("folder gone") << "gone"
                                     << "youtube_X.YT1.txt" << false;
        QTest::newRow("a file where the folder should be") << "file"
                                                           << "youtube_X.YT1.txt" << false;
        QTest::newRow("a folder where file 2 should be") << "blocked2"
                                                         << "youtube_X.YT2.txt" << true;
    }
    void writeFailures() {
        QFETCH(QString, obstacle);
        QFETCH(QString, failingName);
        QFETCH(bool, file1Stays);
        QTemporaryDir parent;
        const QString folder = parent.filePath("out");
        if (obstacle == "file") {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (obstacle == "blocked2") {
            // mkpath() creates the folder and, inside it, a folder with the name of file 2. File 1
            // can therefore be written before file 2 fails.
            QVERIFY(QDir().mkpath(QDir(folder).filePath("youtube_X.YT2.txt")));
        }
        const QString base = QDir(folder).filePath("youtube_X");
        try {
            DescriptionTextFiles::writeYouTubeTextFiles("K1", "K2", markers({"1 A"}), {"D1", "D2"}, base);
            QFAIL("no error");
        } catch (const Error& error) {
            // Only the text up to the opening bracket is compared, so the reason given inside it
            // may differ.
            const QString prefix =
                "Datei konnte nicht geschrieben werden: " + QDir(folder).filePath(failingName) + " (";
            QVERIFY2(error.description().startsWith(prefix), qPrintable(error.description()));
        }
        QCOMPARE(contents(QDir(folder).filePath("youtube_X.YT1.txt")),
                 file1Stays ? QByteArray("K1\n\n00:00:01 A\n\nD1") : QByteArray("<missing>"));
        // The second name is the obstructing folder itself. No temporary file may remain beside it
        // after the failure.
        if (obstacle == "blocked2")
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     (QStringList{"youtube_X.YT1.txt", "youtube_X.YT2.txt"}));
    }
};

COLLATIX_TEST(DescriptionTextFilesTest)
#include "tst_DescriptionTextFiles.moc"
