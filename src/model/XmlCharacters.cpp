/*
 * Finds the first character XML 1.0 forbids, in a text or a whole pugixml document, and words
 * where it stands. forbiddenIn walks the nodes in document order and puts names, values and
 * attributes through the UTF-8 scan until one hits; forbidden applies the same rules to UTF-16.
 * They differ at U+0000, which ends a UTF-8 text but is reported from a QStringView.
 */
#include "model/XmlCharacters.h"

#include "model/XmlWalk.h"

#include <QChar>

namespace collatix {

namespace {

// The first code point XML 1.0 forbids in a UTF-8 text (pugixml holds text as UTF-8).
std::optional<char32_t> forbiddenInUtf8(const char* text) {
    // With a signed char, bytes from 0x80 up would be negative and pass for control characters.
    // Stepping bytewise is enough, as continuation bytes (0x80 to 0xBF) match no branch.
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        if (c < 0x20) {
            if (c != '\t' && c != '\n' && c != '\r')
                return char32_t(c);
        } else if (c == 0xED && (p[1] & 0xE0) == 0xA0) { // U+D800..U+DFFF
            // ED A0 80 gives 0xD000 | 0x800 | 0 = U+D800. ED 9F BF, the valid U+D7FF, fails the
            // mask test, as does a terminator in p[1], so p[2] is never read past the end.
            return char32_t(0xD000 | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        } else if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) {
            return char32_t(p[2] == 0xBE ? 0xFFFE : 0xFFFF);
        }
    }
    return std::nullopt;
}

QString nodeLabel(const pugi::xml_node& node) {
    switch (node.type()) {
    case pugi::node_element:
        return u'<' + QString::fromUtf8(node.name()) + u'>';
    case pugi::node_pcdata:
    case pugi::node_cdata:
        return QStringLiteral("Text");
    case pugi::node_comment:
        return QStringLiteral("Kommentar");
    default:
        return QStringLiteral("Knoten");
    }
}

QString found(char32_t codePoint, const QString& where) {
    return where + QStringLiteral(": ") + XmlCharacters::codePointText(codePoint);
}

} // namespace

namespace XmlCharacters {

QString codePointText(char32_t codePoint) {
    // Padding only widens: 0x1B gives "U+001B", while 0x1F600 keeps its five digits.
    return QStringLiteral("U+") + QString::number(uint(codePoint), 16).toUpper().rightJustified(4, u'0');
}

std::optional<char32_t> forbidden(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20) {
            if (c != '\t' && c != '\n' && c != '\r')
                return char32_t(c);
        } else if (c == 0xFFFE || c == 0xFFFF) {
            return char32_t(c);
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
                ++i;
            else
                return char32_t(c);
        } else if (QChar::isLowSurrogate(c)) {
            // The second half of a valid pair was skipped above, so one met here has no high
            // surrogate before it.
            return char32_t(c);
        }
    }
    return std::nullopt;
}

std::optional<QString> forbiddenIn(const pugi::xml_document& document) {
    std::optional<QString> where;
    XmlWalk::nodes(document, [&where](const pugi::xml_node& node, int) {
        if (const auto c = forbiddenInUtf8(node.name()))
            where = found(*c, QStringLiteral("Name von ") + nodeLabel(node));
        else if (const auto c = forbiddenInUtf8(node.value()))
            where = found(*c, nodeLabel(node.parent()) + QStringLiteral(", ") + nodeLabel(node));
        for (const pugi::xml_attribute attribute : node.attributes()) {
            // Keeps the first find: a hit in the node's own name or value, or in an earlier
            // attribute, must not be overwritten.
            if (where)
                break;
            if (const auto c = forbiddenInUtf8(attribute.name()))
                where = found(*c, QStringLiteral("Attributname in ") + nodeLabel(node));
            else if (const auto c = forbiddenInUtf8(attribute.value()))
                where = found(*c, QStringLiteral("Attribut ") + QString::fromUtf8(attribute.name()) +
                                      QStringLiteral(" von ") + nodeLabel(node));
        }
        return where ? XmlWalk::Step::stop : XmlWalk::Step::into;
    });
    return where;
}

} // namespace XmlCharacters

} // namespace collatix
