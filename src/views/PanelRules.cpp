/*
 * Gives QML the panels' text for seconds, through TrimValueText, and the FileRules checks on
 * dropped or chosen URLs.
 */
#include "PanelRules.h"

#include "app/FileRules.h"
#include "app/TrimValueText.h"

namespace collatix {

QString PanelRules::secondsText(double seconds) const {
    return TrimValueText::formatSeconds(seconds);
}

QUrl PanelRules::droppedFile(const QList<QUrl>& urls) const {
    const std::optional<QString> path = FileRules::firstLocalFile(urls);
    // No path becomes an empty URL, which QML can test without handling an optional.
    return path ? QUrl::fromLocalFile(*path) : QUrl();
}

bool PanelRules::isDocument(const QUrl& file) const {
    // The local check comes first, because toLocalFile gives an empty path for any other URL.
    return file.isLocalFile() && FileRules::isDocument(file.toLocalFile());
}

bool PanelRules::isEffect(const QUrl& file) const {
    return file.isLocalFile() && FileRules::isEffect(file.toLocalFile());
}

QUrl PanelRules::chosenDocument(const QUrl& file) const {
    if (!file.isLocalFile())
        return file;
    return QUrl::fromLocalFile(FileRules::documentForChosenFile(file.toLocalFile()));
}

} // namespace collatix
