#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <optional>

namespace collatix {

// The checked end of an atomic write. QSaveFile's own commit renames the file over its
// target even when the last buffered bytes could not be written (it only remembers
// errors of the writes it passed through) and ignores a failed sync, so a full disk
// left a short or empty file in place of the old one. This commit flushes and syncs
// first; on any failure it discards the temporary file and the target stays as it was.
struct AtomicFile {
    // No value on success, otherwise the file system's reason.
    static std::optional<QString> commit(QSaveFile& file);
    // Opens, writes and commits; no value on success, otherwise the reason.
    static std::optional<QString> write(const QString& path, const QByteArray& bytes);
};

} // namespace collatix
