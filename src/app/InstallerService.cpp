#include "app/InstallerService.h"

#include "app/DefaultEffectInstaller.h"
#include "app/TemplateInstaller.h"
#include "platform/ApplicationPaths.h"
#include "platform/Language.h"

#include <QPointer>
#include <QUrl>
#include <exception>
#include <functional>

namespace collatix {

namespace {

QVariantMap chooserMap(const InstallerChooser::FolderRequest& request) {
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("title"), request.title.value_or(QString())},
            {QStringLiteral("message"), request.message},
            {QStringLiteral("startFolder"),
             request.startFolder ? QUrl::fromLocalFile(*request.startFolder) : QUrl()},
            {QStringLiteral("confirmLabel"), request.confirmLabel.value_or(QString())}};
}

QVariantMap checkMap(bool accepted, const InstallerChooser::WrongFolderAlert& alert) {
    if (accepted)
        return {{QStringLiteral("accepted"), true}};
    return {{QStringLiteral("accepted"), false},
            {QStringLiteral("message"), alert.message},
            {QStringLiteral("informativeText"), alert.informativeText},
            {QStringLiteral("retryButton"), alert.retryButton},
            {QStringLiteral("cancelButton"), alert.cancelButton}};
}

QString failureTitle() {
    return QStringLiteral("Installation fehlgeschlagen");
}

// The failure's text.
QString describeCurrent() {
    try {
        throw;
    } catch (const TemplateInstaller::InstallationError& error) {
        return error.localizedDescription();
    } catch (const Error& error) {
        return error.description();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    }
}

// Runs the step; returns the error's text, or none when it succeeded.
std::optional<QString> attempt(const std::function<void()>& step) {
    try {
        step();
        return std::nullopt;
    } catch (...) {
        return describeCurrent();
    }
}

// Awaits the started step; the error's text, or none when it succeeded.
QCoro::Task<std::optional<QString>> attempt(QCoro::Task<> step) {
    try {
        co_await step;
        co_return std::nullopt;
    } catch (...) {
        co_return describeCurrent();
    }
}

QString titlesSuccessText() {
    return Language::choose(QStringLiteral("NOTRIX-Titel wurden erfolgreich installiert. Du findest sie in "
                                           "Motion unter:\nTitel → Reelwright"),
                            QStringLiteral("NOTRIX titles were successfully installed. You can find them in "
                                           "Motion under:\nTitles → Reelwright"));
}

QString effectSuccessText() {
    return Language::choose(
        QStringLiteral("Standard-Effekt wurde erfolgreich installiert. Du findest ihn in Motion "
                       "unter:\nEffects → Reelwright"),
        QStringLiteral("Default effect was successfully installed. You can find it in Motion "
                       "under:\nEffects → Reelwright"));
}

} // namespace

InstallerService::InstallerService(QObject* parent) : QObject(parent) {
    m_templatesInstalled = TemplateInstaller::templatesInstalledFlag();
    m_defaultEffectInstalled = DefaultEffectInstaller::isInstalled();
}

// An installation under way ends here, before what it reports to is gone.
// An unzip under way is stopped and ends later; its installation then finds the service
// gone and reports nothing.
InstallerService::~InstallerService() {
    m_installs.stop(RunInterrupted::Cause::stop);
}

void InstallerService::keep(QCoro::Task<> task) {
    std::erase_if(m_tasks, [](const QCoro::Task<>& kept) { return kept.isReady(); });
    m_tasks.push_back(std::move(task));
}

QString InstallerService::localPath(const QString& folder) {
    if (folder.startsWith(QLatin1String("file:")))
        return QUrl(folder).toLocalFile();
    return folder;
}

void InstallerService::refresh() {
    const bool templates = TemplateInstaller::templatesInstalledFlag();
    const bool effect = DefaultEffectInstaller::isInstalled();
    const bool changed = templates != m_templatesInstalled || effect != m_defaultEffectInstalled;
    m_templatesInstalled = templates;
    m_defaultEffectInstalled = effect;
    if (changed)
        emit installStateChanged();
}

