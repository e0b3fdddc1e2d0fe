/*
 * Tests the list model behind the role grids, first alone and then as ContentViewModel fills it.
 * The data-driven tests bring a model into a known state of two rows, attach signal spies only
 * after that, apply the change of one data row and compare both the signals and the data read
 * back. The signals matter as much as the data, since a view can refresh one row on dataChanged
 * but has to rebuild its content on a reset. The ids held by the test object are shared by the
 * data functions and the tests, so the same id means the same role in both.
 */
#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "app/VideoRoleListModel.h"
#include "export/EffectReference.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

namespace {

using EffectNames = std::map<QString, QString>;
using RoleNames = std::set<QString>;

// The flag defaults to true, so a data row spells it out only where a role is switched off.
VideoRole role(const QUuid& id, const QString& name, qint64 clips, bool enabled = true) {
    VideoRole videoRole;
    videoRole.id = id;
    videoRole.name = name;
    videoRole.clipCount = clips;
    videoRole.isEnabled = enabled;
    return videoRole;
}

// The row of each dataChanged signal, -1 for one over more than a row.
QList<int> rowsOf(const QSignalSpy& changed) {
    // Reads the first two arguments of dataChanged, the top left and bottom right index. One
    // signal spanning rows 0 and 1 gives -1, which no expected list contains, so a model that
    // lumps rows together fails.
    QList<int> rows;
    for (const QList<QVariant>& arguments : changed) {
        const auto first = arguments[0].value<QModelIndex>();
        rows << (arguments[1].value<QModelIndex>() == first ? first.row() : -1);
    }
    return rows;
}

} // namespace

// The role grids' list model: typed rows, a changed role, effect or inclusion as one
// changed row, other roles as a reset, and the model's contract checked by Qt's model
// tester.
class VideoRoleListModelTest : public QObject {
    Q_OBJECT
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    // The starting lists hold a and b only; c stands for a role, or a document, the model has not
    // seen yet.
    const QUuid c = QUuid::createUuid();

private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    // Qt Test calls this before each data row as well, not just once per test function.
    void init() { AppTestEnvironment::reset(); }

