#pragma once

#include "archive/TrimPlan.h"
#include "archive/UsedRangeAnalysis.h"

#include <QString>
#include <optional>
#include <set>

namespace collatix {

// What the planner decided for one used asset: a plan, or why the asset stays whole,
// with the facts its log lines name.
struct TrimDecision {
    // In the order the planner checks them.
    enum class Verdict {
        notInResources,
        notTrimmable, // another file type: left to the copy without a line
        notLocal,
        speedRamp,
        splitEdit,
        timecoded,
        otherReference,
        outsideDuration,
        shorterThanMinimum,
        noSaving,
        planned,
    };
    enum class Snap { noFrameDuration, aligned, moved };

    QString assetID;
    Verdict verdict = Verdict::notInResources;
    QString extension;
    QString originalSrc;
    std::optional<std::set<QString>> roles; // none: no timeline clip names a role
    std::optional<UsedRangeAnalysis::TimeMapStatus> speed;
    Rational assetStart;
    QString otherElement; // the element that also references the asset
    Rational duration;
    Rational minSegment;
    TrimPlan::Segments intervals;
    TrimPlan::Segments merged;
    Snap snap = Snap::noFrameDuration;
    Rational saving;
    bool hasAudio = false;
    std::optional<TrimPlan> plan; // only when planned
};

} // namespace collatix
