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

    // ---- Trim run (ClipTrimmingExportTask_Run.cpp) ----
};

} // namespace collatix
