#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

namespace collatix {

// Where a window stands on its screen, reckoned by its frame: the window manager's
// title bar and borders (the frame's margins) lie inside the work area (the screen
// without panels, docks and menu bar), so the window can always be moved and closed.
struct WindowPlacement {
    // The window's least content height where the work area has room for it.
    static constexpr int leastHeight = 900;
    // A further window stands this far right of and below the active one.
    static constexpr int cascadeOffset = 32;

    struct Placed {
        QRect geometry; // the window's own area, without its frame
        int minimumHeight = leastHeight;
    };

    // The least content height on that work area: 900, or what the work area leaves
    // beside the frame's margins when that is less.
    static int leastContentHeight(const std::optional<QRect>& workArea, const QMargins& margins);

    // A window about to be shown with content of `size`: its first height follows the
    // height rule; its frame is centred in the work area, or, with `cascadeFrom` (the
    // frame of the active window), offset by the cascade from it; inside the work area
    // either way, its top-left corner first where the frame is larger than the area.
    static Placed firstPlacement(const QSize& size, const QMargins& margins, const std::optional<QRect>& workArea,
                                 const std::optional<QRect>& cascadeFrom);

    // A shown window once its frame's margins are known: the same place and size as
    // far as the frame then still lies inside the work area.
    static Placed refit(const QRect& geometry, const QMargins& margins, const std::optional<QRect>& workArea);

    // A frame of that size moved inside the work area, its top-left corner first.
    static QRect keptInside(const QRect& frame, const QRect& workArea);
};

} // namespace collatix
