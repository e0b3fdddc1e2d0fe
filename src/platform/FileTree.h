#pragma once

#include <QString>

namespace collatix {

// Deleting and copying whole items (a file, a folder with everything in it, a link)
// the way the installers need it: a link is always handled as the link itself, never
// followed into what it leads to.
struct FileTree {
    // Something is at the path: a file, a folder, or a link (even one that leads nowhere).
    static bool exists(const QString& path);
    // Removes the item; a folder with its contents. Throws PlatformError on the first
    // part that cannot be removed.
    static void remove(const QString& path);
    // Copies the item at source to target, which must not exist yet: folders with their
    // contents, files with their permissions, links as links with their own target text.
    // Throws PlatformError; a copy cut short is removed again, so nothing half-made stays.
    static void copy(const QString& source, const QString& target);
};

} // namespace collatix
