#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace collatix {

// Which dropped or chosen files the window takes. A drop counts by its first item,
// and only a local file is taken: a web address or a text is not.
struct FileRules {
    // The path of the first dropped item when it is a local file.
    static std::optional<QString> firstLocalFile(const QList<QUrl>& items);
    // An FCPXML document or bundle: ".fcpxml" or ".fcpxmld" in any case.
    static bool isDocument(const QString& path);
    // A Motion effect or an effects preset: ".moef" or ".effectspreset" in any case.
    static bool isEffect(const QString& path);
    // A file chooser cannot pick a folder, so the Info.fcpxml inside a bundle stands
    // for its bundle; any other path is itself.
    static QString documentForChosenFile(const QString& path);
};

} // namespace collatix
