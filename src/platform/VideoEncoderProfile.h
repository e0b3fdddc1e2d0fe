#pragma once

#include <QString>
#include <QStringList>

namespace collatix {

// The re-encode of a cut: HEVC video and AAC audio. macOS has the system's hardware
// encoder; Linux has none, so libx265 takes the encoder's places in the same layout
// (with a 10-bit 4:2:0 pixel format, as a 4:4:4 source would otherwise give an HEVC
// 4:4:4 stream that few players read).
struct VideoEncoderProfile {
    enum class Platform { macOS, linuxDesktop }; // not "linux": a macro under -std=gnu++20

    static Platform current();
    // The 26 arguments of a re-encoded cut of source from start for duration (both
    // already formatted), before the output options.
    static QStringList reencodeArguments(const QString& sourcePath, const QString& start,
                                         const QString& duration, Platform platform = current());
};

} // namespace collatix
