#include "model/FCPXMLIO.h"

#include "model/Error.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>
#include <new>
#include <string>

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
        if (encoding && QByteArray(encoding.value()).toUpper() != "UTF-8")
            encoding.set_value("UTF-8");
        break;
    }
}

} // namespace

XmlDocumentRef FCPXMLIO::parse(const QByteArray& data) {
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        document->load_buffer(data.constData(), size_t(data.size()), kParseOptions, pugi::encoding_auto);
    if (!result)
        throw parseError(result);
    useUtf8Declaration(*document);
    return document;
}

XmlDocumentRef FCPXMLIO::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Datei konnte nicht geöffnet werden: %1 (%2)").arg(path, file.errorString()));
    // Read straight into memory the document owns, so the parser works in place and the
    // text is held once.
    const qint64 size = file.isSequential() ? 0 : file.size();
    if (size > 0) {
        void* buffer = pugi::get_memory_allocation_function()(size_t(size));
        if (!buffer)
            throw std::bad_alloc();
        if (file.read(static_cast<char*>(buffer), size) == size && file.atEnd()) {
            auto document = std::make_shared<pugi::xml_document>();
            const pugi::xml_parse_result result =
                document->load_buffer_inplace_own(buffer, size_t(size), kParseOptions, pugi::encoding_auto);
            if (!result)
                throw parseError(result);
            useUtf8Declaration(*document);
            return document;
        }
        // The file changed its length while read: read it as it is now.
        pugi::get_memory_deallocation_function()(buffer);
        file.seek(0);
    }
    return parse(file.readAll());
}

namespace {

// pugixml's output, handed on in pieces of 1 MiB (the device writes those straight
// through); the first failed write stops the rest.
class DeviceWriter final : public pugi::xml_writer {
public:
    explicit DeviceWriter(QIODevice& device) : m_device(device) { m_buffer.reserve(kPiece); }
    void write(const void* data, size_t size) override {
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

QByteArray FCPXMLIO::serialize(const pugi::xml_document& document) {
    ByteArrayWriter writer;
    document.save(writer, "    ", pugi::format_indent, pugi::encoding_utf8);
    return std::move(writer.bytes);
}

void FCPXMLIO::save(const pugi::xml_document& document, const QString& path) {
    AtomicFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            QStringLiteral("Datei konnte nicht geschrieben werden: %1 (%2)").arg(path, file.errorString()));
    // Written as pugixml makes it: no copy of the whole text is held.
    DeviceWriter writer(file);
    document.save(writer, "    ", pugi::format_indent, pugi::encoding_utf8);
    const std::optional<QString> failure = !writer.finish() ? file.errorString() : AtomicFile::commit(file);
    if (failure)
        throw Error(QStringLiteral("Datei konnte nicht geschrieben werden: %1 (%2)").arg(path, *failure));
}

QString FCPXMLIO::stringValue(const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return QString::fromUtf8(node.value());
    QByteArray text;
    pugi::xml_node current = node.first_child();
    while (current) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            text.append(current.value());
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && current != node && !current.next_sibling())
            current = current.parent();
        if (!current || current == node)
            break;
        current = current.next_sibling();
    }
    return QString::fromUtf8(text);
}

void FCPXMLIO::setAttribute(pugi::xml_node element, const char* name, const QString& value) {
    setAttribute(element, name, value.toUtf8().constData());
}

void FCPXMLIO::setAttribute(pugi::xml_node element, const char* name, const char* utf8Value) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        attribute = element.append_attribute(name);
    attribute.set_value(utf8Value);
}

QString FCPXMLIO::attribute(const pugi::xml_node& element, const char* name) {
    return QString::fromUtf8(element.attribute(name).value());
}

} // namespace collatix
