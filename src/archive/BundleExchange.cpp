#include "archive/BundleExchange.h"

#include "platform/AtomicFile.h"
#include "platform/DiskSync.h"
#include "platform/Error.h"
#include "platform/FileTree.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace collatix {

namespace {

const QString kBuildEnding = QStringLiteral(".collatix-new");
const QString kReplacedEnding = QStringLiteral(".collatix-old");

QString hidden(const QString& bundle, const QString& ending) {
    const QFileInfo info(bundle);
    return QDir(info.path()).filePath(u'.' + info.fileName() + ending);
}

bool renameFailed(const QString& from, const QString& to, int* code) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return false;
    *code = errno;
    return true;
}

void removeQuietly(const QString& path) {
    try {
        if (FileTree::exists(path))
            FileTree::remove(path);
    } catch (const Error&) {
        // A hidden folder that stays is removed by the next run.
    }
}

QString failure(const QString& what, const QString& path, int code) {
    return what + QStringLiteral(": ") + path + QStringLiteral(" (") + Error::systemReason(code) + u')';
}

[[noreturn]] void fail(const QString& what, const QString& path, int code) {
    throw Error(failure(what, path, code));
}

const QString kNotExchanged = QStringLiteral("Archiv-Bundle konnte nicht ausgetauscht werden");
const QString kOldStands = QStringLiteral("; das bisherige Archiv steht unverändert");

// What stands at a hidden name. Only a real folder on the output folder's own device is
// this program's; a build is complete once its Info.fcpxml (its last file) is a regular file.
enum class Found { nothing, folder, complete, foreign };

Found found(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat item {}, folder {}, info {};
    if (::lstat(native.constData(), &item) != 0)
        return Found::nothing;
    if (!S_ISDIR(item.st_mode) || ::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder) != 0 ||
        folder.st_dev != item.st_dev)
        return Found::foreign;
    if (::lstat(QByteArray(native + "/Info.fcpxml").constData(), &info) == 0 && S_ISREG(info.st_mode))
        return Found::complete;
    return Found::folder;
}

// Takes what this program did not make away from a hidden name: a link, file, FIFO or
// device is removed as a name (never what a link leads to), a folder set aside. The line
// that says so; throws Error when it stays.
QString clearForeign(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat item {};
    if (::lstat(native.constData(), &item) == 0 && !S_ISDIR(item.st_mode)) {
        if (::unlink(native.constData()) != 0 && errno != ENOENT)
            fail(QStringLiteral("Fremder Eintrag an einem verborgenen Namen lässt sich nicht entfernen"), path, errno);
        return QStringLiteral("Fremder Eintrag an einem verborgenen Namen entfernt: ") + QFileInfo(path).fileName();
    }
    const QString aside =
        path + QStringLiteral(".beiseite-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int code = 0;
    if (renameFailed(path, aside, &code))
        fail(QStringLiteral("Fremder Ordner an einem verborgenen Namen lässt sich nicht beiseitelegen"), path, code);
    return QStringLiteral("Fremder Ordner an einem verborgenen Namen beiseitegelegt: ") +
           QFileInfo(path).fileName() + QStringLiteral(" → ") + QFileInfo(aside).fileName();
}

} // namespace

QString BundleExchange::buildPath(const QString& bundle) {
    return hidden(bundle, kBuildEnding);
}

QString BundleExchange::replacedPath(const QString& bundle) {
    return hidden(bundle, kReplacedEnding);
}

bool BundleExchange::isHiddenName(const QString& name) {
    return name.startsWith(u'.') && (name.endsWith(kBuildEnding) || name.endsWith(kReplacedEnding));
}

bool BundleExchange::exchange(const QString& a, const QString& b) {
    const QByteArray from = QFile::encodeName(a);
    const QByteArray to = QFile::encodeName(b);
#if defined(__APPLE__)
    return ::renamex_np(from.constData(), to.constData(), RENAME_SWAP) == 0;
#elif defined(__linux__)
#if defined(RENAME_EXCHANGE)
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0;
#else
    // A C library without the wrapper: the system call itself (RENAME_EXCHANGE is 2).
    return ::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 2u) == 0;
#endif
#else
    errno = ENOTSUP;
    return false;
#endif
}

std::optional<QString> BundleExchange::syncTree(const QString& root) {
    QDirIterator items(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        items.next();
        const QFileInfo item = items.fileInfo();
        // A FIFO or a device would block the open.
        if (item.isSymLink() || !(item.isDir() || item.isFile()))
            continue;
        const QString path = item.filePath();
        const std::optional<QString> failure =
            item.isDir() ? DiskSync::syncFolder(path) : DiskSync::syncFile(path);
        if (failure)
            return path + QStringLiteral(" (") + *failure + u')';
    }
    if (const std::optional<QString> failure = DiskSync::syncFolder(root))
        return root + QStringLiteral(" (") + *failure + u')';
    return std::nullopt;
}

