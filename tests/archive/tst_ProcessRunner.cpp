#include "TaskWait.h"
#include "TestRegistry.h"
#include "platform/PlatformError.h"
#include "platform/ProcessRunner.h"
#include "platform/RunControl.h"
#include "platform/RunInterrupted.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <optional>

using namespace collatix;
using collatix::test::waitForTask;

namespace {

// Two children one after the other, as a run's steps: each outcome and each child's
// process number (0 when it never wrote one).
QCoro::Task<> runTwoChildren(QString folder, QStringList& outcomes, QList<qint64>& children) {
    const QString script = "echo $$ > \"$0\"; exec sleep 30";
    for (const char* name : {"first.pid", "second.pid"}) {
        const QString pidFile = QDir(folder).filePath(name);
        try {
            const QStringList arguments{"-c", script, pidFile};
            co_await ProcessRunner::run("/bin/sh", arguments);
            outcomes << "done";
        } catch (const RunInterrupted& error) {
            outcomes << error.description();
        }
        QFile file(pidFile);
        children << (file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0);
    }
}

// One child of a run, and what became of its step.
QCoro::Task<> runOneChild(QString script, QString pidFile, std::optional<QString>& outcome) {
    try {
        const QStringList arguments{"-c", script, pidFile};
        co_await ProcessRunner::run("/bin/sh", arguments);
        outcome = "done";
    } catch (const RunInterrupted& error) {
        outcome = error.description();
    }
}

} // namespace

class ProcessRunnerTest : public QObject {
    Q_OBJECT
private slots:
    // The application quits while a child runs (its last window closed): the wait ends
    // early, and every later wait ends at once. Each child is stopped, none is left
    // running, and no step counts as done.
    void quittingStopsTheChildAndFailsTheStep() {
        QTemporaryDir folder;
        QStringList outcomes;
        QList<qint64> children;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(300, qApp, &QCoreApplication::quit);
            runTwoChildren(folder.path(), outcomes, children);
        });
        qApp->exec(); // returns at the quit; a later exec starts afresh
        const QString stopped =
            "Abgebrochen, weil die Anwendung beendet wird: sh wurde gestoppt, bevor es fertig war";
        QCOMPARE(outcomes, (QStringList{stopped, stopped}));
        for (const qint64 child : children) {
            if (child <= 0)
                continue; // stopped before the shell wrote its number
            QCOMPARE(::kill(pid_t(child), 0), -1);
            QCOMPARE(errno, ESRCH);
        }
        // Waits after a fresh start work again.
        QVERIFY(waitForTask(ProcessRunner::run("/bin/sh", {"-c", "exit 0"})).succeeded());
    }

    // A child that ignores SIGTERM, stopped with its run or by the application's quit:
    // the stop returns at once, the event loop turns while the child is given its grace
    // time, and then it is killed and its step fails. The quit goes ahead only then.
    void aStopNeverBlocksTheEventLoop_data() {
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("run stopped") << false
                                     << "Abgebrochen, weil der Lauf gestoppt wurde: sh wurde gestoppt, "
                                        "bevor es fertig war";
        QTest::newRow("application quits") << true
                                           << "Abgebrochen, weil die Anwendung beendet wird: sh wurde "
                                              "gestoppt, bevor es fertig war";
    }
    void aStopNeverBlocksTheEventLoop() {
        QFETCH(bool, quit);
        QFETCH(QString, outcome);
        QTemporaryDir folder;
        const QString pidFile = QDir(folder.path()).filePath("child.pid");
        RunControl run;
        std::optional<QString> ended;
        QCoro::Task<> task;
        {
            const RunControl::Scope scope(&run);
            task = runOneChild("trap '' TERM; echo $$ > \"$0\"; exec sleep 30", pidFile, ended);
        }
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t child = pid_t(file.readAll().trimmed().toLongLong());

        int turns = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++turns; });
        ticker.start(50);
        QElapsedTimer clock;
        clock.start();
        if (quit) {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QTimer guard;
            connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
            guard.start(10000);
            QCOMPARE(qApp->exec(), 0); // returns once the child has ended
            QVERIFY(ended);
        } else {
            run.stop(RunInterrupted::Cause::stop);
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
            QVERIFY(!ended);
            QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 10000);
        }
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 2800, qPrintable(QString::number(elapsed))); // killed after its grace time
        QVERIFY2(turns >= 20, qPrintable(QString::number(turns)));
        QCOMPARE(*ended, outcome);
        QCOMPARE(::kill(child, 0), -1);
        QCOMPARE(errno, ESRCH);
    }

    void runsTheChildAsTold_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("capture");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<QByteArray>("standardOutput");
        QTest::addColumn<QByteArray>("standardError");
        QTest::newRow("stdin is the null device") << "readlink /proc/$$/fd/0 >&2; cat" << false << 0 << false
                                                  << QByteArray() << QByteArray("/dev/null\n");
        QTest::newRow("status and error output")
            << "echo out; echo err >&2; exit 3" << false << 3 << false << QByteArray() << QByteArray("err\n");
        QTest::newRow("output captured")
            << "echo out; echo err >&2" << true << 0 << false << QByteArray("out\n") << QByteArray("err\n");
        QTest::newRow("crash gives the signal")
            << "kill -9 $$" << false << 9 << true << QByteArray() << QByteArray();
    }
    void runsTheChildAsTold() {
        QFETCH(QString, script);
        QFETCH(bool, capture);
        QFETCH(int, status);
        QFETCH(bool, crashed);
        QFETCH(QByteArray, standardOutput);
        QFETCH(QByteArray, standardError);
        ProcessRunner::Options options;
        options.captureStandardOutput = capture;
        const auto result = waitForTask(ProcessRunner::run("/bin/sh", {"-c", script}, options));
        QCOMPARE(result.status, status);
        QCOMPARE(result.crashed, crashed);
        QCOMPARE(result.succeeded(), status == 0 && !crashed);
        QCOMPARE(result.standardOutput, standardOutput);
        QCOMPARE(result.standardError, standardError);
    }

    void startsInTheWorkingDirectory() {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath("mit Blank ü");
        QVERIFY(QDir().mkpath(folder));
        ProcessRunner::Options options;
        options.workingDirectory = folder;
        const auto result = waitForTask(ProcessRunner::run("/bin/sh", {"-c", "pwd -P >&2"}, options));
        QCOMPARE(QString::fromUtf8(result.standardError).trimmed(), QDir(folder).canonicalPath());
    }

    // A child that writes far more than a pipe holds must not stall, and queued work
    // (progress reports) must take effect while the call waits.
    void drainsErrorOutputAndKeepsTheEventLoopTurning() {
        bool queuedRan = false;
        QTimer::singleShot(0, [&] { queuedRan = true; });
        const auto result = waitForTask(ProcessRunner::run("/bin/sh", {"-c", "head -c 3000000 /dev/zero >&2; sleep 0.1"}));
        QCOMPARE(result.standardError.size(), 3000000);
        QVERIFY(queuedRan);
    }

    void launchFailureIsAPlatformError() {
        try {
            waitForTask(ProcessRunner::run("/nonexistent/tool", {}));
            QFAIL("no error");
        } catch (const PlatformError& error) {
            QCOMPARE(error.domain(), QString("QProcess"));
            QCOMPARE(error.userInfoText(PlatformError::filePathKey),
                     std::optional<QString>("/nonexistent/tool"));
            QVERIFY(error.description().contains("/nonexistent/tool"));
        }
    }
};

COLLATIX_TEST(ProcessRunnerTest)
#include "tst_ProcessRunner.moc"
