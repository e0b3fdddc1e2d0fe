#pragma once

#include "export/EffectReference.h"
#include "platform/Error.h"

#include <QString>
#include <optional>

namespace collatix {

// Makes the effect reference a dropped effect file stands for: a Motion effect
// (.moef, not read) or an effects preset (.effectspreset, read for its FxPlug UUID).
struct EffectPresetParser {
    class ParseError : public Error {
    public:
        enum class Kind { unsupportedFormat, missingData, readError };

        ParseError(Kind kind, QString text);

        Kind kind() const noexcept { return m_kind; }
        // The carried text: the lower-cased extension, what was missing, or a detail.
        const QString& text() const noexcept { return m_text; }
        // Same as description(); the same text in every interface language.
        QString errorDescription() const { return description(); }

    private:
        Kind m_kind;
        QString m_text;
    };

    // path: the dropped file. Throws ParseError, or collatix::Error when a preset file
    // cannot be read (not a regular file, too large) or when the effect's name or path
    // holds a character that XML 1.0 forbids.
    static EffectReference parse(const QString& path);
    static EffectReference parseFxPlugPreset(const QString& path);
    // The first "FxPlug:" followed by a UUID in the text, as written.
    static std::optional<QString> findFxPlugUUID(const QString& text);
};

} // namespace collatix