    void rowsFollowTheRoles_data() {
        // QFETCH finds a column by its name and exact type, so the names and types here must match
        // those fetched in the test.
        QTest::addColumn<std::vector<VideoRole>>("next");
        QTest::addColumn<int>("resets");
        QTest::addColumn<QList<int>>("changedRows");
        // Equals the list the test sets before its spies exist. Keep the two in step, or the row
        // that expects no signal at all fails.
        const std::vector<VideoRole> same{role(a, "Interview", 3), role(b, "B-Roll", 2)};
        QTest::newRow("same roles") << same << 0 << QList<int>{};
        // Only the flag of B-Roll differs and the ids stay in place, hence one changed row, 1, and
        // no reset.
        QTest::newRow("a check mark") << std::vector<VideoRole>{role(a, "Interview", 3), role(b, "B-Roll", 2, false)}
                                      << 0 << QList<int>{1};
        QTest::newRow("a count") << std::vector<VideoRole>{role(a, "Interview", 4), role(b, "B-Roll", 2)} << 0
                                 << QList<int>{0};
        // Still two roles, but another id in the second place: that is a reset and not a changed
        // row, while the count does not change.
        QTest::newRow("another role") << std::vector<VideoRole>{role(a, "Interview", 3), role(c, "Drohne", 1)} << 1
                                      << QList<int>{};
        // The same ids in another order are not reported as a move, they reset the model.
        QTest::newRow("another order") << std::vector<VideoRole>{role(b, "B-Roll", 2), role(a, "Interview", 3)} << 1
                                       << QList<int>{};
        QTest::newRow("one more") << std::vector<VideoRole>{role(a, "Interview", 3), role(b, "B-Roll", 2),
                                                            role(c, "Drohne", 1)}
                                  << 1 << QList<int>{};
        // With no roles left the loop over the rows has nothing to do; the signals and the two
        // counts carry this case.
        QTest::newRow("none") << std::vector<VideoRole>{} << 1 << QList<int>{};
    }
    void rowsFollowTheRoles() {
        QFETCH(std::vector<VideoRole>, next);
        QFETCH(int, resets);
        QFETCH(QList<int>, changedRows);
        VideoRoleListModel model;
        // Attached while the model is empty, so the first filling is checked too. The QtTest mode
        // turns a broken model contract into a failure of the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRoles({role(a, "Interview", 3), role(b, "B-Roll", 2)});
        // The spies come after the first setRoles, otherwise its own reset and count change would
        // be counted below.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy count(&model, &VideoRoleListModel::countChanged);
        model.setRoles(next);
        QCOMPARE(reset.count(), resets);
        QCOMPARE(rowsOf(changed), changedRows);
        // The model starts with two rows, so countChanged is due only for another number: once for
        // three or for none, and not for the row that swaps a role and resets at size two.
        QCOMPARE(count.count(), next.size() == 2 ? 0 : 1);
        QCOMPARE(model.count(), int(next.size()));
        QCOMPARE(model.rowCount(), int(next.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            // Every role of the row is read back, so a signal sent without the new value being
            // stored is noticed.
            const VideoRole& expected = next[size_t(row)];
            QCOMPARE(model.data(index, VideoRoleListModel::roleIdRole).toUuid(), expected.id);
            QCOMPARE(model.data(index, VideoRoleListModel::nameRole).toString(), expected.name);
            QCOMPARE(model.data(index, VideoRoleListModel::clipCountRole).toLongLong(), expected.clipCount);
            QCOMPARE(model.data(index, VideoRoleListModel::isEnabledRole).toBool(), expected.isEnabled);
        }
    }

    // Effects and inclusion are kept by role name: a row changes where its own effect
    // or inclusion does, and a role shown anew takes what is kept for its name.
    void rowsFollowEffectsAndInclusion_data() {
        using Names = EffectNames;
        using Included = RoleNames;
        QTest::addColumn<Names>("effects");
        QTest::addColumn<Included>("included");
        QTest::addColumn<QList<int>>("changedRows");
        QTest::addColumn<QStringList>("shownEffects"); // "" for none, a row each
        QTest::addColumn<QList<bool>>("shownIncluded");
        // This map and the set below repeat what the test gives the model before its spies exist,
        // which is why setting both again must stay silent.
        const Names warm{{"Interview", "Warm"}};
        const Included interview{"Interview"};
        QTest::newRow("the same") << warm << interview << QList<int>{} << QStringList{"Warm", ""}
                                  << QList<bool>{true, false};
        QTest::newRow("an effect on the other role")
            << Names{{"Interview", "Warm"}, {"B-Roll", "Kalt"}} << interview << QList<int>{1}
            << QStringList{"Warm", "Kalt"} << QList<bool>{true, false};
        // The flag for having an effect stays true here; the new name alone must be enough to
        // report the row.
        QTest::newRow("an effect replaced") << Names{{"Interview", "Kühl"}} << interview << QList<int>{0}
                                            << QStringList{"Kühl", ""} << QList<bool>{true, false};
        QTest::newRow("an effect removed") << Names{} << interview << QList<int>{0} << QStringList{"", ""}
                                           << QList<bool>{true, false};
        // Drohne has no row, so storing an effect for it must not signal anything.
        QTest::newRow("an effect of a role not shown")
            << Names{{"Interview", "Warm"}, {"Drohne", "Kalt"}} << interview << QList<int>{}
            << QStringList{"Warm", ""} << QList<bool>{true, false};
        QTest::newRow("one more included") << warm << Included{"Interview", "B-Roll"} << QList<int>{1}
                                           << QStringList{"Warm", ""} << QList<bool>{true, true};
        QTest::newRow("none included") << warm << Included{} << QList<int>{0} << QStringList{"Warm", ""}
                                       << QList<bool>{false, false};
        // The two numbers come from two calls: removing the effect of Interview reports row 0,
        // then including B-Roll reports row 1. Interview was included before and adds nothing.
        QTest::newRow("both, a row each") << Names{} << Included{"Interview", "B-Roll"} << QList<int>{0, 1}
                                          << QStringList{"", ""} << QList<bool>{true, true};
    }
    void rowsFollowEffectsAndInclusion() {
        // The alias is needed: the comma in std::map<QString, QString> would split the macro's
        // arguments.
        QFETCH(EffectNames, effects);
        QFETCH(RoleNames, included);
        QFETCH(QList<int>, changedRows);
        QFETCH(QStringList, shownEffects);
        QFETCH(QList<bool>, shownIncluded);
        VideoRoleListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRoles({role(a, "Interview", 3), role(b, "B-Roll", 2)});
        model.setEffectNames({{"Interview", "Warm"}});
        model.setIncludedRoles({"Interview"});
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Effects before inclusion: the spy lists rows in the order of the signals, and the
        // expected lists are written for this order.
        model.setEffectNames(effects);
        model.setIncludedRoles(included);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(rowsOf(changed), changedRows);
        // Runs twice, once after the change and once after the roles were replaced, against the
        // same expectations.
        const auto check = [&] {
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex index = model.index(row);
                const QString& effect = shownEffects[row];
                QCOMPARE(model.data(index, VideoRoleListModel::hasEffectRole).toBool(), !effect.isEmpty());
                QCOMPARE(model.data(index, VideoRoleListModel::effectNameRole).toString(), effect);
                QCOMPARE(model.data(index, VideoRoleListModel::isIncludedRole).toBool(), shownIncluded[row]);
            }
        };
        check();
        // Another document with the same role names shows the same effects and ticks.
        model.setRoles({role(c, "Interview", 1), role(QUuid::createUuid(), "B-Roll", 5)});
        // The spy was not cleared, but it stood at 0 before, so this one reset belongs to the new
        // ids. Effects and inclusion were not set again, so they cannot hang on the id.
        QCOMPARE(reset.count(), 1);
        check();
    }

