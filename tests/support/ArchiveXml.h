#pragma once

#include "model/FCPXMLIO.h"

#include <QString>

namespace collatix::test {

// Compares FCPXML as trees: attribute order and indentation do not count.
struct ArchiveXml {
    // One line per element, indented by depth, attributes sorted by name; text kept.
    static QString canonical(const pugi::xml_node& node);
    static QString canonical(const QString& xml);
    // The first node the XPath query selects, or an empty node.
    static pugi::xml_node select(const pugi::xml_node& root, const char* xpath);
    static QString attribute(const pugi::xml_node& root, const char* xpath, const char* name);
};

} // namespace collatix::test
