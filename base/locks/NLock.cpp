#include "base/locks/NLock.h"

#include "base/locks/NThreadID.h"

bool NLock::Enter(bool wait, int, bool)
{
    uint32_t const me = NCurrentThreadID();
    // Only the owner can find its own identifier here, so a relaxed read suffices.
    if (owner.load(std::memory_order_relaxed) != me)
    {
        if (wait)
            NSpinLockLock(lockWord);
        else if (!NSpinLockTry(lockWord))
            return false;
        owner.store(me, std::memory_order_relaxed);
    }
    recursion.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void NLock::Exit(int)
{
    if (recursion.fetch_sub(1, std::memory_order_relaxed) == 1)
    {
        owner.store(0, std::memory_order_relaxed);
        NSpinLockUnlock(lockWord);
    }
}
