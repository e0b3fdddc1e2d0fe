#pragma once

#include <QDBusConnection>
#include <QString>

namespace collatix {

// The desktop notification service (org.freedesktop.Notifications on the session bus).
// Answers only ever reach standard output; callers are never told of a failure.
class NotificationManager {
public:
    static NotificationManager& shared();

    // Asks the service once per launch; an answer counts as permission. Without a
    // session bus the bus's error is the answer.
    void requestAuthorization();
    void requestAuthorization(const QDBusConnection& bus);
    // Posts one notification at once; every call gets its own notification. A failure
    // has the critical sound, not the critical urgency (which keeps it on screen).
    void send(const QString& title, const QString& body, bool success);
    void send(const QDBusConnection& bus, const QString& title, const QString& body, bool success);

private:
    NotificationManager() = default;
};

} // namespace collatix
