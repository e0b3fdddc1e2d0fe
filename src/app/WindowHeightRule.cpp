#include "app/WindowHeightRule.h"

#include <algorithm>

namespace collatix {

std::optional<QRectF> WindowHeightRule::adjustedFrame(const QRectF& frame, const std::optional<QRectF>& available,
                                                      double minimumHeight) {
    // Written as "not less than" so that a height that cannot be compared is left alone.
    if (!(frame.height() == frame.height()))
        return std::nullopt;
    double target = frame.height() < threshold ? idealHeight : frame.height();
    if (available)
        target = std::min(target, available->height());
    target = std::max(target, minimumHeight);
    if (target == frame.height())
        return std::nullopt;

    QRectF adjusted = frame;
    double top = frame.y() + (frame.height() - target) / 2;
    if (available) {
        // Inside the available area, its top edge first where the window is higher.
        top = std::min(top, available->bottom() - target);
        top = std::max(top, available->top());
    }
    adjusted.setY(top);
    adjusted.setHeight(target);
    return adjusted;
}

} // namespace collatix
