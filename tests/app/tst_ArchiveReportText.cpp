/*
 * Checks the texts made from archive sizes: the size label, the log line and the notification
 * body. Both tests are driven by data: Qt Test runs each once for every row of the _data function
 * with its name.
 */
#include "TestRegistry.h"
#include "app/ArchiveReportText.h"

#include <QTest>

using namespace collatix;

class ArchiveReportTextTest : public QObject {
    Q_OBJECT
private slots:
    void fileSize_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0 MB";
        // 0.04 MB rounds to 0.0 at one decimal, and the trailing zero is dropped.
        QTest::newRow("below a tenth") << qint64(40'000) << "0 MB";
        QTest::newRow("one and a half") << qint64(1'500'000) << "1.5 MB";
        QTest::newRow("whole megabytes") << qint64(400'000'000) << "400 MB";
        // 999.96 MB would round to 1000.0 MB, so the unit has to be chosen with the rounding in
        // mind.
        QTest::newRow("rounds to 1000 MB") << qint64(999'960'000) << "1 GB";
        QTest::newRow("one gigabyte") << qint64(1'000'000'000) << "1 GB";
        QTest::newRow("two decimals") << qint64(12'345'678'901) << "12.35 GB";
        QTest::newRow("terabytes stay gigabytes") << qint64(3'000'000'000'000) << "3000 GB";
    }
    void fileSize() {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ArchiveReportText::fileSize(bytes), expected);
    }

    void lines_data() {
        QTest::addColumn<qint64>("original");
        QTest::addColumn<qint64>("archive");
        QTest::addColumn<QString>("reportLine");
        QTest::addColumn<QString>("body");
        QTest::newRow("saving") << qint64(1'000'000'000) << qint64(400'000'000)
                                << "Report: Original 1 GB → Archiv 400 MB (−60.0%)"
                                << "1 GB → 400 MB (−60.0%)";
        // Growth is a negative saving: (100 - 150) / 100 gives -50.0 %. The log line prints it
        // after its own minus sign, the notification leaves the percentage out.
        QTest::newRow("bundle grew") << qint64(100) << qint64(150)
                                     << "Report: Original 0 MB → Archiv 0 MB (−-50.0%)"
                                     << "0 MB → 0 MB";
        // With an original size of 0 there is nothing to divide by, and the saving is given as 0.0
        // %.
        QTest::newRow("nothing measured")
            << qint64(0) << qint64(5'000'000) << "Report: Original 0 MB → Archiv 5 MB (−0.0%)"
            << "0 MB → 5 MB (−0.0%)";
        QTest::newRow("nothing saved")
            << qint64(2'000'000) << qint64(2'000'000) << "Report: Original 2 MB → Archiv 2 MB (−0.0%)"
            << "2 MB → 2 MB (−0.0%)";
    }
    void lines() {
        QFETCH(qint64, original);
        QFETCH(qint64, archive);
        QFETCH(QString, reportLine);
        QFETCH(QString, body);
        // The time appears in neither text, so the current one will do.
        const ArchiveReport report{QDateTime::currentDateTime(), original, archive};
        QCOMPARE(ArchiveReportText::reportLine(report), reportLine);
        QCOMPARE(ArchiveReportText::notificationBody(report), body);
    }
};

COLLATIX_TEST(ArchiveReportTextTest)
#include "tst_ArchiveReportText.moc"
