/*
 * Makes writes fail in two ways, through a file-size limit and on a file system that runs full,
 * then checks the reason given and what is left in the folder. The limit cases go through
 * FCPXMLIO::save, which throws; the full-disk cases also use AtomicFile::write, which returns its
 * failure. Both are brought to one text before the comparison.
 */
#include "FileSizeLimit.h"
#include "FullDisk.h"
#include "TestRegistry.h"
#include "platform/Error.h"
#include "model/FCPXMLIO.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

using namespace collatix;
using collatix::test::FileSizeLimit;
using collatix::test::onAFullDisk;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden names are listed too, since a temporary file left behind may start with a dot; sorting
// makes the result comparable.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// A write the file system refuses (a full disk, here a file-size limit) is an error
// naming the system's reason, and never replaces the target with a short file.
class WriteFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void failedSaveKeepsTarget_data() {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("existing");
        QTest::newRow("nothing fits, new file") << qint64(0) << false;
        QTest::newRow("nothing fits, earlier file") << qint64(0) << true;
        // The XML declaration takes 38 bytes, so 40 let the write begin and break off at the root
        // element; 0 fails at the first byte.
        QTest::newRow("cut short, earlier file") << qint64(40) << true;
    }
    void failedSaveKeepsTarget() {
        QFETCH(qint64, limit);
        QFETCH(bool, existing);
        QTemporaryDir folder;
        const QString path = folder.filePath("Info.fcpxml");
        const QByteArray earlier = "<?xml version=\"1.0\"?>\n<fcpxml version=\"1.10\"/>\n";
        if (existing) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(earlier), earlier.size());
        }
        const XmlDocumentRef document =
            FCPXMLIO::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.11\"><resources>"
                            "<format id=\"r1\" name=\"FFVideoFormat1080p25\"/></resources></fcpxml>");
        QString description;
        {
            // The limit holds for this block alone. The earlier file has to be written before it,
            // or that write would fail as well.
            const FileSizeLimit full{rlim_t(limit)};
            QVERIFY(full.active());
            try {
                FCPXMLIO::save(*document, path);
            } catch (const Error& error) {
                description = error.description();
            }
        }
        // If save does not throw, the description stays empty and fails here.
        QVERIFY2(description.startsWith("Datei konnte nicht geschrieben werden: " + path + " ("),
                 qPrintable(description));
        // EFBIG is the error for exceeding a file-size limit; strerror supplies the wording, which
        // can differ between systems.
        QVERIFY2(description.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(description));
        QCOMPARE(entries(folder.path()), existing ? QStringList{"Info.fcpxml"} : QStringList{});
        if (existing)
            QCOMPARE(readAll(path), earlier);
    }

    // A full disk is named as such, by the system's words, whether it fills up within a
    // large piece or at a small one; nothing of the write stays.
    void aFullDiskNamesItsReason_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("size");
        // 2 << 20 is 2097152 bytes of event name, against 6000 in the next row.
        QTest::newRow("large document") << "document" << (2 << 20);
        QTest::newRow("small document") << "document" << 6000;
        QTest::newRow("large text") << "text" << (2 << 20);
    }
    void aFullDiskNamesItsReason() {
        QFETCH(QString, writer);
        QFETCH(int, size);
        QTemporaryDir root;
        const QString folder = root.filePath("full");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/Info.fcpxml";
        const auto outcome = onAFullDisk(folder, [&]() -> QString {
            try {
                if (writer == "document") {
                    const XmlDocumentRef document = FCPXMLIO::parse(
                        "<fcpxml version=\"1.11\"><resources/><library><event name=\"" +
                        QByteArray(size, 'e') + "\"/></library></fcpxml>");
                    FCPXMLIO::save(*document, path);
                } else if (const std::optional<QString> failure =
                               AtomicFile::write(path, QByteArray(size, 't'))) {
                    return *failure;
                }
            } catch (const Error& error) {
                return error.description();
            }
            // Stands for an unexpected success, so that it cannot pass as a reason.
            return "<written>";
        });
        // No outcome means the file system could not be set up, which skips the row rather than
        // failing it.
        if (!outcome)
            QSKIP("no file system of its own can be mounted here");
        QVERIFY2(outcome->namesAFullDisk(), qPrintable(outcome->reason));
        // Neither the target nor a temporary file may remain beside the filler.
        QCOMPARE(outcome->left, QStringList{"filler"});
    }
};

COLLATIX_TEST(WriteFailuresTest)
#include "tst_WriteFailures.moc"
