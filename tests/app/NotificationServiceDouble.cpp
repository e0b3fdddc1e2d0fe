/*
 * Plays the desktop notification service on a test bus. start() opens a connection of its own,
 * exports the slots and claims the service name; calls from the bus then reach the slots, which
 * answer and record them in public members. stop(), which the destructor also runs, undoes this.
 */
#include "NotificationServiceDouble.h"

#include <QDBusConnectionInterface>

namespace collatix::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

bool NotificationServiceDouble::start(const QString& busAddress) {
    static int serial = 0;
    // Qt finds connections by name within the process, so a new number for each start avoids
    // meeting an earlier one.
    m_connectionName = QStringLiteral("notification-service-%1").arg(++serial);
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, m_connectionName);
    if (!connection.isConnected())
        return false;
    // The object is registered before the name, so a client that sees the service can already call
    // it.
    if (!connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots))
        return false;
    return connection.registerService(kService);
}

void NotificationServiceDouble::stop() {
    if (m_connectionName.isEmpty())
        return;
    QDBusConnection connection(m_connectionName);
    connection.unregisterService(kService);
    connection.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
}

NotificationServiceDouble::~NotificationServiceDouble() {
    stop();
}

// The return value and then the reference parameters become the output arguments of the D-Bus
// reply.
QString NotificationServiceDouble::GetServerInformation(QString& vendor, QString& version,
                                                        QString& specVersion) {
    ++serverInformationRequests;
    vendor = QStringLiteral("tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("notification-service-double");
}

uint NotificationServiceDouble::Notify(const QString& appName, uint replacesId, const QString&,
                                       const QString& summary, const QString& body, const QStringList&,
                                       const QVariantMap& hints, int) {
    // Counts from 1, as 0 is not a valid notification id.
    const uint id = m_nextId++;
    notifications.push_back({appName, replacesId, summary, body, hints, id});
    return id;
}

} // namespace collatix::test
