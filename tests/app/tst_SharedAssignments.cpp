// Windows and programs saving effect assignments into the one file they share.

#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "export/RoleEffectMapping.h"
#include "platform/FileLock.h"
#include "platform/InputFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string>

using namespace collatix;
using namespace collatix::test;

namespace {

const char* const kChildEnv = "COLLATIX_ASSIGNMENT_CHILD"; // the application-support folder
const char* const kFolderEnv = "COLLATIX_ASSIGNMENT_FOLDER"; // documents and effects

const QString kDocument = TestDocuments::document(
    R"(<asset-clip offset="0s" duration="1s" videoRole="Interview"/>)"
    R"(<asset-clip offset="1s" duration="1s" videoRole="video"/>)");

// Documents and effect files in folder: "eins.fcpxml" and "zwei.fcpxml" share their roles.
bool writeFixtures(const QDir& folder) {
    return TestDocuments::write(folder.filePath("eins.fcpxml"), kDocument) &&
           TestDocuments::write(folder.filePath("zwei.fcpxml"), kDocument) &&
           TestDocuments::write(folder.filePath("Warm.moef"), "motion") &&
           TestDocuments::write(folder.filePath("Kalt.moef"), "motion");
}

void waitForLine(QProcess& child, const QByteArray& line) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        if (child.canReadLine()) {
            if (child.readLine().startsWith(line))
                return;
        } else if (!child.waitForReadyRead(1000) && child.state() == QProcess::NotRunning) {
            break;
        }
    }
    QFAIL("the second program did not get ready");
}

void startChild(QProcess& child, const char* testClass, const QString& folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildEnv, AppTestEnvironment::applicationSupport());
    environment.insert(kFolderEnv, folder);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"-class", testClass});
    QVERIFY(child.waitForStarted());
}

RoleEffectMapping storedFile() {
    return RoleEffectMapping::read().value_or(RoleEffectMapping());
}

QString lockPath() {
    const QFileInfo file(RoleEffectMapping::storageURL());
    return file.dir().filePath(".role_effects.json.lock");
}

} // namespace

// The second program: "zwei.fcpxml" loaded, then one assignment when told.
class AssignmentChild : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void assignOne() {
        RoleEffectMapping::setApplicationSupportOverride(qEnvironmentVariable(kChildEnv));
        const QDir folder(qEnvironmentVariable(kFolderEnv));
        ContentViewModel viewModel;
        viewModel.loadFile(folder.filePath("zwei.fcpxml"));
        std::cout << "ready" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        viewModel.assignEffect("video", QUrl::fromLocalFile(folder.filePath("Kalt.moef")));
        QTRY_VERIFY_WITH_TIMEOUT(storedFile().effect("video"), 10000);
        QVERIFY(AppTestEnvironment::logLines(viewModel).filter("Effektzuordnungen konnten nicht").isEmpty());
    }
};

// Another program that holds the mapping file's lock until told.
class LockHolderChild : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void hold() {
        RoleEffectMapping::setApplicationSupportOverride(qEnvironmentVariable(kChildEnv));
        const std::unique_ptr<FileLock> lock = FileLock::tryLock(lockPath());
        QVERIFY(lock);
        std::cout << "held" << std::endl;
        std::string go;
        std::getline(std::cin, go);
    }
};

static const bool childrenRegistered = [] {
    if (qEnvironmentVariableIsSet(kChildEnv)) {
        collatix::test::registeredTests().emplace_back("AssignmentChild", [] { return new AssignmentChild; });
        collatix::test::registeredTests().emplace_back("LockHolderChild", [] { return new LockHolderChild; });
    }
    return true;
}();

class SharedAssignmentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() {
        AppTestEnvironment::reset();
        m_scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(writeFixtures(QDir(m_scratch->path())));
    }

    // Two programs on documents that share their roles, both loaded before either
    // assigns: each assigns one role, and both assignments are in the file afterwards,
    // try after try.
    void twoProgramsKeepEachOthersAssignments() {
        const QDir folder(m_scratch->path());
        for (int attempt = 0; attempt < 8; ++attempt) {
            AppTestEnvironment::reset();
            ContentViewModel viewModel;
            viewModel.loadFile(folder.filePath("eins.fcpxml"));
            QProcess child;
            startChild(child, "AssignmentChild", m_scratch->path());
            waitForLine(child, "ready");
            child.write("go\n");
            viewModel.assignEffect("Interview", QUrl::fromLocalFile(folder.filePath("Warm.moef")));
            QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 20000);
            QCOMPARE(child.exitCode(), 0);
            QTRY_VERIFY(storedFile().effect("Interview"));
            const RoleEffectMapping stored = storedFile();
            QVERIFY2(stored.effect("video"), qPrintable(QString("lost in try %1").arg(attempt + 1)));
            QCOMPARE(stored.effect("Interview")->name, "Warm");
            QVERIFY(AppTestEnvironment::logLines(viewModel).filter("Effektzuordnungen konnten nicht").isEmpty());
            // And this window shows what the other program assigned.
            QTRY_COMPARE(viewModel.roleEffectMappings().count("video"), size_t(1));
        }
    }

    // A window clears an assignment that a second window on the same roles shows: the
    // second window's next save keeps it cleared, and it no longer shows it.
    void aClearedAssignmentStaysCleared() {
        const QDir folder(m_scratch->path());
        ContentViewModel first;
        first.loadFile(folder.filePath("eins.fcpxml"));
        first.assignEffect("Interview", QUrl::fromLocalFile(folder.filePath("Warm.moef")));
        ContentViewModel second;
        second.loadFile(folder.filePath("zwei.fcpxml"));
        QCOMPARE(second.roleEffectMappings().count("Interview"), size_t(1));

        first.removeEffect("Interview");
        second.assignEffect("video", QUrl::fromLocalFile(folder.filePath("Kalt.moef")));
        const RoleEffectMapping stored = storedFile();
        QVERIFY(!stored.effect("Interview"));
        QCOMPARE(stored.effect("video")->name, "Kalt");
        QCOMPARE(second.roleEffectMappings().count("Interview"), size_t(0));
        QTRY_COMPARE(first.roleEffectMappings().count("video"), size_t(1));
        QCOMPARE(first.roleEffectMappings().count("Interview"), size_t(0));
    }

    // While another program holds the lock, the window goes on turning; the save
    // follows from the event loop once the lock is free.
    void theWindowTurnsWhileTheLockIsHeld() {
        const QDir folder(m_scratch->path());
        ContentViewModel viewModel;
        viewModel.loadFile(folder.filePath("eins.fcpxml"));
        QProcess holder;
        startChild(holder, "LockHolderChild", m_scratch->path());
        waitForLine(holder, "held");

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longestGap = 0;
        QTimer ticks;
        ticks.setInterval(5);
        const auto tick = [&] {
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        };
        QObject::connect(&ticks, &QTimer::timeout, tick);
        clock.start();
        ticks.start();
        QTimer::singleShot(50, &viewModel, [&] {
            viewModel.assignEffect("Interview", QUrl::fromLocalFile(folder.filePath("Warm.moef")));
        });
        QTest::qWait(1000);
        tick();
        QVERIFY2(longestGap <= 100, qPrintable(QString("the event loop stood still for %1 ms").arg(longestGap)));
        QVERIFY(!storedFile().effect("Interview"));

        holder.write("go\n");
        QVERIFY(holder.waitForFinished(10000));
        QTRY_VERIFY(storedFile().effect("Interview"));
        ticks.stop();
        QVERIFY2(longestGap <= 100, qPrintable(QString("the event loop stood still for %1 ms").arg(longestGap)));
        QVERIFY(AppTestEnvironment::logLines(viewModel).filter("Effektzuordnungen konnten nicht").isEmpty());
    }

    // A save that does not get the lock within seconds says so with its error line and
    // writes nothing; the assignment waits in the window and goes with its next save.
    void aSaveWithoutTheLockLosesNothing() {
        const QDir folder(m_scratch->path());
        ContentViewModel viewModel;
        viewModel.loadFile(folder.filePath("eins.fcpxml"));
        viewModel.assignEffect("Interview", QUrl::fromLocalFile(folder.filePath("Warm.moef")));
        const QString file = RoleEffectMapping::storageURL();
        const QByteArray before = InputFile::readAll(file, InputFile::kSmallFileLimit);
        {
            // Another program's save under way.
            const std::unique_ptr<FileLock> other = FileLock::tryLock(lockPath());
            QVERIFY(other);
            viewModel.assignEffect("video", QUrl::fromLocalFile(folder.filePath("Kalt.moef")));
            QTRY_VERIFY_WITH_TIMEOUT(!AppTestEnvironment::logLines(viewModel).filter("❌ ").isEmpty(), 10000);
            const QStringList errors = AppTestEnvironment::logLines(viewModel).filter("❌ ");
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors[0], "❌ Effektzuordnungen konnten nicht gespeichert werden: " +
                                    RoleEffectMapping::storageBusy());
            QCOMPARE(InputFile::readAll(file, InputFile::kSmallFileLimit), before);
        }
        viewModel.removeEffect("Niemand");
        const RoleEffectMapping stored = storedFile();
        QVERIFY(stored.effect("video"));
        QVERIFY(stored.effect("Interview"));
    }

    // A save that would grow the file past what its read accepts is refused with one
    // line; the file stays as it was.
    void aSaveNeverWritesWhatTheStartWouldRefuse() {
        const QDir folder(m_scratch->path());
        // A file a few bytes below the bound.
        RoleEffectMapping large;
        large.setEffect(TestDocuments::effect("Warm"), QString());
        const qsizetype room = qsizetype(InputFile::kSmallFileLimit - 20 - large.toJson().size());
        large.mappings.clear();
        large.setEffect(TestDocuments::effect("Warm"), QString(room, u'x'));
        RoleEffectMapping::save(large);
        const QByteArray before = InputFile::readAll(RoleEffectMapping::storageURL(), InputFile::kSmallFileLimit);
        ContentViewModel viewModel;
        viewModel.loadFile(folder.filePath("eins.fcpxml"));
        viewModel.assignEffect("Interview", QUrl::fromLocalFile(folder.filePath("Warm.moef")));
        const QStringList errors = AppTestEnvironment::logLines(viewModel).filter("❌ ");
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(
                     "❌ Effektzuordnungen konnten nicht gespeichert werden: role_effects.json würde zu groß ("),
                 qPrintable(errors[0]));
        QCOMPARE(InputFile::readAll(RoleEffectMapping::storageURL(), InputFile::kSmallFileLimit), before);
    }

private:
    std::unique_ptr<QTemporaryDir> m_scratch; // the documents and effect files
};

COLLATIX_TEST(SharedAssignmentsTest)
#include "tst_SharedAssignments.moc"
