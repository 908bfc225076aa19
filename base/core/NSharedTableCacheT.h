#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

// Read-only tables that every instance computes alike (shapes, windows, filter designs), built
// once per process for each key and shared. The cache holds its tables weakly: the last user's
// release frees a table, so nothing outlives its users and an unloaded library keeps nothing.
//
// Threads: Get builds on the calling thread under the cache's lock (set-up, never the audio
// thread); a build must not ask the same cache again. A table never changes once built, so its
// readers need no lock.
template <typename Key, typename T>
class NSharedTableCacheT
{
public:
    NSharedTableCacheT() = default;
    NSharedTableCacheT(NSharedTableCacheT const&) = delete;
    NSharedTableCacheT& operator=(NSharedTableCacheT const&) = delete;

    // The live table of key, or a new one from build() (a std::unique_ptr<T>; it may throw, and
    // then nothing is kept).
    template <typename Build>
    std::shared_ptr<T const> Get(Key const& key, Build&& build)
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto found = tables.find(key);
        if (found != tables.end())
        {
            if (std::shared_ptr<T const> live = found->second.lock())
                return live;
        }
        // A separate allocation of the table, so its storage goes with the last user even
        // while the cache still holds the expired entry.
        std::shared_ptr<T const> made(build().release());
        ++builds;
        for (auto it = tables.begin(); it != tables.end();)
            it = it->second.expired() ? tables.erase(it) : std::next(it);
        tables[key] = made;
        return made;
    }

    // Tables built since the process started.
    size_t Builds() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return builds;
    }
    // Tables some user still holds.
    size_t Live() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        size_t n = 0;
        for (auto const& entry : tables)
            n += entry.second.expired() ? 0 : 1;
        return n;
    }

private:
    mutable std::mutex mutex;
    std::map<Key, std::weak_ptr<T const>> tables;
    size_t builds = 0;
};
