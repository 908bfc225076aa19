#pragma once

#include "base/core/NBaseGlobals.h"

// Scope of the process-wide recursive event lock. Takes the lock only while
// the globals are initialised; remembers whether it did, so a scope that
// spans initialisation or destruction of the globals stays balanced.
// Any thread; may wait for the lock, so never used on the audio path.
class NEventSynchronizer
{
public:
    NEventSynchronizer()
    {
        if (NGlobalsInitialized.load(std::memory_order_acquire) != 0)
        {
            lock = &NGetBaseGlobals().eventLock;
            lock->Enter(true, 1, false);
        }
    }
    ~NEventSynchronizer()
    {
        if (lock != nullptr)
            lock->Exit(1);
    }
    NEventSynchronizer(NEventSynchronizer const&) = delete;
    NEventSynchronizer& operator=(NEventSynchronizer const&) = delete;

private:
    NLock* lock = nullptr;
};
