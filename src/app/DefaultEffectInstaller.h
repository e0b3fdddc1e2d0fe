#pragma once

#include "app/InstallerChooser.h"
#include "platform/Error.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace collatix {

// Installs the default colour-grading effect (folder "ReelwrightEffekt" with
// "ReelwrightEffekt.moef") from the bundled "ReelwrightEffekt.zip" into the Motion
// Effects folder the user confirms, subfolder "Reelwright". Its texts are German only.
//
// As with TemplateInstaller: install(chooser) is the whole flow with a synchronous
// chooser; the QML window calls locateArchive (before any chooser), chooserRequest,
// acceptChosenFolder for each answer, then installInto or cancelled().
class DefaultEffectInstaller {
public:
    DefaultEffectInstaller() = delete;

    class InstallError : public Error {
    public:
        enum class Kind { notFoundInBundle, userCancelled, copyFailed };
        explicit InstallError(Kind kind);
        // copyFailed around the underlying error.
        explicit InstallError(const Error& underlying);
        Kind kind() const noexcept { return m_kind; }
        const std::optional<Error>& underlying() const noexcept { return m_underlying; }

    private:
        Kind m_kind;
        std::optional<Error> m_underlying;
    };

    static const QStringList acceptedFolderNames;

    // Throws InstallError, or passes on the temporary folder's and the launch's errors.
    static QCoro::Task<> install(InstallerChooser& chooser);
    static std::optional<QString> selectEffectsFolder(InstallerChooser& chooser);
    // The bundled archive, printing what was found; throws InstallError(notFoundInBundle).
    static QString locateArchive();
    // Everything after the choice, from the security scope on.
    static QCoro::Task<> installInto(const QString& archive, const QString& chosenFolder);
    // Prints the cancellation and returns the error to throw or show.
    static InstallError cancelled();

    static InstallerChooser::FolderRequest chooserRequest();
    static QString chooserMessage();
    static QString startFolder();
    // Where install puts the effect when the user confirms the start folder: the
    // "Reelwright" folder in it once that exists, else the start folder.
    static QString installedEffectsFolder();
    static bool isAcceptedFolderName(const QString& name);
    static InstallerChooser::WrongFolderAlert wrongFolderAlert(const QString& chosenName);
    static bool acceptChosenFolder(const QString& chosenFolder);

    static QCoro::Task<> unzip(const QString& archive, const QString& destination);
    // Looks only at the fixed place under the home folder, wherever the effect went.
    static bool isInstalled();
};

} // namespace collatix
