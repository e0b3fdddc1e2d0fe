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
    // signal; there the child is started through a watcher that waits on the program's
    // exit with kqueue, EVFILT_PROC and NOTE_EXIT, and kills the child.)
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the program died before the line above
            ::_exit(127);
    });
#endif
}

// Starts the child; the exec of the program has happened or failed when this returns.
void start(QProcess& process, const QString& program) {
    process.start();
    process.waitForStarted(-1);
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
    start(process, program);

    if (const auto stopped = co_await RunControl::ChildFinished(process))
        throw RunInterrupted(program, *stopped);
    collect(process, options, result);
    co_return result;
}

ProcessRunner::Result ProcessRunner::runBlocking(const QString& program, const QStringList& arguments,
                                                 const Options& options, int timeoutMs) {
    Result result;
    QProcess process;
    prepare(process, program, arguments, options);
    start(process, program);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(-1);
    }
    collect(process, options, result);
    return result;
}

} // namespace collatix
