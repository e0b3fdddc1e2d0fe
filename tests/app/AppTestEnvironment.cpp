/*
 * Builds the sandbox the application's tests run in and offers helpers to read a view model's log
 * and wait for its runs. The shared State is filled once by prepare(); reset(),
 * applicationSupport() and notificationService() dereference what it sets up, so prepare() has to
 * come first. Settings, support folder and bus all hang on one temporary folder, and reset()
 * empties the first two between tests while the bus keeps running.
 */
#include "AppTestEnvironment.h"

#include "NotificationServiceDouble.h"
#include "TestMedia.h"
#include "app/ContentViewModel.h"
#include "export/RoleEffectMapping.h"
#include "platform/ApplicationPaths.h"
#include "platform/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace collatix::test {

namespace {

// Lives in a function's static, so the temporary folder is removed when the process ends. A set
// root also marks prepare() as done.
struct State {
    std::unique_ptr<QTemporaryDir> root;
    QString busAddress;
    NotificationServiceDouble* notifications = nullptr;
};

State& state() {
    static State instance;
    return instance;
}

// startPrivateBus() puts the folder for the bus's socket in place of %1. The policy lets a client
// own whichever name it asks for.
const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Ends the daemon with the application object, which owns it.
class BusDaemon : public QProcess {
public:
    using QProcess::QProcess;
    // Waits up to five seconds for the killed daemon, since QProcess warns when it is destroyed
    // while its process still runs.
    ~BusDaemon() override {
        kill();
        waitForFinished(5000);
    }
};

// Returns the address the daemon prints, or an empty string when the configuration cannot be
// written or the daemon does not start.
QString startPrivateBus(const QString& folder) {
    const QString configPath = QDir(folder).filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly))
        return {};
    config.write(QString::fromLatin1(kBusConfig).arg(folder).toUtf8());
    // Closing writes out the buffered text before the daemon reads the file.
    config.close();
    auto* daemon = new BusDaemon(QCoreApplication::instance());
    daemon->setStandardInputFile(QProcess::nullDevice());
    // Keeps the daemon's error output apart from the address read below.
    daemon->setProcessChannelMode(QProcess::SeparateChannels);
    daemon->start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    if (!daemon->waitForStarted(10000))
        return {};
    QByteArray line;
    // The address may arrive in pieces, so output is gathered until its line ends; each wait lasts
    // ten seconds at most.
    while (!line.contains('\n') && daemon->waitForReadyRead(10000))
        line += daemon->readAllStandardOutput();
    return QString::fromUtf8(line).trimmed();
}

} // namespace

// The order matters: the folders exist before the paths point to them, and the bus runs before the
// notification double connects to it. A failing QVERIFY records the failure and leaves only this
// function.
void AppTestEnvironment::prepare() {
    State& s = state();
    if (s.root)
        return;
    s.root = std::make_unique<QTemporaryDir>();
    QVERIFY(s.root->isValid());
    const QDir root(s.root->path());
    root.mkpath(QStringLiteral("support"));
    root.mkpath(QStringLiteral("data"));
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("bus"));
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    // Directs QSettings itself to the sandbox, even if it has already worked out its default paths
    // from the environment.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, root.filePath(QStringLiteral("config")));

    s.busAddress = startPrivateBus(root.filePath(QStringLiteral("bus")));
    QVERIFY2(!s.busAddress.isEmpty(), "dbus-daemon did not start");
    // Qt opens its shared session bus connection once per process, so the address must be set
    // before anything uses it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", s.busAddress.toUtf8());
    RoleEffectMapping::setApplicationSupportOverride(applicationSupport());
    ApplicationPaths::setResourcesFolderOverride(TestMedia::resourcesDir());
    s.notifications = new NotificationServiceDouble(QCoreApplication::instance());
    QVERIFY(s.notifications->start(s.busAddress));
}

NotificationServiceDouble& AppTestEnvironment::notificationService() {
    return *state().notifications;
}

void AppTestEnvironment::reset() {
    // The same organisation and application name as in userDefaults(), so both reach the same
    // settings.
    QSettings(QStringLiteral("FCP Collatix"), QStringLiteral("FCP Collatix")).clear();
    QDir(applicationSupport()).removeRecursively();
    QDir().mkpath(applicationSupport());
    Language::setOverride(QStringLiteral("de-DE"));
}

QSettings AppTestEnvironment::userDefaults() {
    return QSettings(QStringLiteral("FCP Collatix"), QStringLiteral("FCP Collatix"));
}

QString AppTestEnvironment::applicationSupport() {
    return QDir(state().root->path()).filePath(QStringLiteral("support"));
}

QStringList AppTestEnvironment::logLines(const ContentViewModel& viewModel, const QString& from) {
    QStringList lines;
    bool started = from.isEmpty();
    for (const LogEntry& entry : viewModel.logEntries()) {
        // Compares the message alone, without the symbol that the returned line carries in front.
        // Once started, every later entry is taken.
        started = started || entry.message == from;
        if (started)
            lines << rawValue(entry.type) + u' ' + entry.message;
    }
    return lines;
}

QStringList AppTestEnvironment::normalised(QStringList lines, const QString& folder) {
    static const QRegularExpression suffix(QStringLiteral("\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}"));
    static const QRegularExpression run(QStringLiteral("\\d{8}_\\d{4}"));
    static const QRegularExpression stamp(QStringLiteral("\\d{6}_\\d{4}"));
    for (QString& line : lines) {
        // The folder goes first, while its path is still unchanged: a time within it would
        // otherwise be replaced and the path no longer found.
        line.replace(folder, QStringLiteral("<out>"));
        line.replace(suffix, QStringLiteral("<suffix>"));
        // Must come before the shorter stamp, which also matches the end of a run's time:
        // 20240131_0930 would become 20<stamp>.
        line.replace(run, QStringLiteral("<run>"));
        line.replace(stamp, QStringLiteral("<stamp>"));
    }
    return lines;
}

bool AppTestEnvironment::waitUntilIdle(const ContentViewModel& viewModel) {
    // Keeps the event loop turning while it waits, for ten minutes (600000 ms) at most; a run
    // still going then gives false.
    if (!QTest::qWaitFor([&] { return !viewModel.isProcessing(); }, 600000))
        return false;
    // The jobs queued behind the end handling (the notification) run as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return true;
}

QString AppTestEnvironment::busAddress() {
    return state().busAddress;
}

} // namespace collatix::test
