#pragma once

#include "app/Installer.h"
#include "platform/RunControl.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace collatix {

// What the settings sheet's install rows call. The window's folder chooser answers
// later, so each installer is driven in steps rather than through InstallerChooser:
//
//   c = titlesChooser()          {ok, title, message, startFolder (url, empty: none), confirmLabel}
//     a folder chooser with c (it shows c.message itself)
//   accepted folder f:  k = checkTitlesFolder(f)   {accepted, message, informativeText,
//                                                   retryButton, cancelButton}
//     k.accepted: n = installTitlesInto(f), then installFinished(n, r)
//     otherwise the wrong-folder alert from k; retry opens a new chooser from
//     titlesChooser(), cancel gives r = cancelTitles()
//   chooser cancelled:  r = cancelTitles()
//   then the result alert from r = {ok, title, message}.
//
// The effect runs the same way with effectChooser / checkEffectsFolder /
// installEffectInto / cancelEffect; effectChooser looks the archive up first and,
// when it is missing, already returns the failed result (ok false) and no chooser is
// shown; a retry's chooser comes from effectChooserRequest, without a second look-up.
// Folders may be given as paths or as file URLs. An installation unpacks its
// archive with unzip, awaited as a coroutine: its result comes with installFinished,
// never before installTitlesInto or installEffectInto has returned its number.
//
// After every attempt, succeeded, failed or cancelled, both install states are read
// again and installStateChanged is emitted.
class InstallerService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool templatesInstalled READ templatesInstalled NOTIFY installStateChanged)
    Q_PROPERTY(bool defaultEffectInstalled READ defaultEffectInstalled NOTIFY installStateChanged)

public:
    explicit InstallerService(QObject* parent = nullptr);
    ~InstallerService() override;

    bool templatesInstalled() const { return m_templatesInstalled; }
    bool defaultEffectInstalled() const { return m_defaultEffectInstalled; }

    Q_INVOKABLE QVariantMap titlesChooser() { return chooser(Installer::titleTemplates()); }
    Q_INVOKABLE QVariantMap checkTitlesFolder(const QString& folder) const {
        return checkFolder(Installer::titleTemplates(), folder);
    }
    Q_INVOKABLE int installTitlesInto(const QString& folder) {
        return start(Installer::titleTemplates(), folder);
    }
    Q_INVOKABLE QVariantMap cancelTitles() { return cancel(Installer::titleTemplates()); }

    Q_INVOKABLE QVariantMap effectChooser() { return chooser(Installer::defaultEffect()); }
    Q_INVOKABLE QVariantMap effectChooserRequest() const;
    Q_INVOKABLE QVariantMap checkEffectsFolder(const QString& folder) const {
        return checkFolder(Installer::defaultEffect(), folder);
    }
    Q_INVOKABLE int installEffectInto(const QString& folder) {
        return start(Installer::defaultEffect(), folder);
    }
    Q_INVOKABLE QVariantMap cancelEffect() { return cancel(Installer::defaultEffect()); }

    // Reads both states again (the sheet calls it when it opens).
    Q_INVOKABLE void refresh();

    // A folder given as a file URL or as a path, as a path.
    static QString localPath(const QString& folder);

signals:
    void installStateChanged();
    // The result {ok, title, message} of the installation with that number.
    void installFinished(int request, const QVariantMap& result);

private:
    // The same steps for either installer.
    QVariantMap chooser(const Installer& installer);
    QVariantMap checkFolder(const Installer& installer, const QString& folder) const;
    int start(const Installer& installer, const QString& folder);
    QVariantMap cancel(const Installer& installer);
    QVariantMap finished(const Installer& installer, const std::optional<QString>& failure);
    // The installer is one of the program's two, alive to its end.
    QCoro::Task<> install(int request, const Installer& installer, QString folder);

    // Keeps a started installation until it has ended; ended ones are let go.
    void keep(QCoro::Task<> task);

    // The installations' unzip; stopped when the service goes.
    RunControl m_installs;
    std::vector<QCoro::Task<>> m_tasks;
    int m_lastRequest = 0;

    bool m_templatesInstalled = false;
    bool m_defaultEffectInstalled = false;
};

} // namespace collatix
