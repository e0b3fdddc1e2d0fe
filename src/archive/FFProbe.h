#pragma once

#include "model/Error.h"
#include "model/Rational.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

namespace collatix {

// The questions the trim engine asks ffprobe about a media file. Each probe runs
// ffprobe once and reads its JSON answer.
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
    static ProbeResult probeStreamInfo(const QString& url);
    // Exact length of the first video stream in seconds (duration_ts x time_base).
    static Rational probeDuration(const QString& url);
    // Time of the first packet of the first video stream (pts x time_base, dts where the
    // pts is missing); none when the file holds no video stream or no video packet.
    static std::optional<Rational> probeFirstVideoTime(const QString& url);

    // "ffprobe" beside the executable, else among the resources.
    static QString locateBinary();
    // "1/30000" -> (1, 30000); empty pieces between slashes are dropped.
    static std::optional<std::pair<std::int64_t, std::int64_t>> parseTimeBase(const QString& text);

    static QStringList streamInfoArguments(const QString& path);
    static QStringList durationArguments(const QString& path);
    static QStringList firstVideoTimeArguments(const QString& path);

    // The readers of the JSON answers, apart from running ffprobe.
    static ProbeResult parseStreamInfo(const QByteArray& json);
    static Rational parseDuration(const QByteArray& json);
    static std::optional<Rational> parseFirstVideoTime(const QByteArray& json);
};

} // namespace collatix
