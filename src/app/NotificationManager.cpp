#include "app/NotificationManager.h"

#include "app/Diagnostics.h"

#include <QDBusConnection>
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

// Calls on the main thread's event loop; onReply sees the finished call.
void callAsync(const QDBusMessage& message, std::function<void(const QDBusMessage&)> onReply) {
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message));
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
    const QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetServerInformation"));
    callAsync(message, [](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            Diagnostics::print(QStringLiteral("❌ Notification authorization error: ") + reply.errorMessage());
            return;
        }
        Diagnostics::print(QStringLiteral("✅ Notification authorization granted"));
    });
}

void NotificationManager::send(const QString& title, const QString& body, bool success) {
    QVariantMap hints;
    // Urgency 2 is the critical level; its sound is the warning sound of the theme.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(success ? 1 : 2)));
    hints.insert(QStringLiteral("sound-name"),
                 success ? QStringLiteral("message-new-instant") : QStringLiteral("dialog-warning"));
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    message << QStringLiteral("FCP Collatix") // app_name
            << uint(0)                        // replaces_id: never replace an earlier one
            << QString()                      // app_icon
            << title << body << QStringList() << hints << int(-1); // the server's default expiry
    callAsync(message, [](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage)
            Diagnostics::print(QStringLiteral("❌ Failed to send notification: ") + reply.errorMessage());
    });
}

} // namespace collatix
