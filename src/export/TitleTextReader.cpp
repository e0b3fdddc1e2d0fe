#include "export/TitleTextReader.h"

#include "model/FCPXMLIO.h"
#include "model/Text.h"

#include <QStringList>
#include <cstring>

namespace collatix {

namespace {

// pugixml's child(name) would also find a processing instruction of that name.
pugi::xml_node firstChildElement(const pugi::xml_node& parent, const char* name) {
    for (const pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0)
            return child;
    return {};
}

QString textFor(const pugi::xml_document& document, const QString& name) {
    const std::optional<QString> id = TitleTextReader::effectIDForName(document, name);
    if (!id)
        return {};
    const pugi::xml_node title = TitleTextReader::titleForRef(document, *id);
    if (!title)
        return {};
    return TitleTextReader::titleText(title);
}

} // namespace

std::pair<QString, QString> TitleTextReader::extractNotrixTitleTexts(const pugi::xml_document& document) {
    return {textFor(document, QStringLiteral("NOTRIX1")), textFor(document, QStringLiteral("NOTRIX2"))};
}

std::optional<QString> TitleTextReader::effectIDForName(const pugi::xml_document& document,
                                                        const QString& name) {
    const QString query = QStringLiteral("//resources/effect[@name='") + name + QStringLiteral("']");
    pugi::xpath_node first;
    try {
        first = document.select_node(query.toUtf8().constData());
    } catch (const pugi::xpath_exception&) {
        // A name that breaks the query finds no template.
        return std::nullopt;
    }
    const pugi::xml_node effect = first.node();
    if (!effect || effect.type() != pugi::node_element)
        return std::nullopt;
    const pugi::xml_attribute id = effect.attribute("id");
    if (!id)
        return std::nullopt;
    return QString::fromUtf8(id.value());
}

pugi::xml_node TitleTextReader::titleForRef(const pugi::xml_document& document, const QString& id) {
    // A plain walk, not a query: the id is compared literally, quotes and all.
    const QByteArray wanted = id.toUtf8();
    pugi::xml_node found;
    FCPXMLIO::forEachDescendantElement(document, [&](pugi::xml_node element) {
        if (found)
            return false;
        const pugi::xml_attribute ref = element.attribute("ref");
        if (std::strcmp(element.name(), "title") == 0 && ref && wanted == ref.value()) {
            found = element;
            return false;
        }
        return true;
    });
    return found;
}

QString TitleTextReader::titleText(const pugi::xml_node& title) {
    const pugi::xml_node text = firstChildElement(title, "text");
    if (!text)
        return {};
    QStringList runs;
    for (const pugi::xml_node child : text.children())
        if (child.type() == pugi::node_element && std::strcmp(child.name(), "text-style") == 0)
            runs << FCPXMLIO::stringValue(child);
    return Text::trimmedWhitespaceAndNewlines(runs.join(u'\n'));
}

} // namespace collatix
