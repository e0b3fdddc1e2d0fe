#include "archive/AssetCutter.h"

#include "archive/ArchiveExportContext.h"
#include "archive/FFmpegRunner.h"
#include "archive/MediaCopier.h"
#include "archive/MediaNameAllocator.h"
#include "archive/PendingMediaFile.h"
#include "archive/SegmentFolder.h"
#include "export/ExportContext.h"
#include "model/Text.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "platform/RunInterrupted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <charconv>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace collatix {

namespace {

const Rational kMicrosecond(1, 1'000'000);

// Seconds with six decimals, without the locale: "10.777433".
QString microsecondsText(std::int64_t microseconds) {
    const char* sign = microseconds < 0 ? "-" : "";
    const std::uint64_t magnitude =
        microseconds < 0 ? std::uint64_t(0) - std::uint64_t(microseconds) : std::uint64_t(microseconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%06llu", sign, (unsigned long long)(magnitude / 1000000),
                  (unsigned long long)(magnitude % 1000000));
    return QString::fromLatin1(buffer);
}

QString gotLine(bool streamCopy, const TrimPlan::Segment& segment) {
    return (streamCopy ? QStringLiteral("       trimSingleSegmentStreamCopy got: ")
                       : QStringLiteral("       trimSingleSegment got: ")) +
           Text::seconds(segment.first.doubleValue()) + QStringLiteral("..") +
           Text::seconds(segment.second.doubleValue());
}

QStringList cutArguments(bool streamCopy, const QString& source, const TrimPlan::Segment& segment,
                         const QString& target, const std::optional<QString>& audioCodec) {
    return streamCopy ? AssetCutter::streamCopyCutArguments(source, segment, target, audioCodec)
                      : AssetCutter::reencodeCutArguments(source, segment, target);
}

// ffprobe and cp would wait for ever on a FIFO or a device, so only a regular file at
// an absolute path is cut.
void requireLocalRegularFile(const QString& path) {
    struct stat info {};
    if (!path.startsWith(u'/') || path.contains(QChar(0)) ||
        ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        throw Error(QStringLiteral("Quelle ist keine lokale, reguläre Datei: ") + path);
}

// A run that "succeeds" on a segment past the real end of the file writes a few hundred
// bytes and no frame; such a file must not go into the bundle as media. The same probe
// reads the file's length, which the time rewrite needs next.
QCoro::Task<> requireVideo(const QString& output, const QString& shownName,
                           std::optional<Rational>* cutDuration) {
    const FFProbe::CutFileFacts facts = co_await FFProbe::probeCutFile(output);
    if (!facts.firstVideoTime)
        throw Error(QStringLiteral("Geschnittene Datei enthält kein Video: ") + shownName);
    if (cutDuration)
        *cutDuration = facts.duration;
}

void logAll(const ArchiveExportContext& context, const LogLines& lines) {
    for (const LogLine& line : lines)
        context.log(line.type, line.message);
}

} // namespace

bool AssetCutter::isProRes4444FromAVFoundation(const FFProbe::ProbeResult& result) {
    return result.codecName == QLatin1String("prores") && result.codecTagString == QLatin1String("ap4h") &&
           result.encoderTag && result.encoderTag->contains(QLatin1String("ProRes 4444")) &&
           result.startPts && *result.startPts == 0;
}

QString AssetCutter::cutTimeText(double seconds) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 6).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

QStringList AssetCutter::outputFormatArguments(const QString& target) {
    if (QFileInfo(target).suffix().toLower() == QLatin1String("m4v"))
        return {QStringLiteral("-f"), QStringLiteral("mp4")};
    return {};
}

