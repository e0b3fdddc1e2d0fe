#pragma once

#include "export/ArchiveExportTask.h"
#include "model/Rational.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

namespace collatix {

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

    // ---- Media copies into the bundle (ClipTrimmingExportTask_Copy.cpp) ----

    // ---- Time rewrite (ClipTrimmingExportTask_Rewrite.cpp) ----

    using CutFiles = std::map<QString, QString>;                     // asset -> cut file
    using SegmentDrifts = std::map<QString, std::vector<Rational>>; // asset -> drift per segment
    // Measures a cut file's video length; throws collatix::Error when it cannot.
    using DurationProbe = std::function<Rational(const QString& url)>;

    // Brings the document's times in line with the cut files. An empty probe means ffprobe.
    static void updateTimeAttributes(const PlanTable& plans, const CutFiles& cutFiles,
                                     const SegmentDrifts& drifts, const ArchiveExportContext& context,
                                     const DurationProbe& probe = {});
    // Where a time of the full file lies in the cut file; none outside every segment.
    static std::optional<Rational> mapTimeThroughSegments(const Rational& t, const Segments& segments,
                                                          const std::vector<Rational>& drifts,
                                                          const std::optional<Rational>& frameGrid);
    // Rewrites every timeline asset-clip of the asset at or below element.
    static void rewriteClipTimes(pugi::xml_node element, const QString& assetID, const Segments& segments,
                                 const std::vector<Rational>& drifts, const Rational& newDuration,
                                 const std::optional<Rational>& frameGrid, const ArchiveExportContext& context);
    static void rewriteLaneOffsets(pugi::xml_node clip, const Rational& startDifference,
                                   const ArchiveExportContext& context);
    static void rewriteTimeMap(pugi::xml_node clip, const Rational& newDuration, const Rational& factor);

    // ---- Trim run (ClipTrimmingExportTask_Run.cpp) ----
};

} // namespace collatix
