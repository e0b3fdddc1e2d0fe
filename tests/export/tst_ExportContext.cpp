/*
 * Pins down the names and paths given to exported files and archive bundles, and the lookups they
 * rest on: the project name taken from a document and the raw values and short words of
 * ExportActionType. Each test fills a context's fields and compares the text it returns; nothing
 * is written, so /exports need not exist. Times are passed in rather than read from the clock,
 * which keeps the expected names constant.
 */
#include "TestRegistry.h"
#include "archive/ArchiveExportContext.h"
#include "export/ExportActionType.h"
#include "export/ExportContext.h"
#include "model/FCPXMLIO.h"

#include <QTest>

using namespace collatix;

// Lets the enum serve as a column type in outputFileName_data and be fetched again. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(collatix::ExportActionType)

namespace {

// Appears as 250314_0930 in export names, with a two-digit year, and as 20250314_0930 in
// ArchiveExportContext::timestamp.
const QDateTime kFixedTime(QDate(2025, 3, 14), QTime(9, 30));

QString repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Letters stored as several code points: e and a combining acute; a flag; a family.
const QString kAcute = QString::fromUtf8("e\u0301");
// One visible character, but two code points and four UTF-16 units. The family below takes eight
// units: three pictures of two each and two joiners. A cut counted in QString units would split
// them.
const QString kFlag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
const QString kFamily = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");

} // namespace

class ExportContextTest : public QObject {
    Q_OBJECT
private slots:
    void outputFileName_data() {
        QTest::addColumn<QString>("original");
        QTest::addColumn<ExportActionType>("action");
        QTest::addColumn<QString>("expected");
        const auto grading = ExportActionType::colorGrading;
        // The name is time, short word and the first 15 characters of the base name.
        // Interview_Final is exactly 15 long, so _2025 falls away.
        QTest::newRow("grading") << "Interview_Final_2025.fcpxml" << grading
                                 << "250314_0930_cologr_Interview_Final.fcpxml";
        QTest::newRow("archiving") << "Interview_Final_2025.fcpxml" << ExportActionType::archiving
                                   << "250314_0930_archiv_Interview_Final.fcpxml";
        // The YouTube name carries no time and takes .txt whatever the source was.
        QTest::newRow("youtube drops the extension")
            << "Interview_Final_2025.fcpxmld" << ExportActionType::youtube << "youtube_Interview_Final.txt";
        QTest::newRow("upper-case extension kept")
            << "CLIP.FCPXMLD" << grading << "250314_0930_cologr_CLIP.FCPXMLD";
        // The dot is added even when there is no extension to follow it.
        QTest::newRow("no extension ends in a dot") << "Projekt" << grading << "250314_0930_cologr_Projekt.";
        QTest::newRow("only the last dot splits")
            << "a.b.fcpxml" << grading << "250314_0930_cologr_a.b.fcpxml";
        QTest::newRow("15 characters whole")
            << "abcdefghijklmno.fcpxml" << grading << "250314_0930_cologr_abcdefghijklmno.fcpxml";
        QTest::newRow("16 characters lose one")
            << "abcdefghijklmnop.fcpxml" << grading << "250314_0930_cologr_abcdefghijklmno.fcpxml";
        QTest::newRow("combining marks") << repeated(kAcute, 16) + ".fcpxml" << grading
                                         << "250314_0930_cologr_" + repeated(kAcute, 15) + ".fcpxml";
        // The limit counts visible characters: 15 flags are kept, which is 60 UTF-16 units.
        QTest::newRow("flags") << repeated(kFlag, 16) + ".fcpxml" << ExportActionType::youtube
                               << "youtube_" + repeated(kFlag, 15) + ".txt";
        // The leading a is one character, so 14 families fill the remaining places up to 15.
        QTest::newRow("joined family") << "a" + repeated(kFamily, 15) + ".fcpxml" << grading
                                       << "250314_0930_cologr_a" + repeated(kFamily, 14) + ".fcpxml";
        QTest::newRow("bundle fallback name") << "Info.fcpxml" << grading << "250314_0930_cologr_Info.fcpxml";
    }
    void outputFileName() {
        QFETCH(QString, original);
        QFETCH(ExportActionType, action);
        QFETCH(QString, expected);
        ExportContext context;
        context.originalFileName = original;
        context.actionType = action;
        QCOMPARE(context.outputFileName(kFixedTime), expected);
    }

