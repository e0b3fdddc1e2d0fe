#pragma once

#include <QByteArray>
#include <QString>
#include <cstring>

namespace collatix {

// Compares an attribute's text with an id as QString::fromUtf8 would read it, without
// decoding every candidate: plain ASCII is compared as bytes. Holds the id by
// reference: it must outlive the comparer.
class IdText {
public:
    explicit IdText(const QString& text)
        : m_text(text), m_utf8(text.toUtf8()),
          m_exact(!text.contains(QChar(0)) && QString::fromUtf8(m_utf8) == text) {}
    bool readBy(const char* value) const {
        if (m_exact && std::strcmp(value, m_utf8.constData()) == 0)
            return true;
        bool ascii = true;
        for (const char* c = value; *c && ascii; ++c)
            ascii = static_cast<unsigned char>(*c) < 0x80;
        if (ascii && m_exact)
            return false;
        return QString::fromUtf8(value) == m_text;
    }

private:
    const QString& m_text;
    QByteArray m_utf8;
    bool m_exact;
};

} // namespace collatix
