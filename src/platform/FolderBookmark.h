#pragma once

#include <QByteArray>
#include <QString>

namespace collatix {

// The stored token of the output folder. It holds the folder's absolute path and the
// device and inode it had when the token was made, so a later launch can tell the
// same folder from another one that took its place.
struct FolderBookmark {
    struct Resolution {
        QString path;
        bool isStale = false; // a different folder now stands at the path
    };

    // Throws collatix::Error when no folder is at the path.
    static QByteArray create(const QString& folder);
    // Throws collatix::Error when the data is damaged or no folder is at its path.
    static Resolution resolve(const QByteArray& data);

    // Access to the folder for the length of a run: granted while the folder exists.
    // Nothing is held open, so closing has nothing to release.
    static bool startAccessing(const QString& folder);
    static void stopAccessing(const QString& folder);
};

} // namespace collatix
