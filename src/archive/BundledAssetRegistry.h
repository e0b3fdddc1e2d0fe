#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>

namespace collatix {

class FileLock;
class PendingMediaFile;

// What an archive run placed into its bundle, keyed by asset identifier, and how many
// sources could be neither cut nor copied. Shared by reference between the run's tasks.
class BundledAssetRegistry {
public:
    struct Registration {
        QString relativePath; // "./Media/" and the file's name
        QString originalSrc;  // the asset's src before the run
        bool isTrimmed = false;
        std::int64_t size = -1; // the file's size when it was placed; -1: not known
        friend bool operator==(const Registration&, const Registration&) = default;
    };

    // A medium the run tried and failed to place: whether that makes the archive partial
    // depends on whether its source exists.
    struct Unplaced {
        QString name;           // the source's file name
        QByteArray sourcePath;  // the source's path as bytes (empty: not a local file)
        QString reason;         // why it is not in the bundle
    };

    BundledAssetRegistry();
    ~BundledAssetRegistry();

    void registerAsset(const QString& assetId, const Registration& registration);
    void removeAsset(const QString& assetId);
    void addOfflineAssets(std::int64_t count);
    std::int64_t offlineAssetCount() const;
    // A copy, in ascending order of asset identifier.
    std::map<QString, Registration> assets() const;

    // The trim run's closing line waits until the bundle stands complete.
    void setClosingLineDue() { m_closingLineDue = true; }
    bool closingLineDue() const { return m_closingLineDue; }

    void noteUnplaced(const QString& assetId, const Unplaced& unplaced);
    std::map<QString, Unplaced> unplaced() const;

    // The run's lock on its bundle, held as long as the registry (the run) lives.
    void keepBundleLock(const QString& lockPath, std::unique_ptr<FileLock> lock);
    bool holdsBundleLock(const QString& lockPath) const;

    // Checked media wait under their temporary names until the bundle's document is
    // written: a run that fails or is stopped before leaves an earlier archive's
    // Info.fcpxml and media exactly as they were. Dropped pending files are removed.
    void keepPending(std::unique_ptr<PendingMediaFile> file);
    // The file that holds what will stand at target once placed: its pending file, or
    // target itself when nothing is pending for it.
    QString currentPath(const QString& target) const;
    // Renames every pending file a registration names onto its final name inside bundle;
    // the rest are removed. Throws PlatformError.
    void placePending(const QString& bundle);
    void discardPending(const QString& target);
    void discardPending();

private:
    std::map<QString, Registration> m_assets;
    std::map<QString, Unplaced> m_unplaced;
    std::int64_t m_offlineAssetCount = 0;
    bool m_closingLineDue = false;
    QString m_bundleLockPath;
    std::unique_ptr<FileLock> m_bundleLock;
    std::map<QString, std::unique_ptr<PendingMediaFile>> m_pending; // by clean final path
};

} // namespace collatix