QStringList AssetCutter::streamCopyCutArguments(const QString& source, const TrimPlan::Segment& segment,
                                                const QString& target,
                                                const std::optional<QString>& audioCodec) {
    const double start = segment.first.doubleValue();
    const double duration = segment.second.doubleValue() - start;
    // clang-format off
    QStringList arguments{"-ss", cutTimeText(start),
                          "-i", source,
                          "-t", cutTimeText(duration),
                          "-map", "0:v:0",
                          "-map", "0:a?"};
    // clang-format on
    // Copied audio starts and ends on whole packets, up to a packet before and after the
    // video; the joins of the concat demuxer then move every later segment off the frame
    // grid. Audio is decoded and written anew, cut to the sample: PCM stays the same PCM.
    // There is no time-stamp shift, so the first video frame stays at 0.
    if (!audioCodec)
        arguments << QStringLiteral("-c") << QStringLiteral("copy");
    else if (audioCodec->startsWith(QLatin1String("pcm_")))
        arguments << QStringLiteral("-c:v") << QStringLiteral("copy") << QStringLiteral("-c:a")
                  << *audioCodec;
    else
        arguments << QStringLiteral("-c:v") << QStringLiteral("copy") << QStringLiteral("-c:a")
                  << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("320k");
    arguments << outputFormatArguments(target) << QStringLiteral("-y") << target;
    return arguments;
}

QStringList AssetCutter::reencodeCutArguments(const QString& source, const TrimPlan::Segment& segment,
                                              const QString& target, VideoEncoderProfile::Platform platform) {
    const double start = segment.first.doubleValue();
    const double duration = segment.second.doubleValue() - start;
    QStringList arguments =
        VideoEncoderProfile::reencodeArguments(source, cutTimeText(start), cutTimeText(duration), platform);
    arguments << outputFormatArguments(target) << QStringLiteral("-y") << target;
    return arguments;
}

QStringList AssetCutter::concatArguments(const QString& output) {
    // clang-format off
    QStringList arguments{"-f", "concat",
                          "-i", "concat_list.txt",
                          "-map", "0",
                          "-map", "-0:d",
                          "-ignore_unknown",
                          "-c", "copy"};
    // clang-format on
    arguments << outputFormatArguments(output) << QStringLiteral("-y") << output;
    return arguments;
}

QString AssetCutter::folderSafeAssetID(const QString& assetID) {
    QString safe = assetID;
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                             (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!allowed)
            c = u'_';
    }
    return safe;
}

QString AssetCutter::makeTempDirectory(const QString& assetID) {
    const QString name = QStringLiteral("fcp-collatix-") + folderSafeAssetID(assetID) + u'-' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString path = QDir(QDir::tempPath()).filePath(name);
    if (!QDir().mkpath(path))
        throw PlatformError(QStringLiteral("Temporärer Ordner konnte nicht angelegt werden: ") + path,
                            QStringLiteral("QDir"), 0, {{PlatformError::filePathKey, path}});
    return path;
}

QCoro::Task<> AssetCutter::concatSegments(const QStringList& segmentFiles,
                                          const std::vector<Rational>& lengths, const QString& output,
                                          const QString& temporaryFolder) {
    const ArchiveExportContext& context = m_context;
    // "inpoint 0" starts each file at its first video frame: without it the demuxer
    // shifts every file by the AAC priming that the segment's edit list hides. "duration"
    // spaces the files by their video length: by default the demuxer takes the container's
    // length, rounded to whole milliseconds and stretched by longer audio, and every later
    // segment would land off its frames. The demuxer counts in microseconds; each duration
    // is the step between rounded running sums, so the rounding never adds up.
    QString list;
    Rational end;
    std::int64_t endMicroseconds = 0;
    for (qsizetype i = 0; i < segmentFiles.size(); ++i) {
        list += QStringLiteral("file '") + QFileInfo(segmentFiles[i]).fileName() +
                QStringLiteral("'\ninpoint 0\n");
        if (size_t(i) >= lengths.size())
            continue;
        end = end + lengths[size_t(i)];
        const std::int64_t next = end.roundedToFrame(kMicrosecond).frameIndex(kMicrosecond);
        list += QStringLiteral("duration ") + microsecondsText(next - endMicroseconds) + u'\n';
        endMicroseconds = next;
    }
    const QString listPath = QDir(temporaryFolder).filePath(QStringLiteral("concat_list.txt"));
    // Thrown away after the join: not synced, which would also write back every segment.
    if (const std::optional<QString> failure =
            AtomicFile::write(listPath, list.toUtf8(), AtomicFile::Durability::temporary))
        throw PlatformError(QStringLiteral("concat_list.txt konnte nicht geschrieben werden: ") + *failure,
                            QStringLiteral("QSaveFile"), int(QFileDevice::WriteError),
                            {{PlatformError::filePathKey, listPath}});

    // ffmpeg runs inside the temporary folder here, so a relative output would land there.
    co_await FFmpegRunner::runFFmpeg(concatArguments(QFileInfo(output).absoluteFilePath()), context,
                                     QStringLiteral("Concat (") + QString::number(segmentFiles.size()) +
                                         QStringLiteral(" Segmente)"),
                                     temporaryFolder);
}

