#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace collatix {

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

std::optional<QString> discard(QSaveFile& file, QString reason) {
    file.cancelWriting();
    file.commit(); // removes the temporary file, leaves the target alone
    return reason;
}

} // namespace

std::optional<QString> AtomicFile::commit(QSaveFile& file) {
    if (!file.isOpen())
        return file.errorString();
    if (file.error() != QFileDevice::NoError)
        return discard(file, file.errorString());
    // A short write (the disk filled up within it) fails without a reason; writing the
    // rest once more gives the file system's reason, or succeeds.
    if (!file.flush() && !file.flush())
        return discard(file, file.errorString());
    // A file system that allocates late reports a full disk only here.
    if (file.handle() >= 0 && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return discard(file, systemError(errno));
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> AtomicFile::write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size())
        return discard(file, file.errorString());
    return commit(file);
}

} // namespace collatix
