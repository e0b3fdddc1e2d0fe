#pragma once

#include "model/Rational.h"

#include <optional>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace collatix {

// Time attributes and timeMap elements of FCPXML clips.
namespace FCPXMLTime {

using TimePoint = std::pair<Rational, Rational>; // (timeline time, source time)

// A constant-speed timeMap: (0, 0) to (timelineEnd, sourceEnd).
struct LinearSpeedMap {
    Rational factor;      // source time per timeline time
    Rational timelineEnd; // time of the second point
    Rational sourceEnd;   // value of the second point
    friend bool operator==(const LinearSpeedMap&, const LinearSpeedMap&) = default;
};

// The attribute as a time; 0/1 when absent, empty or unreadable.
Rational time(const pugi::xml_node& element, const char* attribute);
// The first timeMap child's readable points, sorted by time (stable); none when empty.
std::optional<std::vector<TimePoint>> timeMapPoints(const pugi::xml_node& element);
std::optional<LinearSpeedMap> linearSpeedMap(const pugi::xml_node& element);

} // namespace FCPXMLTime

} // namespace collatix
