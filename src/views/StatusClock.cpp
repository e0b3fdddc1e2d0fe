/*
 * Keeps a current time that QML bindings can follow. setWatched() routes the notify signals of the
 * watched object into refresh(), the timer calls the same slot, and refresh() stores the time and
 * emits nowChanged().
 */
#include "StatusClock.h"

#include <QMetaProperty>
#include <algorithm>

namespace collatix {

StatusClock::StatusClock(QObject* parent) : QObject(parent), m_now(QDateTime::currentDateTime()) {
    m_timer.setInterval(10000);
    connect(&m_timer, &QTimer::timeout, this, &StatusClock::refresh);
    m_timer.start();
}

void StatusClock::setWatched(QObject* watched) {
    if (watched == m_watched)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_watched = watched;
    if (watched) {
        // Every notifying property: the log, the statuses, the settings, ...
        const QMetaObject* meta = watched->metaObject();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("refresh()"));
        QList<int> signalIndexes;
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Several properties may share one notify signal; connecting each index once keeps a
            // single change from refreshing more than once.
            if (property.hasNotifySignal() && !signalIndexes.contains(property.notifySignalIndex())) {
                signalIndexes << property.notifySignalIndex();
                m_connections << connect(watched, property.notifySignal(), this, slot);
            }
        }
    }
    refresh();
    emit watchedChanged();
}

void StatusClock::setInterval(int milliseconds) {
    // A QTimer interval of 0 would fire on every pass of the event loop, so 0 becomes 1; 90000
    // becomes 60000.
    milliseconds = std::clamp(milliseconds, 1, 60000);
    if (milliseconds == m_timer.interval())
        return;
    m_timer.setInterval(milliseconds);
    emit intervalChanged();
}

void StatusClock::refresh() {
    m_now = QDateTime::currentDateTime();
    emit nowChanged();
}

} // namespace collatix
