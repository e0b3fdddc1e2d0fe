#pragma once

#include "model/Rational.h"

#include <QString>
#include <utility>
#include <vector>

namespace collatix {

// The cut of one asset: which ranges of its file the archive keeps.
struct TrimPlan {
    using Segment = std::pair<Rational, Rational>; // (start, end) in the file's time
    using Segments = std::vector<Segment>;

    QString assetID;
    QString originalPath;
    QString originalSrc;
    Rational duration;
    bool hasAudio = false;
    Segments segments;         // after the frame-grid snap
    Segments originalSegments; // as the interval merger returned them
};

} // namespace collatix
