/*
 * Opens a regular file under a size limit and reads it by offset or whole. The constructor checks
 * type and size by path, then again on the open descriptor, so a constructed object always has a
 * usable descriptor and a size within the limit. Reading whole builds on the offset read and
 * watches for growth since the open. Failures arrive as a ReadError whose reason lets callers tell
 * a missing file from an unusable one.
 */
#include "platform/InputFile.h"

#include "platform/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collatix {

namespace {

} // namespace

QString InputFile::asideName(const QString& path) {
    const QFileInfo file(path);
    const QString stem = file.dir().filePath(file.completeBaseName() + QStringLiteral(".unreadable-") +
                                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // Only the last suffix counts: "a.tar.gz" keeps "a.tar" in the stem and ".gz" at the end. A
    // name without a suffix gets no trailing dot.
    const QString ext = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    QString candidate = stem + ext;
    // The first clash gives "-2", the next "-3". The link test also treats a link that leads
    // nowhere as taken.
    for (int n = 2; QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink(); ++n)
        candidate = stem + u'-' + QString::number(n) + ext;
    return candidate;
}

// Links have no case because the modes passed in this class come from stat and fstat, which
// describe what a link leads to.
QString InputFile::kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("Ordner");
    if (S_ISFIFO(mode))
        return QStringLiteral("FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("Gerätedatei");
    if (S_ISSOCK(mode))
        return QStringLiteral("Socket");
    return QStringLiteral("unbekannter Dateityp");
}

namespace {

using Reason = InputFile::ReadError::Reason;

} // namespace

InputFile::ReadError::ReadError(Reason reason, const QString& path, const QString& detail)
    : Error(QStringLiteral("Datei konnte nicht gelesen werden: ") + path + QStringLiteral(" (") + detail +
            u')'),
      m_reason(reason) {}

QString InputFile::limitText(qint64 limit) {
    // The division rounds down, so a limit of 5.5 MiB reads "5 MB"; below one MiB the exact bytes
    // are shown.
    const qint64 mebibyte = qint64(1024) * 1024;
    if (limit >= mebibyte)
        return QStringLiteral("mehr als ") + QString::number(limit / mebibyte) + QStringLiteral(" MB");
    return QStringLiteral("mehr als ") + QString::number(limit) + QStringLiteral(" Bytes");
}

InputFile::InputFile(const QString& path, qint64 limit) : m_path(path), m_limit(limit) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // Follows links, so a link to a regular file is accepted.
    if (::stat(native.constData(), &info) != 0) {
        const int code = errno;
        throw ReadError(code == ENOENT ? Reason::missing : Reason::unreadable, path, Error::systemReason(code));
    }
    if (!S_ISREG(info.st_mode))
        throw ReadError(Reason::notRegular, path,
                        QStringLiteral("keine reguläre Datei: ") + kindOf(info.st_mode));
    if (qint64(info.st_size) > limit)
        throw ReadError(Reason::tooLarge, path, QStringLiteral("zu groß, ") + limitText(limit));
    // A constructor that throws gets no destructor call, so from here on each failure closes the
    // descriptor itself.
    m_descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_descriptor < 0) {
        const int code = errno;
        throw ReadError(code == ENOENT ? Reason::missing : Reason::unreadable, path, Error::systemReason(code));
    }
    // What was opened, which may have been swapped in after the check above.
    if (::fstat(m_descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        const QString kind = kindOf(info.st_mode);
        ::close(m_descriptor);
        throw ReadError(Reason::notRegular, path, QStringLiteral("keine reguläre Datei: ") + kind);
    }
    // Taken from the open file, since the size checked by path may belong to another file or be
    // outdated.
    m_size = qint64(info.st_size);
    if (m_size > limit) {
        ::close(m_descriptor);
        throw ReadError(Reason::tooLarge, path, QStringLiteral("zu groß, ") + limitText(limit));
    }
}

InputFile::~InputFile() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// pread leaves the descriptor's position alone, so calls don't affect one another. Only capacity
// bounds the read here, not m_limit.
qint64 InputFile::read(char* buffer, qint64 capacity, qint64 offset) const {
    qint64 total = 0;
    // A single pread may return less than asked, so only 0 counts as the end of the file.
    while (total < capacity) {
        const ssize_t got =
            ::pread(m_descriptor, buffer + total, size_t(capacity - total), off_t(offset + total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw ReadError(Reason::unreadable, m_path, Error::systemReason(errno));
        }
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

QByteArray InputFile::readAll() const {
    // One byte beyond the limit tells a file that grew past it from one that fits.
    QByteArray bytes;
    // The extra byte also lets an unchanged file finish in one round: 10 bytes are asked for as
    // 11, and getting 10 shows the end. If that file has grown to 30 under a limit of 40, the
    // rounds ask for 11, 22 and 41.
    qint64 capacity = std::min(m_size, m_limit) + 1;
    for (;;) {
        bytes.resize(qsizetype(capacity));
        // Each round reads again from offset 0, replacing what the last one read.
        const qint64 got = read(bytes.data(), capacity);
        if (got < capacity) {
            bytes.resize(qsizetype(got));
            return bytes;
        }
        // A full buffer of limit + 1 bytes proves the file is too large.
        if (capacity > m_limit)
            throw ReadError(Reason::tooLarge, m_path, QStringLiteral("zu groß, ") + limitText(m_limit));
        capacity = std::min(capacity * 2, m_limit + 1);
    }
}

QByteArray InputFile::readAll(const QString& path, qint64 limit) {
    // The temporary object lives until the read is done, then closes the file, also when the read
    // throws.
    return InputFile(path, limit).readAll();
}

} // namespace collatix
