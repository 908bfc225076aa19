#pragma once

#include <cstdint>

#include "base/core/NSynchronizer.h"

// Raises "Could not acquire lock."; out of line so the guard header stays light.
[[noreturn]] void NThrowCouldNotAcquireLock();

// Scope guard over an NSynchronizer. Both instances (0 and 1) behave alike.
// Used on the thread that built it: recursive locks record their owner.
template <int K>
class NLockerT
{
public:
    // Any thread. A null pointer holds nothing. Throws NException
    // "Could not acquire lock." when Enter fails; nothing is held then.
    NLockerT(NSynchronizer* sync, bool wait, int mode_) : synchronizer(nullptr), mode(mode_)
    {
        if (sync == nullptr)
            return;
        if (!sync->Enter(wait, mode_, false))
            NThrowCouldNotAcquireLock();
        synchronizer = sync;
    }
    NLockerT(NSynchronizer& sync, bool wait, int mode_) : NLockerT(&sync, wait, mode_) {}
    ~NLockerT()
    {
        if (synchronizer != nullptr)
            synchronizer->Exit(mode);
    }
    NLockerT(NLockerT const&) = delete;
    NLockerT& operator=(NLockerT const&) = delete;

    NSynchronizer* synchronizer;
    int32_t mode;
};
