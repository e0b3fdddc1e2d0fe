#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <pugixml.hpp>

namespace collatix {

using XmlDocumentRef = std::shared_ptr<pugi::xml_document>;

// The one loader and saver of FCPXML documents. Loading keeps the declaration, the
// DOCTYPE line, comments and a text of a single blank; no DTD or external entity is
// ever read. Saving pretty-prints with four blanks, in UTF-8; the loader makes a
// declaration that names another encoding name UTF-8.
struct FCPXMLIO {
    static constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata_single;

    // Throws collatix::Error naming the file and the parser's complaint.
    static XmlDocumentRef load(const QString& path);
    static XmlDocumentRef parse(const QByteArray& data);
    static QByteArray serialize(const pugi::xml_document& document);
    // Writes atomically (QSaveFile); throws collatix::Error when the file cannot be written.
    static void save(const pugi::xml_document& document, const QString& path);

    // The concatenation of all text below a node.
    static QString stringValue(const pugi::xml_node& node);
    // Removes the attribute and adds it again with the new value, so a missing one is added.
    static void setAttribute(pugi::xml_node element, const char* name, const QString& value);
    static QString attribute(const pugi::xml_node& element, const char* name);
    // Visits every element below root (root excluded) in document order, without
    // recursion. The visitor returns false to skip the element's descendants.
    static void forEachDescendantElement(const pugi::xml_node& root,
                                         const std::function<bool(pugi::xml_node)>& visit);
};

} // namespace collatix
