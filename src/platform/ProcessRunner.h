#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace collatix {

// The one way this system runs a child (ffmpeg, ffprobe, cp): a program and an argument
// list, never a shell. Standard input is the null device, so a terminal never reaches
// the child; standard error is drained while it runs, so it never stalls on a full
// pipe. The call blocks until the child has ended, waiting in a local event loop so
// that queued work (progress reports, drawing) still takes effect.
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
    // RunInterrupted when the wait is left before the child has ended.
    static Result run(const QString& program, const QStringList& arguments, const Options& options);
    static Result run(const QString& program, const QStringList& arguments) {
        return run(program, arguments, Options{});
    }
};

} // namespace collatix
