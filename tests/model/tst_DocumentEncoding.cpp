/*
 * Feeds one small document through FCPXMLIO in four byte encodings and checks the file that comes
 * out. Qt Test runs the test slot once per row of the _data slot, and each run encodes the text,
 * parses it, saves it to a temporary folder and reads the bytes back.
 */
#include "TestRegistry.h"
#include "model/FCPXMLIO.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace collatix;

// A document read in another encoding is written as UTF-8 under a declaration that
// says so; a strict reader, which believes the declaration, reads it back.
class DocumentEncodingTest : public QObject {
    Q_OBJECT
private slots:
    // UTF-16 rows carry a byte order mark because the declared name "UTF-16" leaves the byte order
    // open.
    void writtenDeclarationNamesTheBytes_data() {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<int>("encoding"); // QStringConverter::Encoding
        QTest::addColumn<bool>("bom");
        QTest::newRow("UTF-16 little-endian") << "UTF-16" << int(QStringConverter::Utf16LE) << true;
        QTest::newRow("UTF-16 big-endian") << "UTF-16" << int(QStringConverter::Utf16BE) << true;
        QTest::newRow("ISO-8859-1") << "ISO-8859-1" << int(QStringConverter::Latin1) << false;
        QTest::newRow("UTF-8") << "UTF-8" << int(QStringConverter::Utf8) << false;
    }
    void writtenDeclarationNamesTheBytes() {
        QFETCH(QString, declared);
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        const QString text = "<?xml version=\"1.0\" encoding=\"" + declared +
                             "\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\"><library><event name=\"E\">"
                             "<project name=\"Küche\"/></event></library></fcpxml>\n";
        QStringEncoder encoder(QStringConverter::Encoding(encoding),
                               bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(text);
        QTemporaryDir dir;
        const QString path = dir.filePath("Info.fcpxml");
        FCPXMLIO::save(*FCPXMLIO::parse(bytes), path);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // Matching from byte 0 also rules out a byte order mark. The expected prefix is 57 bytes
        // long, so the 60 shown on failure cover it.
        QVERIFY2(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n"),
                 written.left(60).constData());
        QXmlStreamReader reader(written);
        QString name;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("project"))
                name = reader.attributes().value("name").toString();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // The ü shows up a wrong conversion: it is the single byte FC in ISO-8859-1 but C3 BC in
        // UTF-8.
        QCOMPARE(name, QStringLiteral("Küche"));
    }
};

// The .moc include below brings in the meta-object code that Q_OBJECT needs for a class defined in
// a .cpp, and has to follow the class.
COLLATIX_TEST(DocumentEncodingTest)
#include "tst_DocumentEncoding.moc"
