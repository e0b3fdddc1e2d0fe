#include "archive/FFProbeCommand.h"

namespace collatix {

// clang-format off
QStringList FFProbeCommand::streamInfo(const QString& path) {
    return {"-v", "error",
            "-select_streams", "v:0",
            "-show_entries", "stream=codec_name,codec_tag_string,start_pts:stream_tags=encoder",
            "-of", "json",
            path};
}

QStringList FFProbeCommand::duration(const QString& path) {
    return {"-v", "error",
            "-select_streams", "v:0",
            "-show_entries", "stream=time_base,duration_ts:format=duration",
            "-of", "json",
            path};
}

QStringList FFProbeCommand::firstVideoTime(const QString& path) {
    // Only the first video packet is read, so the probe costs the same for any length.
    return {"-v", "error",
            "-select_streams", "v:0",
            "-read_intervals", "%+#1",
            "-show_entries", "stream=time_base:packet=pts,dts",
            "-of", "json",
            path};
}

QStringList FFProbeCommand::audioCodec(const QString& path) {
    return {QStringLiteral("-v"),  QStringLiteral("error"),         QStringLiteral("-select_streams"),
            QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"),
            QStringLiteral("-of"), QStringLiteral("json"),          path};
}

QStringList FFProbeCommand::sourceStreams(const QString& path) {
    return {"-v", "error",
            "-show_entries", "stream=codec_type,codec_name,codec_tag_string,start_pts:stream_tags=encoder",
            "-of", "json",
            path};
}

QStringList FFProbeCommand::cutFile(const QString& path) {
    // Only the first video packet is read; the stream's length comes from its header.
    return {"-v", "error",
            "-select_streams", "v:0",
            "-read_intervals", "%+#1",
            "-show_entries", "stream=time_base,duration_ts:packet=pts,dts",
            "-of", "json",
            path};
}
// clang-format on

} // namespace collatix