QVariantMap InstallerService::finished(const QString& successText, const std::optional<QString>& failure) {
    refresh();
    if (!failure)
        return {{QStringLiteral("ok"), true},
                {QStringLiteral("title"), Language::choose(QStringLiteral("Installation erfolgreich"),
                                                           QStringLiteral("Installation Successful"))},
                {QStringLiteral("message"), successText}};
    return {{QStringLiteral("ok"), false},
            {QStringLiteral("title"), failureTitle()},
            {QStringLiteral("message"), *failure}};
}

// ---- Titles ----

QVariantMap InstallerService::titlesChooser() const {
    return chooserMap(TemplateInstaller::chooserRequest());
}

QVariantMap InstallerService::checkTitlesFolder(const QString& folder) const {
    const QString path = localPath(folder);
    return checkMap(TemplateInstaller::acceptChosenFolder(path),
                    TemplateInstaller::wrongFolderAlert(TemplateInstaller::lastPathComponent(path)));
}

int InstallerService::installTitlesInto(const QString& folder) {
    const int request = ++m_lastRequest;
    const RunControl::Scope scope(&m_installs);
    keep(installTitles(request, localPath(folder)));
    return request;
}

QCoro::Task<> InstallerService::installTitles(int request, QString folder) {
    // The caller holds the request's number before its result comes.
    const QPointer<InstallerService> self(this);
    co_await RunControl::nextTurn();
    const auto failure = co_await attempt(TemplateInstaller::installTemplatesInto(folder));
    if (!self)
        co_return; // the service went during the unzip
    emit installFinished(request, finished(titlesSuccessText(), failure));
}

QVariantMap InstallerService::cancelTitles() {
    return finished(
        {}, TemplateInstaller::InstallationError(TemplateInstaller::InstallationError::Kind::userCancelled)
                .localizedDescription());
}

// ---- Default effect ----

QVariantMap InstallerService::effectChooser() {
    const auto failure = attempt([] { DefaultEffectInstaller::locateArchive(); });
    if (failure)
        return finished({}, *failure);
    return chooserMap(DefaultEffectInstaller::chooserRequest());
}

QVariantMap InstallerService::effectChooserRequest() const {
    return chooserMap(DefaultEffectInstaller::chooserRequest());
}

QVariantMap InstallerService::checkEffectsFolder(const QString& folder) const {
    const QString path = localPath(folder);
    return checkMap(DefaultEffectInstaller::acceptChosenFolder(path),
                    DefaultEffectInstaller::wrongFolderAlert(TemplateInstaller::lastPathComponent(path)));
}

int InstallerService::installEffectInto(const QString& folder) {
    const int request = ++m_lastRequest;
    const RunControl::Scope scope(&m_installs);
    keep(installEffect(request, localPath(folder)));
    return request;
}

QCoro::Task<> InstallerService::installEffect(int request, QString folder) {
    const QPointer<InstallerService> self(this);
    co_await RunControl::nextTurn();
    // Looked up again: the archive found before the chooser may be gone meanwhile.
    const auto archive = ApplicationPaths::resource(QStringLiteral("ReelwrightEffekt.zip"));
    std::optional<QString> failure;
    if (!archive)
        failure = attempt([] {
            throw DefaultEffectInstaller::InstallError(
                DefaultEffectInstaller::InstallError::Kind::notFoundInBundle);
        });
    else
        failure = co_await attempt(DefaultEffectInstaller::installInto(*archive, folder));
    if (!self)
        co_return;
    emit installFinished(request, finished(effectSuccessText(), failure));
}

QVariantMap InstallerService::cancelEffect() {
    return finished({}, DefaultEffectInstaller::cancelled().description());
}

} // namespace collatix
