/*
 * Talks to the desktop's notification service over D-Bus without blocking. Both public calls build
 * a method call and pass it to callAsync, which hands the finished reply, or an error made up
 * locally when there is no bus, to a callback. The callbacks only print, so callers learn nothing
 * of the outcome.
 */
#include "app/NotificationManager.h"

#include "app/Diagnostics.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace collatix {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Calls on the main thread's event loop; onReply sees the finished call. Without a
// bus no call is made, and the answer is the bus's error.
void callAsync(const QDBusConnection& bus, const QDBusMessage& message,
               std::function<void(const QDBusMessage&)> onReply) {
    // The made-up error reply lets onReply treat a missing bus like a failed call. In this case
    // onReply runs before callAsync returns, not later from the event loop.
    if (!bus.isConnected()) {
        const QString reason = bus.lastError().isValid() && !bus.lastError().message().isEmpty()
                                   ? bus.lastError().message()
                                   : QStringLiteral("no D-Bus session bus");
        onReply(message.createErrorReply(QDBusError::Disconnected, reason));
        return;
    }
    // The watcher has no parent and frees itself after the reply. It uses deleteLater because it
    // is still emitting its own signal at that point.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [onReply = std::move(onReply)](QDBusPendingCallWatcher* call) {
                         onReply(call->reply());
                         call->deleteLater();
                     });
}

} // namespace

NotificationManager& NotificationManager::shared() {
    static NotificationManager* instance = new NotificationManager; // never released
    return *instance;
}

void NotificationManager::requestAuthorization() {
    requestAuthorization(QDBusConnection::sessionBus());
}

void NotificationManager::requestAuthorization(const QDBusConnection& bus) {
    // Has no visible effect on the desktop: any answer other than an error shows that a service is
    // there, and its contents are not read.
    const QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetServerInformation"));
    callAsync(bus, message, [](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            Diagnostics::print(QStringLiteral("❌ Notification authorization error: ") + reply.errorMessage());
            return;
        }
        Diagnostics::print(QStringLiteral("✅ Notification authorization granted"));
    });
}

void NotificationManager::send(const QString& title, const QString& body, bool success) {
    send(QDBusConnection::sessionBus(), title, body, success);
}

void NotificationManager::send(const QDBusConnection& bus, const QString& title, const QString& body,
                               bool success) {
    QVariantMap hints;
    // Normal urgency either way: the critical level would keep a failure's notification
    // on screen until dismissed. A failure has the theme's warning sound.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    // The sound is the only thing in the message that depends on success.
    hints.insert(QStringLiteral("sound-name"),
                 success ? QStringLiteral("message-new-instant") : QStringLiteral("dialog-warning"));
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The order and the D-Bus types of these arguments must match the Notify method, hence the
    // explicit uint and int, and the uchar for the urgency above. The empty string list means no
    // action buttons.
    message << QStringLiteral("FCP Collatix") // app_name
            << uint(0)                        // replaces_id: never replace an earlier one
            << QString()                      // app_icon
            << title << body << QStringList() << hints << int(-1); // the server's default expiry
    callAsync(bus, message, [](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage)
            Diagnostics::print(QStringLiteral("❌ Failed to send notification: ") + reply.errorMessage());
    });
}

} // namespace collatix
