#pragma once

#include "platform/Error.h"
#include "model/Rational.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

namespace collatix {

// The questions the trim engine asks ffprobe about a media file. Each probe runs
// ffprobe once (a coroutine that awaits it, with the command line of FFProbeCommand) and
// reads its JSON answer; the combined probes answer two questions from one run, since
// starting ffprobe costs most of a probe.
struct FFProbe {
    struct ProbeResult {
        QString codecName;      // "unknown" when missing
        QString codecTagString; // "unknown" when missing
        std::optional<std::int64_t> startPts;
        std::optional<QString> encoderTag;
        friend bool operator==(const ProbeResult&, const ProbeResult&) = default;
    };

    class ProbeError : public Error {
    public:
        explicit ProbeError(const QString& message) : Error(message) {}
        const QString& message() const noexcept { return description(); }
    };

    // Codec facts of the first video stream.
    static QCoro::Task<ProbeResult> probeStreamInfo(const QString& url);
    // Exact length of the first video stream in seconds (duration_ts x time_base).
    static QCoro::Task<Rational> probeDuration(const QString& url);
    // Time of the first packet of the first video stream (pts x time_base, dts where the
    // pts is missing); none when the file holds no video stream or no video packet.
    static QCoro::Task<std::optional<Rational>> probeFirstVideoTime(const QString& url);
    // codec_name of the first audio stream; none when the file has no audio stream.
    static QCoro::Task<std::optional<QString>> probeAudioCodec(const QString& url);

    // What the cut asks of its source in one run of ffprobe: the codec facts of the first
    // video stream (as probeStreamInfo) and the codec of the first audio stream (as
    // probeAudioCodec).
    struct SourceStreams {
        ProbeResult video;
        std::optional<QString> audioCodec;
    };
    static QCoro::Task<SourceStreams> probeSourceStreams(const QString& url);
    // What the run asks of a cut file in one run of ffprobe: the first video packet's
    // time (as probeFirstVideoTime, throwing as it does) and the video stream's length
    // (as probeDuration; none where that would have thrown).
    struct CutFileFacts {
        std::optional<Rational> firstVideoTime;
        std::optional<Rational> duration;
    };
    static QCoro::Task<CutFileFacts> probeCutFile(const QString& url);

    // "ffprobe" beside the executable, else among the resources.
    static QString locateBinary();
    // "1/30000" -> (1, 30000); empty pieces between slashes are dropped.
    static std::optional<std::pair<std::int64_t, std::int64_t>> parseTimeBase(const QString& text);

    // The readers of the JSON answers, apart from running ffprobe.
    static ProbeResult parseStreamInfo(const QByteArray& json);
    static Rational parseDuration(const QByteArray& json);
    static std::optional<Rational> parseFirstVideoTime(const QByteArray& json);
    static std::optional<QString> parseAudioCodec(const QByteArray& json);
};

} // namespace collatix
