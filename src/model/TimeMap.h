#pragma once

#include "model/FCPXMLTime.h"

#include <vector>

namespace collatix {

// A piecewise-linear map from timeline time to source time.
struct TimeMap {
    std::vector<FCPXMLTime::TimePoint> points;

    Rational map(const Rational& t) const;
};

} // namespace collatix
