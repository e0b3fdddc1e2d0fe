#pragma once

#include <QString>
#include <optional>

namespace collatix {

// The modal choosing of an installer: its folder chooser and its wrong-folder alert.
// The synchronous installer flow (Installer::install) asks this and goes on when it
// answers; tests answer at once. The QML window, whose FolderDialog answers later, calls the installers' pieces
// step by step instead (see InstallerService).
class InstallerChooser {
public:
    struct FolderRequest {
        std::optional<QString> title;        // none: the chooser keeps its default title
        QString message;                     // shown before or with the chooser
        std::optional<QString> startFolder;  // none: the platform decides
        std::optional<QString> confirmLabel; // none: the platform's default button text
    };
    struct WrongFolderAlert {
        QString message;
        QString informativeText;
        QString retryButton;  // first button
        QString cancelButton; // second button
    };

    virtual ~InstallerChooser() = default;
    // A folder only, one at most; none when the user cancelled.
    virtual std::optional<QString> chooseFolder(const FolderRequest& request) = 0;
    // True when the first button ("Erneut versuchen") was pressed.
    virtual bool askRetry(const WrongFolderAlert& alert) = 0;
};

} // namespace collatix
