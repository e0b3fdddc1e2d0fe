/*
 * Interpolates linearly between points, which must be sorted by time, and holds the end values
 * outside them; without points, time passes through unchanged.
 */
#include "model/TimeMap.h"

namespace collatix {

Rational TimeMap::map(const Rational& t) const {
    const std::size_t n = points.size();
    if (n == 0)
        return t;
    if (n == 1)
        return points[0].second;
    if (t <= points.front().first)
        return points.front().second;
    if (t >= points.back().first)
        return points.back().second;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto& [ti, vi] = points[i];
        const auto& [tj, vj] = points[i + 1];
        if (ti <= t && t <= tj) {
            if (ti == tj)
                return vi;
            // With points (0, 0) and (10, 20), t = 5 gives the fraction 1/2 and the result 10.
            const Rational fraction = t.subtract(ti).divide(tj.subtract(ti));
            return vi.add(fraction.multiply(vj.subtract(vi)));
        }
    }
    return points.back().second;
}

} // namespace collatix
