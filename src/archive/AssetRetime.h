#pragma once

#include "model/Rational.h"

#include <QString>
#include <optional>
#include <vector>

namespace collatix {

// What the time rewrite decided for one cut asset before its clips: the cut's length,
// the drift of each segment and the frame grid it reports.
struct AssetRetime {
    QString assetID;
    Rational newDuration;
    std::optional<QString> probeFailure; // then newDuration is the planned length
    bool oneSegment = true;
    std::vector<Rational> drifts; // per segment
    std::optional<Rational> frameGrid;
};

} // namespace collatix
