#include "platform/ProcessRunner.h"

#include "platform/PlatformError.h"
#include "platform/RunInterrupted.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace collatix {

ProcessRunner::Result ProcessRunner::run(const QString& program, const QStringList& arguments,
                                         const Options& options) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!options.captureStandardOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
#ifdef Q_OS_LINUX
    // The child ends with the program, also when the program is killed: an ffmpeg left
    // alone would go on writing into the output folder. (macOS has no parent-death
    // signal; there the child is started through a watcher that waits on the program's
    // exit with kqueue, EVFILT_PROC and NOTE_EXIT, and kills the child.)
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the program died before the line above
            ::_exit(127);
    });
#endif

    Result result;
    // The reader runs on this thread inside the wait below, so the buffer needs no lock.
    QObject::connect(&process, &QProcess::readyReadStandardError,
                     [&] { result.standardError += process.readAllStandardError(); });

    bool failedToStart = false;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    process.start();
    if (!failedToStart && process.state() != QProcess::NotRunning) {
        if (QCoreApplication::instance())
            loop.exec();
        else
            process.waitForFinished(-1);
    }
    if (failedToStart || process.error() == QProcess::FailedToStart) {
        throw PlatformError(QStringLiteral("Programm konnte nicht gestartet werden: ") + program +
                                QStringLiteral(" (") + process.errorString() + u')',
                            QStringLiteral("QProcess"), int(QProcess::FailedToStart),
                            {{PlatformError::filePathKey, program}});
    }

    // The loop was left before the child ended (the application quits, and every later
    // loop returns at once): stop the child, and never count its step as done.
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(-1);
        }
        throw RunInterrupted(program);
    }

    result.standardError += process.readAllStandardError();
    if (options.captureStandardOutput)
        result.standardOutput = process.readAllStandardOutput();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.status = process.exitCode();
    return result;
}

} // namespace collatix
