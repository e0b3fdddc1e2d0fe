#pragma once

#include <QStringList>
#include <pugixml.hpp>

namespace collatix::test {

// The content models that the published FCPXML DTDs 1.9, 1.10 and 1.11 give the clip
// elements that colour grading and archiving write into or move: the editor refuses
// to import a document that does not validate.
struct FCPXMLContentRules {
    // One line for each element of those kinds whose children break its model in the
    // document's version ("asset-clip 'A': note filter-video metadata filter-audio"); a
    // version without a table is one line of its own.
    static QStringList violations(const pugi::xml_document& document);
    // The same against the rules of one version ("1.9", "1.10", "1.11").
    static QStringList violations(const pugi::xml_node& root, const QString& version);
};

} // namespace collatix::test
