#pragma once

#include "archive/FFProbe.h"
#include "archive/ArchiveExportTask.h"
#include "model/Rational.h"
#include "platform/VideoEncoderProfile.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

namespace collatix {

class MediaNameAllocator;

// The trim task of the archive workflow: finds the used ranges of every media file,
// plans the cuts, copies what is not cut, cuts the rest with ffmpeg and rewrites the
// document's times. Its steps are static members, implemented in one source file each
// (ClipTrimmingExportTask_<Step>.cpp).
class ClipTrimmingExportTask : public ArchiveExportTask {
public:
    using Segment = std::pair<Rational, Rational>;
    using Segments = std::vector<Segment>;

    // Facts of one asset under resources.
    struct AssetInfo {
        QString path;        // MediaPath::path of originalSrc
        QString originalSrc; // the media src as the document holds it
        Rational duration;
        bool hasAudio = false;
    };

    // The verdict on the speed changes of an asset's timeline clips.
    struct TimeMapStatus {
        enum class Kind { linearConsistent, noTimeMap, nonLinearRamp, linearMixed };
        Kind kind = Kind::noTimeMap;
        Rational factor; // only for linearConsistent
    };

    // The cut of one asset.
    struct TrimPlan {
        QString assetID;
        QString originalPath;
        QString originalSrc;
        Rational duration;
        bool hasAudio = false;
        Segments segments;         // after the frame-grid snap
        Segments originalSegments; // as the interval merger returned them
    };

    using PlanTable = std::map<QString, TrimPlan>; // walked in ascending asset order

    QString taskName() const override { return QStringLiteral("Clips schneiden"); }
    bool isEnabled() const override { return true; }
    QCoro::Task<> run(const ArchiveExportContext& context) override;

    // ---- Used-range analysis (ClipTrimmingExportTask_Analysis.cpp) ----
    // The walks visit the start element and everything below it, each element before
    // its children, in document order, without recursion. A timeline clip is an
    // asset-clip with a ref whose parent is not an event.

    using UsedIntervals = std::map<QString, Segments>;        // asset -> used (start, end)
    using TimeMapVerdicts = std::map<QString, TimeMapStatus>; // asset -> speed verdict
    using AssetRoles = std::map<QString, std::set<QString>>;  // asset -> roles as written

    // Used ranges of every asset that a timeline clip of a selected role uses.
    static UsedIntervals collectUsedIntervals(const pugi::xml_document& document,
                                              const ArchiveExportContext& context);
    // Adds the refs of timeline clips whose role is included; logs the others.
    static void filterClipsByRole(const pugi::xml_node& element, std::set<QString>& admitted,
                                  const ArchiveExportContext& context);
    // Appends the used range of each admitted timeline clip under its ref.
    static void collectClipIntervals(const pugi::xml_node& element, const std::set<QString>& admitted,
                                     UsedIntervals& intervals, const ArchiveExportContext& context);
    // The role key: the main role lower-cased, a sub-role after the first "." kept as written.
    static QString mainRole(const QString& role);
    static QStringList mainRoles(const std::set<QString>& roles);

    static TimeMapVerdicts analyzeTimeMaps(const pugi::xml_document& document);
    // Assets with an asset-clip carrying audioStart right next to a transition in a spine.
    static void findSplitEditsNextToTransitions(const pugi::xml_node& element, std::set<QString>& assets);
    static void collectAssetRoles(const pugi::xml_node& element, AssetRoles& roles);
    static std::optional<AssetInfo> lookupAssetInfo(const QString& assetID,
                                                    const pugi::xml_document& document);
    // The src of the original-media media-rep, else of the first media-rep with a src.
    static std::optional<QString> originalMediaSrc(const pugi::xml_node& asset);
    // The asset element lookupAssetInfo reads: the first asset under resources with this id
    // and a media src; a null node when there is none.
    static pugi::xml_node assetElement(const QString& assetID, const pugi::xml_document& document);
    // Asset ids that some element other than a timeline clip names in its ref, each with
    // the name of the first such element. The time rewrite moves only timeline clips.
    static std::map<QString, QString> collectOtherReferences(const pugi::xml_node& element);

private:
    // The time map of one timeline clip.
    struct TimeMapKind {
        enum class Kind { linear, none, nonLinear };
        Kind kind = Kind::none;
        Rational factor; // only for linear
    };
    static void collectTimeMaps(const pugi::xml_node& element,
                                std::map<QString, std::vector<TimeMapKind>>& kinds);
    static void addTimeMap(const pugi::xml_node& clip, std::vector<TimeMapKind>& kinds);
    static TimeMapVerdicts verdictsOf(const std::map<QString, std::vector<TimeMapKind>>& kinds);

public:
    // What the trim plan reads from the whole document, found in one walk: what
    // analyzeTimeMaps, collectAssetRoles, findSplitEditsNextToTransitions and
    // collectOtherReferences give from the root element.
    struct DocumentFacts {
        TimeMapVerdicts verdicts;
        AssetRoles roles;
        std::set<QString> splitEdits;
        std::map<QString, QString> otherReferences;
    };
    static DocumentFacts collectDocumentFacts(const pugi::xml_document& document);

public:
    // ---- Trim plan (ClipTrimmingExportTask_Plan.cpp) ----

