#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// Places the program's windows on their screens by their frames (WindowPlacement):
// a new window before it is shown, and a shown one again once the window manager has
// given its frame's margins.
class WindowSizing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // A window about to be shown: centred on its screen, or cascaded from `active`.
    static void placeNewWindow(QQuickWindow* window, QQuickWindow* active);
    // A shown window: its least height and height for its screen, its frame inside the
    // work area; done again whenever its frame's margins change. True when the window's
    // geometry was changed now.
    Q_INVOKABLE bool applyHeightRule(QQuickWindow* window) const;
};

} // namespace collatix
