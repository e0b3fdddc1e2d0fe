#pragma once

#include <QRectF>
#include <optional>

namespace collatix {

// The one adjustment of a window's height when it is first shown: a window lower than
// 1119 becomes 1120 high, or the screen's available height when that is less, keeping
// its left edge, width and vertical centre.
struct WindowHeightRule {
    static constexpr double idealHeight = 1120;
    static constexpr double threshold = 1119;

    // The new frame, or none when the window stays as it is. Without a screen the
    // target is the ideal height.
    static std::optional<QRectF> adjustedFrame(const QRectF& frame, std::optional<double> availableHeight);
};

} // namespace collatix
