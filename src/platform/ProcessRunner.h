#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

namespace collatix {

// The one way this system runs a child (ffmpeg, ffprobe, cp, unzip): a program and an
// argument list, never a shell. Standard input is the null device, so a terminal never
// reaches the child; standard error is drained while it runs, so it never stalls on a
// full pipe. run is a coroutine: it suspends until the child has ended and returns to
// the event loop meanwhile, so other runs, progress reports and drawing go on. A child
// of a stopped run (see RunControl) is stopped, and its step fails.
class ProcessRunner {
public:
    struct Options {
        QString workingDirectory;           // empty: the application's current directory
        bool captureStandardOutput = false; // otherwise it goes to the null device
    };

    struct Result {
        int status = 0;       // the exit status, or the signal's number after a crash
        bool crashed = false; // ended by a signal; status is then never 0
        QByteArray standardOutput;
        QByteArray standardError;

        bool succeeded() const noexcept { return !crashed && status == 0; }
    };

    // Throws PlatformError (domain "QProcess") when the child cannot be started, and
    // RunInterrupted when the run is stopped before the child has ended (or before it
    // starts).
    static QCoro::Task<Result> run(QString program, QStringList arguments, Options options);
    static QCoro::Task<Result> run(QString program, QStringList arguments) {
        return run(std::move(program), std::move(arguments), Options{});
    }

    // The same child, waited for on the spot without an event loop and without
    // returning before it ends (at most timeoutMs, then it is killed and counts as
    // crashed). Only for what runs before any window and any run exists.
    static Result runBlocking(const QString& program, const QStringList& arguments, const Options& options,
                              int timeoutMs);
};

} // namespace collatix
