#include "WindowSizing.h"

#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace collatix {

namespace {

std::optional<QRect> workAreaOf(const QWindow* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

// The margins the window was last fitted with, so that it is fitted again when the
// window manager's frame arrives after the window was shown.
const char* const fittedMargins = "collatixFittedMargins";

bool fit(QQuickWindow* window) {
    const QMargins margins = window->frameMargins();
    window->setProperty(fittedMargins, QVariant::fromValue(margins));
    const WindowPlacement::Placed placed = WindowPlacement::refit(window->geometry(), margins, workAreaOf(window));
    window->setMinimumHeight(placed.minimumHeight);
    if (placed.geometry == window->geometry())
        return false;
    window->setGeometry(placed.geometry);
    return true;
}

// A window not yet framed reports no margins: it keeps those it was placed with.
void refitOnNewMargins(QQuickWindow* window) {
    const QMargins margins = window->frameMargins();
    if (!margins.isNull() && window->property(fittedMargins).value<QMargins>() != margins)
        fit(window);
}

void watchMargins(QQuickWindow* window) {
    QObject::connect(window, &QWindow::xChanged, window, [window] { refitOnNewMargins(window); });
    QObject::connect(window, &QWindow::yChanged, window, [window] { refitOnNewMargins(window); });
    QObject::connect(window, &QWindow::heightChanged, window, [window] { refitOnNewMargins(window); });
    QObject::connect(window, &QWindow::activeChanged, window, [window] { refitOnNewMargins(window); });
}

} // namespace

void WindowSizing::placeNewWindow(QQuickWindow* window, QQuickWindow* active) {
    // Before the first show the window manager has not yet given the frame: a shown
    // window's margins stand in for it, and the window is fitted again once known.
    const QMargins margins = active ? active->frameMargins() : QMargins();
    std::optional<QRect> cascadeFrom;
    if (active)
        cascadeFrom = active->frameGeometry();
    if (active && active->screen())
        window->setScreen(active->screen());
    const WindowPlacement::Placed placed =
        WindowPlacement::firstPlacement(window->size(), margins, workAreaOf(window), cascadeFrom);
    window->setMinimumHeight(placed.minimumHeight);
    window->resize(placed.geometry.size());
    // By its frame: the window manager puts its title bar at this point.
    window->setFramePosition(placed.geometry.topLeft() - QPoint(margins.left(), margins.top()));
    window->setProperty(fittedMargins, QVariant::fromValue(margins));
    watchMargins(window);
}

bool WindowSizing::applyHeightRule(QQuickWindow* window) const {
    if (!window)
        return false;
    // A window placed before it was shown is fitted again only for its frame.
    if (window->property(fittedMargins).isValid()) {
        const QRect before = window->geometry();
        refitOnNewMargins(window);
        return window->geometry() != before;
    }
    watchMargins(window);
    return fit(window);
}

} // namespace collatix
