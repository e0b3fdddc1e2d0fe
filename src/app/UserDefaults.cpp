#include "app/UserDefaults.h"

#include "platform/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <utility>

#include <sys/stat.h>

namespace collatix {

namespace {

const QString kName = QStringLiteral("FCP Collatix");

struct State {
    bool checked = false;
    bool unusable = false;
    std::optional<QString> warning;
};

State& state() {
    static State s;
    return s;
}

bool readNothing(QIODevice&, QSettings::SettingsMap&) {
    return true;
}
bool writeNothing(QIODevice&, const QSettings::SettingsMap&) {
    return false;
}

// Why the file cannot be used, or none when it can (or is missing).
std::optional<QString> problemOf(const QByteArray& native) {
    struct stat name {};
    if (::lstat(native.constData(), &name) != 0 || S_ISREG(name.st_mode))
        return std::nullopt;
    if (!S_ISLNK(name.st_mode))
        return QStringLiteral("keine reguläre Datei: ") + InputFile::kindOf(name.st_mode);
    struct stat target {};
    if (::stat(native.constData(), &target) != 0)
        return QStringLiteral("Verknüpfung ins Leere");
    if (S_ISREG(target.st_mode))
        return std::nullopt;
    return QStringLiteral("Verknüpfung auf keine reguläre Datei: ") + InputFile::kindOf(target.st_mode);
}

} // namespace

QString UserDefaults::filePath() {
    // A format of its own names the file QSettings would use, without reading it (a
    // QSettings of the real format reads its file at once).
    static const QSettings::Format probe = QSettings::registerFormat(QStringLiteral("collatix-probe"), readNothing,
                                                                     writeNothing);
    const QFileInfo probed(QSettings(probe, QSettings::UserScope, kName, kName).fileName());
    return probed.dir().filePath(probed.completeBaseName() + QStringLiteral(".conf"));
}

void UserDefaults::checkFile() {
    State& s = state();
    s.checked = true;
#if defined(Q_OS_MACOS)
    // The user defaults are no file of ours there.
    s.unusable = false;
#else
    const QString path = filePath();
    const QByteArray native = QFile::encodeName(path);
    const std::optional<QString> problem = problemOf(native);
    s.unusable = false;
    if (!problem)
        return;
    QString line = QStringLiteral("⚠️ Einstellungen nicht lesbar, es gelten die Standardwerte: ") + path +
                   QStringLiteral(" (") + *problem + u')';
    // The name itself is moved (a link, not what it leads to).
    const QString aside = InputFile::asideName(path);
    if (::rename(native.constData(), QFile::encodeName(aside).constData()) == 0) {
        line += QStringLiteral(" – beiseitegelegt als ") + aside;
    } else {
        line += QStringLiteral(" – konnte nicht beiseitegelegt werden, wird nicht beschrieben: ") +
                Error::systemReason(errno);
        s.unusable = true;
    }
    s.warning = line;
#endif
}

std::optional<QString> UserDefaults::takeWarning() {
    return std::exchange(state().warning, std::nullopt);
}

UserDefaults::UserDefaults() {
    if (!state().checked)
        checkFile();
    if (!state().unusable)
        m_settings = std::make_unique<QSettings>(kName, kName);
}

UserDefaults::~UserDefaults() = default;

QVariant UserDefaults::value(const QString& key, const QVariant& fallback) const {
    return m_settings ? m_settings->value(key, fallback) : fallback;
}

bool UserDefaults::contains(const QString& key) const {
    return m_settings && m_settings->contains(key);
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    if (m_settings)
        m_settings->setValue(key, value);
}

void UserDefaults::remove(const QString& key) {
    if (m_settings)
        m_settings->remove(key);
}

} // namespace collatix
