// Holds off the key cache's automatic refreshes (timer and file-system watchers) while it lives.
// Get it from KeyCache::suspendAutoRefresh(); all holders share one, and automatic refreshes
// resume when the last holder lets go. Explicit reloads still run meanwhile.
#pragma once

#include <memory>

namespace Tamber
{
class KeyCache;

class KeyCacheAutoRefreshSuspension
{
public:
    ~KeyCacheAutoRefreshSuspension();

    KeyCacheAutoRefreshSuspension(const KeyCacheAutoRefreshSuspension &) = delete;
    KeyCacheAutoRefreshSuspension &operator=(const KeyCacheAutoRefreshSuspension &) = delete;

private:
    friend class KeyCache;
    KeyCacheAutoRefreshSuspension();

    std::weak_ptr<KeyCache> cache;
    int savedRefreshHours = 0;
};
}
