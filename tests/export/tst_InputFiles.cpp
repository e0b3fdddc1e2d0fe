#include "TestRegistry.h"
#include "export/EffectPresetParser.h"
#include "export/RoleEffectMapping.h"
#include "platform/Error.h"
#include "model/FCPXMLIO.h"
#include "platform/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace collatix;

// Files that are not files, handed to every reader of input files: the mapping file, an
// effect preset and the FCPXML document. Each is refused at once with a line naming the
// file and the reason; none blocks, reads without end or aborts.
class InputFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Makes the hostile file at path; false when the machine cannot.
    static bool make(const QString& kind, const QString& path, qint64 oversize) {
        const QByteArray native = QFile::encodeName(path);
        if (kind == "fifo")
            return ::mkfifo(native.constData(), 0600) == 0;
        if (kind == "link to /dev/zero")
            return QFile::link(QStringLiteral("/dev/zero"), path);
        if (kind == "folder")
            return QDir().mkpath(path);
        if (kind == "oversized") {
            // Sparse: its size is set, its bytes are never written.
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && ::ftruncate(file.handle(), off_t(oversize)) == 0;
        }
        return false;
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        RoleEffectMapping::setApplicationSupportOverride(m_dir->filePath("support"));
    }
    void cleanup() { RoleEffectMapping::setApplicationSupportOverride(std::nullopt); }

    void refused_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString twoGigabytes = "zu groß, mehr als 4 MB";
        for (const QString reader : {"mapping", "effect", "document"}) {
            const QByteArray r = reader.toUtf8();
            QTest::newRow(r + ": fifo") << reader << "fifo"
                                        << "keine reguläre Datei: FIFO";
            QTest::newRow(r + ": /dev/zero") << reader << "link to /dev/zero"
                                             << "keine reguläre Datei: Gerätedatei";
            QTest::newRow(r + ": folder") << reader << "folder"
                                          << "keine reguläre Datei: Ordner";
            QTest::newRow(r + ": oversized")
                << reader << "oversized"
                << (reader == "document"
                        ? QString("zu groß, ") + InputFile::limitText(FCPXMLIO::documentSizeLimit())
                        : twoGigabytes);
        }
    }
    void refused() {
        QFETCH(QString, reader);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString path;
        if (reader == "mapping")
            path = RoleEffectMapping::storageURL();
        else if (reader == "effect")
            path = m_dir->filePath("Soft Glow.effectsPreset");
        else
            path = m_dir->filePath("Reise.fcpxml");
        const qint64 oversize = reader == "document" ? FCPXMLIO::documentSizeLimit() + 1 : qint64(2) << 30;
        QVERIFY2(make(kind, path, oversize), qPrintable(kind));
        const QString expected = "Datei konnte nicht gelesen werden: " + path + " (" + reason + ")";

        if (reader == "mapping") {
            QVERIFY(RoleEffectMapping::load().mappings.empty());
            QVERIFY(QFileInfo(path).exists()); // the plain load leaves the file alone
            const RoleEffectMappingLoad loaded = RoleEffectMapping::loadKeepingAside();
            QVERIFY(loaded.mapping.mappings.empty());
            QCOMPARE(loaded.problem.value_or(QString()), expected);
            if (kind == "folder") {
                // A folder cannot be overwritten by a save: it stays where it is.
                QVERIFY(!loaded.keptAside);
                return;
            }
            QVERIFY(loaded.keptAside);
            QVERIFY(QFileInfo(*loaded.keptAside).fileName().startsWith("role_effects.unreadable-"));
            QCOMPARE(QFileInfo(*loaded.keptAside).dir(), QFileInfo(path).dir());
            QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
            // Kept as it was: the link still points at its target.
            if (kind == "link to /dev/zero")
                QCOMPARE(QFileInfo(*loaded.keptAside).symLinkTarget(), "/dev/zero");
            RoleEffectMapping saved;
            saved.setEffect({"Warm", "U", std::nullopt, EffectReference::SourceType::fxPlug}, "Dialog");
            RoleEffectMapping::save(saved);
            QCOMPARE(RoleEffectMapping::load(), saved);
            QVERIFY(QFileInfo(*loaded.keptAside).exists() || QFileInfo(*loaded.keptAside).isSymLink());
            return;
        }
        try {
            if (reader == "effect")
                EffectPresetParser::parse(path);
            else
                FCPXMLIO::load(path);
            QFAIL("read");
        } catch (const Error& error) {
            QCOMPARE(error.description(), expected);
        }
    }

    // A mapping file that cannot be decoded is kept aside too, byte for byte.
    void damagedMappingIsKeptAside() {
        const QString path = RoleEffectMapping::storageURL();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"mappings\":{\"A\":");
        file.close();
        const RoleEffectMappingLoad loaded = RoleEffectMapping::loadKeepingAside();
        QVERIFY(loaded.problem);
        QVERIFY(loaded.keptAside);
        QFile aside(*loaded.keptAside);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("{\"mappings\":{\"A\":"));
        // No file is no problem, and nothing is moved.
        const RoleEffectMappingLoad again = RoleEffectMapping::loadKeepingAside();
        QVERIFY(!again.problem && !again.keptAside);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::System).size(), 1);
    }

    // A file that grows past its limit while it is read is refused as well.
    void readsWithinTheLimit() {
        const QString path = m_dir->filePath("small.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
        file.close();
        QCOMPARE(InputFile::readAll(path, 10), QByteArray("0123456789"));
        QVERIFY_THROWS_EXCEPTION(InputFile::ReadError, InputFile::readAll(path, 9));
        try {
            InputFile::readAll(m_dir->filePath("none.json"), 10);
            QFAIL("read");
        } catch (const InputFile::ReadError& error) {
            QCOMPARE(error.reason(), InputFile::ReadError::Reason::missing);
        }
    }
};

COLLATIX_TEST(InputFilesTest)
#include "tst_InputFiles.moc"
