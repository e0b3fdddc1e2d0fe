/*
 * Pins down what equality means for the small value types of the model. ActionStatus and
 * ProcessingProgress compare by their contents, whereas VideoRole compares by its id alone.
 */
#include "TestRegistry.h"
#include "model/ActionStatus.h"
#include "model/ProcessingProgress.h"
#include "model/VideoRole.h"

#include <QTest>

using namespace collatix;

// Test columns hold their values by meta type, so ActionStatus has to be declared as one before
// the first addColumn. The macro belongs outside any namespace.
Q_DECLARE_METATYPE(collatix::ActionStatus)

class ViewModelValuesTest : public QObject {
    Q_OBJECT
private slots:
    void statusEquality_data() {
        QTest::addColumn<ActionStatus>("a");
        QTest::addColumn<ActionStatus>("b");
        QTest::addColumn<bool>("equal");
        const QDateTime t1(QDate(2025, 1, 2), QTime(10, 0));
        // One millisecond is enough to make two successes differ, so running an action again
        // counts as a change.
        const QDateTime t2 = t1.addMSecs(1);
        QTest::newRow("success, other time")
            << ActionStatus::succeeded(t1) << ActionStatus::succeeded(t2) << false;
        QTest::newRow("success, same time")
            << ActionStatus::succeeded(t1) << ActionStatus::succeeded(t1) << true;
        QTest::newRow("error, same message") << ActionStatus::failed("Fehler aufgetreten")
                                             << ActionStatus::failed("Fehler aufgetreten") << true;
        QTest::newRow("error, other message")
            << ActionStatus::failed("a") << ActionStatus::failed("b") << false;
        QTest::newRow("note differs")
            << ActionStatus::succeededWithNote(t1, "x") << ActionStatus::succeededWithNote(t1, "y") << false;
        // The kind is part of the comparison: a success with an empty note is still not a plain
        // success.
        QTest::newRow("success is not success with note")
            << ActionStatus::succeeded(t1) << ActionStatus::succeededWithNote(t1, "") << false;
        QTest::newRow("not executed") << ActionStatus::notExecuted() << ActionStatus::notExecuted() << true;
    }
    void statusEquality() {
        QFETCH(ActionStatus, a);
        QFETCH(ActionStatus, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
    }

    void roleIdentityIsItsId() {
        const VideoRole role{QUuid::createUuid(), "Interview", 3, true};
        VideoRole changed = role;
        changed.clipCount = 4;
        changed.isEnabled = false;
        // The count and the switch differ, the id does not, so both are the same role. Equal roles
        // must also have equal hashes, or a QSet or QHash could hold one role twice.
        QVERIFY(role == changed);
        QCOMPARE(qHash(role), qHash(changed));
        // The reverse case: every visible value matches, but a new id makes it another role.
        QVERIFY(!(role == VideoRole{QUuid::createUuid(), "Interview", 3, true}));
        QVERIFY(
            (ProcessingProgress{3, 10, "Kopiere Material"} == ProcessingProgress{3, 10, "Kopiere Material"}));
        QVERIFY(!(ProcessingProgress{3, 10, "a"} == ProcessingProgress{3, 10, "b"}));
    }
};

COLLATIX_TEST(ViewModelValuesTest)
#include "tst_ViewModelValues.moc"
