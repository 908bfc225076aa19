#pragma once

#include <utility>

#include "base/core/NListT.h"
#include "base/core/NLockerT.h"
#include "base/locks/NLock.h"

// Shared per-class record of sixteen feedback channels between the live
// instances of one multi-instance plug-in class: per channel a list of
// buffers and the lock that guards it. Destroyed channel by channel from the
// last to the first (array order).
struct NAudioMultiPluginChannels
{
    static constexpr int kChannels = 16;

    struct Item
    {
        NStaticList<float, 0> buffer;
    };
    struct Channel
    {
        NList<Item, 2> items;
        NLock lock;
    };

    Channel channels[kChannels];
};

// A plug-in class P whose live instances know each other: every instance
// enters the class's list when constructed and leaves it when destroyed, both
// under the class's lock. The list and the lock exist from library load on.
//
// Threads: construction and destruction on any thread; readers of Plugins
// hold MultiPluginLock.
template <class P>
class NAudioMultiPlugin : public P
{
public:
    template <class... A>
    explicit NAudioMultiPlugin(A&&... args) : P(std::forward<A>(args)...)
    {
        NLockerT<0> locked(MultiPluginLock, true, 0);
        Plugins.Add(this);
    }
    ~NAudioMultiPlugin() override
    {
        NLockerT<0> locked(MultiPluginLock, true, 0);
        for (int i = Plugins.GetCount() - 1; i >= 0; --i)
        {
            if (Plugins[i] == this)
            {
                Plugins.Delete(i, 1, 0);
                break;
            }
        }
    }

    // Borrowed: the list frees its array at unload, never the instances.
    static inline NPointerList<P, 0> Plugins;
    static inline NLock MultiPluginLock;
    static inline NAudioMultiPluginChannels Channels;
};
