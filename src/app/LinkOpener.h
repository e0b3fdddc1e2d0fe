#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace collatix {

// Opens the web addresses that views show as links. The handler is the window's
// (the system's default browser); tests put a recorder in its place. Without a
// handler nothing opens.
class LinkOpener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(const QUrl&)>;

    using QObject::QObject;

    // An absolute http or https address with a host: only such an address is a link.
    static bool isWebAddress(const QString& address);
    static void setHandler(Handler handler);

    Q_INVOKABLE bool isLink(const QString& address) const { return isWebAddress(address); }
    // False for an address that is no link, or when nothing opened it.
    Q_INVOKABLE bool open(const QString& address) const;
};

} // namespace collatix
