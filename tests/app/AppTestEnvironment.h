#pragma once

#include "model/LogEntry.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <vector>

namespace collatix {
class ContentViewModel;
}

namespace collatix::test {

class NotificationServiceDouble;

// One sandbox per test process for the application's tests: user defaults and the
// application-support folder in a temporary folder, and a private session bus with
// no service activation, so no test touches the user's settings or desktop.
struct AppTestEnvironment {
    // Idempotent; call from every initTestCase before a view model exists.
    static void prepare();
    // Empties the user defaults and the application-support folder; German texts.
    static void reset();
    static QString applicationSupport(); // stands for the user's application-support folder
    static QSettings userDefaults();     // the settings file the program reads
    static QString busAddress();         // the private session bus
    // The notification service on that bus, registered from prepare() on, so every
    // view model's permission request is answered.
    static NotificationServiceDouble& notificationService();

    // The log as "<symbol> <message>" lines, from the first line equal to `from` on
    // (the whole log when from is empty; nothing when no line matches).
    static QStringList logLines(const ContentViewModel& viewModel, const QString& from = {});
    // The lines with a folder's path as "<out>" and the times of a run as "<suffix>"
    // (yyyy-MM-dd_HH-mm), "<run>" (yyyyMMdd_HHmm) and "<stamp>" (yyMMdd_HHmm).
    static QStringList normalised(QStringList lines, const QString& folder);
    // Waits until no run is under way and the queued work after it has run.
    static bool waitUntilIdle(const ContentViewModel& viewModel);
};

} // namespace collatix::test
