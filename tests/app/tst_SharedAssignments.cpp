// Two programs saving effect assignments into the one file they share.

#include "AppTestEnvironment.h"
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "export/RoleEffectMapping.h"
#include "platform/FileLock.h"
#include "platform/InputFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

using namespace collatix;
using namespace collatix::test;

namespace {

const char* const kChildEnv = "COLLATIX_ASSIGNMENT_CHILD";

} // namespace

// The second program: one assignment, saved while the first saves many.
class AssignmentChild : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void saveOne() {
        RoleEffectMapping::setApplicationSupportOverride(qEnvironmentVariable(kChildEnv));
        ContentViewModel viewModel;
        std::printf("ready\n");
        std::fflush(stdout);
        QThread::msleep(QRandomGenerator::global()->bounded(40));
        viewModel.setRoleEffectMappings({{"Einzeln", TestDocuments::effect("Kalt")}});
        viewModel.saveRoleEffectMappings();
        QVERIFY(AppTestEnvironment::logLines(viewModel).filter("Effektzuordnungen konnten nicht").isEmpty());
    }
};

static const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(kChildEnv))
        collatix::test::registeredTests().emplace_back("AssignmentChild", [] { return new AssignmentChild; });
    return true;
}();

class SharedAssignmentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }

    // One program saves assignment after assignment while a second saves one: every
    // one of them is in the file afterwards, try after try.
    void noSaveOfAnotherProgramIsLost() {
        for (int attempt = 0; attempt < 12; ++attempt) {
            AppTestEnvironment::reset();
            ContentViewModel viewModel;
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(kChildEnv, AppTestEnvironment::applicationSupport());
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {"-class", "AssignmentChild"});
            QVERIFY(child.waitForStarted());
            QElapsedTimer waited;
            waited.start();
            bool ready = false;
            while (!ready && waited.elapsed() < 20000) {
                if (child.canReadLine())
                    ready = child.readLine().startsWith("ready");
                else if (!child.waitForReadyRead(1000) && child.state() == QProcess::NotRunning)
                    break;
            }
            QVERIFY2(ready, "the second program did not start");

            int saved = 0;
            while (child.state() != QProcess::NotRunning || saved < 20) {
                viewModel.setRoleEffectMappings({{"Viele " + QString::number(saved), TestDocuments::effect("Warm")}});
                viewModel.saveRoleEffectMappings();
                ++saved;
                // As fast as one could click: a save that waits for the lock gets its turn.
                child.waitForFinished(1);
            }
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            QVERIFY(AppTestEnvironment::logLines(viewModel).filter("Effektzuordnungen konnten nicht").isEmpty());

            const RoleEffectMapping stored = RoleEffectMapping::fromJson(
                InputFile::readAll(RoleEffectMapping::storageURL(), InputFile::kSmallFileLimit));
            QVERIFY2(stored.effect("Einzeln"), qPrintable(QString("lost in try %1").arg(attempt + 1)));
            for (int i = 0; i < saved; ++i)
                QVERIFY(stored.effect("Viele " + QString::number(i)));
        }
    }

    // A save that does not get the lock within seconds says so with its error line and
    // writes nothing; the assignment waits in the window and goes with its next save.
    void aSaveWithoutTheLockLosesNothing() {
        AppTestEnvironment::reset();
        ContentViewModel viewModel;
        viewModel.setRoleEffectMappings({{"Dialog", TestDocuments::effect("Warm")}});
        viewModel.saveRoleEffectMappings();
        const QFileInfo file(RoleEffectMapping::storageURL());
        const QByteArray before = InputFile::readAll(file.filePath(), InputFile::kSmallFileLimit);
        {
            // Another program's save under way.
            const std::unique_ptr<FileLock> other =
                FileLock::tryLock(file.dir().filePath(".role_effects.json.lock"));
            QVERIFY(other);
            viewModel.setRoleEffectMappings({{"Dialog", TestDocuments::effect("Warm")}, {"Musik", TestDocuments::effect("Kalt")}});
            viewModel.saveRoleEffectMappings();
            const QStringList errors = AppTestEnvironment::logLines(viewModel).filter("❌ ");
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].startsWith("❌ Effektzuordnungen konnten nicht gespeichert werden: "),
                     qPrintable(errors[0]));
            QCOMPARE(InputFile::readAll(file.filePath(), InputFile::kSmallFileLimit), before);
        }
        viewModel.saveRoleEffectMappings();
        const RoleEffectMapping stored = RoleEffectMapping::fromJson(
            InputFile::readAll(file.filePath(), InputFile::kSmallFileLimit));
        QVERIFY(stored.effect("Musik"));
        QVERIFY(stored.effect("Dialog"));
    }
};

COLLATIX_TEST(SharedAssignmentsTest)
#include "tst_SharedAssignments.moc"
