#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// StatusLineText for QML (known there by that name): the status line's computed texts in
// the current locale and time, and the progress count.
class StatusLineTextAdapter : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StatusLineText)
    QML_SINGLETON

public:
    using QObject::QObject;
    // The relative time counted up to `now` (the status lines' StatusClock).
    Q_INVOKABLE QString lastRunLine(const QDateTime& date, const QDateTime& now) const;
    // Empty without a report.
    Q_INVOKABLE QString sizeLine(const QVariant& report) const;
    // "<current> von <total>"
    Q_INVOKABLE QString countText(qint64 current, qint64 total) const;
    // The filled share of a bar: 0 without items.
    Q_INVOKABLE double fraction(qint64 current, qint64 total) const;
};

} // namespace collatix
