#pragma once

#include "app/InstallerChooser.h"
#include "platform/Error.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace collatix {

struct InstallerDescriptor;

// A failed or cancelled installation, in the words of its installer.
class InstallError : public Error {
public:
    enum class Kind { userCancelled, notInBundle, invalidZipStructure, unzipFailed, copyFailed };
    InstallError(const InstallerDescriptor& descriptor, Kind kind);
    // copyFailed around the underlying error.
    InstallError(const InstallerDescriptor& descriptor, const Error& underlying);

    Kind kind() const noexcept { return m_kind; }
    const std::optional<Error>& underlying() const noexcept { return m_underlying; }
    // By the first preferred language at the time of reading, where the installer speaks two.
    QString localizedDescription() const;

private:
    const InstallerDescriptor* m_descriptor; // one of the program's two, never freed
    Kind m_kind;
    std::optional<Error> m_underlying;
};

// What one installer unpacks from which bundled archive into which folder, and every
// text it shows and prints. An empty line is one the installer does not print; folders
// named relative to the home folder.
struct InstallerDescriptor {
    struct Words {
        QString german;
        QString english;
    };

    QString errorDomain{};
    QString archive{};                // the bundled ZIP file's name
    bool locatesArchiveFirst = false; // looked up (and its lines printed) before any chooser
    QString archiveFoundLine{};       // followed by the archive's path
    QString archiveMissingLine{};

    std::optional<Words> chooserTitle{}; // none: the chooser keeps its default title
    QString chooserMessage{};
    QStringList startFolders{};                 // the first that is a folder
    std::optional<QString> startFolderAnyway{}; // when none of them is; none: the platform decides
    std::optional<QString> confirmLabel{};
    QStringList acceptedFolderNames{}; // exact and case-sensitive
    QString wrongFolderHint{};         // the alert's text before the chosen name
    QString acceptedLine{};            // followed by the folder's name
    QString cancelledLine{};

    QString chosenLine{};       // followed by the chosen folder
    QStringList unzipOptions{}; // before the archive
    InstallError (*unzipFailure)(const InstallerDescriptor&) = nullptr;
    QString unpackedLine{}; // followed by the temporary folder
    // The folder of the unpacked archive that holds the items; throws when there is none.
    QString (*itemsFolder)(const InstallerDescriptor&, const QString& unpacked) = nullptr;
    // The chosen folders whose own "Reelwright" takes the items; any other chosen folder
    // takes them in its subfolder intoSubfolder (empty: every chosen folder is direct).
    QStringList directFolderNames{};
    QString intoSubfolder{};
    QStringList items{};  // replaced as a whole, in this order
    QString targetLine{}; // followed by an item's installed path, before the copying
    QString replacedLine{};
    QString installedLine{};
    QString copyFailedLine{}; // followed by the reason; empty: copy errors pass on unwrapped

    QString installedFlag{}; // the user-defaults key set on success; empty: none
    QString installedFile{}; // checked when there is no flag
    Words successText{};     // the result alert's text
    QString (*describe)(InstallError::Kind kind, bool german, const Error* underlying) = nullptr;
};

// The one flow of the program's installers, over a descriptor:
// - install(chooser): the whole flow with an injected chooser that answers synchronously
//   (tests, or a window that can block).
// - the pieces the window calls around its asynchronous folder chooser: locateArchive
//   (when the descriptor says so), chooserRequest, acceptChosenFolder for each answer
//   (refused: show wrongFolderAlert and open a new chooser on "Erneut versuchen"), then
//   installInto with the accepted folder, or cancelled() when the user gave up.
class Installer {
public:
    // The NOTRIX title templates and the default colour-grading effect.
    static const Installer& titleTemplates();
    static const Installer& defaultEffect();

    explicit Installer(InstallerDescriptor descriptor) : m_descriptor(std::move(descriptor)) {}
    const InstallerDescriptor& descriptor() const noexcept { return m_descriptor; }

    // Throws InstallError, or passes on the file system's and the launch's errors.
    QCoro::Task<> install(InstallerChooser& chooser) const;
    // The chooser with its retries; none when the user cancelled.
    std::optional<QString> selectFolder(InstallerChooser& chooser) const;
    // The bundled archive, printing the descriptor's lines; throws InstallError(notInBundle).
    QString locateArchive() const;
    // Everything after the choice: the archive, security scope, unpacking, copying, the flag.
    QCoro::Task<> installInto(QString chosenFolder) const;
    // Prints the cancellation and returns the error to throw or show.
    InstallError cancelled() const;

    InstallerChooser::FolderRequest chooserRequest() const;
    std::optional<QString> startFolder() const;
    bool isAcceptedFolderName(const QString& name) const;
    InstallerChooser::WrongFolderAlert wrongFolderAlert(const QString& chosenName) const;
    // True for an accepted name; prints the confirmation line then.
    bool acceptChosenFolder(const QString& chosenFolder) const;
    // The "Reelwright" folder the items go into for a chosen folder.
    QString targetFolder(const QString& chosenFolder) const;
    bool isInstalled() const;

    // The last component of a path, trailing separators ignored.
    static QString lastPathComponent(const QString& path);

private:
    InstallerDescriptor m_descriptor;
};

} // namespace collatix
