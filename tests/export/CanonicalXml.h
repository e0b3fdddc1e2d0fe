#pragma once

#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace collatix::test {

// A parsed tree as text for comparing documents: one line per element with its
// attributes in order, one per non-blank text; indentation and other whitespace of
// the saver do not matter. Walks with an explicit stack, so deep trees are fine.
struct CanonicalXml {
    static QString of(const pugi::xml_node& root) {
        QStringList lines;
        std::vector<std::pair<pugi::xml_node, int>> stack{{root, 0}};
        while (!stack.empty()) {
            const auto [node, depth] = stack.back();
            stack.pop_back();
            const QString indent(depth, u' ');
            if (node.type() == pugi::node_element) {
                QString line = indent + QString::fromUtf8(node.name());
                for (const pugi::xml_attribute attribute : node.attributes())
                    line +=
                        QStringLiteral(" %1=\"%2\"")
                            .arg(QString::fromUtf8(attribute.name()), QString::fromUtf8(attribute.value()));
                lines << line;
            } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                const QString text = QString::fromUtf8(node.value()).trimmed();
                if (!text.isEmpty())
                    lines << indent + QStringLiteral("\"") + text + QStringLiteral("\"");
            }
            std::vector<pugi::xml_node> children;
            for (const pugi::xml_node child : node.children())
                children.push_back(child);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.emplace_back(*it, depth + 1);
        }
        return lines.join(u'\n');
    }

    // The canonical text of an inline document.
    static QString ofText(const char* xml) {
        pugi::xml_document document;
        document.load_string(xml);
        return of(document);
    }
};

} // namespace collatix::test
