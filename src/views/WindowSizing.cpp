#include "WindowSizing.h"

#include "app/WindowHeightRule.h"

#include <QGuiApplication>
#include <QScreen>

namespace collatix {

bool WindowSizing::applyHeightRule(QQuickWindow* window) const {
    if (!window)
        return false;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    std::optional<double> available;
    if (screen)
        available = screen->availableGeometry().height();
    const QRect frame = window->frameGeometry();
    const auto adjusted = WindowHeightRule::adjustedFrame(QRectF(frame), available);
    if (!adjusted)
        return false;
    // The frame includes the window manager's decorations; the window's own
    // geometry is the frame less its margins.
    const QMargins margins = window->frameMargins();
    const QRect target = adjusted->toRect();
    window->setGeometry(target.marginsRemoved(margins));
    return true;
}

} // namespace collatix
