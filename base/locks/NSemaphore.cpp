#include "base/locks/NSemaphore.h"

#include <cerrno>

#include "base/core/NException.h"

NSemaphore::NSemaphore(int initialCount)
{
    if (initialCount < 0 || initialCount > kMaximumCount ||
        sem_init(&handle, 0, static_cast<unsigned>(initialCount)) != 0)
        throw NException(NStringT<60>(), NStringT<60>("Could not create semaphore."), 0);
}

NSemaphore::~NSemaphore()
{
    sem_destroy(&handle);
}

bool NSemaphore::Enter(bool wait, int, bool)
{
    if (!wait)
        return sem_trywait(&handle) == 0;
    for (;;)
    {
        if (sem_wait(&handle) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void NSemaphore::Exit(int)
{
    int value = 0;
    // Racy by nature, like the system's own limit check; it only caps runaway counts.
    if (sem_getvalue(&handle, &value) == 0 && value >= kMaximumCount)
        return;
    sem_post(&handle);
}

bool NFastSemaphore::Enter(bool wait, int mode, bool noYield)
{
    if (counter.fetch_sub(1, std::memory_order_acquire) > 0)
        return true;
    return NSemaphore::Enter(wait, mode, noYield);
}

void NFastSemaphore::Exit(int mode)
{
    if (counter.fetch_add(1, std::memory_order_release) < 0)
        NSemaphore::Exit(mode);
}
