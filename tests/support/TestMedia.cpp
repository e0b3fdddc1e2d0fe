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
    return QDir(QStringLiteral(COLLATIX_FIXTURES_DIR)).filePath(name);
}

bool TestMedia::runFfmpeg(const QStringList& arguments) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(ffmpeg(), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("ffmpeg failed: %s", process.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool TestMedia::makeProRes4444(const QString& path, double seconds, const QString& rate, const QString& size) {
    const QString duration = QString::number(seconds);
    return runFfmpeg({"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=%2").arg(size, rate),
                      "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", duration,
                      "-c:v", "prores_ks", "-profile:v", "4444", "-vtag", "ap4h", "-pix_fmt", "yuva444p10le",
                      "-metadata:s:v:0", "encoder=Apple ProRes 4444", "-c:a", "pcm_s16le", "-shortest", path});
}

bool TestMedia::makeH264(const QString& path, double seconds, const QString& rate, const QString& size) {
    const QString duration = QString::number(seconds);
    QStringList args{"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=%2").arg(size, rate),
                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", duration,
                     "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                     "-shortest"};
    if (path.endsWith(QLatin1String(".m4v"), Qt::CaseInsensitive))
        args << "-f" << "mp4";
    args << path;
    return runFfmpeg(args);
}

} // namespace collatix::test