    // The view model's list follows loading, a toggled check mark, an assigned or
    // removed effect and a changed inclusion (one row each) and clearing.
    void viewModelKeepsItsListModel() {
        // Declared first and so destroyed last, after the view model that loaded a file from it.
        QTemporaryDir dir;
        const QString path = dir.filePath("Reise.fcpxml");
        QVERIFY(TestDocuments::write(path, TestDocuments::rolesDocument()));
        ContentViewModel viewModel;
        // The pointer is taken before loading and used to the end, so the view model has to refill
        // this one model and may not swap it for another.
        VideoRoleListModel* list = viewModel.videoRoleList();
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list->count(), 0);
        viewModel.loadFile(path);
        // Runs the event loop until the roles are there, as they may arrive after loadFile has
        // returned. The list is compared right afterwards without another wait, so it must be
        // filled by then too.
        QVERIFY(QTest::qWaitFor([&] { return !viewModel.videoRoles().empty(); }));
        QCOMPARE(list->count(), int(viewModel.videoRoles().size()));
        for (int row = 0; row < list->count(); ++row)
            QCOMPARE(list->data(list->index(row), VideoRoleListModel::nameRole).toString(),
                     viewModel.videoRoles()[size_t(row)].name);

        QSignalSpy reset(list, &QAbstractItemModel::modelReset);
        QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
        // Needs a document with at least two roles, the second one enabled: the toggle below is
        // expected to switch it off.
        const QString second = viewModel.videoRoles()[1].name;
        viewModel.toggleVideoRole(second);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 1);
        QVERIFY(!list->data(list->index(1), VideoRoleListModel::isEnabledRole).toBool());

        EffectReference effect;
        effect.name = "Warm";
        effect.uid = "warm-uid";
        viewModel.setRoleEffectMappings({{second, effect}});
        // The spy adds up over the whole test: the first 1 is the toggle, the second the assigned
        // effect. The extra parentheses keep the comma from splitting the macro's arguments.
        QCOMPARE(rowsOf(changed), (QList<int>{1, 1}));
        QVERIFY(list->data(list->index(1), VideoRoleListModel::hasEffectRole).toBool());
        QCOMPARE(list->data(list->index(1), VideoRoleListModel::effectNameRole).toString(), QString("Warm"));
        viewModel.removeEffect(second);
        QCOMPARE(rowsOf(changed), (QList<int>{1, 1, 1}));
        QVERIFY(!list->data(list->index(1), VideoRoleListModel::hasEffectRole).toBool());

        // Whether a freshly loaded role is included is not assumed here, only that the list agrees
        // with the view model and that the toggle flips it.
        const bool included = viewModel.includedRoles().contains(second);
        QCOMPARE(list->data(list->index(1), VideoRoleListModel::isIncludedRole).toBool(), included);
        viewModel.toggleRoleIncluded(second);
        QCOMPARE(rowsOf(changed), (QList<int>{1, 1, 1, 1}));
        QCOMPARE(list->data(list->index(1), VideoRoleListModel::isIncludedRole).toBool(), !included);
        QCOMPARE(reset.count(), 0);

        viewModel.clearSelectedFile();
        QCOMPARE(list->count(), 0);
        // All the changes above got by without a reset, so the single one counted here comes from
        // clearing.
        QCOMPARE(reset.count(), 1);
    }
};

COLLATIX_TEST(VideoRoleListModelTest)

#include "tst_VideoRoleListModel.moc"
