/*
 * Turns a symbol name and a colour into a tinted image for Qt Quick. requestImage splits the id,
 * finds the SVG through resourceFor and the static table, draws it at the wanted size and then
 * replaces its colours. An unknown name gives a transparent image of that size, not an error.
 */
#include "IconProvider.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace collatix {

namespace {

const QHash<QString, QString>& symbolFiles() {
    // Keys are the names that views ask for; values are bare file names, to which resourceFor adds
    // folder and suffix. "checkmark" thus becomes ":/qt/qml/Collatix/icons/check-lg.svg". A new
    // entry needs its SVG in the resources, or the symbol stays blank.
    static const QHash<QString, QString> files{
        {QStringLiteral("archivebox"), QStringLiteral("archive")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("arrow-clockwise")},
        {QStringLiteral("arrow.down.doc"), QStringLiteral("file-earmark-arrow-down")},
        {QStringLiteral("arrow.right"), QStringLiteral("arrow-right")},
        {QStringLiteral("checkmark"), QStringLiteral("check-lg")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("check-circle-fill")},
        {QStringLiteral("checkmark.square.fill"), QStringLiteral("check-square-fill")},
        {QStringLiteral("checkmark.square.stack"), QStringLiteral("ui-checks-grid")},
        {QStringLiteral("circle.fill"), QStringLiteral("circle-fill")},
        {QStringLiteral("clock.fill"), QStringLiteral("clock-fill")},
        {QStringLiteral("doc.badge.gearshape"), QStringLiteral("file-earmark-code")},
        {QStringLiteral("doc.text"), QStringLiteral("file-earmark-text")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("exclamation-triangle-fill")},
        {QStringLiteral("film.stack"), QStringLiteral("collection-play")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-plus")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder-fill")},
        {QStringLiteral("gear"), QStringLiteral("gear")},
        {QStringLiteral("info.circle"), QStringLiteral("info-circle")},
        {QStringLiteral("info.circle.fill"), QStringLiteral("info-circle-fill")},
        {QStringLiteral("list.bullet.rectangle"), QStringLiteral("card-list")},
        {QStringLiteral("minus.circle"), QStringLiteral("dash-circle")},
        {QStringLiteral("paintpalette"), QStringLiteral("palette")},
        {QStringLiteral("pencil"), QStringLiteral("pencil")},
        {QStringLiteral("pencil.and.list.clipboard"), QStringLiteral("clipboard-check")},
        {QStringLiteral("scissors"), QStringLiteral("scissors")},
        {QStringLiteral("square"), QStringLiteral("square")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("box-arrow-in-down")},
        {QStringLiteral("text.alignleft"), QStringLiteral("text-left")},
        {QStringLiteral("text.bubble"), QStringLiteral("chat-text")},
        {QStringLiteral("trash"), QStringLiteral("trash")},
        {QStringLiteral("wand.and.stars"), QStringLiteral("magic")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("x-circle-fill")},
    };
    return files;
}

} // namespace

// The Image type makes the engine call requestImage, possibly from a loader thread. That method
// therefore works on local objects and the constant table, without any member state.
IconProvider::IconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QString IconProvider::resourceFor(const QString& symbolName) {
    const auto it = symbolFiles().constFind(symbolName);
    if (it == symbolFiles().constEnd())
        return {};
    return QStringLiteral(":/qt/qml/Collatix/icons/") + *it + QStringLiteral(".svg");
}

QStringList IconProvider::symbolNames() {
    QStringList names = symbolFiles().keys();
    // QHash returns its keys in no fixed order; sorting makes the list repeatable.
    names.sort();
    return names;
}

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // The last slash separates name and colour: "trash/ff0000" draws the bin in opaque red,
    // "trash/80ff0000" in red at about half opacity. Without a slash the whole id is the name and
    // the colour is white.
    const qsizetype slash = id.lastIndexOf(u'/');
    const QString name = slash < 0 ? id : id.left(slash);
    const QColor color = slash < 0 ? QColor(Qt::white) : QColor(u'#' + id.mid(slash + 1));
    // Both sides must be above zero. A request that gives only a width, such as 24 by 0, also
    // falls back to 16 by 16.
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(16, 16);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the fill below relies on everything outside the
    // shape being transparent.
    image.fill(Qt::transparent);
    QFile file(resourceFor(name));
    if (file.open(QIODevice::ReadOnly)) {
        QSvgRenderer renderer(file.readAll());
        QPainter painter(&image);
        // The drawing is stretched to the target, so a request that is not square distorts it.
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
        // Keep the shape, take the colour (and its opacity) from the request.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn multiplies the colour's opacity by what is already drawn: a pixel half covered
        // by the shape, filled at half opacity, ends at about a quarter. Smooth edges are kept
        // this way.
        painter.fillRect(image.rect(), color);
    }
    if (size)
        *size = target;
    return image;
}

} // namespace collatix
