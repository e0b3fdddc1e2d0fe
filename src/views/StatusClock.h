#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// The "now" of the status lines' relative time: read again at every change of any
// property of the watched object (the view model), and by a timer, so that a line
// left on screen does not keep saying "gerade eben".
class StatusClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* watched READ watched WRITE setWatched NOTIFY watchedChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // Milliseconds between two readings without a change; at most a minute.
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)

public:
    explicit StatusClock(QObject* parent = nullptr);

    QObject* watched() const { return m_watched; }
    void setWatched(QObject* watched);
    QDateTime now() const { return m_now; }
    int interval() const { return m_timer.interval(); }
    void setInterval(int milliseconds);

public slots:
    void refresh();

signals:
    void watchedChanged();
    void nowChanged();
    void intervalChanged();

private:
    QPointer<QObject> m_watched;
    QList<QMetaObject::Connection> m_connections;
    QDateTime m_now;
    QTimer m_timer;
};

} // namespace collatix
