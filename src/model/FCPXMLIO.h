#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>

namespace collatix {

using XmlDocumentRef = std::shared_ptr<pugi::xml_document>;

// The one loader and saver of FCPXML documents. Loading keeps the declaration, the
// DOCTYPE line, comments and a text of a single blank; no DTD or external entity is
// ever read. Saving pretty-prints with four blanks, in UTF-8; the loader makes a
// declaration that names another encoding name UTF-8.
struct FCPXMLIO {
    static constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata_single;

    // Throws collatix::Error naming the file and the parser's complaint. Only a regular
    // file is read (see InputFile), and only one whose text and parsed tree fit in memory
    // (documentSizeLimit); a lack of memory is an Error too, not an abort.
    // A document nested deeper than kMaxDepth elements is refused too: no real export
    // comes near it, and the indented output of such a document grows with the square
    // of its depth. parse, for the program's own texts, has no such bound.
    // An attribute given twice on one element is refused too (the XML is not well-formed),
    // and a document whose root element is not fcpxml (NotFCPXML).
    static XmlDocumentRef load(const QString& path);
    // A well-formed document that is no FCPXML: its one line says what its root is.
    struct NotFCPXML : Error {
        using Error::Error;
    };
    static XmlDocumentRef parse(const QByteArray& data);
    // The document as far as the first closingTag (such as "</resources>"), read and
    // parsed without the rest, for a check of what the program itself wrote: the
    // elements still open at the cut stay open. The whole document, as load reads it,
    // when the cut does not fall between two elements (the tag stands in a comment,
    // say) or there is no such tag.
    static XmlDocumentRef loadHead(const QString& path, const QByteArray& closingTag);
    static constexpr int kMaxDepth = 256;
    // Both refuse (collatix::Error) a document holding a character that XML 1.0
    // forbids: pugixml would write it as a character reference that no reader accepts.
    static QByteArray serialize(const pugi::xml_document& document);
    // Writes atomically (QSaveFile); throws collatix::Error when the file cannot be
    // written, and writes nothing for a document that serialize refuses.
    static void save(const pugi::xml_document& document, const QString& path);

    // The largest document load reads: a third of the machine's memory, since the
    // parsed tree takes about twice the text.
    static qint64 documentSizeLimit();
    // The concatenation of all text below a node.
    static QString stringValue(const pugi::xml_node& node);
    // Sets the value where the attribute stands, so the order of attributes is kept; a
    // missing one is appended.
    static void setAttribute(pugi::xml_node element, const char* name, const QString& value);
    static void setAttribute(pugi::xml_node element, const char* name, const char* utf8Value);
    static QString attribute(const pugi::xml_node& element, const char* name);
};

} // namespace collatix
