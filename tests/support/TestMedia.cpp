/*
 * Builds ffmpeg command lines that turn a generated test picture and a 440 Hz tone into small
 * files, and runs them. The makers assemble the arguments; runFfmpeg() waits for the tool and
 * reports success. The tools and the fixtures are looked up in two folders fixed at compile time.
 */
#include "TestMedia.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace collatix::test {

QString TestMedia::resourcesDir() {
    return QStringLiteral(COLLATIX_RESOURCES_DIR);
}

QString TestMedia::ffmpeg() {
    return QDir(resourcesDir()).filePath(QStringLiteral("ffmpeg"));
}

QString TestMedia::ffprobe() {
    return QDir(resourcesDir()).filePath(QStringLiteral("ffprobe"));
}

QString TestMedia::fixture(const QString& name) {
    // An absolute name comes back as it is, since filePath() does not put the folder before it.
    return QDir(QStringLiteral(COLLATIX_FIXTURES_DIR)).filePath(name);
}

bool TestMedia::runFfmpeg(const QStringList& arguments) {
    QProcess process;
    // With the null device as input, ffmpeg cannot take keys from the terminal the tests run in.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(ffmpeg(), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    // The limit is two minutes; a tool that could not be started also ends here, since
    // waitForFinished() then returns false.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("ffmpeg failed: %s", process.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool TestMedia::makeProRes4444(const QString& path, double seconds, const QString& rate,
                               const QString& size) {
    return makeProRes(path, seconds, "4444", "ap4h", "Apple ProRes 4444", rate, size);
}

bool TestMedia::makeProRes(const QString& path, double seconds, const QString& profile, const QString& tag,
                           const QString& encoder, const QString& rate, const QString& size) {
    const QString duration = QString::number(seconds);
    // Profiles whose name begins with 4444 get a pixel format with alpha and full colour
    // resolution; others, such as hq, get 4:2:2 without alpha.
    const bool alpha = profile.startsWith(QLatin1String("4444"));
    QStringList args{"-f",         "lavfi",
                     "-i",         QStringLiteral("testsrc2=size=%1:rate=%2").arg(size, rate),
                     "-f",         "lavfi",
                     "-i",         "sine=frequency=440:sample_rate=48000",
                     "-t",         duration,
                     "-c:v",       "prores_ks",
                     "-profile:v", profile,
                     "-vtag",      tag,
                     "-pix_fmt",   alpha ? "yuva444p10le" : "yuv422p10le"};
    if (!encoder.isEmpty())
        args << "-metadata:s:v:0" << QStringLiteral("encoder=") + encoder;
    // The path must stay last, because ffmpeg applies output options to the file named after them;
    // -shortest ends the file with the shorter stream.
    args << "-c:a"
         << "pcm_s16le"
         << "-shortest" << path;
    return runFfmpeg(args);
}

bool TestMedia::makeAudioOnly(const QString& path, double seconds) {
    return runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t",
                      QString::number(seconds), "-c:a", "aac", path});
}

bool TestMedia::makeH264(const QString& path, double seconds, const QString& rate, const QString& size) {
    const QString duration = QString::number(seconds);
    QStringList args{
        "-f",      "lavfi",     "-i",       QStringLiteral("testsrc2=size=%1:rate=%2").arg(size, rate),
        "-f",      "lavfi",     "-i",       "sine=frequency=440:sample_rate=48000",
        "-t",      duration,    "-c:v",     "libx264",
        "-preset", "ultrafast", "-pix_fmt", "yuv420p",
        "-c:a",    "aac",       "-shortest"};
    // ffmpeg picks the container from the extension unless told; for .m4v, in any letter case, it
    // is set to mp4 here.
    if (path.endsWith(QLatin1String(".m4v"), Qt::CaseInsensitive))
        args << "-f"
             << "mp4";
    args << path;
    return runFfmpeg(args);
}

} // namespace collatix::test
