#include "export/EffectPresetParser.h"

#include "export/ExportContext.h"
#include "model/FCPXMLIO.h"
#include "model/MediaPath.h"
#include "model/XmlCharacters.h"
#include "platform/InputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace collatix {

namespace {

const QString uuidPattern =
    QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");

QString describe(EffectPresetParser::ParseError::Kind kind, const QString& text) {
    using Kind = EffectPresetParser::ParseError::Kind;
    switch (kind) {
    case Kind::unsupportedFormat:
        return QStringLiteral("Nicht unterstütztes Format: .") + text;
    case Kind::missingData:
        return QStringLiteral("Konnte ") + text + QStringLiteral(" nicht aus der Datei lesen");
    case Kind::readError:
        break;
    }
    return QStringLiteral("Lesefehler: ") + text;
}

// The file's name without its extension, and its extension.
std::pair<QString, QString> nameParts(const QString& path) {
    return ExportContext::splitExtension(QFileInfo(path).fileName());
}

} // namespace

EffectPresetParser::ParseError::ParseError(Kind kind, QString text)
    : Error(describe(kind, text)), m_kind(kind), m_text(std::move(text)) {}

namespace {

// The effect a file stands for, before the check of its texts.
EffectReference parseFile(const QString& path) {
    using ParseError = EffectPresetParser::ParseError;
    const auto [name, extension] = nameParts(path);
    const QString lowered = extension.toLower();
    if (lowered == QLatin1String("effectspreset"))
        return EffectPresetParser::parseFxPlugPreset(path);
    if (lowered != QLatin1String("moef"))
        throw ParseError(ParseError::Kind::unsupportedFormat, lowered);

    // The Motion file itself is not read: Final Cut Pro finds it by the path below the
    // user's Motion effects folder.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    EffectReference effect;
    effect.name = name;
    const QString marker = QStringLiteral("Effects.localized/");
    const qsizetype at = absolute.indexOf(marker);
    effect.uid = at >= 0 ? QString(QStringLiteral("~/") + absolute.mid(at))
                         : QString(QStringLiteral("~/Effects.localized/") + name + QStringLiteral(".moef"));
    effect.src = MediaPath::src(absolute);
    effect.sourceType = EffectReference::SourceType::motionTemplate;
    return effect;
}

} // namespace

EffectReference EffectPresetParser::parse(const QString& path) {
    EffectReference effect = parseFile(path);
    // Name, uid and src go into the written FCPXML: a character XML 1.0 forbids there
    // would make a document no reader accepts.
    for (const QString* text : {&effect.name, &effect.uid, effect.src ? &*effect.src : nullptr}) {
        if (!text)
            continue;
        if (const std::optional<char32_t> forbidden = XmlCharacters::forbidden(*text))
            throw Error(QStringLiteral("Name oder Pfad enthält ein in XML unzulässiges Zeichen (") +
                        XmlCharacters::codePointText(*forbidden) + u')');
    }
    return effect;
}

EffectReference EffectPresetParser::parseFxPlugPreset(const QString& path) {
    // A regular file of a few megabytes at most: a FIFO or /dev/zero would hang or
    // exhaust the window.
    const QByteArray bytes = InputFile::readAll(path, InputFile::kSmallFileLimit);
    // Each byte one character, so any content decodes.
    const QString text = QString::fromLatin1(bytes);

    std::optional<QString> uid = findFxPlugUUID(text);
    if (!uid) {
        const QString key = QStringLiteral("effectID");
        const qsizetype at = text.indexOf(key);
        if (at >= 0) {
            static const QRegularExpression uuid(uuidPattern);
            const QRegularExpressionMatch match = uuid.match(text, at + key.size());
            if (match.hasMatch())
                uid = QStringLiteral("FxPlug:") + match.captured(0);
        }
    }
    if (!uid)
        throw ParseError(ParseError::Kind::missingData, QStringLiteral("FxPlug-UUID oder effectID"));

    EffectReference effect;
    effect.name = nameParts(path).first;
    effect.uid = *uid;
    effect.sourceType = EffectReference::SourceType::fxPlug;
    return effect;
}

std::optional<QString> EffectPresetParser::findFxPlugUUID(const QString& text) {
    static const QRegularExpression identifier(QStringLiteral("FxPlug:") + uuidPattern);
    const QRegularExpressionMatch match = identifier.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

} // namespace collatix
