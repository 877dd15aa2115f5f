/*
 * Construction turns the watchers off, saves the refresh interval, sets it to 0 and cancels the
 * key listing; destruction turns the watchers on and restores the interval, provided the cache
 * still lives.
 */
#include "keycache/keycacheautorefreshsuspension.h"

#include "keycache/keycache.h"

#include "environment/librarylog.h"

namespace Tamber
{
KeyCacheAutoRefreshSuspension::KeyCacheAutoRefreshSuspension()
{
    qCDebug(TAMBER_LOG) << "KeyCacheAutoRefreshSuspension";
    const std::shared_ptr<KeyCache> keyCache = KeyCache::mutableInstance();
    cache = keyCache;
    keyCache->enableFileSystemWatcher(false);
    // Must be read before the interval is set to 0, or the destructor would restore 0.
    savedRefreshHours = keyCache->refreshInterval();
    keyCache->setRefreshInterval(0);
    keyCache->cancelKeyListing();
}

// Ending the suspension starts no refresh: the next one comes with the timer or a watcher.
KeyCacheAutoRefreshSuspension::~KeyCacheAutoRefreshSuspension()
{
    qCDebug(TAMBER_LOG) << "~KeyCacheAutoRefreshSuspension";
    if (const std::shared_ptr<KeyCache> keyCache = cache.lock()) {
        keyCache->enableFileSystemWatcher(true);
        keyCache->setRefreshInterval(savedRefreshHours);
    }
}
}