namespace Cutting {

CutDecision decideCut(const TrimPlan& plan, const FFProbe::SourceStreams& streams,
                      const QString& segmentFolder) {
    CutDecision cut;
    cut.assetID = plan.assetID;
    cut.source = plan.originalPath;
    cut.streamCopy = AssetCutter::isProRes4444FromAVFoundation(streams.video);
    cut.audioCodec = cut.streamCopy ? streams.audioCodec : std::nullopt;
    if (plan.segments.size() == 1) {
        cut.pieces.push_back(
            {plan.segments.front(), QString(),
             cut.streamCopy ? QStringLiteral("Trim (Stream-Copy)") : QStringLiteral("Trim")});
        return cut;
    }
    const QString ext = ExportContext::splitExtension(QFileInfo(cut.source).fileName()).second;
    const QString n = QString::number(plan.segments.size());
    for (std::size_t i = 0; i < plan.segments.size(); ++i)
        cut.pieces.push_back(
            {plan.segments[i],
             QDir(segmentFolder).filePath(QStringLiteral("seg_") + QString::number(i) + u'.' + ext),
             QStringLiteral("Segment ") + QString::number(i + 1) + u'/' + n});
    return cut;
}

QStringList pieceArguments(const CutDecision& cut, std::size_t k, const QString& target) {
    return cutArguments(cut.streamCopy, cut.source, cut.pieces[k].segment, target, cut.audioCodec);
}

LogLines pieceLines(const CutDecision& cut, std::size_t k) {
    LogLines lines;
    if (cut.streamCopy)
        lines.push_back(
            {LogEntryType::info,
             cut.pieces.size() == 1
                 ? QStringLiteral("       → ProRes 4444 (AVFoundation) erkannt → Stream-Copy-Trim")
                 : QStringLiteral("       → Segment ") + QString::number(k + 1) + u'/' +
                       QString::number(cut.pieces.size()) +
                       QStringLiteral(": ProRes 4444 (AVFoundation) → Stream-Copy")});
    lines.push_back({LogEntryType::info, gotLine(cut.streamCopy, cut.pieces[k].segment)});
    return lines;
}

LogLines driftLines(std::size_t k, const SegmentDrift& drift) {
    const QString segment = QStringLiteral("       Segment ") + QString::number(k + 1);
    if (!drift.measured)
        return {
            {LogEntryType::error, segment + QStringLiteral(": ffprobe fehlgeschlagen → drift=0 angenommen")}};
    return {{LogEntryType::info, segment + QStringLiteral(": nominal=") + drift.nominal.fcpxmlString() +
                                     QStringLiteral(", gemessen=") + drift.measured->fcpxmlString() +
                                     QStringLiteral(", drift=") + drift.drift().fcpxmlString()}};
}

LogLines streamCopyDriftLines() {
    return {{LogEntryType::info, QStringLiteral("       ProRes 4444 (AVFoundation) Stream-Copy: "
                                                "Drift-Neutralisierung, alle Segmente drift=0")}};
}

} // namespace Cutting

