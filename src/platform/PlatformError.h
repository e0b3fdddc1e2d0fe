#pragma once

#include "platform/Error.h"

#include <QMap>
#include <QString>
#include <optional>

namespace collatix {

// An error of a platform service (a child process, the file system) with the details
// that the processing log shows of it: a user-information table and an optional
// underlying error.
class PlatformError : public Error {
public:
    struct Underlying {
        QString domain;
        int code = 0;
    };

    // Keys of the user-information table.
    static const QString localizedDescriptionKey;
    static const QString filePathKey;
    static const QString urlKey; // holds the URL's path
    static const QString stderrKey;

    PlatformError(QString description, QString domain, int code, QMap<QString, QString> userInfo = {},
                  std::optional<Underlying> underlying = std::nullopt);

    const QMap<QString, QString>& userInfo() const noexcept { return m_userInfo; }
    std::optional<QString> userInfoText(const QString& key) const;
    const std::optional<Underlying>& underlying() const noexcept { return m_underlying; }

private:
    QMap<QString, QString> m_userInfo;
    std::optional<Underlying> m_underlying;
};

} // namespace collatix
