#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace collatix {

struct ArchiveExportContext;

// Every ffmpeg run of the trim task passes through here: it finds the executable,
// logs the command line, runs ffmpeg and turns a non-zero status into an error that
// carries the last lines of ffmpeg's error output.
struct FFmpegRunner {
    // "ffmpeg" among the application's resources, else beside the executable.
    // Throws Error("ffmpeg binary nicht im App-Bundle gefunden", "ffmpeg", -1).
    static QString ffmpegURL();

    // Throws the lookup's error, the launch error, or Error("ffmpeg failed with status N",
    // "ffmpeg", N) after logging the tail of the error output.
    static QCoro::Task<> runFFmpeg(const QStringList& arguments, const ArchiveExportContext& context,
                          const QString& label,
                          const std::optional<QString>& workingDirectory = std::nullopt);

    // The logged form of a command line: arguments joined by blanks, those with a blank
    // in double quotes.
    static QString commandLineText(const QStringList& arguments);
    // The last ten non-empty lines of the error output, or "<nicht dekodierbar>".
    static QString stderrTail(const QByteArray& errorOutput);
};

} // namespace collatix
