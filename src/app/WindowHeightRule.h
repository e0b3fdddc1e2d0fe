#pragma once

#include <QRectF>
#include <optional>

namespace collatix {

// The one adjustment of a window's frame when it is first shown: a window lower than
// 1119 becomes 1120 high, and no window stays higher than the screen's available
// area, though never lower than its minimum. The left edge and width stay; the
// vertical centre stays as far as the frame then still lies within the available
// area.
struct WindowHeightRule {
    static constexpr double idealHeight = 1120;
    static constexpr double threshold = 1119;

    // The new frame, or none when the window stays as it is. `available` is the
    // screen's area without panels (none: no screen, the target is the ideal height);
    // `minimumHeight` the lowest frame the window allows.
    static std::optional<QRectF> adjustedFrame(const QRectF& frame, const std::optional<QRectF>& available,
                                               double minimumHeight);
};

} // namespace collatix
