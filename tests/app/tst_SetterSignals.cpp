/*
 * Runs one data-driven test over a table of view-model properties, where an entry holds the change
 * signal, an optional settings key and a function that calls the setter. The data function turns
 * the table's keys into rows, and the test looks its entry up again by that key. A new view model
 * per row takes three writes: the value it holds, a new one, then the new one again. The signal
 * count has to run 0, 1, 1 along the way.
 */
#include "AppTestEnvironment.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace collatix;
using namespace collatix::test;

namespace {

struct Setter {
    const char* signal;                                 // the change signal's name
    const char* settingsKey;                            // the setting it stores, or nullptr
    std::function<void(ContentViewModel&, bool)> write; // false: the value it holds; true: a new one
};

const std::map<QString, Setter>& setters() {
    // Static, so the captureless lambdas below can name it, and the directory stays on disk until
    // the program ends.
    static const QTemporaryDir folder;
    static const std::map<QString, Setter> table{
        {"selectedWorkflow",
         {"selectedWorkflowChanged", nullptr,
          [](ContentViewModel& m, bool next) { m.setSelectedWorkflow(next ? 2 : m.selectedWorkflow()); }}},
        {"outputDirectory",
         {"outputDirectoryChanged", "outputDirectoryBookmark",
          [](ContentViewModel& m, bool next) {
              m.setOutputDirectoryFromView(next ? folder.path() : m.outputDirectoryForView());
          }}},
        {"buffer",
         {"bufferChanged", "buffer",
          [](ContentViewModel& m, bool next) { m.setBuffer(next ? 3.5 : m.buffer()); }}},
        {"minSegment",
         {"minSegmentChanged", "minSegment",
          [](ContentViewModel& m, bool next) { m.setMinSegment(next ? 7 : m.minSegment()); }}},
        {"youtubeDescription1",
         {"youtubeDescription1Changed", nullptr,
          [](ContentViewModel& m, bool next) {
              m.setYoutubeDescription1(next ? "neu" : m.youtubeDescription1());
          }}},
        {"youtubeDescription2",
         {"youtubeDescription2Changed", nullptr,
          [](ContentViewModel& m, bool next) {
              m.setYoutubeDescription2(next ? "neu" : m.youtubeDescription2());
          }}},
        {"exportChapterMarkers",
         {"exportChapterMarkersChanged", "exportChapterMarkers",
          [](ContentViewModel& m, bool next) {
              // A bool has only two values, so inverting the held one is a change whatever the
              // default is; a fixed true or false might equal it.
              m.setExportChapterMarkers(next ? !m.exportChapterMarkers() : m.exportChapterMarkers());
          }}},
        {"exportVideoDescription",
         {"exportVideoDescriptionChanged", "exportVideoDescription",
          [](ContentViewModel& m, bool next) {
              m.setExportVideoDescription(next ? !m.exportVideoDescription() : m.exportVideoDescription());
          }}},
        {"includedRoles",
         {"includedRolesChanged", nullptr,
          [](ContentViewModel& m, bool next) {
              m.setIncludedRolesFromView(next ? QStringList{"B-Roll"} : m.includedRolesForView());
          }}},
        {"roleEffectMappings",
         {"roleEffectMappingsChanged", nullptr,
          [](ContentViewModel& m, bool next) {
              // This is a copy, so adding an entry leaves the model's own map alone until the
              // setter compares the two. With next false an equal map goes back.
              std::map<QString, EffectReference> mappings = m.roleEffectMappings();
              if (next)
                  mappings["B-Roll"] = {"Warm", "~/Warm.moef", std::nullopt,
                                        EffectReference::SourceType::motionTemplate};
              m.setRoleEffectMappings(mappings);
          }}},
        {"showPermissionAlert",
         {"showPermissionAlertChanged", nullptr,
          [](ContentViewModel& m, bool next) {
              m.setShowPermissionAlert(next ? !m.showPermissionAlert() : m.showPermissionAlert());
          }}},
        {"showSettings",
         {"showSettingsChanged", nullptr,
          [](ContentViewModel& m, bool next) {
              m.setShowSettings(next ? !m.showSettings() : m.showSettings());
          }}},
    };
    return table;
}

} // namespace

// A two-way binding writes back the value it has just read: a setter signals, and
// stores its setting, only when the value changes.
class SetterSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    // Qt Test calls this before each data row, not just once per test function.
    void init() { AppTestEnvironment::reset(); }

    void signalsOnlyChanges_data() {
        QTest::addColumn<QString>("name");
        for (const auto& [name, setter] : setters())
            QTest::newRow(qPrintable(name)) << name;
    }
    void signalsOnlyChanges() {
        QFETCH(QString, name);
        const Setter& setter = setters().at(name);
        // Built before the marker text goes into the settings, so its construction cannot pick
        // that text up as a value.
        ContentViewModel viewModel;
        // The leading 2 is the code the SIGNAL macro puts before a signature, so buffer gives
        // "2bufferChanged()". The signal must exist without parameters.
        const QByteArray signal = QByteArray("2") + setter.signal + "()";
        QSignalSpy spy(&viewModel, signal.constData());
        // A spy that failed to connect would stay at 0 and let the first count below pass for the
        // wrong reason.
        QVERIFY(spy.isValid());
        // A stand-in value shows whether the setting was written.
        if (setter.settingsKey)
            AppTestEnvironment::userDefaults().setValue(setter.settingsKey, "unberührt");

        setter.write(viewModel, false);
        QCOMPARE(spy.size(), 0);
        if (setter.settingsKey)
            QCOMPARE(AppTestEnvironment::userDefaults().value(setter.settingsKey).toString(), QStringLiteral("unberührt"));

        setter.write(viewModel, true);
        QCOMPARE(spy.size(), 1);
        // Only the marker's disappearance is checked, since the stored form differs between
        // settings.
        if (setter.settingsKey)
            QVERIFY(AppTestEnvironment::userDefaults().value(setter.settingsKey).toString() != QStringLiteral("unberührt"));

        // The held value is now the one just set, so the count stays at 1.
        setter.write(viewModel, false);
        QCOMPARE(spy.size(), 1);
    }
};

COLLATIX_TEST(SetterSignalsTest)
#include "tst_SetterSignals.moc"
