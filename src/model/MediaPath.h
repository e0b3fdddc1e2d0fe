#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace collatix {

// Conversions between the src URL text of FCPXML media and file paths.
namespace MediaPath {

// "file://" and a "localhost" host removed, then percent escapes decoded (kept as they
// are when they are not valid escapes of UTF-8 bytes).
QString path(const QString& src);
// An absolute, percent-encoded "file://" URL text for a path.
QString src(const QString& path);

// The regular file (or link to one) that a src stands for, when it is a local file:
// a file URL with an empty or "localhost" host, or a path relative to documentFolder.
// Any other scheme, a remote host, a folder, a FIFO, a device or a socket gives none:
// such a source is unavailable to the archive.
std::optional<QString> localFile(const QString& src, const QString& documentFolder);

// True when src is a path relative to the document's folder: no scheme, and not
// absolute once decoded.
bool isRelative(const QString& src);

// True when src names a file URL with a host other than empty or "localhost".
bool hasRemoteHost(const QString& src);

// The path a local src names, as the file system's bytes: percent escapes decoded
// whether or not they are UTF-8, so a name that is not UTF-8 is told from a missing one.
// Nothing is looked up; none for another scheme, a remote host or a U+0000.
std::optional<QByteArray> localPathBytes(const QString& src, const QString& documentFolder);

} // namespace MediaPath

} // namespace collatix
