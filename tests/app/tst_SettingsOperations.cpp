#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "FakeWindowServices.h"
#include "InstallerSandbox.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "app/LinkOpener.h"
#include "app/LogTailModel.h"
#include "export/RoleEffectMapping.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

namespace {

QString lastLogLine(const ContentViewModel& viewModel) {
    const LogEntry& entry = viewModel.logEntries().back();
    return rawValue(entry.type) + u' ' + entry.message;
}

} // namespace

// What the settings sheet calls on the view model: the log's tail, the saved
// assignments and their deletion, and the links of the ffmpeg notice.
class SettingsOperationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }
    void cleanup() {
        RoleEffectMapping::setApplicationSupportOverride(AppTestEnvironment::applicationSupport());
    }

    // One row in per line, one out once six are shown; the view model's log keeps all.
    void logTailFollowsTheLog() {
        ContentViewModel viewModel;
        LogTailModel* tail = viewModel.logTail();
        QAbstractItemModelTester tester(tail, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int start = int(viewModel.logEntries().size());
        QCOMPARE(tail->count(), start);
        QSignalSpy inserted(tail, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(tail, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(tail, &QAbstractItemModel::modelReset);
        for (int i = start + 1; i <= 40; ++i)
            viewModel.addLog(LogEntryType(i % 5), QStringLiteral("Zeile %1").arg(i));
        QCOMPARE(viewModel.logEntries().size(), size_t(40));
        QCOMPARE(inserted.count(), 40 - start);
        QCOMPARE(removed.count(), 40 - LogTailModel::limit);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(tail->rowCount(), LogTailModel::limit);
        for (int row = 0; row < LogTailModel::limit; ++row) {
            const QModelIndex index = tail->index(row);
            const int line = 35 + row;
            QCOMPARE(tail->data(index, LogTailModel::messageRole).toString(),
                     QStringLiteral("Zeile %1").arg(line));
            QCOMPARE(tail->data(index, LogTailModel::typeRole).toInt(), line % 5);
            QCOMPARE(tail->data(index, LogTailModel::entryIdRole).toUuid(),
                     viewModel.logEntries()[size_t(line - 1)].id);
        }
    }

    // Code points, not UTF-16 units: U+FF01 comes before U+1F600 (a surrogate pair).
    void savedAssignmentsInCodePointOrder() {
        ContentViewModel viewModel;
        std::map<QString, EffectReference> mappings;
        for (const QString& role :
             {QStringLiteral("b-roll"), QStringLiteral("Interview"), QStringLiteral("A-cam"),
              QStringLiteral("😀"), QStringLiteral("！"), QStringLiteral("Ω")})
            mappings.emplace(role, TestDocuments::effect(QStringLiteral("Effekt ") + role));
        viewModel.setRoleEffectMappings(mappings);
        QStringList roles;
        for (const QVariant& row : viewModel.savedAssignmentsForView()) {
            const QVariantMap map = row.toMap();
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
        stored.setEffect(TestDocuments::effect("Warm"), "Interview");
        RoleEffectMapping::save(stored);
        const QString file = RoleEffectMapping::storageURL();
        ContentViewModel viewModel;
        QCOMPARE(viewModel.persistentEffectMappings(), stored);
        viewModel.setRoleEffectMappings(stored.mappings);
        QTemporaryDir blocked;
        if (!writable) {
            // A file where the "FCP Collatix" folder would be.
            QVERIFY(InstallerSandbox::write(QDir(blocked.path()).filePath("FCP Collatix"), "x"));
            RoleEffectMapping::setApplicationSupportOverride(blocked.path());
        }
        QSignalSpy changed(&viewModel, &ContentViewModel::roleEffectMappingsChanged);

        viewModel.deleteAllAssignments();
        QCOMPARE(changed.count(), 1);
        QVERIFY(viewModel.roleEffectMappings().empty());
        QVERIFY(viewModel.persistentEffectMappings().mappings.empty());
        QCOMPARE(lastLogLine(viewModel), QStringLiteral("ℹ️ Alle Effektzuordnungen gelöscht"));
        QCOMPARE(InstallerSandbox::read(file), writable ? QByteArray(R"({"mappings":{}})") : stored.toJson());
        if (writable)
            QVERIFY(QDir(QFileInfo(file).path()).entryList(QDir::Files) == QStringList("role_effects.json"));
    }

    void webAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("link");
        QTest::newRow("https") << "https://ffmpeg.org" << true;
        QTest::newRow("http with path") << "http://www.gnu.org/licenses/lgpl-3.0.html" << true;
        QTest::newRow("capital scheme") << "HTTPS://ffmpeg.org/" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no scheme") << "ffmpeg.org" << false;
        QTest::newRow("other scheme") << "ftp://ffmpeg.org/releases" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("blank inside") << "https://ffmpeg .org" << false;
        QTest::newRow("leading blank") << " https://ffmpeg.org" << false;
    }
    void webAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, link);
        QCOMPARE(LinkOpener::isWebAddress(address), link);
        QStringList opened;
        LinkOpener::setHandler([&](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        LinkOpener opener;
        QCOMPARE(opener.open(address), link);
        QCOMPARE(opened.size(), link ? 1 : 0);
        LinkOpener::setHandler(nullptr);
        QVERIFY(!opener.open(address));
    }
};

COLLATIX_TEST(SettingsOperationsTest)
#include "tst_SettingsOperations.moc"
