#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// An invisible item that hands its window over once, one turn of the event loop
// after it was created, when it has been placed in that window. An item without a
// window by then never reports.
class WindowAccessor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WindowAccessor(QQuickItem* parent = nullptr);
    void componentComplete() override;

signals:
    void resolved(QQuickWindow* window);
};

} // namespace collatix
