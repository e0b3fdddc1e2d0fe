/*
 * Picks the platform at compile time and builds ffmpeg's argument list for a re-encoded cut.
 */
#include "platform/VideoEncoderProfile.h"

namespace collatix {

VideoEncoderProfile::Platform VideoEncoderProfile::current() {
#if defined(Q_OS_MACOS) || defined(__APPLE__)
    return Platform::macOS;
#else
    return Platform::linux;
#endif
}

QStringList VideoEncoderProfile::reencodeArguments(const QString& sourcePath, const QString& start,
                                                   const QString& duration, Platform platform) {
    // Each platform choice swaps an option together with its value, so the count stays at 28. With
    // -ss after -i, ffmpeg decodes from the beginning and drops what lies before the start; the ?
    // in 0:a? lets a source without audio pass.
    const bool mac = platform == Platform::macOS;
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
            "-avoid_negative_ts", "make_zero",
            "-map", "0:v:0",
            "-map", "0:a?"};
    // clang-format on
}

} // namespace collatix
