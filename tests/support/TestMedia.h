#pragma once

#include <QString>
#include <QStringList>

namespace collatix::test {

// Makes tiny media with ffmpeg's lavfi sources for tests.
struct TestMedia {
    // The system's ffmpeg and ffprobe (linked into the build's resources folder).
    static QString ffmpeg();
    static QString ffprobe();
    static QString resourcesDir();
    static QString fixture(const QString& name); // path of a file in tests/fixtures

    // Runs ffmpeg with "-hide_banner -loglevel error -y" and the arguments; fails the
    // current test (returns false) when it does not exit 0.
    static bool runFfmpeg(const QStringList& arguments);

    // ProRes 4444 mov with PCM audio that passes the stream-copy test.
    static bool makeProRes4444(const QString& path, double seconds, const QString& rate = "30",
                               const QString& size = "160x90");
    // ProRes with PCM audio of the given profile ("4444", "hq", ...) and codec tag; the
    // encoder tag is ffmpeg's own when encoder is empty. Variants of the stream-copy test.
    static bool makeProRes(const QString& path, double seconds, const QString& profile, const QString& tag,
                           const QString& encoder, const QString& rate = "30",
                           const QString& size = "160x90");
    // AAC audio without any video stream.
    static bool makeAudioOnly(const QString& path, double seconds);
    // H.264 mp4 (or m4v) with AAC audio.
    static bool makeH264(const QString& path, double seconds, const QString& rate = "30",
                         const QString& size = "160x90");
};

} // namespace collatix::test