    // The context's buffer raised to the minimum handle of 5 s (logged when raised).
    static double effectiveBuffer(const ArchiveExportContext& context);
    // One plan per asset to cut; an asset left whole gets none, with its reason logged.
    static PlanTable buildTrimPlans(const UsedIntervals& usedIntervals, double effectiveBuffer,
                                    const ArchiveExportContext& context);
    static std::optional<Rational> assetFrameDuration(const QString& assetID,
                                                      const pugi::xml_document& document);
    static std::optional<Rational> formatFrameDuration(const QString& assetID,
                                                       const pugi::xml_node& resources);
    // "m4v", "mov", "mp4".
    static const std::set<QString>& trimmableExtensions();

    // ---- Cutting one asset (ClipTrimmingExportTask_Cut.cpp) ----

    // The cut file and the drift of each segment (measured length minus planned length;
    // empty for a single segment).
    using TrimResult = std::pair<QString, std::vector<Rational>>;

    // Cuts the plan's segments of its source into the bundle's Media folder, under the
    // name the run's allocator gives the asset, and registers the file. Throws on any
    // failure; nothing is registered then and no output is left in Media. The cut file's
    // length goes to cutDuration when the check of the file could read it.
    static QCoro::Task<TrimResult> trimAsset(const TrimPlan& plan, const ArchiveExportContext& context,
                                             MediaNameAllocator& names,
                                             std::optional<Rational>* cutDuration = nullptr);
    // ProRes 4444 as AVFoundation writes it: the only material cut by stream copy.
    static bool isProRes4444FromAVFoundation(const FFProbe::ProbeResult& result);
    // "fcp-collatix-<id>-<UUID>" in the system's temporary folder, created.
    static QString makeTempDirectory(const QString& assetID);
    // Writes concat_list.txt into temporaryFolder and joins the segments into output, each
    // placed where the lengths of the pieces before it end (video lengths, one per file).
    static QCoro::Task<> concatSegments(const QStringList& segmentFiles, const std::vector<Rational>& lengths,
                                        const QString& output, const QString& temporaryFolder,
                                        const ArchiveExportContext& context);

    // The command lines, one function each.
    // audioCodec: the source's first audio codec (none without audio).
    static QStringList streamCopyCutArguments(const QString& source, const Segment& segment,
                                              const QString& target,
                                              const std::optional<QString>& audioCodec);
    static QStringList
    reencodeCutArguments(const QString& source, const Segment& segment, const QString& target,
                         VideoEncoderProfile::Platform platform = VideoEncoderProfile::current());
    static QStringList concatArguments(const QString& output);
    // "-f mp4" for an m4v target (the ipod muxer holds neither HEVC nor ProRes).
    static QStringList outputFormatArguments(const QString& target);
    // Seconds on a cut's command line: six decimals, always a point.
    static QString cutTimeText(double seconds);
    // The asset identifier as it may appear in a folder name: anything but ASCII
    // letters, digits, "_" and "-" becomes "_".
    static QString folderSafeAssetID(const QString& assetID);

    // ---- Media copies into the bundle (ClipTrimmingExportTask_Copy.cpp) ----

