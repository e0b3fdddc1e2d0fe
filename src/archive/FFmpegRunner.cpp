/*
 * Finds ffmpeg, logs the command line and runs the program to its end. Success returns nothing;
 * any other result is logged with the end of ffmpeg's error output and thrown with that same text
 * attached. The process receives the argument list itself, so the quoting in the logged line has
 * no effect on the run.
 */
#include "archive/FFmpegRunner.h"

#include "platform/PlatformError.h"

#include "archive/ArchiveExportContext.h"
#include "platform/Error.h"
#include "platform/ApplicationPaths.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace collatix {

// If both places hold a copy, the one among the resources is used.
QString FFmpegRunner::ffmpegURL() {
    if (const auto resource = ApplicationPaths::resource(QStringLiteral("ffmpeg")))
        return *resource;
    if (const auto folder = ApplicationPaths::executableFolder()) {
        const QString beside = QDir(*folder).filePath(QStringLiteral("ffmpeg"));
        if (QFileInfo::exists(beside))
            return beside;
    }
    throw Error(QStringLiteral("ffmpeg binary nicht im App-Bundle gefunden"), QStringLiteral("ffmpeg"), -1);
}

QString FFmpegRunner::commandLineText(const QStringList& arguments) {
    QStringList shown;
    shown.reserve(arguments.size());
    // Quotes inside an argument are not escaped: the text is for reading, not for splitting back
    // into arguments.
    for (const QString& argument : arguments)
        shown << (argument.contains(u' ') ? u'"' + argument + u'"' : argument);
    return shown.join(u' ');
}

QString FFmpegRunner::stderrTail(const QByteArray& errorOutput) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(errorOutput);
    // One invalid byte sequence anywhere replaces the whole text, not just its line.
    if (decoder.hasError())
        return QStringLiteral("<nicht dekodierbar>");
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Empty lines were dropped before counting. Of 25 lines the last ten start at index 15; with 4
    // lines the maximum keeps the start at 0 instead of -6.
    return lines.mid(std::max<qsizetype>(0, lines.size() - 10)).join(u'\n');
}

// context is used again after the await, so it must outlive the task.
QCoro::Task<> FFmpegRunner::runFFmpeg(const QStringList& arguments, const ArchiveExportContext& context,
                                      const QString& label, const std::optional<QString>& workingDirectory) {
    // Looked up before logging, so a missing binary throws without a command line in the log that
    // never ran.
    const QString program = ffmpegURL();
    context.log(LogEntryType::info,
                QStringLiteral("    ") + label + QStringLiteral(": ffmpeg ") + commandLineText(arguments));

    ProcessRunner::Options options;
    // ffmpeg resolves relative paths in its arguments against this folder.
    if (workingDirectory)
        options.workingDirectory = *workingDirectory;
    const ProcessRunner::Result result = co_await ProcessRunner::run(program, arguments, options);
    if (result.succeeded())
        co_return;

    context.log(LogEntryType::error,
                QStringLiteral("    ffmpeg stderr (tail):\n") + stderrTail(result.standardError));
    // The tail goes with the error, so the run's failure can say why.
    throw PlatformError(QStringLiteral("ffmpeg failed with status ") + QString::number(result.status),
                        QStringLiteral("ffmpeg"), result.status,
                        {{PlatformError::stderrKey, stderrTail(result.standardError)}});
}

} // namespace collatix
