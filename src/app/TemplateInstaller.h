#pragma once

#include "app/InstallerChooser.h"
#include "platform/Error.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace collatix {

// Installs the two headline title templates ("NOTRIX1", "NOTRIX2") from the bundled
// "Templates.zip" into the Motion Titles folder the user confirms, subfolder "Reelwright".
//
// Two ways in, sharing every step:
// - installTemplates(chooser): the whole flow with an injected chooser that answers
//   synchronously (tests, or a window that can block).
// - the pieces the QML window calls around its asynchronous FolderDialog: the chooser's
//   request, acceptChosenFolder for each answer (refused: show wrongFolderAlert and
//   open a new chooser on "Erneut versuchen"), then installTemplatesInto with the
//   accepted folder, or InstallationError(userCancelled) when the user gave up.
class TemplateInstaller {
public:
    TemplateInstaller() = delete;

    class InstallationError : public Error {
    public:
        enum class Kind { userCancelled, templatesNotFound, invalidZipStructure, unzipFailed };
        explicit InstallationError(Kind kind);
        Kind kind() const noexcept { return m_kind; }
        // German or English by the first preferred language at the time of reading.
        QString localizedDescription() const;
        static QString describe(Kind kind, bool german);

    private:
        Kind m_kind;
    };

    static const QStringList acceptedFolderNames;
    static const QStringList titlesFolderNames; // take the templates directly
    static const QStringList templateNames;

    // Throws InstallationError, or passes on the file system's and the launch's errors.
    static QCoro::Task<> installTemplates(InstallerChooser& chooser);
    // The chooser with its retries; none when the user cancelled.
    static std::optional<QString> selectTitlesFolder(InstallerChooser& chooser);
    // Everything after the choice: security scope, unpacking, copying, the stored flag.
    static QCoro::Task<> installTemplatesInto(const QString& chosenFolder);

    // The pieces of the choosing.
    static InstallerChooser::FolderRequest chooserRequest();
    static QString chooserTitle();
    static QString chooserMessage();
    static std::optional<QString> startFolder();
    static bool isAcceptedFolderName(const QString& name);
    static InstallerChooser::WrongFolderAlert wrongFolderAlert(const QString& chosenName);
    // True for an accepted name; prints the confirmation line then.
    static bool acceptChosenFolder(const QString& chosenFolder);
    // Where the templates go for an accepted folder: its "Reelwright" subfolder, or that
    // of its "Titles.localized" for a Motion Templates folder.
    static QString targetFolder(const QString& chosenFolder);

    static QCoro::Task<> unzipArchive(const QString& archive, const QString& destination);
    // A fresh folder in the system's temporary directory, named by a new UUID. Throws
    // PlatformError when it cannot be created.
    static QString createTemporaryFolder();
    // Deletes the item (a link as the link) and ignores any failure.
    static void removeTemporaryFolder(const QString& path);

    // The last component of a path, trailing separators ignored.
    static QString lastPathComponent(const QString& path);
    // The user-defaults flag set after a successful installation.
    static bool templatesInstalledFlag();
};

} // namespace collatix
