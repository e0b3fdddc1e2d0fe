#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <pugixml.hpp>

namespace collatix {

// The characters XML 1.0 forbids: pugixml would write them as character references that
// no reader accepts, so the saver refuses a document holding one.
namespace XmlCharacters {

// The first such character: below U+0020 except tab, line feed and carriage return,
// U+FFFE, U+FFFF and a lone surrogate.
std::optional<char32_t> forbidden(QStringView text);
// Where a document holds such a character ("Attribut name von <filter-video>" and the
// character), or none.
std::optional<QString> forbiddenIn(const pugi::xml_document& document);
// "U+001B".
QString codePointText(char32_t codePoint);

} // namespace XmlCharacters

} // namespace collatix
