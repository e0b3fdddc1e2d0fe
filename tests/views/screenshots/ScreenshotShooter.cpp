/*
 * Grabs a Quick window or the visible chooser widget into a PNG in one folder and prints the path
 * of each saved file to standard output; a failed grab or write prints nothing and returns an
 * empty string.
 */
#include "ScreenshotShooter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTextStream>
#include <QWidget>

namespace collatix::test {

ScreenshotShooter::ScreenshotShooter(QString outputDir, QObject* parent)
    : QObject(parent), m_outputDir(std::move(outputDir)) {
    // Creates missing parent folders too, because QImage::save does not.
    QDir().mkpath(m_outputDir);
}

QString ScreenshotShooter::save(QQuickWindow* window, const QString& name) {
    if (!window)
        return {};
    const QImage image = window->grabWindow();
    const QString path = QDir(m_outputDir).filePath(name + QStringLiteral(".png"));
    if (image.isNull() || !image.save(path))
        return {};
    QTextStream(stdout) << path << Qt::endl;
    return path;
}

QString ScreenshotShooter::saveChooser(const QString& name) {
    // The chooser is a widget, not a QQuickWindow, so it is found by object name; hidden ones are
    // skipped, and the first match ends the search even if saving fails.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || widget->objectName() != QLatin1String("chooser"))
            continue;
        const QString path = QDir(m_outputDir).filePath(name + QStringLiteral(".png"));
        if (!widget->grab().save(path))
            return {};
        QTextStream(stdout) << path << Qt::endl;
        return path;
    }
    return {};
}

void ScreenshotShooter::finish(int failures) {
    // Any non-zero count gives 1, so 3 failures exit with 1, distinct from the 2 that main uses
    // when loading fails.
    QCoreApplication::exit(failures == 0 ? 0 : 1);
}

} // namespace collatix::test
