#include "FileSizeLimit.h"
#include "TestRegistry.h"
#include "platform/Error.h"
#include "model/FCPXMLIO.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace collatix;
using collatix::test::FileSizeLimit;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Runs write in a child process whose own mount namespace puts a small, full file
// system at folder (nothing of it is seen outside the child): the child's outcome, or
// "<no mount>" where the system does not allow it.
QString onAFullDisk(const QString& folder, const std::function<QString()>& write) {
    int out[2];
    if (::pipe(out) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        QByteArray outcome = "<no mount>";
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16k") == 0) {
            // Fill it up to the last block.
            QFile filler(folder + "/filler");
            if (filler.open(QIODevice::WriteOnly)) {
                const QByteArray block(4096, 'f');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
                filler.close();
            }
            // A little room, so the write begins and the disk fills up within it.
            filler.resize(filler.size() - 4096);
            outcome = write().toUtf8() + '\n' + entries(folder).join(',').toUtf8();
        }
        [[maybe_unused]] const ssize_t written = ::write(out[1], outcome.constData(), size_t(outcome.size()));
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray outcome;
    char buffer[4096];
    pollfd wait{out[0], POLLIN, 0};
    while (::poll(&wait, 1, 30000) > 0) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        outcome.append(buffer, got);
    }
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return QString::fromUtf8(outcome);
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
            const FileSizeLimit full{rlim_t(limit)};
            QVERIFY(full.active());
            try {
                FCPXMLIO::save(*document, path);
            } catch (const Error& error) {
                description = error.description();
            }
        }
        QVERIFY2(description.startsWith("Datei konnte nicht geschrieben werden: " + path + " ("),
                 qPrintable(description));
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
        const QString outcome = onAFullDisk(folder, [&]() -> QString {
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
            return "<written>";
        });
        if (outcome == "<no mount>")
            QSKIP("no file system of its own can be mounted here");
        const QStringList lines = outcome.split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC))) &&
                     !lines[0].contains("Unknown error"),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QString("filler"));
    }
};

COLLATIX_TEST(WriteFailuresTest)
#include "tst_WriteFailures.moc"
