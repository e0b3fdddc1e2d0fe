/*
 * Makes three kinds of export write fail and checks what is left behind. Each data row chooses a
 * target path and a closure that writes it; the target is then seeded with a few bytes and its
 * folder listed. Only after that does the file-size limit begin, since the seeding itself has to
 * write. The error text is carried out of the limited block and checked together with the target,
 * the folder and the log.
 */
#include "TaskWait.h"
#include "FileSizeLimit.h"
#include "RecordingLog.h"
#include "TestRegistry.h"
#include "export/DescriptionTextFiles.h"
#include "export/FCPXMLWriteTask.h"
#include "export/RoleEffectMapping.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

using namespace collatix;
using collatix::test::waitForTask;
using collatix::test::FileSizeLimit;
using collatix::test::RecordingLog;

namespace {

// Hidden entries count too, so a temporary file left by a failed write shows up. The order by name
// lets two listings be compared directly.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Every file the export writes, on a disk that takes no more bytes (a file-size limit
// stands in for it): the write is an error with the system's reason, and the file that
// was there before stays as it was.
class ExportWriteFailuresTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each row, also when a check has ended the row early, so the
    // override does not reach the next one.
    void cleanup() { RoleEffectMapping::setApplicationSupportOverride(std::nullopt); }

    void writesThatFail_data() {
        QTest::addColumn<QString>("writer");
        QTest::newRow("colour-grading document") << "document";
        QTest::newRow("description file") << "description";
        QTest::newRow("effect assignments") << "mapping";
    }
    void writesThatFail() {
        QFETCH(QString, writer);
        QTemporaryDir root;
        const QString out = root.filePath("out");
        QVERIFY(QDir().mkpath(out));
        RecordingLog log;
        ExportContext context;
        context.sourceURL = root.filePath("Reise.fcpxml");
        context.outputDirectory = out;
        context.originalFileName = "Reise.fcpxml";
        context.xmlDocument = FCPXMLIO::parse(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.11\"><library><event name=\"E\">"
            "<project name=\"Reise\"><sequence><spine/></sequence></project></event></library></fcpxml>");
        context.actionType = ExportActionType::colorGrading;
        context.logger = log.logger();
        // The same fixed time goes to outputURL() and to the task's clock, so the path predicted
        // here can match the one the task writes.
        const QDateTime now(QDate(2025, 3, 14), QTime(9, 30));
        RoleEffectMapping::setApplicationSupportOverride(root.filePath("support"));

        QString target;
        std::function<void()> write;
        if (writer == "document") {
            target = context.outputURL(now);
            write = [&] { waitForTask(FCPXMLWriteTask("FCPXML schreiben", true, [now] { return now; }).run(context)); };
        } else if (writer == "description") {
            target = QDir(out).filePath("youtube_Reise.YT1.txt");
            write = [&] {
                DescriptionTextFiles::writeChapterTextFile("Kopf", {}, "Fuß einer längeren Beschreibung",
                                                           target);
            };
        } else {
            target = RoleEffectMapping::storageURL();
            write = [&] {
                RoleEffectMapping mapping;
                mapping.setEffect(
                    {"Warm", "~/Warm.moef", std::nullopt, EffectReference::SourceType::motionTemplate},
                    "Dialog");
                RoleEffectMapping::save(mapping);
            };
        }
        const QByteArray earlier = "earlier";
        {
            // Leaving this block closes the file and flushes its buffer, which has to happen
            // before the limit applies.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(earlier), earlier.size());
        }
        const QStringList before = entries(QFileInfo(target).path());

        QString description;
        {
            const FileSizeLimit full{0};
            QVERIFY(full.active());
            try {
                write();
                // QFAIL returns from the function, so a write that does not throw ends the row
                // here.
                QFAIL("the write reported success");
            } catch (const Error& error) {
                description = error.description();
            }
        }
        // EFBIG is the system's error for a write beyond the file-size limit, and its text must
        // reach the description.
        QVERIFY2(description.startsWith("Datei konnte nicht geschrieben werden: " + target + " (") &&
                     description.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(description));
        QCOMPARE(readAll(target), earlier);
        QCOMPARE(entries(QFileInfo(target).path()), before);
        QVERIFY(!log.contains("✓ FCPXML gespeichert: " + QFileInfo(target).fileName()));
    }
};

COLLATIX_TEST(ExportWriteFailuresTest)
#include "tst_WriteFailures.moc"
