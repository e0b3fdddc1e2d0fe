#pragma once

#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <utility>

namespace collatix {

// Reads the headlines the editor typed into the "NOTRIX1" and "NOTRIX2" title
// templates. Only reads the document; anything missing gives "".
struct TitleTextReader {
    // (text of "NOTRIX1", text of "NOTRIX2").
    static std::pair<QString, QString> extractNotrixTitleTexts(const pugi::xml_document& document);

    // The "id" of the first effect declaration under resources with that name.
    static std::optional<QString> effectIDForName(const pugi::xml_document& document, const QString& name);
    // The first title element, in document order, whose "ref" is exactly the id.
    static pugi::xml_node titleForRef(const pugi::xml_document& document, const QString& id);
    // The text-style runs of the title's first text child, one line feed between
    // runs, trimmed at both ends.
    static QString titleText(const pugi::xml_node& title);
};

} // namespace collatix
