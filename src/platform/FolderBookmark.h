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

// Access to a folder for the length of a scope: opened when made, closed on every way
// out (return, exception, a coroutine's end) when it was opened.
class FolderAccess {
public:
    explicit FolderAccess(QString folder)
        : m_folder(std::move(folder)), m_accessing(FolderBookmark::startAccessing(m_folder)) {}
    ~FolderAccess() {
        if (m_accessing)
            FolderBookmark::stopAccessing(m_folder);
    }
    FolderAccess(const FolderAccess&) = delete;
    FolderAccess& operator=(const FolderAccess&) = delete;

    bool isAccessing() const { return m_accessing; }

private:
    QString m_folder;
    bool m_accessing;
};

} // namespace collatix
