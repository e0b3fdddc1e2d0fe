#pragma once

#include <QDateTime>
#include <QObject>
#include <QQuickItem>
#include <QVariant>

namespace collatix::test {

// What the view tests need from C++: real drag-and-drop events with URLs (a drag
// inside QML carries none), the values the view model hands its views, and the
// test fixtures.
class ViewTestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fixturesDir READ fixturesDir CONSTANT)

public:
    using QObject::QObject;
    QString fixturesDir() const;

    // Drags the URLs (and a text, when given) onto the item's centre and drops
    // them; true when the drop was accepted.
    Q_INVOKABLE bool dropOn(QQuickItem* item, const QVariantList& urls, const QString& text = {});

    // ActionStatus.Kind: 0 success, 1 success with note, 2 error, 3 not executed.
    Q_INVOKABLE QVariant actionStatus(int kind, const QDateTime& date = {}, const QString& text = {}) const;
    Q_INVOKABLE QVariant archiveReport(qint64 originalSize, qint64 archiveSize) const;
    Q_INVOKABLE QVariant processingProgress(qint64 current, qint64 total, const QString& taskName) const;
    Q_INVOKABLE QString temporaryFolder();
};

} // namespace collatix::test
