#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QString>

namespace collatix::test {

// Saves what a window shows as a PNG into the output folder, and ends the program.
class ScreenshotShooter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString outputDir READ outputDir CONSTANT)

public:
    explicit ScreenshotShooter(QString outputDir, QObject* parent = nullptr);
    QString outputDir() const { return m_outputDir; }
    // Renders the window now; returns the file's path, or "" when it failed.
    Q_INVOKABLE QString save(QQuickWindow* window, const QString& name);
    // The open chooser (a QFileDialog window) instead; "" when none is open.
    Q_INVOKABLE QString saveChooser(const QString& name);
    Q_INVOKABLE void finish(int failures);

private:
    QString m_outputDir;
};

} // namespace collatix::test
