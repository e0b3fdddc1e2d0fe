/*
 * Draws nothing and emits resolved() from a zero-delay timer started on completion.
 */
#include "WindowAccessor.h"

#include <QTimer>

namespace collatix {

WindowAccessor::WindowAccessor(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, false);
}

void WindowAccessor::componentComplete() {
    QQuickItem::componentComplete();
    QTimer::singleShot(0, this, [self = QPointer<WindowAccessor>(this)] {
        // The item may still be without a window at this point.
        if (self && self->window())
            emit self->resolved(self->window());
    });
}

} // namespace collatix
