#pragma once

#include <QQuickImageProvider>
#include <QString>

namespace collatix {

// Draws the system-symbol names the views use from the module's SVG files, tinted.
// An id is "<symbol name>/<rrggbb or aarrggbb>".
class IconProvider : public QQuickImageProvider {
public:
    IconProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The SVG resource drawing a symbol, empty for an unknown name.
    static QString resourceFor(const QString& symbolName);
    static QStringList symbolNames();
};

} // namespace collatix
