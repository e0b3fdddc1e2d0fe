#pragma once

#include "archive/FFProbe.h"
#include "export/ArchiveExportTask.h"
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
    void run(const ArchiveExportContext& context) override;

    // ---- Used-range analysis (ClipTrimmingExportTask_Analysis.cpp) ----

    // ---- Trim plan (ClipTrimmingExportTask_Plan.cpp) ----

    // ---- Cutting one asset (ClipTrimmingExportTask_Cut.cpp) ----

    // The cut file and the drift of each segment (measured length minus planned length;
    // empty for a single segment).
    using TrimResult = std::pair<QString, std::vector<Rational>>;

    // Cuts the plan's segments of its source into the bundle's Media folder, under the
    // name the run's allocator gives the asset, and registers the file. Throws on any
    // failure; nothing is registered then and no output is left in Media.
    static TrimResult trimAsset(const TrimPlan& plan, const ArchiveExportContext& context,
                                MediaNameAllocator& names);
    // ProRes 4444 as AVFoundation writes it: the only material cut by stream copy.
    static bool isProRes4444FromAVFoundation(const FFProbe::ProbeResult& result);
    // "fcp-collatix-<id>-<UUID>" in the system's temporary folder, created.
    static QString makeTempDirectory(const QString& assetID);
    // Writes concat_list.txt into temporaryFolder and joins the segments into output.
    static void concatSegments(const QStringList& segmentFiles, const QString& output,
                               const QString& temporaryFolder, const ArchiveExportContext& context);

    // The command lines, one function each.
    static QStringList streamCopyCutArguments(const QString& source, const Segment& segment,
                                              const QString& target);
    static QStringList reencodeCutArguments(const QString& source, const Segment& segment,
                                            const QString& target,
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

    // The bundle's Media folder.
    static QString mediaFolder(const ArchiveExportContext& context);
    // Creates the bundle and its Media folder unless something is there already.
    static void createProjectFolder(const ArchiveExportContext& context);
    // Copies one regular file with the system copy command. Throws PlatformError (domain
    // "cp", the exit status as code) after logging cp's error output, the launch error,
    // or Error, before cp runs, for a source that is no local regular file or a target
    // named ".", ".." or "".
    static void copyWithCp(const QString& source, const QString& target, const ArchiveExportContext& context);
    // Points the asset's original media at the copy and drops its other media-reps.
    static void rewriteMediaRep(pugi::xml_node asset, const QString& copy);
    // Copies every asset with video or audio that is not in cut into Media, under the
    // run's names; returns the number of failed copies and never throws.
    static std::int64_t copyBypassAssets(const ArchiveExportContext& context, const std::set<QString>& cut,
                                         MediaNameAllocator& names);

    // ---- Time rewrite (ClipTrimmingExportTask_Rewrite.cpp) ----

    // ---- Trim run (ClipTrimmingExportTask_Run.cpp) ----
};

} // namespace collatix
