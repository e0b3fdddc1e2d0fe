/*
 * Keeps the state of one archive run: what was registered, what could not be placed, the bundle's
 * lock, and checked media waiting under temporary names. Pending files are keyed by cleaned target
 * path, and placePending matches those keys against the registered paths. So an asset must be
 * registered before placing, or its file is dropped.
 */
#include "archive/BundledAssetRegistry.h"

#include "archive/PendingMediaFile.h"
#include "platform/FileLock.h"

#include <QDir>
#include <set>

namespace collatix {

BundledAssetRegistry::BundledAssetRegistry() = default;
// Defined here because the header only forward-declares the types its unique_ptrs own. Members go
// in reverse order, so pending files are dropped before the lock.
BundledAssetRegistry::~BundledAssetRegistry() = default;

void BundledAssetRegistry::registerAsset(const QString& assetId, const Registration& registration) {
    m_assets[assetId] = registration;
    // An asset that succeeds after an earlier failure no longer counts as unplaced.
    m_unplaced.erase(assetId);
}

void BundledAssetRegistry::removeAsset(const QString& assetId) {
    m_assets.erase(assetId);
}

void BundledAssetRegistry::addOfflineAssets(std::int64_t count) {
    m_offlineAssetCount += count;
}

std::int64_t BundledAssetRegistry::offlineAssetCount() const {
    return m_offlineAssetCount;
}

std::map<QString, BundledAssetRegistry::Registration> BundledAssetRegistry::assets() const {
    return m_assets;
}

void BundledAssetRegistry::noteUnplaced(const QString& assetId, const Unplaced& unplaced) {
    m_unplaced[assetId] = unplaced;
}

std::map<QString, BundledAssetRegistry::Unplaced> BundledAssetRegistry::unplaced() const {
    return m_unplaced;
}

void BundledAssetRegistry::keepBundleLock(const QString& lockPath, std::unique_ptr<FileLock> lock) {
    m_bundleLockPath = lockPath;
    m_bundleLock = std::move(lock);
}

bool BundledAssetRegistry::holdsBundleLock(const QString& lockPath) const {
    return m_bundleLock && m_bundleLockPath == lockPath;
}

void BundledAssetRegistry::keepPending(std::unique_ptr<PendingMediaFile> file) {
    const QString target = QDir::cleanPath(file->target());
    // A second file for the same target replaces the first, which is destroyed here.
    m_pending[target] = std::move(file);
}

QString BundledAssetRegistry::currentPath(const QString& target) const {
    const auto pending = m_pending.find(QDir::cleanPath(target));
    return pending != m_pending.end() ? pending->second->path() : target;
}

void BundledAssetRegistry::placePending(const QString& bundle) {
    std::set<QString> registered;
    for (const auto& [id, registration] : m_assets)
        registered.insert(QDir::cleanPath(QDir(bundle).filePath(registration.relativePath)));
    while (!m_pending.empty()) {
        auto first = m_pending.begin();
        // Ownership leaves the map before place() runs, so if that throws, this file is dropped
        // and the later ones stay pending.
        std::unique_ptr<PendingMediaFile> file = std::move(first->second);
        const QString target = first->first;
        m_pending.erase(first);
        // What no registration names (a check that failed after the copy) is not placed.
        if (registered.count(target) == 0)
            continue;
        file->place();
    }
}

void BundledAssetRegistry::discardPending(const QString& target) {
    std::unique_ptr<PendingMediaFile> file;
    const auto pending = m_pending.find(QDir::cleanPath(target));
    if (pending == m_pending.end())
        return;
    file = std::move(pending->second);
    m_pending.erase(pending);
}

void BundledAssetRegistry::discardPending() {
    std::map<QString, std::unique_ptr<PendingMediaFile>> files;
    {
            files.swap(m_pending);
    }
}

} // namespace collatix
