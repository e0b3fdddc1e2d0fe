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
    const bool mac = platform == Platform::macOS;
    return {QStringLiteral("-i"), sourcePath,
            QStringLiteral("-ss"), start,
            QStringLiteral("-t"), duration,
            QStringLiteral("-c:v"), mac ? QStringLiteral("hevc_videotoolbox") : QStringLiteral("libx265"),
            QStringLiteral("-tag:v"), QStringLiteral("hvc1"),
            mac ? QStringLiteral("-q:v") : QStringLiteral("-crf"), mac ? QStringLiteral("65") : QStringLiteral("20"),
            QStringLiteral("-b:v"), QStringLiteral("0"),
            QStringLiteral("-bf"), QStringLiteral("0"),
            mac ? QStringLiteral("-spatial_aq") : QStringLiteral("-pix_fmt"),
            mac ? QStringLiteral("1") : QStringLiteral("yuv420p10le"),
            QStringLiteral("-c:a"), QStringLiteral("aac"),
            QStringLiteral("-b:a"), QStringLiteral("320k"),
            QStringLiteral("-avoid_negative_ts"), QStringLiteral("make_zero"),
            QStringLiteral("-map"), QStringLiteral("0:v:0"),
            QStringLiteral("-map"), QStringLiteral("0:a?")};
}

} // namespace collatix
