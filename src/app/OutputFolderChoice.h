#pragma once

#include "export/ExportContext.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

namespace collatix {

// The window's output folder and its bookmark in the settings file, which brings the
// folder back at the next start.
class OutputFolderChoice : public QObject {
    Q_OBJECT
public:
    OutputFolderChoice(Logger log, QObject* parent);

    const std::optional<QString>& folder() const { return m_folder; }
    const std::optional<QByteArray>& bookmark() const { return m_bookmark; }
    // False when the folder is the same.
    bool set(const std::optional<QString>& folder);
    // Stores the folder's bookmark, or removes it for none.
    void saveBookmark();

    // The stored bookmark's folder, to be set by the owner; a bookmark that cannot be
    // resolved is logged and removed.
    struct Stored {
        QString folder;
        // The stored data when it is still fresh; a stale one is made anew.
        std::optional<QByteArray> bookmark;
    };
    std::optional<Stored> loadBookmark();
    // Keeps the stored data of a fresh bookmark as the folder's.
    void keepBookmark(const QByteArray& data) { m_bookmark = data; }

signals:
    void changed();

private:
    Logger m_log;
    std::optional<QString> m_folder;
    std::optional<QByteArray> m_bookmark;
};

} // namespace collatix
