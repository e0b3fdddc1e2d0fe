#include "export/EffectPresetParser.h"

#include "export/ExportContext.h"
#include "model/MediaPath.h"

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

EffectReference EffectPresetParser::parse(const QString& path) {
    const auto [name, extension] = nameParts(path);
    const QString lowered = extension.toLower();
    if (lowered == QLatin1String("effectspreset"))
        return parseFxPlugPreset(path);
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

EffectReference EffectPresetParser::parseFxPlugPreset(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Datei konnte nicht gelesen werden: %1 (%2)").arg(path, file.errorString()));
    // Each byte one character, so any content decodes.
    const QString text = QString::fromLatin1(file.readAll());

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
