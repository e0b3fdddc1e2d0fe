#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace collatix::test {

// A desktop notification service for tests, on its own connection to the private bus:
// it answers GetServerInformation and records every Notify call.
class NotificationServiceDouble : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    using QObject::QObject;

    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QVariantMap hints;
        uint id = 0;
    };

    // Registers the service name; false when the bus refused it.
    bool start(const QString& busAddress);
    void stop();
    ~NotificationServiceDouble() override;

    std::vector<Notification> notifications;
    int serverInformationRequests = 0;

public slots:
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);

private:
    QString m_connectionName;
    uint m_nextId = 1;
};

} // namespace collatix::test
