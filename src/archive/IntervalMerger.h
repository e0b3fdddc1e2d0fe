#pragma once

#include "model/Rational.h"

#include <utility>
#include <vector>

namespace collatix {

// Widens used ranges by handles, keeps them inside the file and joins close ones.
struct IntervalMerger {
    using Interval = std::pair<Rational, Rational>;

    static std::vector<Interval> merge(std::vector<Interval> intervals, const Rational& duration,
                                       const Rational& handleBefore, const Rational& handleAfter,
                                       const Rational& gapThreshold);
};

} // namespace collatix
