#include "model/FCPXMLIO.h"

#include "model/XmlCharacters.h"
#include "model/XmlWalk.h"
#include "platform/Error.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Language.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>
#include <new>
#include <string>
#include <unistd.h>

namespace collatix {

namespace {

Error parseError(const pugi::xml_parse_result& result) {
    return Error(QStringLiteral("FCPXML konnte nicht gelesen werden: %1 (Position %2)")
                     .arg(QString::fromUtf8(result.description()))
                     .arg(result.offset));
}

// The text is held, and always written, as UTF-8: a declaration naming another
// encoding (UTF-16, ISO-8859-1) would then lie about the bytes it stands over.
void useUtf8Declaration(pugi::xml_document& document) {
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_declaration)
            continue;
        pugi::xml_attribute encoding = node.attribute("encoding");
        // Compared in capitals, so "utf-8" stays as typed. A declaration without an encoding stays
        // without one, since XML then assumes UTF-8.
        if (encoding && QByteArray(encoding.value()).toUpper() != "UTF-8")
            encoding.set_value("UTF-8");
        break;
    }
}

// An element that names one attribute twice is not well-formed XML, which pugixml
// does not check: the first such attribute, or none.
const char* doubledAttribute(const pugi::xml_node& element) {
    // Elements of real exports carry a handful of attributes: compared pair by pair
    // without a copy; a long list is sorted, so a hostile one costs no square of its length.
    constexpr int kFew = 16;
    std::array<const char*, kFew> few{};
    int count = 0;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute && count <= kFew;
         attribute = attribute.next_attribute(), ++count)
        if (count < kFew) {
            few[size_t(count)] = attribute.name();
            const char* name = few[size_t(count)];
            for (int k = 0; k < count; ++k)
                if (few[size_t(k)][0] == name[0] && std::strcmp(few[size_t(k)], name) == 0)
                    return name;
        }
    if (count <= kFew)
        return nullptr;
    std::vector<std::string_view> names;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
        names.emplace_back(attribute.name());
    std::sort(names.begin(), names.end());
    const auto doubled = std::adjacent_find(names.begin(), names.end());
    return doubled == names.end() ? nullptr : doubled->data();
}

// Refuses a document with an element deeper than the bound, or with an attribute
// given twice on one element, naming where that element begins.
void refuseMalformed(const pugi::xml_document& document) {
    XmlWalk::nodes(document, [](const pugi::xml_node& node, int depth) {
        if (node.type() != pugi::node_element)
            return XmlWalk::Step::into;
        const auto position = [&node] { return qint64(node.offset_debug()) - 1; }; // its "<"
        if (depth > FCPXMLIO::kMaxDepth)
            throw Error(QStringLiteral("FCPXML konnte nicht gelesen werden: mehr als %1 Ebenen verschachtelt, "
                                       "tiefer als jeder Export (Position %2)")
                            .arg(FCPXMLIO::kMaxDepth)
                            .arg(position()));
        if (const char* name = doubledAttribute(node))
            throw Error(QStringLiteral("FCPXML konnte nicht gelesen werden: Attribut %1 doppelt an <%2> "
                                       "(Position %3)")
                            .arg(QString::fromUtf8(name), QString::fromUtf8(node.name()))
                            .arg(position()));
        return XmlWalk::Step::into;
    });
}

// Only an FCPXML document is a project; any other XML (an HTML page saved under the
// name) is refused before anything runs on it.
void refuseOtherRoot(const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    if (!root || std::string_view(root.name()) == "fcpxml")
        return;
    const QString element = u'<' + QString::fromUtf8(root.name()) + u'>';
    throw FCPXMLIO::NotFCPXML(Language::choose(QStringLiteral("Keine FCPXML-Datei: das Wurzelelement ist "),
                                               QStringLiteral("Not an FCPXML file: the root element is ")) +
                              element);
}

} // namespace

XmlDocumentRef FCPXMLIO::parse(const QByteArray& data) {
    auto document = std::make_shared<pugi::xml_document>();
    // load_buffer copies the bytes, so the tree does not depend on the caller's array afterwards.
    const pugi::xml_parse_result result =
        document->load_buffer(data.constData(), size_t(data.size()), kParseOptions, pugi::encoding_auto);
    if (!result)
        throw parseError(result);
    useUtf8Declaration(*document);
    return document;
}

qint64 FCPXMLIO::documentSizeLimit() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for a value it cannot tell; the limit is then a fixed 4 GiB.
    if (pages <= 0 || pageSize <= 0)
        return qint64(4) * 1024 * 1024 * 1024;
    // Widened before multiplying, so the product does not overflow a 32-bit long. With 4194304
    // pages of 4096 bytes (16 GiB) the limit is 5726623061 bytes, about 5.3 GiB.
    return qint64(pages) * qint64(pageSize) / 3;
}

XmlDocumentRef FCPXMLIO::load(const QString& path) {
    try {
        const InputFile file(path, documentSizeLimit());
        // Read straight into memory the document owns, so the parser works in place and
        // the text is held once.
        const qint64 size = file.size();
        if (size > 0) {
            void* buffer = pugi::get_memory_allocation_function()(size_t(size));
            if (!buffer)
                throw std::bad_alloc();
            qint64 got = 0;
            char beyond = 0;
            try {
                got = file.read(static_cast<char*>(buffer), size);
                if (got == size && file.read(&beyond, 1, size) == 0) {
                    auto document = std::make_shared<pugi::xml_document>();
                    const pugi::xml_parse_result result = document->load_buffer_inplace_own(
                        buffer, size_t(size), kParseOptions, pugi::encoding_auto);
                    buffer = nullptr; // the document owns it now, parsed or not
                    if (!result)
                        throw parseError(result);
                    refuseMalformed(*document);
                    refuseOtherRoot(*document);
                    useUtf8Declaration(*document);
                    return document;
                }
            } catch (...) {
                if (buffer)
                    pugi::get_memory_deallocation_function()(buffer);
                throw;
            }
            // The file changed its length while read: read it as it is now.
            pugi::get_memory_deallocation_function()(buffer);
        }
        XmlDocumentRef document = parse(file.readAll());
        refuseMalformed(*document);
        refuseOtherRoot(*document);
        return document;
    } catch (const std::bad_alloc&) {
        throw InputFile::ReadError(InputFile::ReadError::Reason::tooLarge, path,
                                   QStringLiteral("zu wenig Arbeitsspeicher"));
    }
}

