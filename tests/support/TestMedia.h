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
    // H.264 mp4 (or m4v) with AAC audio.
    static bool makeH264(const QString& path, double seconds, const QString& rate = "30",
                         const QString& size = "160x90");
};

} // namespace collatix::test
