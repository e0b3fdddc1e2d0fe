/*
 * Starts WorkflowRun with inputs that make it fail, or stops it at once, and follows it through
 * its signals, its status per action and the lines it logs. Each test connects its spies before
 * start(), then lets the event loop turn until finished arrives, and only then looks at the last
 * log line and the status.
 */
#include "TestRegistry.h"
#include "app/WorkflowRun.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;

// Lets the enum travel in a QVariant, as the data column and the spy's arguments need. The macro
// has to stand outside every namespace, hence the qualified name.
Q_DECLARE_METATYPE(collatix::ExportActionType)

namespace {

// Collects the messages of a run. The logger captures this object's address, so each test declares
// it before the run, which makes it outlive the run.
struct Lines {
    QStringList lines;
    Logger logger() {
        return [this](LogEntryType, const QString& message) { lines << message; };
    }
};

} // namespace

// The run object on its own, without a view model: its start lines, its end, and each
// workflow's status kept apart from the others'.
class WorkflowRunTest : public QObject {
    Q_OBJECT

private slots:
    void aFailedRunSaysSoInItsOwnStatus_data() {
        QTest::addColumn<ExportActionType>("action");
        QTest::addColumn<QStringList>("startLines");
        QTest::addColumn<QString>("failureLine");
        // True only for the archive, whose status message carries the reason after "Fehler
        // aufgetreten: "; for the other two the reason is in the log alone.
        QTest::addColumn<bool>("reasonInStatus");
        QTest::newRow("colour grading") << ExportActionType::colorGrading
                                        << QStringList{"Color-Grading gestartet"}
                                        << "Color-Grading fehlgeschlagen: " << false;
        QTest::newRow("youtube") << ExportActionType::youtube << QStringList{"YouTube-Beschreibung gestartet"}
                                 << "YouTube-Beschreibung fehlgeschlagen: " << false;
        QTest::newRow("archive") << ExportActionType::archiving
                                 << QStringList{"Trim & Archivierung gestartet", "Eingeschlossene Rollen: A, B"}
                                 << "Trim & Archivierung fehlgeschlagen: " << true;
    }

    void aFailedRunSaysSoInItsOwnStatus() {
        QFETCH(ExportActionType, action);
        QFETCH(QStringList, startLines);
        QFETCH(QString, failureLine);
        QFETCH(bool, reasonInStatus);
        QTemporaryDir root;
        Lines log;
        WorkflowRun run(log.logger(), nullptr);
        QSignalSpy finished(&run, &WorkflowRun::finished);
        QSignalSpy statusChanged(&run, &WorkflowRun::statusChanged);

        WorkflowRun::Inputs inputs;
        inputs.sourceURL = QDir(root.path()).filePath("missing.fcpxml");
        inputs.outputFolder = root.path();
        // Given as B, A but expected in the start line as "A, B": the order in the log does not
        // follow the order here.
        inputs.includedRoles = {"B", "A"};
        run.start(action, inputs);
        QVERIFY(run.isProcessing());
        QCOMPARE(run.action(), action);
        // The start lines are there as soon as start() returns, before the event loop has turned.
        // Lines that follow them are ignored.
        QCOMPARE(log.lines.mid(0, startLines.size()), startLines);

        QVERIFY(finished.wait(5000));
        QVERIFY(!run.isActive());
        QCOMPARE(run.action(), std::nullopt);
        QVERIFY(log.lines.last().startsWith(failureLine));
        // One status change for the whole run, so the start itself reports none.
        QCOMPARE(statusChanged.size(), 1);
        QCOMPARE(statusChanged.first().first().value<ExportActionType>(), action);
        const ActionStatus& status = run.status(action);
        QCOMPARE(status.kind, ActionStatus::Kind::Error);
        QCOMPARE(status.message.startsWith("Fehler aufgetreten: "), reasonInStatus);
        for (const ExportActionType other :
             {ExportActionType::colorGrading, ExportActionType::youtube, ExportActionType::archiving})
            if (other != action)
                QCOMPARE(run.status(other).kind, ActionStatus::Kind::NotExecuted);
    }

    void aRunWithoutOutputFolderFailsWithItsLine() {
        Lines log;
        WorkflowRun run(log.logger(), nullptr);
        QSignalSpy finished(&run, &WorkflowRun::finished);
        // The source is empty too, yet the line names the output folder: that is the reason a run
        // with empty inputs has to report.
        run.start(ExportActionType::colorGrading, WorkflowRun::Inputs{});
        QVERIFY(finished.wait(5000));
        QCOMPARE(log.lines.last(), "Color-Grading fehlgeschlagen: Kein Zielordner ausgewählt");
        QCOMPARE(run.status(ExportActionType::colorGrading), ActionStatus::failed("Fehler aufgetreten"));
    }

    void aStopEndsTheRunAsFailed() {
        QTemporaryDir root;
        Lines log;
        WorkflowRun run(log.logger(), nullptr);
        QSignalSpy finished(&run, &WorkflowRun::finished);
        WorkflowRun::Inputs inputs;
        inputs.sourceURL = QDir(root.path()).filePath("missing.fcpxml");
        inputs.outputFolder = root.path();
        run.start(ExportActionType::youtube, inputs);
        // Comes before the event loop has turned once, so the run is stopped at its very
        // beginning.
        run.stop();
        // A stop resumes the waiting turn at once; the run may have ended already.
        QVERIFY(finished.size() == 1 || finished.wait(5000));
        // A stop must not add a second finished to the run's own end.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!run.isActive() && !run.isStopping());
        QVERIFY(log.lines.last().startsWith("YouTube-Beschreibung fehlgeschlagen: "));
    }
};

COLLATIX_TEST(WorkflowRunTest)
#include "tst_WorkflowRun.moc"
