#include "platform/VideoEncoderProfile.h"

namespace collatix {

VideoEncoderProfile::Platform VideoEncoderProfile::current() {
#if defined(Q_OS_MACOS) || defined(__APPLE__)
    return Platform::macOS;
#else
    return Platform::linuxDesktop;
#endif
}

QStringList VideoEncoderProfile::reencodeArguments(const QString& sourcePath, const QString& start,
                                                   const QString& duration, Platform platform) {
    const bool mac = platform == Platform::macOS;
    // No time-stamp shift: the first video frame stays at 0 and the AAC encoder's
    // priming goes into the audio's edit list. Shifting everything to the earliest
    // audio sample ("-avoid_negative_ts make_zero") moved the video off the frame grid.
    // clang-format off
    return {"-i", sourcePath,
            "-ss", start,
            "-t", duration,
            "-c:v", mac ? "hevc_videotoolbox" : "libx265",
            "-tag:v", "hvc1",
            mac ? "-q:v" : "-crf", mac ? "65" : "20",
            "-b:v", "0",
            "-bf", "0",
            mac ? "-spatial_aq" : "-pix_fmt", mac ? "1" : "yuv420p10le",
            "-c:a", "aac",
            "-b:a", "320k",
            "-map", "0:v:0",
            "-map", "0:a?"};
    // clang-format on
}

} // namespace collatix
