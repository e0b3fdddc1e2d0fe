#pragma once

#include "archive/CutDecision.h"
#include "archive/FFProbe.h"
#include "archive/TrimPlan.h"
#include "model/LogLine.h"
#include "platform/VideoEncoderProfile.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace collatix {

struct ArchiveExportContext;
class MediaNameAllocator;

// The cut's rules, free of the run: each decides from its inputs alone, and one function
// per kind of decision makes its log lines.
namespace Cutting {

// Stream copy for ProRes 4444 from AVFoundation, a re-encode otherwise; one piece for one
// segment, else one segment file each in segmentFolder.
CutDecision decideCut(const TrimPlan& plan, const FFProbe::SourceStreams& streams,
                      const QString& segmentFolder);
// The command line of one piece, into target.
QStringList pieceArguments(const CutDecision& cut, std::size_t k, const QString& target);
// The lines before piece k runs.
LogLines pieceLines(const CutDecision& cut, std::size_t k);

// A segment file's drift: its measured length minus the planned one; none measured
// (ffprobe failed) counts as no drift.
struct SegmentDrift {
    Rational nominal;
    std::optional<Rational> measured;
    Rational drift() const { return measured ? *measured - nominal : Rational(); }
};
// The line of segment k's drift; for a stream copy, the one line that every drift is 0.
LogLines driftLines(std::size_t k, const SegmentDrift& drift);
LogLines streamCopyDriftLines();

} // namespace Cutting

// Cuts the assets of one run with ffmpeg into the bundle's Media folder, under the
// names the run's allocator gives them; and the command lines of the cuts.
class AssetCutter {
public:
    // The cut file and the drift of each segment (measured length minus planned length;
    // empty for a single segment).
    using TrimResult = std::pair<QString, std::vector<Rational>>;

    AssetCutter(const ArchiveExportContext& context, MediaNameAllocator& names)
        : m_context(context), m_names(names) {}

    // Cuts the plan's segments of its source into the bundle's Media folder, under the
    // name the run's allocator gives the asset, and registers the file. Throws on any
    // failure; nothing is registered then and no output is left in Media. The cut file's
    // length goes to cutDuration when the check of the file could read it.
    QCoro::Task<TrimResult> trimAsset(const TrimPlan& plan, std::optional<Rational>* cutDuration = nullptr);
    // Writes concat_list.txt into temporaryFolder and joins the segments into output, each
    // placed where the lengths of the pieces before it end (video lengths, one per file).
    QCoro::Task<> concatSegments(const QStringList& segmentFiles, const std::vector<Rational>& lengths,
                                 const QString& output, const QString& temporaryFolder);

    // ProRes 4444 as AVFoundation writes it: the only material cut by stream copy.
    static bool isProRes4444FromAVFoundation(const FFProbe::ProbeResult& result);
    // "fcp-collatix-<id>-<UUID>" in the system's temporary folder, created.
    static QString makeTempDirectory(const QString& assetID);

    // The command lines, one function each.
    // audioCodec: the source's first audio codec (none without audio).
    static QStringList streamCopyCutArguments(const QString& source, const TrimPlan::Segment& segment,
                                              const QString& target,
                                              const std::optional<QString>& audioCodec);
    static QStringList
    reencodeCutArguments(const QString& source, const TrimPlan::Segment& segment, const QString& target,
                         VideoEncoderProfile::Platform platform = VideoEncoderProfile::current());
    static QStringList concatArguments(const QString& output);
    // "-f mp4" for an m4v target (the ipod muxer holds neither HEVC nor ProRes).
    static QStringList outputFormatArguments(const QString& target);
    // Seconds on a cut's command line: six decimals, always a point.
    static QString cutTimeText(double seconds);
    // The asset identifier as it may appear in a folder name: anything but ASCII
    // letters, digits, "_" and "-" becomes "_".
    static QString folderSafeAssetID(const QString& assetID);

private:
    const ArchiveExportContext& m_context;
    MediaNameAllocator& m_names;
};

} // namespace collatix
