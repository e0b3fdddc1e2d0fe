#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <mutex>

namespace collatix {

// What an archive run placed into its bundle, keyed by asset identifier, and how many
// sources could be neither cut nor copied. Shared by reference; every access is locked.
class BundledAssetRegistry {
public:
    struct Registration {
        QString relativePath; // "./Media/" and the file's name
        QString originalSrc;  // the asset's src before the run
        bool isTrimmed = false;
        std::int64_t size = -1; // the file's size when it was placed; -1: not known
        friend bool operator==(const Registration&, const Registration&) = default;
    };

    void registerAsset(const QString& assetId, const Registration& registration);
    void removeAsset(const QString& assetId);
    void addOfflineAssets(std::int64_t count);
    std::int64_t offlineAssetCount() const;
    // A copy, in ascending order of asset identifier.
    std::map<QString, Registration> assets() const;

private:
    mutable std::mutex m_lock;
    std::map<QString, Registration> m_assets;
    std::int64_t m_offlineAssetCount = 0;
};

} // namespace collatix
