#include "app/UserDefaults.h"

#include "platform/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

const QString kUnusable = QStringLiteral("⚠️ Einstellungen nicht lesbar, es gelten die Standardwerte: ");

// How long the start waits for a settings lock that a running program holds, and a
// later write.
constexpr std::chrono::milliseconds kLockWait{1500};
constexpr std::chrono::milliseconds kLaterLockWait{300};

// QSettings waits on its lock file (the settings file's name and ".lock") without a limit:
// a FIFO there blocks its read, a folder is never removed as stale, and a regular file
// that no one holds is taken as live for 30 s. So before QSettings touches the file,
// anything but a regular file at that name is put aside (a link itself, never what it
// leads to), and a regular file that no running program holds (no flock, as QLockFile
// takes one) is removed. A live holder is waited for at most `wait`; the settings are
// unusable (defaults, nothing written) when the name is still taken then.
void clearLockName(State& s, const QString& lock, std::chrono::milliseconds wait) {
    const QByteArray native = QFile::encodeName(lock);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::optional<std::pair<dev_t, ino_t>> unheld; // seen without a holder once
    for (bool first = true;; first = false) {
        if (!first) {
            if (std::chrono::steady_clock::now() >= deadline) {
                // Held all along, or a file that cannot be removed: QSettings would wait on it.
                s.warning = kUnusable + lock +
                            QStringLiteral(" (gesperrt) – in dieser Sitzung werden die Einstellungen nicht gespeichert");
                s.unusable = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(unheld ? 50 : 20));
        }
        struct stat name {};
        if (::lstat(native.constData(), &name) != 0)
            return;
        if (!S_ISREG(name.st_mode)) {
            const QString kind =
                S_ISLNK(name.st_mode) ? QStringLiteral("Verknüpfung") : InputFile::kindOf(name.st_mode);
            const QString aside = InputFile::asideName(lock);
            if (::rename(native.constData(), QFile::encodeName(aside).constData()) != 0) {
                s.warning = kUnusable + lock + QStringLiteral(" (keine reguläre Datei: ") + kind +
                            QStringLiteral(") – konnte nicht beiseitegelegt werden, wird nicht beschrieben: ") +
                            Error::systemReason(errno);
                s.unusable = true;
                return;
            }
            s.warning = QStringLiteral("⚠️ Sperrdatei der Einstellungen war keine reguläre Datei: ") + lock +
                        QStringLiteral(" (") + kind + QStringLiteral(") – beiseitegelegt als ") + aside;
            continue;
        }
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue; // replaced or removed meanwhile, or unreadable until the deadline
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == name.st_dev && opened.st_ino == name.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // A program that has just made its lock file takes its flock a moment later:
            // only a file found without a holder twice is removed.
            const std::pair<dev_t, ino_t> identity{opened.st_dev, opened.st_ino};
            if (unheld == identity)
                ::unlink(native.constData());
            unheld = identity;
        }
        ::close(fd);
    }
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
    if (!problem) {
        clearLockName(s, path + QStringLiteral(".lock"), kLockWait);
        return;
    }
    QString line = kUnusable + path +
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
    if (!s.unusable)
        clearLockName(s, path + QStringLiteral(".lock"), kLockWait);
#endif
}

std::optional<QString> UserDefaults::takeWarning() {
    return std::exchange(state().warning, std::nullopt);
}

UserDefaults::UserDefaults() {
    if (!state().checked)
        checkFile();
#if !defined(Q_OS_MACOS)
    // Something left at the lock's name since the start is cleared again, without a wait.
    else if (!state().unusable)
        clearLockName(state(), filePath() + QStringLiteral(".lock"), kLaterLockWait);
#endif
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
