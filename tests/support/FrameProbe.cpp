/*
 * Draws each frame's number into test video as sixteen black or white bars and reads it back
 * later, so a test can tell which source frame a file shows at a given time. Both makers pass the
 * same drawing filter to ffmpeg and differ in codec and audio. read() takes the timestamps from
 * ffprobe and the grey pixels from a second run through ffmpeg, then pairs the two lists by
 * position. indexAt() searches those times, and its result indexes the numbers as well.
 */
#include "FrameProbe.h"

#include "TestMedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>

namespace collatix::test {

namespace {

QString codedSource(const QString& rate, const QString& pixelFormat) {
    // For column X the bar is bit floor(X/4): luma is 235 where that bit of the frame number N is
    // set and 16 where it is not. Frame 5 (binary 101) is white at x 0..3 and 8..11. After frame
    // 65535 the drawn numbers start again at 0. The backslashes keep the commas inside the
    // expression, where ffmpeg would otherwise see the next filter.
    return QStringLiteral("color=c=black:size=%1x%2:rate=%3,format=%4,"
                          "geq=lum='if(bitand(N\\,pow(2\\,floor(X/4)))\\,235\\,16)':cb=128:cr=128")
        .arg(FrameProbe::kWidth)
        .arg(FrameProbe::kHeight)
        .arg(rate, pixelFormat);
}

QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // A failed start, a run over five minutes, a crash and a non-zero exit all end in an empty
    // result.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace

bool FrameProbe::makeCodedProRes4444(const QString& path, double seconds, const QString& rate) {
    return TestMedia::runFfmpeg({"-f",
                                 "lavfi",
                                 "-i",
                                 codedSource(rate, "yuv444p"),
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "sine=frequency=440:sample_rate=48000",
                                 "-t",
                                 QString::number(seconds),
                                 "-c:v",
                                 "prores_ks",
                                 "-profile:v",
                                 "4444",
                                 "-vtag",
                                 "ap4h",
                                 "-pix_fmt",
                                 "yuva444p10le",
                                 "-metadata:s:v:0",
                                 "encoder=Apple ProRes 4444",
                                 "-c:a",
                                 "pcm_s16le",
                                 path});
}

bool FrameProbe::makeCodedH264(const QString& path, double seconds, const QString& rate) {
    return TestMedia::runFfmpeg({"-f", "lavfi", "-i", codedSource(rate, "yuv420p"), "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=48000", "-t", QString::number(seconds),
                                 "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a",
                                 "aac", path});
}

FrameProbe::Frames FrameProbe::read(const QString& path) {
    Frames frames;
    const QByteArray json =
        runTool(TestMedia::ffprobe(), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "stream=time_base:frame=best_effort_timestamp", "-of", "json", path});
    const QJsonObject top = QJsonDocument::fromJson(json).object();
    const QStringList base = top["streams"].toArray().at(0).toObject()["time_base"].toString().split(u'/');
    // Empty ffprobe output lands here too: the missing time base splits into one empty part.
    if (base.size() != 2)
        return {};
    const Rational timeBase(base[0].toLongLong(), base[1].toLongLong());
    for (const QJsonValue frame : top["frames"].toArray())
        frames.times.push_back(Rational(frame.toObject()["best_effort_timestamp"].toInteger()) * timeBase);

    // passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, which would
    // break the pairing with the times; gray gives one byte per pixel, 2304 per frame.
    const QByteArray raw =
        runTool(TestMedia::ffmpeg(), {"-v", "error", "-i", path, "-map", "0:v:0", "-vsync", "passthrough",
                                      "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    const int size = kWidth * kHeight;
    for (qsizetype offset = 0; offset + size <= raw.size(); offset += size) {
        const auto* pixels = reinterpret_cast<const uchar*>(raw.constData() + offset);
        int number = 0;
        // Averages the two middle columns of each bar over rows 4 to 31, away from edges that
        // lossy coding blurs: bit 2 reads columns 9 and 10, 56 samples in all.
        for (int bit = 0; bit < 16; ++bit) {
            int sum = 0;
            for (int y = 4; y < kHeight - 4; ++y)
                sum += pixels[y * kWidth + bit * 4 + 1] + pixels[y * kWidth + bit * 4 + 2];
            if (sum / (2 * (kHeight - 8)) > 128)
                number |= 1 << bit;
        }
        frames.numbers.push_back(number);
    }
    if (frames.numbers.size() != frames.times.size() ||
        !std::is_sorted(frames.times.begin(), frames.times.end())) {
        qWarning("frames of %s do not line up: %zu pictures, %zu times", qPrintable(path),
                 frames.numbers.size(), frames.times.size());
        return {};
    }
    return frames;
}

int FrameProbe::indexAt(const Frames& frames, const Rational& t) {
    // With times 0, 1/25, 2/25 and t = 1/25, the first later time has index 2, so the result is 1.
    const auto after = std::upper_bound(frames.times.begin(), frames.times.end(), t);
    return int(after - frames.times.begin()) - 1;
}

} // namespace collatix::test
