/*
 * Stores an error's text as UTF-8 bytes too, because what() must return a lasting char pointer.
 */
#include "platform/Error.h"

#include <cstring>

namespace collatix {

// m_what is built from m_description, not from the moved-from parameter, so m_description must
// stay declared first.
Error::Error(QString description, QString domain, int code)
    : m_description(std::move(description)), m_domain(std::move(domain)), m_code(code),
      m_what(m_description.toUtf8()) {}

QString Error::systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace collatix
