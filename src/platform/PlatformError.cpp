/*
 * Carries an error's text, domain and code to the base class and keeps the table of details and
 * the underlying error beside them.
 */
#include "platform/PlatformError.h"

namespace collatix {

const QString PlatformError::localizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
const QString PlatformError::filePathKey = QStringLiteral("NSFilePath");
const QString PlatformError::urlKey = QStringLiteral("NSURL");
const QString PlatformError::stderrKey = QStringLiteral("stderr");

PlatformError::PlatformError(QString description, QString domain, int code, QMap<QString, QString> userInfo,
                             std::optional<Underlying> underlying)
    : Error(std::move(description), std::move(domain), code), m_userInfo(std::move(userInfo)),
      m_underlying(std::move(underlying)) {}

// A missing key gives std::nullopt, which keeps it distinct from a key stored with an empty text.
std::optional<QString> PlatformError::userInfoText(const QString& key) const {
    const auto it = m_userInfo.constFind(key);
    if (it == m_userInfo.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace collatix
