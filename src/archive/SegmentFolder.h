#pragma once

#include <QString>
#include <QStringList>

namespace collatix {

// The temporary folder of a cut in several segments ("fcp-collatix-<id>-<UUID>" in the
// system's temporary folder) for as long as the cut runs. Beside it, its owner holds a
// kernel lock on "<folder>.lock", which ends with the process: a later run tells the
// folder of a killed run from that of a running one by it. The folder and its lock file
// go when the cut ends, whether it succeeded, failed or was stopped.
class SegmentFolder {
public:
    // Throws PlatformError when the folder cannot be made.
    explicit SegmentFolder(const QString& assetID);
    ~SegmentFolder();
    SegmentFolder(const SegmentFolder&) = delete;
    SegmentFolder& operator=(const SegmentFolder&) = delete;

    const QString& path() const { return m_path; }

    // Removes the segment folders (and their lock files) whose owner is gone; their names.
    static QStringList removeAbandoned();

private:
    QString m_path;
    int m_lock = -1;
};

} // namespace collatix
