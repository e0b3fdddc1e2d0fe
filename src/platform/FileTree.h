#pragma once

#include <QString>

namespace collatix {

// Making folders, deleting and copying whole items (a file, a folder with everything in it, a link)
// the way the installers need it: a link is always handled as the link itself, never
// followed into what it leads to. Error texts are in the window's language and carry
// the system's reason and the item it concerns.
struct FileTree {
    // Something is at the path: a file, a folder, or a link (even one that leads nowhere).
    static bool exists(const QString& path);
    // Removes the item; a folder with its contents. Throws PlatformError on the first
    // part that cannot be removed.
    static void remove(const QString& path);
    // Creates the folder and every missing folder above it (a link to a folder counts
    // as one). Throws PlatformError naming the item that stood in the way or could not
    // be made, with the system's reason.
    static void makeFolders(const QString& path);
    // Copies the item at source to target, which must not exist yet: folders with their
    // contents, files with their permissions, links as links with their own target text.
    // Throws PlatformError; a copy cut short is removed again, so nothing half-made stays.
    static void copy(const QString& source, const QString& target);
};

} // namespace collatix