    // The Media folder the run fills: that of the archive it builds beside the standing one.
    static QString mediaFolder(const ArchiveExportContext& context);
    // The Media folder of the archive standing at the bundle's name.
    static QString standingMediaFolder(const ArchiveExportContext& context);
    // Puts the standing archive's copy of source under name into the run's Media folder,
    // by a hard link (a copy where the file system has none). False when the standing
    // archive holds no equal copy there.
    static bool takeOverStandingCopy(const QString& name, const QString& source,
                                     const ArchiveExportContext& context);
    // Creates the bundle and its Media folder unless something is there already.
    static void createProjectFolder(const ArchiveExportContext& context);
    // Copies one regular file with the system copy command. Throws PlatformError (domain
    // "cp", the exit status as code) after logging cp's error output, the launch error,
    // or Error, before cp runs, for a source that is no local regular file or a target
    // that is a folder or named ".", ".." or "".
    static QCoro::Task<> copyWithCp(const QString& source, const QString& target,
                                    const ArchiveExportContext& context);
    // An earlier run's file counts as the copy only when it is a regular file of the
    // source's size and bytes: a copy cut short, another source's file of the same name
    // (even of the same size) or a link is not.
    static bool holdsCopyOf(const QString& target, const QString& source);
    // The assets with video or audio under resources that are not in cut, in document order.
    static std::vector<pugi::xml_node> bypassCandidates(const ArchiveExportContext& context,
                                                        const std::set<QString>& cut);
    // An error's readable description.
    static QString describeFailure(const std::exception& failure);
    // The description and, for a child that failed, the last line of its error output
    // ("/bin/cp failed with status 1: cp: error writing 'x': No space left on device").
    static QString failureWithReason(const std::exception& failure);
    // Points the asset's original media at the copy and drops its other media-reps.
    static void rewriteMediaRep(pugi::xml_node asset, const QString& copy);
    // Copies every asset with video or audio that is not in cut into Media, under the
    // run's names; returns the number of failed copies and never throws.
    static QCoro::Task<std::int64_t> copyBypassAssets(const ArchiveExportContext& context,
                                                      const std::set<QString>& cut, MediaNameAllocator& names);

    // ---- Time rewrite (ClipTrimmingExportTask_Rewrite.cpp) ----

    using CutFiles = std::map<QString, QString>;                    // asset -> cut file
    using SegmentDrifts = std::map<QString, std::vector<Rational>>; // asset -> drift per segment
    // Measures a cut file's video length; throws collatix::Error when it cannot, and
    // gives none when ffprobe is to measure it.
    using DurationProbe = std::function<std::optional<Rational>(const QString& url)>;

    // Brings the document's times in line with the cut files. An empty probe, or none
    // from it, means ffprobe.
    static QCoro::Task<> updateTimeAttributes(const PlanTable& plans, const CutFiles& cutFiles,
                                              const SegmentDrifts& drifts, const ArchiveExportContext& context,
                                              const DurationProbe& probe = {});
    // Where a time of the full file lies in the cut file; none outside every segment. Exact:
    // a time between two frames stays between the same two frames, as the source shows it.
    static std::optional<Rational> mapTimeThroughSegments(const Rational& t, const Segments& segments,
                                                          const std::vector<Rational>& drifts);
    // Rewrites every timeline asset-clip of the asset at or below element.
    static void rewriteClipTimes(pugi::xml_node element, const QString& assetID, const Segments& segments,
                                 const std::vector<Rational>& drifts, const Rational& newDuration,
                                 const ArchiveExportContext& context);
    static void rewriteLaneOffsets(pugi::xml_node clip, const Rational& startDifference,
                                   const ArchiveExportContext& context);
    static void rewriteTimeMap(pugi::xml_node clip, const Rational& newDuration, const Rational& factor);

    // ---- Trim run (ClipTrimmingExportTask_Run.cpp) ----

    // Copies the source of a failed cut whole into Media (an existing file there is only
    // validated), registers it and points the asset at it. Logs the outcome; false when
    // neither copy nor validation succeeded.
    static QCoro::Task<bool> fallbackCopy(const TrimPlan& plan, const ArchiveExportContext& context,
                                          MediaNameAllocator& names);
    // Throws, before the first cut or copy, when a name the run would write (a copy, a
    // cut, a fallback copy, Info.fcpxml) is a source medium or the document itself: the
    // same device and inode, links followed. Takes the run's names from names.
    static void refuseSourceTargets(const ArchiveExportContext& context, const PlanTable& plans,
                                    MediaNameAllocator& names);
    // Throws when the archive bundle would be the bundle the source document lies in:
    // the run would write into the user's own bundle and replace its document.
    static void refuseSourceBundle(const ArchiveExportContext& context);
};

} // namespace collatix
