/*
 * Holds the chosen folder and carries it between runs as a bookmark in the settings.
 * loadBookmark() only returns what it found; the owner then calls set(), followed by
 * keepBookmark() for fresh data or saveBookmark() to make a new one. set() alone leaves m_bookmark
 * as it was.
 */
#include "app/OutputFolderChoice.h"

#include "app/UserDefaults.h"
#include "platform/Error.h"
#include "platform/FolderBookmark.h"

namespace collatix {

OutputFolderChoice::OutputFolderChoice(Logger log, QObject* parent) : QObject(parent), m_log(std::move(log)) {}

bool OutputFolderChoice::set(const std::optional<QString>& folder) {
    // Two unset values are equal as well, so clearing twice emits nothing.
    if (m_folder == folder)
        return false;
    m_folder = folder;
    emit changed();
    return true;
}

std::optional<OutputFolderChoice::Stored> OutputFolderChoice::loadBookmark() {
    const QVariant stored = UserDefaults().value(QStringLiteral("outputDirectoryBookmark"));
    if (!stored.isValid())
        return std::nullopt;
    const QByteArray data = stored.toByteArray();
    FolderBookmark::Resolution resolution;
    try {
        resolution = FolderBookmark::resolve(data);
    } catch (const Error& error) {
        m_log(LogEntryType::error,
              QStringLiteral("Fehler beim Laden des Zielordner-Bookmarks: ") + error.description());
        // Removed so that the next start does not fail on the same data again.
        UserDefaults().remove(QStringLiteral("outputDirectoryBookmark"));
        return std::nullopt;
    }
    if (resolution.isStale) {
        m_log(LogEntryType::info, QStringLiteral("Zielordner-Bookmark veraltet, wird erneuert..."));
        // The path is still usable; the missing data tells the owner to save a new bookmark.
        return Stored{resolution.path, std::nullopt};
    }
    return Stored{resolution.path, data};
}

void OutputFolderChoice::saveBookmark() {
    UserDefaults settings;
    if (!m_folder) {
        settings.remove(QStringLiteral("outputDirectoryBookmark"));
        m_bookmark.reset();
        return;
    }
    try {
        // If this throws, the stored value and m_bookmark both keep what they held before.
        const QByteArray data = FolderBookmark::create(*m_folder);
        settings.setValue(QStringLiteral("outputDirectoryBookmark"), data);
        m_bookmark = data;
    } catch (const Error& error) {
        m_log(LogEntryType::error,
              QStringLiteral("Fehler beim Speichern des Zielordner-Bookmarks: ") + error.description());
    }
}

} // namespace collatix
