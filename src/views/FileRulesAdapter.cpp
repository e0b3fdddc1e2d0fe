/*
 * Passes QML's URLs to FileRules as local paths and turns its answers back into URLs. The
 * single-file methods settle a URL that is not a local file here, without asking the rules.
 */
#include "FileRulesAdapter.h"

#include "app/FileRules.h"

#include <QDir>
#include <QFileInfo>

namespace collatix {

QUrl FileRulesAdapter::droppedFile(const QList<QUrl>& urls) const {
    const std::optional<QString> path = FileRules::firstLocalFile(urls);
    return path ? QUrl::fromLocalFile(*path) : QUrl();
}

bool FileRulesAdapter::isDocument(const QUrl& file) const {
    return file.isLocalFile() && FileRules::isDocument(file.toLocalFile());
}

bool FileRulesAdapter::isEffect(const QUrl& file) const {
    return file.isLocalFile() && FileRules::isEffect(file.toLocalFile());
}

QString FileRulesAdapter::fileName(const QUrl& file) const {
    // Cleaning drops a trailing slash, which would otherwise leave the name empty:
    // /a/Film.fcpxmld/ gives Film.fcpxmld.
    return file.isLocalFile() ? QFileInfo(QDir::cleanPath(file.toLocalFile())).fileName() : QString();
}

QUrl FileRulesAdapter::chosenDocument(const QUrl& file) const {
    if (!file.isLocalFile())
        return file;
    return QUrl::fromLocalFile(FileRules::documentForChosenFile(file.toLocalFile()));
}

} // namespace collatix
