#pragma once

#include <QString>
#include <optional>

namespace collatix {

// Bringing written files and folder entries onto the disk.
namespace DiskSync {

// Whether an fsync result is a failure: a file system that cannot sync (a pipe, some
// network mounts) is none.
bool failed(int fsyncResult);
// Writes the file's data to the disk (fsync); a link is not followed.
std::optional<QString> syncFile(const QString& path);
// Starts writing the file's data to the disk without waiting for it, so a later
// syncFile finds little left to do. Does nothing where the system cannot.
void startWriteback(const QString& path);
// Syncs a folder, so the names renamed into it last.
std::optional<QString> syncFolder(const QString& folder);

} // namespace DiskSync

} // namespace collatix
