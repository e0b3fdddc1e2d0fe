#include "WindowSizing.h"

#include "app/WindowHeightRule.h"

#include <QGuiApplication>
#include <QScreen>

namespace collatix {

bool WindowSizing::applyHeightRule(QQuickWindow* window) const {
    if (!window)
        return false;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    std::optional<QRectF> available;
    if (screen)
        available = QRectF(screen->availableGeometry());
    // The frame includes the window manager's decorations; the window's own
    // geometry is the frame less its margins.
    const QMargins margins = window->frameMargins();
    const QRect frame = window->frameGeometry();
    const double minimum = window->minimumHeight() + margins.top() + margins.bottom();
    const auto adjusted = WindowHeightRule::adjustedFrame(QRectF(frame), available, minimum);
    if (!adjusted)
        return false;
    window->setGeometry(adjusted->toRect().marginsRemoved(margins));
    return true;
}

} // namespace collatix
