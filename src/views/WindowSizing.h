#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// Applies the first-height rule to a shown window, on the screen it stands on.
class WindowSizing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // True when the window's frame was changed.
    Q_INVOKABLE bool applyHeightRule(QQuickWindow* window) const;
};

} // namespace collatix
