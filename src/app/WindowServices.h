#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace collatix {

// What the window offers the view model: its modal choosers and the clipboard. The
// QML window implements it with its dialogs; tests answer at once. A chooser calls
// back with the chosen path, or with none when the user cancelled.
class WindowServices {
public:
    using ChosenPath = std::function<void(std::optional<QString>)>;
    struct FileRequest {
        QString title;
        // The name of the kind of file offered, before its patterns: "FCPXML".
        QString kind;
        QStringList extensions;
        // Where the chooser opens when that folder exists; else where the last one chose.
        std::optional<QString> startFolder;
    };

    virtual ~WindowServices() = default;

    // One file of the given extensions; a bundle of such an extension counts as one item.
    virtual void chooseFile(const FileRequest& request, ChosenPath chosen) = 0;
    virtual void chooseFolder(const QString& title, ChosenPath chosen) = 0;
    // Replaces the whole clipboard with plain text.
    virtual void setClipboardText(const QString& text) = 0;
};

} // namespace collatix
