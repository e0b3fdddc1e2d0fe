/*
 * Keeps a run's placed and unplaced assets, offline count and bundle lock behind one mutex, held
 * for the whole body of each reading or writing method. The map getters return copies, so callers
 * iterate without the mutex, but two calls in a row may see different states.
 */
#include "export/BundledAssetRegistry.h"

#include <QLockFile>

namespace collatix {

BundledAssetRegistry::BundledAssetRegistry() = default;
// Defined here, where QLockFile is a complete type, because destroying the held lock needs it.
BundledAssetRegistry::~BundledAssetRegistry() = default;

void BundledAssetRegistry::registerAsset(const QString& assetId, const Registration& registration) {
    std::lock_guard guard(m_lock);
    m_assets[assetId] = registration;
    // Placing an asset clears its earlier unplaced note; noteUnplaced leaves a registration as it
    // is.
    m_unplaced.erase(assetId);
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

void BundledAssetRegistry::noteUnplaced(const QString& assetId, const Unplaced& unplaced) {
    std::lock_guard guard(m_lock);
    m_unplaced[assetId] = unplaced;
}

std::map<QString, BundledAssetRegistry::Unplaced> BundledAssetRegistry::unplaced() const {
    std::lock_guard guard(m_lock);
    return m_unplaced;
}

void BundledAssetRegistry::keepBundleLock(const QString& lockPath, std::unique_ptr<QLockFile> lock) {
    std::lock_guard guard(m_lock);
    m_bundleLockPath = lockPath;
    // A lock kept earlier is destroyed here, which releases it.
    m_bundleLock = std::move(lock);
}

bool BundledAssetRegistry::holdsBundleLock(const QString& lockPath) const {
    std::lock_guard guard(m_lock);
    return m_bundleLock && m_bundleLockPath == lockPath;
}

} // namespace collatix
