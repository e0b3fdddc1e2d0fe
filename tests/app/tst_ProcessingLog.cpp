/*
 * Adds 40 lines to a ProcessingLog and checks the full list against the short tail model, which
 * must move by single inserts and removals and without a reset. A model tester watches the tail's
 * signals while they happen.
 */
#include "TestRegistry.h"
#include "app/ProcessingLog.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace collatix;

// The window's log: every entry kept, the tail showing the newest.
class ProcessingLogTest : public QObject {
    Q_OBJECT
private slots:
    // One row in per line, one out once six are shown; the log keeps all.
    void tailFollowsTheLog() {
        ProcessingLog log;
        LogTailModel* tail = log.tail();
        QAbstractItemModelTester tester(tail, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(tail, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(tail, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(tail, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&log, &ProcessingLog::entriesChanged);
        // The types run through 0 to 4, so a row that showed another line's type would stand out.
        for (int i = 1; i <= 40; ++i)
            log.add(LogEntryType(i % 5), QStringLiteral("Zeile %1").arg(i));
        QCOMPARE(log.entries().size(), size_t(40));
        QCOMPARE(changed.count(), 40);
        QCOMPARE(inserted.count(), 40);
        // With room for six rows, 40 lines push out 34.
        QCOMPARE(removed.count(), 40 - LogTailModel::limit);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(tail->rowCount(), LogTailModel::limit);
        for (int row = 0; row < LogTailModel::limit; ++row) {
            const QModelIndex index = tail->index(row);
            const int line = 35 + row;
            QCOMPARE(tail->data(index, LogTailModel::messageRole).toString(), QStringLiteral("Zeile %1").arg(line));
            QCOMPARE(tail->data(index, LogTailModel::typeRole).toInt(), line % 5);
            QCOMPARE(tail->data(index, LogTailModel::entryIdRole).toUuid(), log.entries()[size_t(line - 1)].id);
        }
    }
};

COLLATIX_TEST(ProcessingLogTest)
#include "tst_ProcessingLog.moc"
