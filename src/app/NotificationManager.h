#pragma once

#include <QString>

namespace collatix {

// The desktop notification service (org.freedesktop.Notifications on the session bus).
// Answers only ever reach standard output; callers are never told of a failure.
class NotificationManager {
public:
    static NotificationManager& shared();

    // Asks the service once per launch; an answer counts as permission.
    void requestAuthorization();
    // Posts one notification at once; every call gets its own notification.
    void send(const QString& title, const QString& body, bool success);

private:
    NotificationManager() = default;
};

} // namespace collatix
