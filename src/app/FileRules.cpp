/*
 * Decides by name which dropped or chosen paths count as documents or effects, and maps a
 * document's inner file to its bundle folder.
 */
#include "app/FileRules.h"

#include <QDir>
#include <QFileInfo>

namespace collatix {

namespace {

// Cleaning drops a trailing slash, so "Film.fcpxmld/" still yields "fcpxmld". A name without a
// dot, or with only a leading one like ".moef", has no suffix.
QString lowercasedSuffix(const QString& path) {
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
}

} // namespace

// Only the first item counts; a local file behind a remote one is ignored.
std::optional<QString> FileRules::firstLocalFile(const QList<QUrl>& items) {
    if (items.isEmpty() || !items.first().isLocalFile())
        return std::nullopt;
    const QString path = items.first().toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool FileRules::isDocument(const QString& path) {
    const QString suffix = lowercasedSuffix(path);
    return suffix == QLatin1String("fcpxml") || suffix == QLatin1String("fcpxmld");
}

bool FileRules::isEffect(const QString& path) {
    const QString suffix = lowercasedSuffix(path);
    return suffix == QLatin1String("moef") || suffix == QLatin1String("effectspreset");
}

// "/a/Film.fcpxmld/Info.fcpxml" becomes "/a/Film.fcpxmld"; otherwise the path returns exactly as
// given, uncleaned.
QString FileRules::documentForChosenFile(const QString& path) {
    const QFileInfo file(QDir::cleanPath(path));
    if (file.fileName() != QLatin1String("Info.fcpxml"))
        return path;
    const QString folder = file.absolutePath();
    if (lowercasedSuffix(folder) != QLatin1String("fcpxmld") || !QFileInfo(folder).isDir())
        return path;
    return folder;
}

} // namespace collatix
