/*
 * Checks what the notification manager sends over the session bus and what it prints, with a
 * double in place of the desktop's notification service. Answers arrive asynchronously, so the
 * tests wait for captured output or for entries in the double's list before they compare anything.
 * The double and the shared manager live on from test to test: init() waits out older answers and
 * empties the list, and cleanup() restarts the service for tests that stopped it.
 */
#include "AppTestEnvironment.h"
#include "NotificationServiceDouble.h"
#include "StdoutCapture.h"
#include "TestRegistry.h"
#include "app/NotificationManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

class NotificationManagerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() {
        // Answers still due to view models of earlier tests arrive before the capture: a
        // call of its own, answered after them (the bus keeps a connection's order),
        // marks their end.
        QDBusPendingCallWatcher marker(QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
            "GetServerInformation")));
        // Connecting after the call is early enough, since the watcher reports through the event
        // loop, which first runs in the wait below.
        QSignalSpy answered(&marker, &QDBusPendingCallWatcher::finished);
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, 10000);
        // Cleared only after the marker's answer, so that notifications from earlier tests that
        // were still under way are removed as well.
        AppTestEnvironment::notificationService().notifications.clear();
    }
    void cleanup() {
        NotificationServiceDouble& service = AppTestEnvironment::notificationService();
        // Stopping first brings the double to the same state whether the test left it running or
        // not.
        service.stop();
        QVERIFY(service.start(AppTestEnvironment::busAddress()));
    }

    void permissionAnswerGoesToStandardOutput() {
        NotificationServiceDouble& service = AppTestEnvironment::notificationService();
        // The double's count runs on across tests, so the check below looks for one more than this
        // start value.
        const int requests = service.serverInformationRequests;
        {
            // The block ends this capture before the second one begins, so the line for the
            // granted case can't turn up among the error lines.
            StdoutCapture output;
            NotificationManager::shared().requestAuthorization();
            QVERIFY(QTest::qWaitFor([&] { return !output.current().isEmpty(); }, 10000));
            QCOMPARE(output.lines(), QStringList{"✅ Notification authorization granted"});
            QCOMPARE(service.serverInformationRequests, requests + 1);
        }
        // No service on the bus: the bus's error is the authorization error.
        service.stop();
        StdoutCapture output;
        NotificationManager::shared().requestAuthorization();
        QVERIFY(QTest::qWaitFor([&] { return !output.current().isEmpty(); }, 10000));
        const QStringList lines = output.lines();
        QCOMPARE(lines.size(), 1);
        // The rest of the line is the bus's own wording, so the test fixes only the prefix and
        // asks that some text follows it.
        const QString prefix = "❌ Notification authorization error: ";
        QVERIFY2(lines[0].startsWith(prefix) && lines[0].size() > prefix.size(), qPrintable(lines[0]));
    }

    void sendPostsEachNotificationAnew() {
        // A reference to the double's live list, so the wait below sees entries as they arrive.
        const auto& notifications = AppTestEnvironment::notificationService().notifications;
        StdoutCapture output;
        NotificationManager::shared().send("Archiving Complete", "1 GB → 400 MB (−60.0%)", true);
        NotificationManager::shared().send("Fehlschlag", "Text", false);
        QVERIFY(QTest::qWaitFor([&] { return notifications.size() == 2; }, 10000));
        // Both notifications have arrived, but their replies may still be on the way; this pause
        // gives a wrongly printed line time to show up.
        QTest::qWait(50);
        QCOMPARE(output.lines(), QStringList());

        const auto& success = notifications[0];
        QCOMPARE(success.summary, "Archiving Complete");
        QCOMPARE(success.body, "1 GB → 400 MB (−60.0%)");
        QCOMPARE(success.appName, "FCP Collatix");
        // Zero asks the service for a new notification instead of replacing an earlier one, so the
        // second message leaves the first in place.
        QCOMPARE(success.replacesId, 0u);
        QCOMPARE(success.hints.value("urgency").toInt(), 1);
        // The last argument of send() picks the sound: true gives this one, false the warning
        // sound checked further down.
        QCOMPARE(success.hints.value("sound-name").toString(), "message-new-instant");
        const auto& failure = notifications[1];
        QCOMPARE(failure.replacesId, 0u);
        // The critical sound only: critical urgency would keep it on screen.
        QCOMPARE(failure.hints.value("urgency").toInt(), 1);
        QCOMPARE(failure.hints.value("sound-name").toString(), "dialog-warning");
        QVERIFY(success.id != failure.id);
    }

    // Without any session bus both the permission's and a notification's failure are
    // printed with the bus's reason.
    void noSessionBus() {
        // A connection under a name of its own leaves the default session bus, which the other
        // tests use, untouched.
        const QDBusConnection none =
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/collatix-bus"),
                                          QStringLiteral("collatix-no-bus"));
        QVERIFY(!none.isConnected());
        const QString prefixes[] = {QStringLiteral("❌ Notification authorization error: "),
                                    QStringLiteral("❌ Failed to send notification: ")};
        // Pass 0 asks for permission and pass 1 sends a notification, matching the order of the
        // prefixes. Each pass has a fresh capture, so the check for one line counts that pass
        // alone.
        for (int i = 0; i < 2; ++i) {
            StdoutCapture output;
            if (i == 0)
                NotificationManager::shared().requestAuthorization(none);
            else
                NotificationManager::shared().send(none, QStringLiteral("Title"), QStringLiteral("Body"), false);
            QVERIFY(QTest::qWaitFor([&] { return !output.current().isEmpty(); }, 5000));
            const QStringList lines = output.lines();
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(prefixes[i]) && lines[0].size() > prefixes[i].size(), qPrintable(lines[0]));
        }
        // Takes the name out of Qt's list of connections, where it would otherwise stay until the
        // process ends.
        QDBusConnection::disconnectFromBus(QStringLiteral("collatix-no-bus"));
    }

    void sendFailureIsOnlyPrinted() {
        // Here the bus still works and only the service is gone, so the failure comes back as an
        // error reply to the call. cleanup() starts the service again.
        AppTestEnvironment::notificationService().stop();
        StdoutCapture output;
        NotificationManager::shared().send("Title", "Body", true);
        QVERIFY(QTest::qWaitFor([&] { return !output.current().isEmpty(); }, 10000));
        const QStringList lines = output.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("❌ Failed to send notification: "), qPrintable(lines[0]));
    }
};

COLLATIX_TEST(NotificationManagerTest)
#include "tst_NotificationManager.moc"
