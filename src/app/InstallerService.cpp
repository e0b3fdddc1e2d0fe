/*
 * Drives the two installers in steps, each answering with a QVariantMap that QML can read.
 * Choosing, checking a folder and cancelling answer at once, while start() returns a number and
 * leaves the unpacking to a coroutine that reports through installFinished. Success, failure and
 * cancellation all pass through finished(), which reads the install states again before it builds
 * the result. The two attempt() helpers turn exceptions into text. Running coroutines are held in
 * m_tasks, and the destructor stops their work through m_installs.
 */
#include "app/InstallerService.h"

#include "platform/Language.h"

#include <QPointer>
#include <QUrl>
#include <exception>
#include <functional>

namespace collatix {

namespace {

// QML has no std::optional, so an absent text becomes an empty string and an absent folder an
// empty URL. "ok" is true here because chooser() may return a failed result instead, and the
// receiver tells the two apart by this key.
QVariantMap chooserMap(const InstallerChooser::FolderRequest& request) {
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("title"), request.title.value_or(QString())},
            {QStringLiteral("message"), request.message},
            {QStringLiteral("startFolder"),
             request.startFolder ? QUrl::fromLocalFile(*request.startFolder) : QUrl()},
            {QStringLiteral("confirmLabel"), request.confirmLabel.value_or(QString())}};
}

QVariantMap checkMap(bool accepted, const InstallerChooser::WrongFolderAlert& alert) {
    // An accepted folder's map has this one key only; the alert texts exist only when "accepted"
    // is false.
    if (accepted)
        return {{QStringLiteral("accepted"), true}};
    return {{QStringLiteral("accepted"), false},
            {QStringLiteral("message"), alert.message},
            {QStringLiteral("informativeText"), alert.informativeText},
            {QStringLiteral("retryButton"), alert.retryButton},
            {QStringLiteral("cancelButton"), alert.cancelButton}};
}

// The failure's text.
QString describeCurrent() {
    // Rethrows the exception being handled to find its type, so this may only be called from
    // within a catch block; elsewhere the bare throw ends the program. The first matching handler
    // wins, so the specific types stand before std::exception.
    try {
        throw;
    } catch (const InstallError& error) {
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

} // namespace

InstallerService::InstallerService(QObject* parent) : QObject(parent) {
    // Read without a signal; refresh() later compares with these values.
    m_templatesInstalled = Installer::titleTemplates().isInstalled();
    m_defaultEffectInstalled = Installer::defaultEffect().isInstalled();
}

// An installation under way ends here, before what it reports to is gone.
// An unzip under way is stopped and ends later; its installation then finds the service
// gone and reports nothing.
InstallerService::~InstallerService() {
    m_installs.stop(RunInterrupted::Cause::stop);
}

void InstallerService::keep(QCoro::Task<> task) {
    // Ended tasks are dropped only when the next one starts, so the last one stays in the list
    // until then.
    std::erase_if(m_tasks, [](const QCoro::Task<>& kept) { return kept.isReady(); });
    m_tasks.push_back(std::move(task));
}

QString InstallerService::localPath(const QString& folder) {
    if (folder.startsWith(QLatin1String("file:")))
        return QUrl(folder).toLocalFile();
    return folder;
}

void InstallerService::refresh() {
    const bool templates = Installer::titleTemplates().isInstalled();
    const bool effect = Installer::defaultEffect().isInstalled();
    // Compared before the members are overwritten, and signalled after both are set, so a slot
    // reads the new values. When neither state differs, no signal is sent.
    const bool changed = templates != m_templatesInstalled || effect != m_defaultEffectInstalled;
    m_templatesInstalled = templates;
    m_defaultEffectInstalled = effect;
    if (changed)
        emit installStateChanged();
}

QVariantMap InstallerService::finished(const Installer& installer, const std::optional<QString>& failure) {
    refresh();
    if (!failure) {
        const InstallerDescriptor::Words& text = installer.descriptor().successText;
        return {{QStringLiteral("ok"), true},
                {QStringLiteral("title"), Language::choose(QStringLiteral("Installation erfolgreich"),
                                                           QStringLiteral("Installation Successful"))},
                {QStringLiteral("message"), Language::choose(text.german, text.english)}};
    }
    return {{QStringLiteral("ok"), false},
            {QStringLiteral("title"), QStringLiteral("Installation fehlgeschlagen")},
            {QStringLiteral("message"), *failure}};
}

QVariantMap InstallerService::chooser(const Installer& installer) {
    if (installer.descriptor().locatesArchiveFirst) {
        // Called only for its exception: a missing archive is reported before the user has to pick
        // a folder.
        const auto failure = attempt([&installer] { installer.locateArchive(); });
        if (failure)
            return finished(installer, *failure);
    }
    return chooserMap(installer.chooserRequest());
}

// A retry's chooser: the archive was looked up before the first.
QVariantMap InstallerService::effectChooserRequest() const {
    return chooserMap(Installer::defaultEffect().chooserRequest());
}

QVariantMap InstallerService::checkFolder(const Installer& installer, const QString& folder) const {
    const QString path = localPath(folder);
    // The alert is built for an accepted folder too, but checkMap() then leaves it out.
    return checkMap(installer.acceptChosenFolder(path),
                    installer.wrongFolderAlert(Installer::lastPathComponent(path)));
}

int InstallerService::start(const Installer& installer, const QString& folder) {
    const int request = ++m_lastRequest;
    // QCoro tasks start at once, so install() runs inside this scope until it first suspends. The
    // scope ends with start(), not with the installation.
    const RunControl::Scope scope(&m_installs);
    keep(install(request, installer, localPath(folder)));
    return request;
}

// The folder is taken by value: start() passes a temporary, and a reference to it would dangle
// once the coroutine has suspended.
QCoro::Task<> InstallerService::install(int request, const Installer& installer, QString folder) {
    // The caller holds the request's number before its result comes.
    const QPointer<InstallerService> self(this);
    co_await RunControl::nextTurn();
    // The service may be destroyed during this wait, so no member may be touched afterwards until
    // self has been checked.
    const auto failure = co_await attempt(installer.installInto(folder));
    if (!self)
        co_return; // the service went during the unzip
    // finished() runs before the signal is sent, so a slot already sees the new install states.
    emit installFinished(request, finished(installer, failure));
}

QVariantMap InstallerService::cancel(const Installer& installer) {
    return finished(installer, installer.cancelled().localizedDescription());
}

} // namespace collatix
