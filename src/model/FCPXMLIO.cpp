#include "model/FCPXMLIO.h"

#include "model/Error.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>
#include <sstream>

namespace collatix {

XmlDocumentRef FCPXMLIO::parse(const QByteArray& data) {
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        document->load_buffer(data.constData(), size_t(data.size()), kParseOptions, pugi::encoding_auto);
    if (!result) {
        throw Error(QStringLiteral("FCPXML konnte nicht gelesen werden: %1 (Position %2)")
                        .arg(QString::fromUtf8(result.description()))
                        .arg(result.offset));
    }
    // The text is held, and always written, as UTF-8: a declaration naming another
    // encoding (UTF-16, ISO-8859-1) would then lie about the bytes it stands over.
    for (pugi::xml_node node = document->first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_declaration)
            continue;
        pugi::xml_attribute encoding = node.attribute("encoding");
        if (encoding && QByteArray(encoding.value()).toUpper() != "UTF-8")
            encoding.set_value("UTF-8");
        break;
    }
    return document;
}

XmlDocumentRef FCPXMLIO::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Datei konnte nicht geöffnet werden: %1 (%2)").arg(path, file.errorString()));
    return parse(file.readAll());
}

QByteArray FCPXMLIO::serialize(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "    ", pugi::format_indent, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

void FCPXMLIO::save(const pugi::xml_document& document, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            QStringLiteral("Datei konnte nicht geschrieben werden: %1 (%2)").arg(path, file.errorString()));
    const QByteArray bytes = serialize(document);
    const std::optional<QString> failure =
        file.write(bytes) != bytes.size() ? file.errorString() : AtomicFile::commit(file);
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
    element.remove_attribute(name);
    element.append_attribute(name).set_value(value.toUtf8().constData());
}

QString FCPXMLIO::attribute(const pugi::xml_node& element, const char* name) {
    return QString::fromUtf8(element.attribute(name).value());
}

void FCPXMLIO::forEachDescendantElement(const pugi::xml_node& root,
                                        const std::function<bool(pugi::xml_node)>& visit) {
    pugi::xml_node current = root.first_child();
    while (current) {
        bool descend = false;
        if (current.type() == pugi::node_element)
            descend = visit(current);
        if (descend && current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && current != root && !current.next_sibling())
            current = current.parent();
        if (!current || current == root)
            break;
        current = current.next_sibling();
    }
}

} // namespace collatix