    void outputNameFollowsTheClock() {
        // No actionType is set, yet the names carry cologr: color grading is the default, and
        // outputURL relies on it too. Seconds are dropped, not rounded, so 23:59:59 still gives
        // 2359 of the old day.
        ExportContext context;
        context.originalFileName = "Film.fcpxml";
        QCOMPARE(context.outputFileName(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
                 "241231_2359_cologr_Film.fcpxml");
        QCOMPARE(context.outputFileName(QDateTime(QDate(2025, 1, 1), QTime(0, 0))),
                 "250101_0000_cologr_Film.fcpxml");
    }

    void outputURL_data() {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file") << "Interview_Final_2025.fcpxml"
                              << "/exports/250314_0930_cologr_Interview_Final.fcpxml";
        // A bundle is a folder, so the path goes on to the Info.fcpxml inside it. The extension is
        // recognised in either case and keeps its spelling in the folder name.
        QTest::newRow("bundle") << "Interview_Final_2025.fcpxmld"
                                << "/exports/250314_0930_cologr_Interview_Final.fcpxmld/Info.fcpxml";
        QTest::newRow("upper-case bundle") << "CLIP.FCPXMLD"
                                           << "/exports/250314_0930_cologr_CLIP.FCPXMLD/Info.fcpxml";
    }
    void outputURL() {
        QFETCH(QString, original);
        QFETCH(QString, expected);
        ExportContext context;
        context.originalFileName = original;
        context.outputDirectory = "/exports";
        QCOMPARE(context.outputURL(kFixedTime), expected);
    }

    void archiveBundleURL_data() {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("expected");
        // The colon and slash vanish without a replacement while blanks become underscores. The
        // result, Mein_Projekt_Teil_12, is exactly 20 characters, the most that is kept.
        QTest::newRow("removed marks") << "Mein Projekt: Teil 1/2"
                                       << "archiv_Mein_Projekt_Teil_12.fcpxmld";
        QTest::newRow("trailing space") << "Projekt "
                                        << "archiv_Projekt.fcpxmld";
        QTest::newRow("untitled") << "Untitled"
                                  << "archiv_Untitled.fcpxmld";
        QTest::newRow("quotes and backslash") << "a\"b'c\\d"
                                              << "archiv_abcd.fcpxmld";
        QTest::newRow("runs of blanks and underscores") << "a  b _c __ _  d"
                                                        << "archiv_a_b_c_d.fcpxmld";
        // Marks go before runs are joined: a : b first becomes a and b with two blanks between,
        // then a_b. The other order would leave two underscores.
        QTest::newRow("marks between blanks") << "a : b / _ c"
                                              << "archiv_a_b_c.fcpxmld";
        // Joining the run also comes before the cut to 60 characters; cutting first would lose the
        // b.
        QTest::newRow("long runs") << "a" + repeated(" ", 5000) + repeated("_", 3000) + "b"
                                   << "archiv_a_b.fcpxmld";
        // The run becomes one underscore, which is dropped as a trailing one. An empty name gets
        // no substitute; Untitled comes only from projectNameOf.
        QTest::newRow("blanks only") << "   "
                                     << "archiv_.fcpxmld";
        QTest::newRow("empty") << ""
                               << "archiv_.fcpxmld";
        QTest::newRow("other white space stays") << "a\tb"
                                                 << "archiv_a\tb.fcpxmld";
        QTest::newRow("special characters stay") << "a*?<>|.b"
                                                 << "archiv_a*?<>|.b.fcpxmld";
        // A trailing underscore is dropped before the cut to 20, not after it, so one that lands
        // in 20th place stays.
        QTest::newRow("20th character underscore") << "abcdefghijklmnopqrs_tuv"
                                                   << "archiv_abcdefghijklmnopqrs_.fcpxmld";
        QTest::newRow("trailing underscore dropped") << "Schnitt_"
                                                     << "archiv_Schnitt.fcpxmld";
        // 60 'a' and '_' and 'b': cut to 60 ends in '_', which goes before the cut to 20.
        QTest::newRow("long name") << repeated("a", 59) + "_b"
                                   << "archiv_" + repeated("a", 20) + ".fcpxmld";
        QTest::newRow("combining marks")
            << repeated(kAcute, 61) << "archiv_" + repeated(kAcute, 20) + ".fcpxmld";
        QTest::newRow("flags") << repeated(kFlag, 21) << "archiv_" + repeated(kFlag, 20) + ".fcpxmld";
    }
    void archiveBundleURL() {
        QFETCH(QString, project);
        QFETCH(QString, expected);
        ArchiveExportContext context;
        context.projectName = project;
        context.outputDirectory = "/exports";
        QCOMPARE(context.archiveBundleURL(), "/exports/" + expected);
    }

    void timestamp() {
        QCOMPARE(ArchiveExportContext::timestamp(kFixedTime), "20250314_0930");
        QCOMPARE(ArchiveExportContext::timestamp(QDateTime(QDate(2025, 11, 2), QTime(17, 5, 59))),
                 "20251102_1705");
    }

    void projectNameOf_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no project") << QByteArray("<fcpxml><library/></fcpxml>") << "Untitled";
        // Only the first project counts: it has no name, and the B of the second is not used
        // instead.
        QTest::newRow("no name") << QByteArray("<fcpxml><project/><project name='B'/></fcpxml>")
                                 << "Untitled";
        // A name that is present but empty is kept as it is; only a missing one becomes Untitled.
        QTest::newRow("empty name") << QByteArray("<fcpxml><project name=''/></fcpxml>") << "";
        // The first project sits deeper in the tree but starts earlier in the text, so it wins
        // over the shallower B.
        QTest::newRow("first in document order")
            << QByteArray("<fcpxml><library><event><project name='A: 1'/></event></library><project "
                          "name='B'/></fcpxml>")
            << "A: 1";
    }
    void projectNameOf() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        QCOMPARE(ArchiveExportContext::projectNameOf(*FCPXMLIO::parse(xml)), expected);
    }

    void actionTypeRawValues() {
        // The raw value and the short word are separate texts, archive against archiv, and only
        // the raw value is turned back into a type.
        const std::tuple<ExportActionType, QString, QString> cases[] = {
            {ExportActionType::colorGrading, "colorgrading", "cologr"},
            {ExportActionType::youtube, "youtube", "youtube"},
            {ExportActionType::archiving, "archive", "archiv"}};
        for (const auto& [type, raw, word] : cases) {
            QCOMPARE(rawValue(type), raw);
            QCOMPARE(shortWord(type), word);
            QCOMPARE(exportActionTypeFromRawValue(raw), std::optional(type));
        }
        // The match is exact: other case, the enumerator's own name, an empty text and stray
        // blanks all give no type.
        for (const QString raw : {"Colorgrading", "archiving", "", " archive", "youtube "})
            QVERIFY2(!exportActionTypeFromRawValue(raw), qPrintable(raw));
    }
};

COLLATIX_TEST(ExportContextTest)
#include "tst_ExportContext.moc"
