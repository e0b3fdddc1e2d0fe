#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace collatix {

// The one base of every error the system throws. Platform-style errors also carry a
// domain and a numeric code; the others leave them empty and 0.
class Error : public std::exception {
public:
    explicit Error(QString description, QString domain = {}, int code = 0);

    const QString& description() const noexcept { return m_description; }
    const QString& domain() const noexcept { return m_domain; }
    int code() const noexcept { return m_code; }
    const char* what() const noexcept override { return m_what.constData(); }

    // The system's words for an errno value, as reasons in the log show them.
    static QString systemReason(int code);

private:
    QString m_description;
    QString m_domain;
    int m_code = 0;
    QByteArray m_what;
};

} // namespace collatix
