/*
 * Checks WindowSettings against the stored user defaults: one table-driven test seeds a key and
 * reads it back through load(), the other drives the setters and compares the values in memory,
 * the changed signal and the store. Both work on the same store, so init() resets the environment
 * before each test function and each data row.
 */
#include "AppTestEnvironment.h"
#include "TestRegistry.h"
#include "app/WindowSettings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

// The run's settings: what the file gives them, and what a setter writes.
class WindowSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    // A stored number replaces the default only when it is greater than 0, and an
    // unused stored value is left as it is.
    void storedNumbers_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("buffer 15.5") << "buffer" << QVariant(15.5) << 15.5;
        QTest::newRow("buffer 0") << "buffer" << QVariant(0.0) << 10.0;
        QTest::newRow("buffer negative") << "buffer" << QVariant(-3.0) << 10.0;
        QTest::newRow("buffer not a number") << "buffer" << QVariant("zehn") << 10.0;
        QTest::newRow("minSegment 30") << "minSegment" << QVariant(30.0) << 30.0;
        QTest::newRow("minSegment 0") << "minSegment" << QVariant(0.0) << 20.0;
    }
    void storedNumbers() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        AppTestEnvironment::userDefaults().setValue(key, stored);
        // The callback is how the settings learn whether they are locked; here it always answers
        // no.
        WindowSettings settings([] { return false; }, nullptr);
        settings.load();
        // Any key other than "buffer" is compared with minSegment, so a row for a third key needs
        // a branch of its own here.
        QCOMPARE(key == "buffer" ? settings.values().buffer : settings.values().minSegment, expected);
        QCOMPARE(AppTestEnvironment::userDefaults().value(key).toString(), stored.toString());
    }

    // A setter writes its value at once, a description only when saved; while a run
    // reads them, nothing changes.
    void settersWriteTheirValues() {
        bool locked = false;
        WindowSettings settings([&locked] { return locked; }, nullptr);
        QSignalSpy changed(&settings, &WindowSettings::changed);
        settings.setBuffer(4.5);
        settings.setBuffer(4.5);
        settings.setExportVideoDescription(true);
        settings.setYoutubeDescription1("Erste");
        // Four setter calls, three signals: the second 4.5 equals the current value and stays
        // silent.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.first().first().value<WindowSettings::Field>(), WindowSettings::buffer);
        QCOMPARE(AppTestEnvironment::userDefaults().value("buffer").toDouble(), 4.5);
        QCOMPARE(AppTestEnvironment::userDefaults().value("exportVideoDescription").toBool(), true);
        // The description has been signalled by now, but it reaches the store only through
        // saveDescriptions().
        QVERIFY(!AppTestEnvironment::userDefaults().contains("youtubeDescription1"));
        settings.saveDescriptions();
        QCOMPARE(AppTestEnvironment::userDefaults().value("youtubeDescription1").toString(), "Erste");

        // The lambda holds a reference to this flag, so flipping it locks the existing object.
        // Both setters must then leave memory, store and signal count as they were.
        locked = true;
        settings.setBuffer(7.0);
        settings.setExportVideoDescription(false);
        QCOMPARE(settings.values().buffer, 4.5);
        QVERIFY(settings.values().exportVideoDescription);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(AppTestEnvironment::userDefaults().value("buffer").toDouble(), 4.5);
    }
};

COLLATIX_TEST(WindowSettingsTest)
#include "tst_WindowSettings.moc"
