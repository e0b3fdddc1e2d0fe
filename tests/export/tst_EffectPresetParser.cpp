/*
 * Checks how EffectPresetParser::parse turns a path into an EffectReference or an error. Motion
 * templates are judged from the path alone, so their rows name files that do not exist; presets
 * are written to disk first, since their identifier comes from the bytes inside. Each data
 * function feeds its rows to the test of the same name. The tests share one temporary folder, so a
 * file stays there until a later row overwrites it.
 */
#include "TestRegistry.h"
#include "export/EffectPresetParser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;

namespace {

const QByteArray uuid = "1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D";
const QByteArray otherUuid = "ffffffff-0000-1111-2222-333344445555";

// N counts the closing zero byte of the literal, so N - 1 keeps exactly the written bytes, zeros
// among them: the three-byte tail in preset has N = 4. A QByteArray built from the plain pointer
// would stop at the first zero.
template <size_t N> QByteArray withBytes(const char (&literal)[N]) {
    return QByteArray(literal, N - 1);
}

// The part of a preset the parser reads: text with an FxPlug identifier and/or an
// effectID entry, among bytes of any value.
QByteArray preset(const QByteArray& body) {
    return withBytes("bplist00\xd4\x01\x02\x03") + body + withBytes("\x00\xff\x10");
}

} // namespace

class EffectPresetParserTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Parent folders are made first because QFile creates only the file. WriteOnly empties an
    // existing file, which lets the rows of presets reuse a single path.
    QString make(const QString& relative, const QByteArray& content = {}) {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void motionEffects_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uid");
        QTest::newRow("in the effects folder")
            << "Movies/Motion Templates.localized/Effects.localized/Looks/Warm Look/Warm Look.moef"
            << "Warm Look"
            << "~/Effects.localized/Looks/Warm Look/Warm Look.moef";
        QTest::newRow("two effects folders, the first wins")
            << "Effects.localized/Old/Effects.localized/Grade.moef"
            << "Grade"
            << "~/Effects.localized/Old/Effects.localized/Grade.moef";
        // With no Effects.localized folder in the path, the uid is put together as
        // ~/Effects.localized/ plus the name plus a lower-case .moef; Desktop and the upper-case
        // extension leave no trace in it.
        QTest::newRow("outside, upper-case extension") << "Desktop/Warm Look.MOEF"
                                                       << "Warm Look"
                                                       << "~/Effects.localized/Warm Look.moef";
        // Here a 2 follows Effects.localized, not a slash, so it does not count as the folder.
        // Only the last suffix is cut from the name: x.v2.moef gives x.v2.
        QTest::newRow("folder name without the slash") << "MyEffects.localized2/x.v2.moef"
                                                       << "x.v2"
                                                       << "~/Effects.localized/x.v2.moef";
    }
    void motionEffects() {
        QFETCH(QString, relative);
        QFETCH(QString, name);
        QFETCH(QString, uid);
        // The file is never read: a missing one still gives a reference.
        const QString path = m_dir.filePath(relative);
        const EffectReference effect = EffectPresetParser::parse(path);
        QCOMPARE(effect.name, name);
        QCOMPARE(effect.uid, uid);
        QCOMPARE(effect.sourceType, EffectReference::SourceType::motionTemplate);
        QVERIFY(effect.src);
        QVERIFY(effect.src->startsWith("file:///"));
        // Blanks are percent-encoded, Warm Look as Warm%20Look, and decoding src must lead back to
        // the very path passed in.
        QVERIFY(!effect.src->contains(u' '));
        QCOMPARE(QUrl(*effect.src).toLocalFile(), path);
    }

    void presets_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("uid"); // empty: missing data
        QTest::newRow("identifier") << "<key>id</key><string>FxPlug:" + uuid + "</string>"
                                    << "FxPlug:" + uuid;
        QTest::newRow("two identifiers, the first")
            << "FxPlug:" + otherUuid + " FxPlug:" + uuid << "FxPlug:" + otherUuid;
        QTest::newRow("identifier wins over an earlier effectID")
            << "effectID " + otherUuid + " FxPlug:" + uuid << "FxPlug:" + uuid;
        // The literal holds a zero byte, hence withBytes. The body has no FxPlug: text, so the
        // prefix in the expected uid is added by the parser.
        QTest::newRow("effectID, the UUID some way after")
            << withBytes("effectID\0\1<string>name ") + uuid + "</string>"
            << "FxPlug:" + uuid;
        QTest::newRow("UUID before effectID is not taken") << uuid + " effectID none" << QByteArray();
        QTest::newRow("EffectID in another case") << "EffectID " + uuid << QByteArray();
        // The last group of a UUID has 12 hex digits; the match stops there and leaves ABC out.
        QTest::newRow("more hex digits end the match") << "FxPlug:" + uuid + "ABC"
                                                       << "FxPlug:" + uuid;
        QTest::newRow("nothing") << QByteArray("FxPlug:1234") << QByteArray();
    }
    void presets() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, uid);
        const QString path = make("Presets/Soft Glow.effectsPreset", preset(body));
        if (uid.isEmpty()) {
            try {
                EffectPresetParser::parse(path);
                QFAIL("parsed");
            } catch (const EffectPresetParser::ParseError& error) {
                QCOMPARE(error.kind(), EffectPresetParser::ParseError::Kind::missingData);
                QCOMPARE(error.description(),
                         QStringLiteral("Konnte FxPlug-UUID oder effectID nicht aus der Datei lesen"));
            }
            return;
        }
        const EffectReference effect = EffectPresetParser::parse(path);
        // A preset has no src, unlike a motion template. The parentheses around the braces keep
        // the macro from splitting the value at its commas.
        QCOMPARE(effect, (EffectReference{"Soft Glow", QString::fromLatin1(uid), std::nullopt,
                                          EffectReference::SourceType::fxPlug}));
    }

    void nonAsciiNameAndBytes() {
        // The bytes before the identifier are not valid UTF-8 and must not disturb the search. The
        // extension is all lower case here and mixed case in presets; both are accepted.
        const EffectReference effect =
            EffectPresetParser::parse(make("Grün Ä.effectspreset", "\xc4\xe9\xff FxPlug:" + uuid));
        QCOMPARE(effect.name, QStringLiteral("Grün Ä"));
        QCOMPARE(effect.uid, QString::fromLatin1("FxPlug:" + uuid));
    }

    void failures() {
        try {
            // The content holds a good identifier, yet the extension alone decides. The error
            // carries it in lower case without the dot: Notes.TXT gives txt.
            EffectPresetParser::parse(make("Notes.TXT", "FxPlug:" + uuid));
            QFAIL("parsed");
        } catch (const EffectPresetParser::ParseError& error) {
            QCOMPARE(error.kind(), EffectPresetParser::ParseError::Kind::unsupportedFormat);
            QCOMPARE(error.text(), QStringLiteral("txt"));
            QCOMPARE(error.errorDescription(), QStringLiteral("Nicht unterstütztes Format: .txt"));
        }
        QCOMPARE(EffectPresetParser::ParseError(EffectPresetParser::ParseError::Kind::readError,
                                                QStringLiteral("Konnte Datei nicht lesen"))
                     .description(),
                 QStringLiteral("Lesefehler: Konnte Datei nicht lesen"));

        // A preset that cannot be read fails with the file system's error, not a parse error.
        const QString missing = m_dir.filePath("gone.effectspreset");
        // Handlers are tried in order, so a ParseError lands in the first one even if it is also
        // an Error. The flag is checked once both paths have met.
        bool parseError = false;
        try {
            EffectPresetParser::parse(missing);
            QFAIL("parsed");
        } catch (const EffectPresetParser::ParseError&) {
            parseError = true;
        } catch (const Error& error) {
            QVERIFY(error.description().contains(missing));
        }
        QVERIFY(!parseError);
    }
};

COLLATIX_TEST(EffectPresetParserTest)
#include "tst_EffectPresetParser.moc"
