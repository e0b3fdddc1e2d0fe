/*
 * Asks ffprobe about media files and turns its JSON answers into typed facts. Each probe coroutine
 * builds one command line, awaits runProbe and hands the bytes to a parser that runs no process,
 * so a parser can be used on stored output. The parsers share small strict readers for integers,
 * objects and text, which answer none for input they do not accept; the parser then decides
 * whether that is an absent fact or a ProbeError. Nothing is kept between calls.
 */
#include "archive/FFProbe.h"

#include "archive/FFProbeCommand.h"

#include "platform/ApplicationPaths.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <limits>

namespace collatix {

namespace {

const QString kNoStream = QStringLiteral("No video stream found in ffprobe output");
const QString kNoDuration = QStringLiteral("duration_ts/time_base nicht in ffprobe output gefunden");

// An optional sign, then one or more digits, nothing else, within 64 bits.
std::optional<std::int64_t> decimalInteger(const QString& text) {
    // Index of the first digit: 0, or 1 after a sign ("-42" gives 1). An empty text and a lone
    // sign both leave it equal to the size and are refused.
    qsizetype digits = 0;
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        digits = 1;
    if (digits == text.size())
        return std::nullopt;
    // Refuses blanks, "N/A", "1.5" and digits of other scripts. What passes is plain ASCII, so the
    // conversion to Latin-1 below loses nothing.
    for (qsizetype i = digits; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    // from_chars takes a minus sign but no plus sign.
    const QByteArray bytes = text.mid(text.startsWith(u'+') ? 1 : 0).toLatin1();
    std::int64_t value = 0;
    const auto [ptr, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    // Overflow ends here: "9223372036854775808" is one above the 64-bit maximum, from_chars
    // reports it out of range, and the answer is none.
    if (error != std::errc() || ptr != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

// A JSON number cut toward zero, when it fits in 64 bits.
std::optional<std::int64_t> numberValue(const QJsonValue& value) {
    // A missing key arrives as an undefined value, which is no double either, so absent, null and
    // boolean members all give none.
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    const double whole = std::trunc(d);
    // The upper bound is exclusive because 2^63 itself is a valid double but no valid int64, while
    // -2^63 fits. Without this test the cast at the end would be undefined behaviour.
    if (whole < -0x1p63 || whole >= 0x1p63)
        return std::nullopt;
    // Integers beyond 2^53 are kept exactly by the JSON reader; take them from there.
    constexpr qint64 none = std::numeric_limits<qint64>::min();
    // For 9007199254740993 the double holds ...992, but toInteger returns ...993. The fallback
    // value is itself a possible number, -2^63, so it counts as a real answer only when the double
    // says the same.
    if (whole == d) {
        const qint64 exact = value.toInteger(none);
        if (exact != none || whole == -0x1p63)
            return exact;
    }
    return static_cast<std::int64_t>(whole);
}

// Accepts the integer as JSON text or as a JSON number. Text is read strictly, a number is
// truncated: "12.5" gives none, 12.5 gives 12.
std::optional<std::int64_t> integerMember(const QJsonValue& value) {
    if (value.isString())
        return decimalInteger(value.toString());
    return numberValue(value);
}

QJsonObject topLevel(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Empty output fails the parse too, and a valid document whose top level is an array is
    // refused like broken JSON.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw FFProbe::ProbeError(QStringLiteral("ffprobe output not parseable as JSON"));
    return document.object();
}

// The first element of a non-empty array of objects.
std::optional<QJsonObject> firstObject(const QJsonValue& member) {
    if (!member.isArray())
        return std::nullopt;
    const QJsonArray array = member.toArray();
    if (array.isEmpty())
        return std::nullopt;
    // One element of another type refuses the whole array, even though only the first element is
    // returned.
    for (const QJsonValue& element : array)
        if (!element.isObject())
            return std::nullopt;
    return array.first().toObject();
}

// An empty string is kept as it is; only a missing or non-text value yields the fallback.
QString textOr(const QJsonValue& value, const QString& fallback) {
    return value.isString() ? value.toString() : fallback;
}

// The arguments are taken by value, so the coroutine owns its list whatever the caller does with
// its own. A missing binary throws inside the coroutine and reaches the caller at its co_await,
// like a failed run.
QCoro::Task<QByteArray> runProbe(QStringList arguments) {
    ProcessRunner::Options options;
    options.captureStandardOutput = true;
    const ProcessRunner::Result result =
        co_await ProcessRunner::run(FFProbe::locateBinary(), std::move(arguments), options);
    if (!result.succeeded()) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Error output that is not valid UTF-8 becomes "?" as a whole; the status in the message
        // still tells the failures apart.
        QString text = decoder.decode(result.standardError);
        if (decoder.hasError())
            text = QStringLiteral("?");
        throw FFProbe::ProbeError(QStringLiteral("ffprobe failed (status ") + QString::number(result.status) +
                                  QStringLiteral("): ") + text);
    }
    co_return result.standardOutput;
}

// value x (num/den) as exact seconds, or none when it does not fit.
std::optional<Rational> timeOf(std::int64_t value, std::pair<std::int64_t, std::int64_t> timeBase) {
    // Multiplies first and leaves the denominator to Rational, so nothing is rounded: 90090 at
    // 1/30000 becomes 90090/30000, which is 3.003 seconds. A product beyond 64 bits gives none
    // instead of wrapping.
    std::int64_t numerator = 0;
    if (__builtin_mul_overflow(value, timeBase.first, &numerator))
        return std::nullopt;
    return Rational::make(numerator, timeBase.second);
}

} // namespace

// The file beside the executable wins over the one among the resources, the reverse of the order
// in FFmpegRunner::ffmpegURL. The lookup is repeated for each run.
QString FFProbe::locateBinary() {
    if (const auto folder = ApplicationPaths::executableFolder()) {
        const QString beside = QDir(*folder).filePath(QStringLiteral("ffprobe"));
        if (QFileInfo::exists(beside))
            return beside;
    }
    if (const auto resource = ApplicationPaths::resource(QStringLiteral("ffprobe")))
        return *resource;
    throw ProbeError(QStringLiteral("ffprobe binary nicht im App-Bundle gefunden"));
}

std::optional<std::pair<std::int64_t, std::int64_t>> FFProbe::parseTimeBase(const QString& text) {
    const QStringList pieces = text.split(u'/', Qt::SkipEmptyParts);
    // "/1//30000" still has two pieces and is accepted; "30000" and "1/2/3" are not. A zero
    // denominator is refused below, so callers may divide by the second number.
    if (pieces.size() != 2)
        return std::nullopt;
    const auto numerator = decimalInteger(pieces[0]);
    const auto denominator = decimalInteger(pieces[1]);
    if (!numerator || !denominator || *denominator == 0)
        return std::nullopt;
    return std::pair{*numerator, *denominator};
}

namespace {

// Never fails: each field falls back on its own, so a stream without tags still yields its codec.
// parseStreamInfo and parseSourceStreams both use it and therefore report the same facts for the
// same stream.
FFProbe::ProbeResult streamInfoOf(const QJsonObject& stream) {
    FFProbe::ProbeResult result;
    result.codecName = textOr(stream.value(QLatin1String("codec_name")), QStringLiteral("unknown"));
    result.codecTagString =
        textOr(stream.value(QLatin1String("codec_tag_string")), QStringLiteral("unknown"));
    result.startPts = integerMember(stream.value(QLatin1String("start_pts")));
    const QJsonValue tags = stream.value(QLatin1String("tags"));
    if (tags.isObject()) {
        const QJsonValue encoder = tags.toObject().value(QLatin1String("encoder"));
        // An empty encoder text is still a value, distinct from a missing tag.
        if (encoder.isString())
            result.encoderTag = encoder.toString();
    }
    return result;
}

// "unknown" means an audio stream without a codec name; the callers use none for a file that has
// no audio stream.
QString audioCodecOf(const QJsonObject& stream) {
    return textOr(stream.value(QLatin1String("codec_name")), QStringLiteral("unknown"));
}

} // namespace

FFProbe::ProbeResult FFProbe::parseStreamInfo(const QByteArray& json) {
    const auto stream = firstObject(topLevel(json).value(QLatin1String("streams")));
    if (!stream)
        throw ProbeError(kNoStream);
    return streamInfoOf(*stream);
}

// Whatever is missing (stream, time base, duration) gives the same error text; only unreadable
// JSON has its own. With duration_ts 150150 and time_base "1/30000" the result is 5.005 seconds.
Rational FFProbe::parseDuration(const QByteArray& json) {
    const auto stream = firstObject(topLevel(json).value(QLatin1String("streams")));
    if (!stream)
        throw ProbeError(kNoDuration);
    const QJsonValue timeBaseText = stream->value(QLatin1String("time_base"));
    const auto timeBase = timeBaseText.isString() ? parseTimeBase(timeBaseText.toString()) : std::nullopt;
    const auto durationTs = integerMember(stream->value(QLatin1String("duration_ts")));
    if (!timeBase || !durationTs)
        throw ProbeError(kNoDuration);
    const auto duration = timeOf(*durationTs, *timeBase);
    if (!duration)
        throw ProbeError(kNoDuration);
    return *duration;
}

std::optional<Rational> FFProbe::parseFirstVideoTime(const QByteArray& json) {
    const QJsonObject top = topLevel(json);
    const auto stream = firstObject(top.value(QLatin1String("streams")));
    const auto packet = firstObject(top.value(QLatin1String("packets")));
    // No stream or no packet is an answer, not an error. Once a packet exists, an unreadable stamp
    // or time base throws instead, so none always means there was nothing to time.
    if (!stream || !packet)
        return std::nullopt;
    const QJsonValue timeBaseText = stream->value(QLatin1String("time_base"));
    const auto timeBase = timeBaseText.isString() ? parseTimeBase(timeBaseText.toString()) : std::nullopt;
    // A pts that is present but no integer, such as "N/A", falls through to the dts just like a
    // missing one. A stamp of 3003 at 1/30000 gives 0.1001 seconds.
    auto stamp = integerMember(packet->value(QLatin1String("pts")));
    if (!stamp)
        stamp = integerMember(packet->value(QLatin1String("dts")));
    if (!timeBase || !stamp)
        throw ProbeError(QStringLiteral("pts/time_base nicht in ffprobe output gefunden"));
    const auto time = timeOf(*stamp, *timeBase);
    if (!time)
        throw ProbeError(QStringLiteral("pts/time_base nicht in ffprobe output gefunden"));
    return time;
}

// QCoro tasks start running when called, so url has been copied into the argument list before the
// first suspension. Errors from the run and from the parser both surface when the task is awaited.
QCoro::Task<FFProbe::ProbeResult> FFProbe::probeStreamInfo(const QString& url) {
    co_return parseStreamInfo(co_await runProbe(FFProbeCommand::streamInfo(url)));
}

QCoro::Task<Rational> FFProbe::probeDuration(const QString& url) {
    co_return parseDuration(co_await runProbe(FFProbeCommand::duration(url)));
}

QCoro::Task<std::optional<Rational>> FFProbe::probeFirstVideoTime(const QString& url) {
    co_return parseFirstVideoTime(co_await runProbe(FFProbeCommand::firstVideoTime(url)));
}

// No audio stream is a normal answer here, whereas parseStreamInfo throws when its video stream is
// missing.
std::optional<QString> FFProbe::parseAudioCodec(const QByteArray& json) {
    const auto stream = firstObject(topLevel(json).value(QLatin1String("streams")));
    if (!stream)
        return std::nullopt;
    return audioCodecOf(*stream);
}

QCoro::Task<std::optional<QString>> FFProbe::probeAudioCodec(const QString& url) {
    co_return parseAudioCodec(co_await runProbe(FFProbeCommand::audioCodec(url)));
}

namespace {

// The command behind this selects no stream, so the answer lists them all and the choice is made
// here by codec_type.
FFProbe::SourceStreams parseSourceStreams(const QByteArray& json) {
    const QJsonValue streams = topLevel(json).value(QLatin1String("streams"));
    // The first stream of each type is what -select_streams v:0 and a:0 would give.
    std::optional<QJsonObject> video;
    std::optional<QJsonObject> audio;
    if (streams.isArray())
        for (const QJsonValue& value : streams.toArray()) {
            // An element that is no object becomes an empty one, matches neither type and is
            // skipped; firstObject would refuse the whole array for it.
            const QJsonObject stream = value.toObject();
            const QString type = stream.value(QLatin1String("codec_type")).toString();
            if (!video && type == QLatin1String("video"))
                video = stream;
            else if (!audio && type == QLatin1String("audio"))
                audio = stream;
        }
    if (!video)
        throw FFProbe::ProbeError(kNoStream);
    FFProbe::SourceStreams result;
    result.video = streamInfoOf(*video);
    // Left as none when the source is silent, which is no error; a missing video stream is.
    if (audio)
        result.audioCodec = audioCodecOf(*audio);
    return result;
}

FFProbe::CutFileFacts parseCutFile(const QByteArray& json) {
    FFProbe::CutFileFacts facts;
    // Stays outside the try so that its errors reach the caller. Only the length may fail quietly.
    facts.firstVideoTime = FFProbe::parseFirstVideoTime(json);
    try {
        facts.duration = FFProbe::parseDuration(json);
    } catch (const FFProbe::ProbeError&) {
        // Left open: whoever needs the length asks ffprobe again and meets the failure.
    }
    return facts;
}

} // namespace

QCoro::Task<FFProbe::SourceStreams> FFProbe::probeSourceStreams(const QString& url) {
    co_return parseSourceStreams(co_await runProbe(FFProbeCommand::sourceStreams(url)));
}

QCoro::Task<FFProbe::CutFileFacts> FFProbe::probeCutFile(const QString& url) {
    co_return parseCutFile(co_await runProbe(FFProbeCommand::cutFile(url)));
}

} // namespace collatix
