#include "archive/ArchiveBundleGuard.h"

#include "export/ArchiveExportContext.h"
#include "platform/Error.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/FileTree.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collatix {

namespace {

bool isRealFolderOrNothing(const QString& path, bool* exists) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        *exists = false;
        return true;
    }
    *exists = true;
    return S_ISDIR(info.st_mode);
}

} // namespace

QString ArchiveBundleGuard::lockPath(const ArchiveExportContext& context) {
    const QFileInfo bundle(context.archiveBundleURL());
    return QDir(bundle.path()).filePath(u'.' + bundle.fileName() + QStringLiteral(".lock"));
}

void ArchiveBundleGuard::lock(const ArchiveExportContext& context) {
    if (!context.bundledAssets)
        return;
    const QString path = lockPath(context);
    if (context.bundledAssets->holdsBundleLock(path))
        return;
    const QString folder = QFileInfo(path).path();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw PlatformError(QStringLiteral("Ordner konnte nicht angelegt werden: ") + folder,
                            QStringLiteral("QDir"), 0, {{PlatformError::filePathKey, folder}});
    // A kernel lock: it ends with the run's process, so what a crashed run or another
    // host left in the file never blocks a later run.
    std::unique_ptr<FileLock> lock;
    try {
        lock = FileLock::tryLock(path);
    } catch (const Error& error) {
        throw Error(QStringLiteral("Sperrdatei für das Archiv-Bundle konnte nicht angelegt werden: ") + path +
                    QStringLiteral(" (") + error.description() + u')');
    }
    if (!lock)
        throw Error(QStringLiteral("Ein anderer Lauf schreibt gerade in dieses Archiv-Bundle: ") +
                    context.archiveBundleURL() +
                    QStringLiteral(". Bitte warte, bis er fertig ist, oder wähle einen anderen Zielordner."));
    context.bundledAssets->keepBundleLock(path, std::move(lock));
}

void ArchiveBundleGuard::requireRealFolders(const QString& bundle) {
    bool exists = false;
    if (!isRealFolderOrNothing(bundle, &exists))
        throw Error(QStringLiteral("Archiv-Bundle ist kein echter Ordner (Verknüpfung oder Datei), "
                                   "es wird nichts hineingeschrieben: ") +
                    bundle);
    if (!exists)
        return;
    const QString media = QDir(bundle).filePath(QStringLiteral("Media"));
    if (!isRealFolderOrNothing(media, &exists))
        throw Error(QStringLiteral("Media-Ordner des Archiv-Bundles ist kein echter Ordner (Verknüpfung oder "
                                   "Datei), es wird nichts hineingeschrieben: ") +
                    media);
}

QStringList ArchiveBundleGuard::removeLeftovers(const QString& bundle) {
    QStringList removed;
    for (const QString& folder : {bundle, QDir(bundle).filePath(QStringLiteral("Media"))}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!AtomicFile::isTemporaryName(name))
                continue;
            try {
                FileTree::remove(dir.filePath(name));
                removed << name;
            } catch (const Error&) {
                // What cannot be removed stays; it is no file the archive refers to.
            }
        }
    }
    return removed;
}

std::optional<ArchiveBundleGuard::Identity> ArchiveBundleGuard::identity(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

std::optional<ArchiveBundleGuard::Identity> ArchiveBundleGuard::identity(const QString& path) {
    return identity(QFile::encodeName(path));
}

std::optional<ArchiveBundleGuard::Identity> ArchiveBundleGuard::identityOfName(const QByteArray& path) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

std::optional<ArchiveBundleGuard::Identity> ArchiveBundleGuard::identityOfName(const QString& path) {
    return identityOfName(QFile::encodeName(path));
}

bool ArchiveBundleGuard::sameContent(const QString& copy, const QString& source) {
    struct stat copyInfo {}, sourceInfo {};
    const QByteArray copyPath = QFile::encodeName(copy);
    const QByteArray sourcePath = QFile::encodeName(source);
    if (::lstat(copyPath.constData(), &copyInfo) != 0 || !S_ISREG(copyInfo.st_mode) ||
        ::stat(sourcePath.constData(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode) ||
        copyInfo.st_size != sourceInfo.st_size)
        return false;
    const int a = ::open(copyPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const int b = a < 0 ? -1 : ::open(sourcePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    bool same = a >= 0 && b >= 0;
    std::vector<char> left(1 << 20), right(1 << 20);
    while (same) {
        const ssize_t n = ::read(a, left.data(), left.size());
        if (n <= 0) {
            same = n == 0 && ::read(b, right.data(), 1) == 0;
            break;
        }
        ssize_t got = 0;
        while (got < n) {
            const ssize_t m = ::read(b, right.data() + got, size_t(n - got));
            if (m <= 0)
                break;
            got += m;
        }
        same = got == n && std::equal(left.begin(), left.begin() + n, right.begin());
    }
    if (a >= 0)
        ::close(a);
    if (b >= 0)
        ::close(b);
    return same;
}

} // namespace collatix
