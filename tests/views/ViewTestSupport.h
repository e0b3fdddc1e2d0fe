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

    // Empty user defaults and application-support folder, as at a first start.
    Q_INVOKABLE void resetEnvironment();
    Q_INVOKABLE QVariant storedSetting(const QString& key) const;
    Q_INVOKABLE bool hasStoredSetting(const QString& key) const;
    // A 25 fps export with one clip per role (and a chapter marker on the first), at
    // path; returns path, or "" when it cannot be written.
    Q_INVOKABLE QString writeDocument(const QString& path, const QStringList& roles);
    Q_INVOKABLE bool writeText(const QString& path, const QString& text);
    Q_INVOKABLE bool removePath(const QString& path);
    // The names in a folder, sorted; "" entries for nothing.
    Q_INVOKABLE QStringList entries(const QString& folder) const;
    // An export whose clip uses the end of a medium made with ffmpeg in folder, so an
    // archive run cuts it: ProRes (a stream copy) or H.264 (encoded again, slower).
    // Returns the export's path or "".
    Q_INVOKABLE QString writeArchiveProject(const QString& folder, int seconds = 12, int clipSeconds = 2,
                                            bool h264 = false);
};

} // namespace collatix::test
