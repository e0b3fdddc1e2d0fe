/*
 * Checks the effect assignments held in memory and the shared file behind them. Each test builds
 * its own Fixture, whose callbacks pass a log, a lock flag and a role list to the assignments; a
 * test steers the object through those members and reads the outcome from its getters, the changed
 * signal, the log or the file. The storage location is shared by the whole process, so it is reset
 * before each test and its override put back afterwards.
 */
#include "AppTestEnvironment.h"
#include "InstallerSandbox.h"
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/EffectAssignments.h"
#include "export/RoleEffectMapping.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

namespace {

// The assignments with a log of their own and the window's roles.
struct Fixture {
    // Members are built in this order and destroyed in reverse, so the log, the flag and the roles
    // exist as long as the assignments whose callbacks use them.
    QStringList log;
    bool locked = false;
    std::vector<VideoRole> roles;
    // The callbacks capture this, so a Fixture must stay where it was built. The explicit return
    // type of the last one hands out the roles member itself and not a copy.
    EffectAssignments assignments{[this](LogEntryType type, const QString& message) {
                                      log << rawValue(type) + u' ' + message;
                                  },
                                  [this] { return locked; },
                                  [this]() -> const std::vector<VideoRole>& { return roles; }, nullptr};
};

} // namespace

// The window's effect assignments and their side of the shared file.
class EffectAssignmentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }
    void cleanup() {
        // Runs after a failed test too, so an override pointing at a deleted temporary folder
        // can't reach the next test.
        RoleEffectMapping::setApplicationSupportOverride(AppTestEnvironment::applicationSupport());
    }

    // Code points, not UTF-16 units: U+FF01 comes before U+1F600 (a surrogate pair).
    void savedAssignmentsInCodePointOrder() {
        Fixture fixture;
        // This map sorts its keys by UTF-16 unit, which puts 😀 (first unit D83D) before ！ (FF01).
        // Rows that merely followed the map would fail the order check below.
        std::map<QString, EffectReference> mappings;
        for (const QString& role :
             {QStringLiteral("b-roll"), QStringLiteral("Interview"), QStringLiteral("A-cam"),
              QStringLiteral("😀"), QStringLiteral("！"), QStringLiteral("Ω")})
            mappings.emplace(role, TestDocuments::effect(QStringLiteral("Effekt ") + role));
        fixture.assignments.set(mappings);
        QStringList roles;
        for (const QVariant& row : fixture.assignments.rowsForView()) {
            const QVariantMap map = row.toMap();
            // Ties each effect to its own role, so sorting the roles without their effects would
            // be noticed.
            QCOMPARE(map.value("effect").toString(),
                     QStringLiteral("Effekt ") + map.value("role").toString());
            roles << map.value("role").toString();
        }
        QCOMPARE(roles, QStringList({"A-cam", "Interview", "b-roll", "Ω", "！", "😀"}));
    }

    void deleteAllAssignments_data() {
        QTest::addColumn<bool>("writable");
        QTest::newRow("writable") << true;
        QTest::newRow("unwritable") << false;
    }
    void deleteAllAssignments() {
        QFETCH(bool, writable);
        RoleEffectMapping stored;
        // Saved before the Fixture exists, so that stored() has a mapping to find.
        stored.setEffect(TestDocuments::effect("Warm"), "Interview");
        RoleEffectMapping::save(stored);
        // Fetched before the override below, because the final comparison reads this same file in
        // both rows.
        const QString file = RoleEffectMapping::storageURL();
        Fixture fixture;
        QCOMPARE(fixture.assignments.stored(), stored);
        fixture.assignments.set(stored.mappings);
        QTemporaryDir blocked;
        // A plain file in the folder's place blocks writing even for root, whom permission bits
        // would not stop.
        if (!writable) {
            // A file where the "FCP Collatix" folder would be.
            QVERIFY(InstallerSandbox::write(QDir(blocked.path()).filePath("FCP Collatix"), "x"));
            RoleEffectMapping::setApplicationSupportOverride(blocked.path());
        }
        // Attached after set(), so only signals from deleteAll() are counted.
        QSignalSpy changed(&fixture.assignments, &EffectAssignments::changed);

        fixture.assignments.deleteAll();
        QCOMPARE(changed.count(), 1);
        QVERIFY(fixture.assignments.mappings().empty());
        // Holds for the unwritable row too: memory is emptied and the same log line appears
        // although the first file keeps its mapping.
        QVERIFY(fixture.assignments.stored().mappings.empty());
        QCOMPARE(fixture.log.last(), QStringLiteral("ℹ️ Alle Effektzuordnungen gelöscht"));
        // Deleting everything leaves a file with an empty mappings object; the file itself is not
        // removed.
        QCOMPARE(InstallerSandbox::read(file), writable ? QByteArray(R"({"mappings":{}})") : stored.toJson());
        // No temporary file may be left beside the saved one.
        if (writable)
            QVERIFY(QDir(QFileInfo(file).path()).entryList(QDir::Files) == QStringList("role_effects.json"));
    }

    // While a run reads them, nothing changes the assignments, the file or the log.
    void lockedChangesNothing() {
        Fixture fixture;
        fixture.assignments.set({{"Interview", TestDocuments::effect("Warm")}});
        const auto before = fixture.assignments.mappings();
        const QStringList log = fixture.log;
        fixture.locked = true;
        QSignalSpy changed(&fixture.assignments, &EffectAssignments::changed);

        fixture.assignments.set({});
        fixture.assignments.remove("Interview");
        // Under the lock, even this missing file must not add a log entry.
        fixture.assignments.assign("B-Roll", QUrl::fromLocalFile("/nonexistent.moef"));
        fixture.assignments.deleteAll();
        QCOMPARE(fixture.assignments.mappings(), before);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(fixture.log, log);
        // Also shows that the set() made before the lock left no file behind.
        QVERIFY(!QFileInfo::exists(RoleEffectMapping::storageURL()));
    }

    // A run applies only the assignments of ticked roles the document has.
    void tickedRolesOnly() {
        Fixture fixture;
        fixture.roles = {VideoRole{QUuid::createUuid(), "Interview", 2, true},
                         VideoRole{QUuid::createUuid(), "B-Roll", 1, false}};
        // Of these three, B-Roll drops out because its role is unticked and Titel because the
        // document has no such role, which leaves Interview alone.
        fixture.assignments.set({{"Interview", TestDocuments::effect("Warm")},
                                 {"B-Roll", TestDocuments::effect("Kalt")},
                                 {"Titel", TestDocuments::effect("Grau")}});
        const AssignmentStore::Assignments ticked = fixture.assignments.ticked();
        QCOMPARE(ticked.size(), size_t(1));
        QCOMPARE(ticked.begin()->first, "Interview");
    }
};

COLLATIX_TEST(EffectAssignmentsTest)
#include "tst_EffectAssignments.moc"
