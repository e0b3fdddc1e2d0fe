#pragma once

#include <QString>

namespace collatix {

// A file of the bundle's Media folder while it is written: a fresh, exclusively created
// temporary name beside the final one, which ffmpeg or cp fill and which takes the final
// name only once it has been checked. Dropped unplaced (a failure, an interrupted run),
// it is removed, so no half-written medium ever stands under a final name.
class PendingMediaFile {
public:
    // Throws PlatformError when the temporary file cannot be created.
    explicit PendingMediaFile(const QString& target);
    ~PendingMediaFile();
    PendingMediaFile(const PendingMediaFile&) = delete;
    PendingMediaFile& operator=(const PendingMediaFile&) = delete;

    // The temporary file to write.
    const QString& path() const { return m_temporary; }
    const QString& target() const { return m_target; }
    // Renames the file onto its final name (replacing a link there, never writing through
    // it) and starts writing it to the disk. Throws PlatformError.
    void place();

private:
    QString m_target;
    QString m_temporary;
    bool m_placed = false;
};

} // namespace collatix
