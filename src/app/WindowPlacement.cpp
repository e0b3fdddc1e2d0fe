/*
 * Works out a window's content rectangle and minimum height by adding the frame's margins, fitting
 * the outer frame, and taking the margins off again. Both placements settle the height through
 * WindowHeightRule and, where there is a work area, push the frame into it with keptInside. No
 * state is kept, so a result depends on the arguments alone.
 */
#include "app/WindowPlacement.h"

#include "app/WindowHeightRule.h"

#include <algorithm>

namespace collatix {

namespace {

int verticalMargins(const QMargins& margins) {
    return margins.top() + margins.bottom();
}

} // namespace

int WindowPlacement::leastContentHeight(const std::optional<QRect>& workArea, const QMargins& margins) {
    if (!workArea)
        return leastHeight;
    // With margins of 30 in all, a work area 700 high gives 670 and one 1080 high gives 900; the
    // lower bound of 1 holds even when the margins exceed the area.
    return std::clamp(workArea->height() - verticalMargins(margins), 1, leastHeight);
}

QRect WindowPlacement::keptInside(const QRect& frame, const QRect& workArea) {
    QRect inside = frame;
    // QRect::right() is left + width - 1, hence the + 1. A frame 1200 wide at 900 in an area from
    // 0 to 1919 moves to 720; one 2000 wide gives -80, which the outer max turns into 0.
    inside.moveLeft(std::max(workArea.left(), std::min(frame.left(), workArea.right() + 1 - frame.width())));
    inside.moveTop(std::max(workArea.top(), std::min(frame.top(), workArea.bottom() + 1 - frame.height())));
    return inside;
}

WindowPlacement::Placed WindowPlacement::firstPlacement(const QSize& size, const QMargins& margins,
                                                        const std::optional<QRect>& workArea,
                                                        const std::optional<QRect>& cascadeFrom) {
    // The size first, by the height rule; then the place of a frame of that size.
    QRect frame = refit(QRect(QPoint(margins.left(), margins.top()), size), margins, workArea).geometry;
    frame = frame.marginsAdded(margins);
    if (cascadeFrom)
        frame.moveTopLeft(cascadeFrom->topLeft() + QPoint(cascadeOffset, cascadeOffset));
    else if (workArea)
        frame.moveCenter(workArea->center());
    if (workArea) {
        // With the active frame at (720, 0) and a new one of 1200 x 1080 in a 1920 x 1080 area,
        // (752, 32) is pushed back to (720, 0); the second try then starts from (688, -32) and
        // ends at (688, 0).
        QRect inside = keptInside(frame, *workArea);
        // At the area's corner the cascade cannot go on: the new window steps back
        // from the active one instead of covering it.
        if (cascadeFrom && inside.topLeft() == cascadeFrom->topLeft())
            inside = keptInside(frame.translated(-2 * cascadeOffset, -2 * cascadeOffset), *workArea);
        frame = inside;
    }
    return Placed{frame.marginsRemoved(margins), leastContentHeight(workArea, margins)};
}

WindowPlacement::Placed WindowPlacement::refit(const QRect& geometry, const QMargins& margins,
                                               const std::optional<QRect>& workArea) {
    Placed placed;
    placed.minimumHeight = leastContentHeight(workArea, margins);
    QRect frame = geometry.marginsAdded(margins);
    const std::optional<QRectF> available = workArea ? std::optional<QRectF>(QRectF(*workArea)) : std::nullopt;
    // The rule compares frame heights, so the content minimum gets the margins added.
    if (const auto adjusted = WindowHeightRule::adjustedFrame(QRectF(frame), available,
                                                              placed.minimumHeight + verticalMargins(margins)))
        frame = adjusted->toRect();
    if (workArea)
        frame = keptInside(frame, *workArea);
    placed.geometry = frame.marginsRemoved(margins);
    return placed;
}

} // namespace collatix
