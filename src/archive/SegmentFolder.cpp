#include "archive/SegmentFolder.h"

#include "archive/AssetCutter.h"
#include "platform/FileLock.h"
#include "platform/PlatformError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace collatix {

namespace {

const QString kPrefix = QStringLiteral("fcp-collatix-");
const QString kLockEnding = QStringLiteral(".lock");

// A folder of an earlier build that made no lock file is counted as abandoned once it is
// this old: no cut runs for a day.
constexpr qint64 kUnlockedAge = 24 * 60 * 60;

} // namespace

SegmentFolder::SegmentFolder(const QString& assetID) {
    const QString name = kPrefix + AssetCutter::folderSafeAssetID(assetID) + u'-' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_path = QDir(QDir::tempPath()).filePath(name);
    // The lock first: there is never a moment in which the folder stands unowned.
    const QByteArray lock = QFile::encodeName(m_path + kLockEnding);
    m_lock = ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0 || !QDir().mkpath(m_path)) {
        const int code = errno;
        if (m_lock >= 0) {
            ::close(m_lock);
            ::unlink(lock.constData());
        }
        throw PlatformError(QStringLiteral("Temporärer Ordner konnte nicht angelegt werden: ") + m_path +
                                QStringLiteral(" (") + Error::systemReason(code) + u')',
                            QStringLiteral("POSIX"), code, {{PlatformError::filePathKey, m_path}});
    }
}

SegmentFolder::~SegmentFolder() {
    QDir(m_path).removeRecursively();
    ::unlink(QFile::encodeName(m_path + kLockEnding).constData());
    ::close(m_lock);
}

QStringList SegmentFolder::removeAbandoned() {
    QStringList removed;
    const QDir temporary(QDir::tempPath());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& folder :
         temporary.entryInfoList({kPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (folder.isSymLink())
            continue;
        const QByteArray lockPath = QFile::encodeName(folder.filePath() + kLockEnding);
        const int lock = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (lock < 0) {
            if (folder.lastModified().secsTo(now) < kUnlockedAge)
                continue;
        } else if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock); // its run is still cutting
            continue;
        }
        if (QDir(folder.filePath()).removeRecursively())
            removed << folder.fileName();
        if (lock >= 0) {
            ::unlink(lockPath.constData());
            ::close(lock);
        }
    }
    // A lock file whose folder is gone: a kill between the two makings or removals.
    for (const QFileInfo& lock : temporary.entryInfoList({kPrefix + u'*' + kLockEnding}, QDir::Files | QDir::Hidden | QDir::System))
        if (!QFileInfo(lock.filePath().chopped(kLockEnding.size())).exists() &&
            !QFileInfo(lock.filePath().chopped(kLockEnding.size())).isSymLink() &&
            FileLock::removeIfUnheld(lock.filePath()))
            removed << lock.fileName();
    return removed;
}

} // namespace collatix