std::optional<QString> BundleExchange::putInPlace(const QString& build, const QString& bundle,
                                                  const std::function<void(const QString&)>& note) {
    if (const std::optional<QString> failure = syncTree(build))
        throw Error(QStringLiteral("Datei konnte nicht auf die Platte geschrieben werden: ") + *failure);
    const QString folder = QFileInfo(bundle).path();
    // Once the new archive stands, a failing sync is no failure of the archive.
    const auto syncOutputFolder = [&]() -> std::optional<QString> {
        if (const std::optional<QString> failure = DiskSync::syncFolder(folder))
            return QStringLiteral("Ordner konnte nicht auf die Platte geschrieben werden: %1 (%2)").arg(folder, *failure);
        return std::nullopt;
    };
    int code = 0;
    if (!FileTree::exists(bundle)) {
        if (renameFailed(build, bundle, &code))
            fail(QStringLiteral("Archiv-Bundle konnte nicht an seinen Platz gebracht werden"), bundle, code);
        return syncOutputFolder();
    }
    if (exchange(build, bundle)) {
        // The build's name now holds the old archive.
        removeQuietly(build);
        return syncOutputFolder();
    }
    code = errno;
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP && code != EOPNOTSUPP)
        throw Error(failure(kNotExchanged, bundle, code) + kOldStands);

    // No exchange on this file system: the old archive steps aside, the new one takes
    // its name. A kill in between leaves the name empty; the next run's recover() puts
    // the complete build there.
    const QString replaced = replacedPath(bundle);
    removeQuietly(replaced);
    if (renameFailed(bundle, replaced, &code))
        throw Error(failure(kNotExchanged, bundle, code) + kOldStands);
    if (renameFailed(build, bundle, &code)) {
        const QString failed = failure(kNotExchanged, bundle, code);
        int back = 0;
        if (!renameFailed(replaced, bundle, &back))
            throw Error(failed + kOldStands);
        // Neither went: what the next start would do, now.
        struct stat made {}, standing {};
        ::lstat(QFile::encodeName(build).constData(), &made);
        try {
            for (const QString& line : recover(bundle))
                note(line);
        } catch (const Error&) {
        }
        if (::lstat(QFile::encodeName(bundle).constData(), &standing) == 0 && standing.st_ino == made.st_ino &&
            standing.st_dev == made.st_dev)
            return failed;
        if (!FileTree::exists(bundle))
            throw Error(failed + QStringLiteral("; das bisherige Archiv liegt unter ") + replaced +
                        QStringLiteral(", der nächste Start stellt den Austausch fertig"));
        throw Error(failed + kOldStands);
    }
    removeQuietly(replaced);
    return syncOutputFolder();
}

QStringList BundleExchange::recover(const QString& bundle) {
    QStringList lines;
    const QString replaced = replacedPath(bundle);
    const Found old = found(replaced);
    if (FileTree::exists(bundle) || old == Found::nothing)
        return lines;
    const QString build = buildPath(bundle);
    const Found built = found(build);
    if (built == Found::foreign)
        lines << clearForeign(build);
    if (old == Found::foreign) {
        lines << clearForeign(replaced);
        return lines;
    }
    const QString name = QFileInfo(bundle).fileName();
    int code = 0;
    // The build is synced whole before the old archive steps aside; its Info.fcpxml is
    // its last file.
    if (built == Found::complete && !renameFailed(build, bundle, &code)) {
        DiskSync::syncFolder(QFileInfo(bundle).path());
        removeQuietly(replaced);
        return lines << QStringLiteral("Unterbrochener Archiv-Austausch abgeschlossen: ") + name;
    }
    if (renameFailed(replaced, bundle, &code))
        fail(QStringLiteral("Archiv-Bundle konnte nicht wiederhergestellt werden"), bundle, code);
    DiskSync::syncFolder(QFileInfo(bundle).path());
    return lines << QStringLiteral("Unterbrochener Archiv-Austausch rückgängig gemacht: ") + name;
}

QStringList BundleExchange::removeHidden(const QString& bundle) {
    QStringList removed;
    const QString replaced = replacedPath(bundle);
    for (const QString& path : {buildPath(bundle), replaced}) {
        const Found what = found(path);
        // With no bundle at the name the old archive is all there is: recover's to put back.
        if (what == Found::nothing || (path == replaced && what != Found::foreign && !FileTree::exists(bundle)))
            continue;
        try {
            if (what == Found::foreign)
                clearForeign(path);
            else
                FileTree::remove(path);
            removed << QFileInfo(path).fileName();
        } catch (const Error&) {
            // What cannot be removed stays hidden; it is no archive anyone refers to.
        }
    }
    return removed;
}

} // namespace collatix
