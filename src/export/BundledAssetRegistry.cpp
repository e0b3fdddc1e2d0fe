#include "export/BundledAssetRegistry.h"

namespace collatix {

void BundledAssetRegistry::registerAsset(const QString& assetId, const Registration& registration) {
    std::lock_guard guard(m_lock);
    m_assets[assetId] = registration;
}

void BundledAssetRegistry::removeAsset(const QString& assetId) {
    std::lock_guard guard(m_lock);
    m_assets.erase(assetId);
}

void BundledAssetRegistry::addOfflineAssets(std::int64_t count) {
    std::lock_guard guard(m_lock);
    m_offlineAssetCount += count;
}

std::int64_t BundledAssetRegistry::offlineAssetCount() const {
    std::lock_guard guard(m_lock);
    return m_offlineAssetCount;
}

std::map<QString, BundledAssetRegistry::Registration> BundledAssetRegistry::assets() const {
    std::lock_guard guard(m_lock);
    return m_assets;
}

} // namespace collatix
