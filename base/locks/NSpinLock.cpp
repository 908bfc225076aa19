#include "base/locks/NSpinLock.h"

#include <sched.h>

void NYieldThread() noexcept
{
    sched_yield();
}

void NSpinLockLockSlow(NSpinLockWord& word) noexcept
{
    for (unsigned spins = 0;; ++spins)
    {
        if (word.load(std::memory_order_relaxed) == 0 && word.exchange(1, std::memory_order_acquire) == 0)
            return;
        if ((spins & 63) == 63)
            NYieldThread();
        else
            NSpinPause();
    }
}
