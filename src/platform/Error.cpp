/*
 * Keeps the description's UTF-8 bytes as a member, so what() returns a pointer that stays valid
 * with the error.
 */
#include "platform/Error.h"

namespace collatix {

Error::Error(QString description, QString domain, int code)
    : m_description(std::move(description)), m_domain(std::move(domain)), m_code(code),
      m_what(m_description.toUtf8()) {}

} // namespace collatix
