/*
 * Reads exact times from XML attributes and turns an element's timeMap child into points. Both map
 * readers start from the same document-order list: one sorts it by time, while the other keeps the
 * written order and accepts only a two-point map that starts at zero. Unreadable input ends in a
 * zero time or in no value, not in an exception.
 */
#include "model/FCPXMLTime.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace collatix::FCPXMLTime {

namespace {

std::optional<Rational> readAttribute(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return std::nullopt;
    return Rational::parseUtf8(attribute.value());
}

// Sets found as soon as a timeMap exists, even when it yields no points. A point lacking a
// readable time or value is left out without failing the rest.
std::vector<TimePoint> documentOrderPoints(const pugi::xml_node& element, bool& found) {
    std::vector<TimePoint> points;
    found = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "timeMap") != 0)
            continue;
        found = true;
        for (pugi::xml_node point = child.child("timept"); point; point = point.next_sibling("timept")) {
            const auto t = readAttribute(point, "time");
            const auto v = readAttribute(point, "value");
            if (t && v)
                points.emplace_back(*t, *v);
        }
        break;
    }
    return points;
}

} // namespace

Rational time(const pugi::xml_node& element, const char* attribute) {
    const pugi::xml_attribute a = element.attribute(attribute);
    if (!a || *a.value() == '\0')
        return Rational();
    return Rational::parseUtf8(a.value()).value_or(Rational());
}

std::optional<std::vector<TimePoint>> timeMapPoints(const pugi::xml_node& element) {
    bool found = false;
    auto points = documentOrderPoints(element, found);
    if (!found || points.empty())
        return std::nullopt;
    std::stable_sort(points.begin(), points.end(),
                     [](const TimePoint& a, const TimePoint& b) { return a.first < b.first; });
    return points;
}

std::optional<LinearSpeedMap> linearSpeedMap(const pugi::xml_node& element) {
    bool found = false;
    const auto points = documentOrderPoints(element, found);
    if (points.size() != 2)
        return std::nullopt;
    const auto& [t0, v0] = points[0];
    const auto& [t1, v1] = points[1];
    // Both ends must be strictly positive, which also keeps the divisor below from being zero.
    // Points (0, 0) and (10, 5) give the factor 1/2.
    if (!t0.isZero() || !v0.isZero() || !(t1 > Rational()) || !(v1 > Rational()))
        return std::nullopt;
    return LinearSpeedMap{v1.divide(t1), t1, v1};
}

} // namespace collatix::FCPXMLTime
