#pragma once

#include <atomic>
#include <new>

#include "base/core/NLockerT.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginBase.h"

// The grow request of a module whose audio storage follows its settings: a block that needs
// more than the storage holds raises it and goes on with what there is; the main thread serves
// it (heartbeat, parameter change) and grows under the module's exclusive locks.
class NStorageGrowth
{
public:
    // Audio thread: a plain flag, so the block never takes the event queue's lock.
    void Request() noexcept { queued.store(true, std::memory_order_release); }
    // Any thread: whether a request waits.
    bool Requested() const noexcept { return queued.load(std::memory_order_acquire); }
    // Main thread: whether a request waited; clears it.
    bool Take() noexcept { return queued.exchange(false, std::memory_order_acq_rel); }
    // Main thread (heartbeat): serves a waiting request with grow(true). Without memory
    // now the storage keeps what it holds and the next block asks again.
    template <class F>
    void Serve(F&& grow)
    {
        if (!Take())
            return;
        try
        {
            grow(true);
        }
        catch (std::bad_alloc const&)
        {
        }
    }

    // Main thread: runs grow while no block runs (the owner's processing and data locks held
    // exclusively, waiting). What grow throws passes on with both locks released.
    template <class F>
    static void Exclusive(NAudioPluginBase& owner, F&& grow)
    {
        NLockerT<0> processing(owner.processingLock, true, 1);
        owner.EnterDataLockExclusive();
        try
        {
            grow();
        }
        catch (...)
        {
            owner.ExitDataLockExclusive();
            throw;
        }
        owner.ExitDataLockExclusive();
    }

    // Main thread: whether a macro control or modulator of the owner or of a plug-in above it
    // drives the parameter, so that a block may move it anywhere in its range.
    static bool Driven(NAudioPlugin& owner, NParameter& parameter)
    {
        for (NAudioPlugin* p = &owner; p != nullptr; p = p->GetParent())
            if (p->IsParameterAttached(parameter))
                return true;
        return false;
    }

private:
    std::atomic<bool> queued{false};
};
