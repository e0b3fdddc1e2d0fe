/*
 * Turns an XML tree into indented text that comes out equal when only attribute order or layout
 * differs, and reads single nodes or attributes by XPath. The string form parses first and then
 * shares the recursive writer with the node form.
 */
#include "ArchiveXml.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace collatix::test {

namespace {

void append(const pugi::xml_node& node, int depth, QStringList& out) {
    // Whitespace between elements trims to nothing and gets no line, so the indentation of the
    // source does not show.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        const QString text = QString::fromUtf8(node.value()).trimmed();
        if (!text.isEmpty())
            out << QString(depth * 2, u' ') + QStringLiteral("\"%1\"").arg(text);
        return;
    }
    if (node.type() != pugi::node_element && node.type() != pugi::node_document) {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            append(child, depth, out);
        return;
    }
    if (node.type() == pugi::node_element) {
        std::vector<QString> attributes;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            attributes.push_back(
                QStringLiteral("%1=\"%2\"").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value())));
        // An element b at depth 1 with y="2" before x="1" is written as two blanks and then b
        // x="1" y="2".
        std::sort(attributes.begin(), attributes.end());
        QString line = QString(depth * 2, u' ') + QString::fromUtf8(node.name());
        for (const QString& a : attributes)
            line += u' ' + a;
        out << line;
        // Only an element moves its children in; a document node writes no line, so its root
        // element starts at depth 0.
        ++depth;
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        append(child, depth, out);
}

} // namespace

QString ArchiveXml::canonical(const pugi::xml_node& node) {
    QStringList out;
    append(node, 0, out);
    return out.join(u'\n');
}

QString ArchiveXml::canonical(const QString& xml) {
    const XmlDocumentRef document = FCPXMLIO::parse(xml.toUtf8());
    return canonical(document->document_element());
}

// The result is a handle into the tree of root and is valid only while that document lives.
pugi::xml_node ArchiveXml::select(const pugi::xml_node& root, const char* xpath) {
    return root.select_node(xpath).node();
}

// No matching node, a missing attribute and an empty value all give an empty string.
QString ArchiveXml::attribute(const pugi::xml_node& root, const char* xpath, const char* name) {
    return QString::fromUtf8(select(root, xpath).attribute(name).value());
}

} // namespace collatix::test
