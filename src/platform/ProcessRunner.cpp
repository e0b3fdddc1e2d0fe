#include "platform/ProcessRunner.h"

#include "platform/PlatformError.h"
#include "platform/RunControl.h"
#include "platform/RunInterrupted.h"

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace collatix {

namespace {

void prepare(QProcess& process, const QString& program, const QStringList& arguments,
             const ProcessRunner::Options& options) {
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
    // signal; the plan there is a watcher that waits on the program's exit with kqueue,
    // EVFILT_PROC and NOTE_EXIT and kills the child. It is not written yet.)
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the program died before the line above
            ::_exit(127);
    });
#endif
}

// A child whose program could not be executed has ended with FailedToStart.
void throwIfNotStarted(const QProcess& process, const QString& program) {
    if (process.error() == QProcess::FailedToStart)
        throw PlatformError(QStringLiteral("Programm konnte nicht gestartet werden: ") + program +
                                QStringLiteral(" (") + process.errorString() + u')',
                            QStringLiteral("QProcess"), int(QProcess::FailedToStart),
                            {{PlatformError::filePathKey, program}});
}

void collect(QProcess& process, const ProcessRunner::Options& options, ProcessRunner::Result& result) {
    result.standardError += process.readAllStandardError();
    if (options.captureStandardOutput)
        result.standardOutput = process.readAllStandardOutput();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.status = process.exitCode();
}

} // namespace

QCoro::Task<ProcessRunner::Result> ProcessRunner::run(QString program, QStringList arguments,
                                                      Options options) {
    RunControl::refuseStartWhenStopped(program);
    Result result;
    QProcess process;
    prepare(process, program, arguments, options);
    // Read on this thread while the run is suspended; the buffer needs no lock.
    QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                     [&process, &result] { result.standardError += process.readAllStandardError(); });
    // The exec's outcome comes from the event loop: a failed start ends the wait too.
    process.start();
    if (const auto stopped = co_await RunControl::ChildFinished(process))
        throw RunInterrupted(program, *stopped);
    throwIfNotStarted(process, program);
    collect(process, options, result);
    co_return result;
}

ProcessRunner::Result ProcessRunner::runBlocking(const QString& program, const QStringList& arguments,
                                                 const Options& options, int timeoutMs) {
    Result result;
    QProcess process;
    prepare(process, program, arguments, options);
    process.start();
    const bool finished = process.waitForFinished(timeoutMs);
    throwIfNotStarted(process, program);
    if (!finished) {
        process.kill();
        process.waitForFinished(-1);
    }
    collect(process, options, result);
    return result;
}

} // namespace collatix
