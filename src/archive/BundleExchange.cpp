#include "archive/BundleExchange.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/FileTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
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

[[noreturn]] void fail(const QString& what, const QString& path, int code) {
    throw Error(what + QStringLiteral(": ") + path + QStringLiteral(" (") + Error::systemReason(code) + u')');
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
            item.isDir() ? AtomicFile::syncFolder(path) : AtomicFile::syncFile(path);
        if (failure)
            return path + QStringLiteral(" (") + *failure + u')';
    }
    if (const std::optional<QString> failure = AtomicFile::syncFolder(root))
        return root + QStringLiteral(" (") + *failure + u')';
    return std::nullopt;
}

void BundleExchange::putInPlace(const QString& build, const QString& bundle) {
    if (const std::optional<QString> failure = syncTree(build))
        throw Error(QStringLiteral("Datei konnte nicht auf die Platte geschrieben werden: ") + *failure);
    const QString folder = QFileInfo(bundle).path();
    const auto syncOutputFolder = [&] {
        if (const std::optional<QString> failure = AtomicFile::syncFolder(folder))
            throw Error(QStringLiteral("Ordner konnte nicht auf die Platte geschrieben werden: %1 (%2)")
                            .arg(folder, *failure));
    };
    int code = 0;
    if (!FileTree::exists(bundle)) {
        if (renameFailed(build, bundle, &code))
            fail(QStringLiteral("Archiv-Bundle konnte nicht an seinen Platz gebracht werden"), bundle, code);
        syncOutputFolder();
        return;
    }
    if (exchange(build, bundle)) {
        // The build's name now holds the old archive.
        removeQuietly(build);
        syncOutputFolder();
        return;
    }
    code = errno;
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP && code != EOPNOTSUPP)
        fail(QStringLiteral("Archiv-Bundle konnte nicht ausgetauscht werden"), bundle, code);

    // No exchange on this file system: the old archive steps aside, the new one takes
    // its name. A kill in between leaves the name empty; the next run's recover() puts
    // the complete build there.
    const QString replaced = replacedPath(bundle);
    removeQuietly(replaced);
    if (renameFailed(bundle, replaced, &code))
        fail(QStringLiteral("Archiv-Bundle konnte nicht ausgetauscht werden"), bundle, code);
    if (renameFailed(build, bundle, &code)) {
        int back = 0;
        renameFailed(replaced, bundle, &back);
        fail(QStringLiteral("Archiv-Bundle konnte nicht ausgetauscht werden"), bundle, code);
    }
    removeQuietly(replaced);
    syncOutputFolder();
}

std::optional<QString> BundleExchange::recover(const QString& bundle) {
    const QString replaced = replacedPath(bundle);
    if (FileTree::exists(bundle) || !FileTree::exists(replaced))
        return std::nullopt;
    const QString build = buildPath(bundle);
    const QString name = QFileInfo(bundle).fileName();
    int code = 0;
    // The build is synced whole before the old archive steps aside; its Info.fcpxml is
    // its last file.
    if (QFileInfo(QDir(build).filePath(QStringLiteral("Info.fcpxml"))).isFile() &&
        !renameFailed(build, bundle, &code)) {
        AtomicFile::syncFolder(QFileInfo(bundle).path());
        removeQuietly(replaced);
        return QStringLiteral("Unterbrochener Archiv-Austausch abgeschlossen: ") + name;
    }
    if (renameFailed(replaced, bundle, &code))
        fail(QStringLiteral("Archiv-Bundle konnte nicht wiederhergestellt werden"), bundle, code);
    AtomicFile::syncFolder(QFileInfo(bundle).path());
    return QStringLiteral("Unterbrochener Archiv-Austausch rückgängig gemacht: ") + name;
}

QStringList BundleExchange::removeHidden(const QString& bundle) {
    QStringList removed;
    for (const QString& path : {buildPath(bundle), replacedPath(bundle)}) {
        if (!FileTree::exists(path))
            continue;
        try {
            FileTree::remove(path);
            removed << QFileInfo(path).fileName();
        } catch (const Error&) {
            // What cannot be removed stays hidden; it is no archive anyone refers to.
        }
    }
    return removed;
}

} // namespace collatix