QCoro::Task<AssetCutter::TrimResult> AssetCutter::trimAsset(const TrimPlan& plan,
                                                            std::optional<Rational>* cutDuration) {
    const ArchiveExportContext& context = m_context;
    MediaNameAllocator& names = m_names;
    const QString source = plan.originalPath;
    if (plan.segments.empty())
        throw Error(QStringLiteral("Trim-Plan ohne Segmente: ") + plan.assetID);
    requireLocalRegularFile(source);
    // One probe for the video stream's codec and the audio codec the stream copy needs.
    const FFProbe::SourceStreams streams = co_await FFProbe::probeSourceStreams(source);

    const QString outputName = names.cutName(plan.assetID, source);
    const QString output = QDir(MediaCopier::mediaFolder(context)).filePath(outputName);
    // The checked cut waits under its temporary name until the bundle's document is
    // written: an earlier archive in this bundle keeps its own cut until then.
    const auto registerOutput = [&](std::unique_ptr<PendingMediaFile> pending) {
        const std::int64_t size = QFileInfo(pending->path()).size();
        context.bundledAssets->keepPending(std::move(pending));
        context.bundledAssets->registerAsset(plan.assetID, {QStringLiteral("./Media/") + outputName,
                                                            plan.originalSrc, /*isTrimmed=*/true, size});
    };

    if (plan.segments.size() == 1) {
        const CutDecision cut = Cutting::decideCut(plan, streams, QString());
        logAll(context, Cutting::pieceLines(cut, 0));
        // Written under a temporary name and renamed once the run is whole: a killed run,
        // a full disk or a failed cut never leaves a broken file under the final name.
        auto pending = std::make_unique<PendingMediaFile>(output);
        co_await FFmpegRunner::runFFmpeg(Cutting::pieceArguments(cut, 0, pending->path()), context,
                                         cut.pieces[0].label);
        co_await requireVideo(pending->path(), outputName, cutDuration);
        registerOutput(std::move(pending));
        co_return TrimResult{output, {}};
    }

    // Removed with its segments however the cut ends; a killed run's is removed by the next.
    const SegmentFolder segmentFolder(plan.assetID);
    const QString temporaryFolder = segmentFolder.path();
    const CutDecision cut = Cutting::decideCut(plan, streams, temporaryFolder);
    const std::size_t n = cut.pieces.size();
    QStringList segmentFiles;
    for (std::size_t i = 0; i < n; ++i) {
        logAll(context, Cutting::pieceLines(cut, i));
        co_await FFmpegRunner::runFFmpeg(Cutting::pieceArguments(cut, i, cut.pieces[i].target), context,
                                         cut.pieces[i].label);
        segmentFiles << cut.pieces[i].target;
    }

    std::vector<Rational> drifts(n);
    if (cut.streamCopy) {
        logAll(context, Cutting::streamCopyDriftLines());
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const TrimPlan::Segment& segment = cut.pieces[i].segment;
            Cutting::SegmentDrift drift{segment.second - segment.first, std::nullopt};
            try {
                drift.measured = co_await FFProbe::probeDuration(segmentFiles[qsizetype(i)]);
            } catch (const RunInterrupted&) {
                throw;
            } catch (const Error&) {
            }
            drifts[i] = drift.drift();
            logAll(context, Cutting::driftLines(i, drift));
        }
    }

    std::vector<Rational> lengths;
    for (std::size_t i = 0; i < n; ++i)
        lengths.push_back(plan.segments[i].second - plan.segments[i].first + drifts[i]);
    auto pending = std::make_unique<PendingMediaFile>(output);
    co_await concatSegments(segmentFiles, lengths, pending->path(), temporaryFolder);
    co_await requireVideo(pending->path(), outputName, cutDuration);
    QDir(temporaryFolder).removeRecursively();
    registerOutput(std::move(pending));
    co_return TrimResult{output, drifts};
}

} // namespace collatix
