/*
 * Sorts its own copy of the ranges by start, widens them, then sweeps once from left to right,
 * growing a current range until a large enough gap closes it.
 */
#include "archive/IntervalMerger.h"

#include <algorithm>

namespace collatix {

std::vector<IntervalMerger::Interval>
IntervalMerger::merge(std::vector<Interval> intervals, const Rational& duration, const Rational& handleBefore,
                      const Rational& handleAfter, const Rational& gapThreshold) {
    std::vector<Interval> merged;
    if (intervals.empty())
        return merged;
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const Interval& a, const Interval& b) { return a.first < b.first; });
    for (auto& [start, end] : intervals) {
        start = start.subtract(handleBefore);
        // Shifting every start by the same handle and stopping at zero keeps the sorted order the
        // sweep relies on.
        if (start <= Rational())
            start = Rational();
        end = end.add(handleAfter);
        if (duration < end)
            end = duration;
    }
    Interval current = intervals.front();
    for (std::size_t i = 1; i < intervals.size(); ++i) {
        const auto& [s, e] = intervals[i];
        // A gap equal to the threshold still joins: with threshold 1, (0, 5) and (6, 8) become (0,
        // 8), while (7, 8) would stay apart.
        if (current.second.add(gapThreshold) < s) {
            merged.push_back(current);
            current = intervals[i];
        } else if (current.second < e) {
            current.second = e;
        }
    }
    merged.push_back(current);
    return merged;
}

} // namespace collatix
