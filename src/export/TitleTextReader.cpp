#include "export/TitleTextReader.h"

#include "model/FCPXMLIO.h"
#include "model/XmlWalk.h"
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

// Visits the elements below root in document order until stop returns true.
template <typename Stop> void walkUntil(const pugi::xml_node& root, Stop stop) {
    XmlWalk::elements(root, [&stop](const pugi::xml_node& element) {
        return stop(element) ? XmlWalk::Step::stop : XmlWalk::Step::into;
    });
}

// Whether //resources/effect[@name='<name>'] selects the element: an effect under an
// element named resources whose first name attribute (the one the query reads) has
// that text.
bool isEffectNamed(const pugi::xml_node& element, const QByteArray& name) {
    if (std::strcmp(element.name(), "effect") != 0 || element.parent().type() != pugi::node_element ||
        std::strcmp(element.parent().name(), "resources") != 0)
        return false;
    const pugi::xml_attribute attribute = element.attribute("name");
    return attribute && name == attribute.value();
}

// A name that is one literal of that query: no quote (which would end it), no NUL
// (which would cut it).
bool isPlainName(const QString& name) {
    return !name.contains(u'\'') && !name.contains(QChar(0));
}

std::optional<QString> idOf(const pugi::xml_node& effect) {
    const pugi::xml_attribute id = effect.attribute("id");
    if (!id)
        return std::nullopt;
    return QString::fromUtf8(id.value());
}

QString textFor(const pugi::xml_document& document, const pugi::xml_node& effect) {
    const std::optional<QString> id = effect ? idOf(effect) : std::nullopt;
    if (!id)
        return {};
    const pugi::xml_node title = TitleTextReader::titleForRef(document, *id);
    if (!title)
        return {};
    return TitleTextReader::titleText(title);
}

} // namespace

std::pair<QString, QString> TitleTextReader::extractNotrixTitleTexts(const pugi::xml_document& document) {
    // Both declarations in one walk, each the one its query would find.
    const QByteArray names[2] = {QByteArrayLiteral("NOTRIX1"), QByteArrayLiteral("NOTRIX2")};
    pugi::xml_node effects[2];
    walkUntil(document, [&](const pugi::xml_node& element) {
        for (int i = 0; i < 2; ++i)
            if (!effects[i] && isEffectNamed(element, names[i]))
                effects[i] = element;
        return effects[0] && effects[1];
    });
    return {textFor(document, effects[0]), textFor(document, effects[1])};
}

std::optional<QString> TitleTextReader::effectIDForName(const pugi::xml_document& document,
                                                        const QString& name) {
    // A walk finds what the query would, without the query's node sets over the whole
    // document.
    if (isPlainName(name)) {
        const QByteArray wanted = name.toUtf8();
        pugi::xml_node effect;
        walkUntil(document, [&](const pugi::xml_node& element) {
            if (isEffectNamed(element, wanted))
                effect = element;
            return bool(effect);
        });
        return effect ? idOf(effect) : std::nullopt;
    }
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
    return idOf(effect);
}

pugi::xml_node TitleTextReader::titleForRef(const pugi::xml_document& document, const QString& id) {
    // A plain walk, not a query: the id is compared literally, quotes and all.
    const QByteArray wanted = id.toUtf8();
    pugi::xml_node found;
    walkUntil(document, [&](const pugi::xml_node& element) {
        const pugi::xml_attribute ref = element.attribute("ref");
        if (std::strcmp(element.name(), "title") == 0 && ref && wanted == ref.value())
            found = element;
        return bool(found);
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
