#include "app/WindowHeightRule.h"

#include <algorithm>

namespace collatix {

std::optional<QRectF> WindowHeightRule::adjustedFrame(const QRectF& frame, std::optional<double> availableHeight) {
    // Written as "not less than" so that a height that cannot be compared is left alone.
    if (!(frame.height() < threshold))
        return std::nullopt;
    const double target = availableHeight ? std::min(*availableHeight, idealHeight) : idealHeight;
    QRectF adjusted = frame;
    adjusted.setY(frame.y() + (frame.height() - target) / 2);
    adjusted.setHeight(target);
    return adjusted;
}

} // namespace collatix