XmlDocumentRef FCPXMLIO::loadHead(const QString& path, const QByteArray& closingTag) {
    QByteArray head;
    qsizetype found = -1;
    {
        const InputFile file(path, documentSizeLimit());
        constexpr qint64 kPiece = 1 << 20;
        for (qint64 got = -1; found < 0 && got != 0;) {
            const qsizetype before = head.size();
            head.resize(before + kPiece);
            got = file.read(head.data() + before, kPiece, before);
            head.resize(before + got);
            found = head.indexOf(closingTag, std::max<qsizetype>(0, before - closingTag.size() + 1));
        }
    }
    if (found >= 0) {
        head.truncate(found + closingTag.size());
        auto document = std::make_shared<pugi::xml_document>();
        const pugi::xml_parse_result result =
            document->load_buffer(head.constData(), size_t(head.size()), kParseOptions, pugi::encoding_auto);
        // Only the elements around the cut are left open: pugixml says so at the last byte.
        const bool clean = result || (result.status == pugi::status_end_element_mismatch &&
                                      result.offset == ptrdiff_t(head.size()) - 1);
        if (clean && std::string_view(document->document_element().name()) == "fcpxml")
            return document;
    }
    return load(path);
}

namespace {

// pugixml's output, handed on in pieces of 1 MiB (the device writes those straight
// through); the first failed write stops the rest.
class DeviceWriter final : public pugi::xml_writer {
public:
    explicit DeviceWriter(QIODevice& device) : m_device(device) { m_buffer.reserve(kPiece); }
    void write(const void* data, size_t size) override {
        // Flushing before appending keeps the buffer within one piece, unless a single call brings
        // more than that.
        if (m_buffer.size() + size > kPiece)
            flush();
        m_buffer.append(static_cast<const char*>(data), size);
    }
    // Writes what is left; false when any write failed.
    bool finish() {
        flush();
        return !m_failed;
    }

private:
    static constexpr size_t kPiece = 1 << 20;
    void flush() {
        // A short write counts as a failure too. The buffer is emptied even after a failure, so
        // the rest of the output does not pile up in memory.
        if (!m_failed && !m_buffer.empty() &&
            m_device.write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
            m_failed = true;
        m_buffer.clear();
    }
    QIODevice& m_device;
    std::string m_buffer;
    bool m_failed = false;
};

class ByteArrayWriter final : public pugi::xml_writer {
public:
    QByteArray bytes;
    void write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
};

} // namespace

namespace {

void refuseForbiddenCharacters(const pugi::xml_document& document) {
    if (const std::optional<QString> where = XmlCharacters::forbiddenIn(document))
        throw Error(QStringLiteral("FCPXML nicht geschrieben: in XML 1.0 unzulässiges Zeichen (") + *where +
                    u')');
}

} // namespace

QByteArray FCPXMLIO::serialize(const pugi::xml_document& document) {
    refuseForbiddenCharacters(document);
    ByteArrayWriter writer;
    document.save(writer, "    ", pugi::format_indent, pugi::encoding_utf8);
    return std::move(writer.bytes);
}

void FCPXMLIO::save(const pugi::xml_document& document, const QString& path) {
    // Checked before the file is opened, so a refused document leaves the existing file alone.
    refuseForbiddenCharacters(document);
    AtomicFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            QStringLiteral("Datei konnte nicht geschrieben werden: %1 (%2)").arg(path, file.errorString()));
    // Written as pugixml makes it: no copy of the whole text is held.
    DeviceWriter writer(file);
    document.save(writer, "    ", pugi::format_indent, pugi::encoding_utf8);
    // finish has to come first, as the last piece is still in the buffer. If any write failed,
    // commit is not called.
    const std::optional<QString> failure = !writer.finish() ? file.errorString() : AtomicFile::commit(file);
    if (failure)
        throw Error(QStringLiteral("Datei konnte nicht geschrieben werden: %1 (%2)").arg(path, *failure));
}

QString FCPXMLIO::stringValue(const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return QString::fromUtf8(node.value());
    QByteArray text;
    XmlWalk::nodes(node, [&text](const pugi::xml_node& current, int) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            text.append(current.value());
        return XmlWalk::Step::into;
    });
    return QString::fromUtf8(text);
}

void FCPXMLIO::setAttribute(pugi::xml_node element, const char* name, const QString& value) {
    // The temporary UTF-8 array lives until the call returns, and pugixml copies the value before
    // that.
    setAttribute(element, name, value.toUtf8().constData());
}

void FCPXMLIO::setAttribute(pugi::xml_node element, const char* name, const char* utf8Value) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        attribute = element.append_attribute(name);
    attribute.set_value(utf8Value);
}

QString FCPXMLIO::attribute(const pugi::xml_node& element, const char* name) {
    // A missing attribute reads as "", the same as an empty one; callers that must tell them apart
    // need the pugixml attribute itself.
    return QString::fromUtf8(element.attribute(name).value());
}

} // namespace collatix
