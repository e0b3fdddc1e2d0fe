/*
 * Checks the ban on forbidden XML characters at three points: the scan of a bare string, the
 * effect file parser that meets them in a path, and the saver that meets them in a finished tree.
 * Each table pairs a text with its outcome, and the slots that touch the disk share one temporary
 * folder. What does get written is read back by Qt's XML reader, so the verdict does not rest on
 * pugixml alone.
 */
#include "QuietStdout.h"
#include "TestRegistry.h"
#include "export/EffectPresetParser.h"
#include "export/FCPXMLEffectInjector.h"
#include "model/XmlCharacters.h"
#include "platform/Error.h"
#include "model/FCPXMLIO.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace collatix;
using collatix::test::QuietStdout;

Q_DECLARE_METATYPE(std::optional<char32_t>)

namespace {

// The clip's role is the one the saver test maps its effect to; with another role the name would
// not reach the tree and the refusal rows would prove nothing.
const QByteArray document = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11"><resources><format id="r1"/></resources><library><event name="E">)"
                            R"(<project name="P"><sequence><spine><asset-clip ref="r1" role="Dialog"/>)"
                            R"(</spine></sequence></project></event></library></fcpxml>)";

// The strict reader: QXmlStreamReader refuses a reference to a character XML 1.0 forbids.
QString strictReaderError(const QByteArray& bytes) {
    // atEnd() also turns true after an error, so the loop ends on damaged input and the error is
    // asked for afterwards. An empty result means well-formed.
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

} // namespace

// No written FCPXML holds a character that XML 1.0 forbids: such an effect is refused
// when it is assigned, and the saver refuses such a document instead of writing it.
class WellFormedOutputTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void forbiddenCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<char32_t>>("expected");
        const std::optional<char32_t> none;
        QTest::newRow("plain") << "Warm Look" << none;
        QTest::newRow("tab, line feed, carriage return") << "a\tb\nc\rd" << none;
        QTest::newRow("U+0001") << "Warm\x01" << std::optional<char32_t>(0x01);
        // The hex escape stops at the bracket; a digit or a letter from a to f in its place would
        // be read as part of it.
        QTest::newRow("escape") << "\x1b[31mRot" << std::optional<char32_t>(0x1b);
        QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) << std::optional<char32_t>(0xFFFE);
        QTest::newRow("U+FFFF") << QString("x") + QChar(0xFFFF) << std::optional<char32_t>(0xFFFF);
        QTest::newRow("lone high surrogate")
            << QString(QChar(0xD83D)) + "x" << std::optional<char32_t>(0xD83D);
        QTest::newRow("lone low surrogate") << QString(QChar(0xDE00)) << std::optional<char32_t>(0xDE00);
        // U+1F600 is the pair D83D DE00 in UTF-16, the same two halves that are refused when they
        // stand alone above. U+007F is a control character, yet inside the range XML 1.0 allows.
        QTest::newRow("a pair, umlauts, U+007F") << QString::fromUtf8("😀 Grün \x7f") << none;
    }
    void forbiddenCharacter() {
        QFETCH(QString, text);
        QFETCH(std::optional<char32_t>, expected);
        QCOMPARE(XmlCharacters::forbidden(text), expected);
    }

    void effectNamesAreRefused_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Motion effect with U+0001") << "Warm\x01.moef"
                                                   << "U+0001";
        // The message pads the code to four upper-case hex digits, so 0x1b appears as U+001B.
        QTest::newRow("preset with an escape") << "\x1b[31mRot.effectsPreset"
                                               << "U+001B";
    }
    void effectNamesAreRefused() {
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("FxPlug:1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D");
        file.close();
        try {
            EffectPresetParser::parse(path);
            QFAIL("parsed");
        } catch (const Error& error) {
            QCOMPARE(error.description(),
                     "Name oder Pfad enthält ein in XML unzulässiges Zeichen (" + expected + ")");
        }
    }

    // A stored effect carries such a name (a hand-edited mapping file): nothing is written.
    void saverRefusesForbiddenCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("written");
        QTest::newRow("control character") << "Warm\x01" << false;
        QTest::newRow("escape") << "\x1b[0m" << false;
        QTest::newRow("U+FFFF") << QString("Warm") + QChar(0xFFFF) << false;
        QTest::newRow("tab, line feed, emoji") << QString::fromUtf8("Warm\t\n😀") << true;
    }
    void saverRefusesForbiddenCharacters() {
        QFETCH(QString, name);
        QFETCH(bool, written);
        const XmlDocumentRef parsed = FCPXMLIO::parse(document);
        RoleEffectMapping mapping;
        // Set directly on the mapping, the name bypasses the check in EffectPresetParser, which
        // leaves it to the saver to stop it.
        mapping.setEffect({name, "FxPlug:U", std::nullopt, EffectReference::SourceType::fxPlug}, "Dialog");
        {
            QuietStdout quiet;
            FCPXMLEffectInjector(parsed, mapping).inject();
        }
        // The folder outlives the rows, so each needs its own file name: otherwise the check for a
        // missing file could trip over the output of another row.
        const QString path = m_dir.filePath(QString("out-%1.fcpxml").arg(QTest::currentDataTag()));
        try {
            FCPXMLIO::save(*parsed, path);
            QVERIFY(written);
        } catch (const Error& error) {
            QVERIFY(!written);
            QVERIFY2(
                error.description().startsWith("FCPXML nicht geschrieben: in XML 1.0 unzulässiges Zeichen ("),
                qPrintable(error.description()));
            QVERIFY(!QFile::exists(path));
            QVERIFY_THROWS_EXCEPTION(Error, FCPXMLIO::serialize(*parsed));
            return;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(strictReaderError(bytes), QString());
        QCOMPARE(strictReaderError(FCPXMLIO::serialize(*parsed)), QString());
    }

    // The reader that the test relies on does refuse what pugixml would write.
    void strictReaderRefusesReferences() {
        // U+0001 is forbidden even as a reference, while U+0009 is a legal one; the second check
        // shows that the reader does not simply reject every reference.
        QVERIFY(!strictReaderError("<a b=\"&#1;\"/>").isEmpty());
        QVERIFY(strictReaderError("<a b=\"&#9;\"/>").isEmpty());
    }
};

COLLATIX_TEST(WellFormedOutputTest)
#include "tst_WellFormedOutput.moc"
