#include "base/events/NEventDispatch.h"

#include <mutex>

#include "base/locks/NSpinLock.h"

namespace
{
// Serialises phase flips: with one flip at a time, a dispatch counted in the
// other slot has been waited for by the previous flip.
std::mutex waitMutex;
std::mutex retiredMutex;
NEventRetiredLink* retiredHead = nullptr;

void FreeChain(NEventRetiredLink* s) noexcept
{
    while (s != nullptr)
    {
        NEventRetiredLink* next = s->nextRetired;
        s->destroy(s);
        s = next;
    }
}
} // namespace

void NEventWaitForDispatches()
{
    using namespace NEventDispatchDetail;
    std::lock_guard<std::mutex> guard(waitMutex);
    uint32_t const old = phase.fetch_add(1, std::memory_order_seq_cst) & 1u;
    int spins = 0;
    while (active[old].load(std::memory_order_seq_cst) != ownActive[old])
    {
        if (++spins < 64)
            NSpinPause();
        else
            NYieldThread();
    }
}

void NEventRetireSnapshot(NEventRetiredLink* snapshot) noexcept
{
    using namespace NEventDispatchDetail;
    if (snapshot == nullptr)
        return;
    // The caller unpublished it before this point (sequentially consistent), so
    // a dispatch that starts after these reads cannot find it.
    if (active[0].load(std::memory_order_seq_cst) == 0 && active[1].load(std::memory_order_seq_cst) == 0)
    {
        snapshot->destroy(snapshot);
        return;
    }
    std::lock_guard<std::mutex> guard(retiredMutex);
    snapshot->nextRetired = retiredHead;
    retiredHead = snapshot;
}

bool NEventIsOtherDispatchRunning() noexcept
{
    using namespace NEventDispatchDetail;
    return active[0].load(std::memory_order_seq_cst) != ownActive[0] ||
           active[1].load(std::memory_order_seq_cst) != ownActive[1];
}

void NEventReclaimSnapshots()
{
    using namespace NEventDispatchDetail;
    // Inside a handler our own outer dispatch may still read them.
    if (ownActive[0] != 0 || ownActive[1] != 0)
        return;
    NEventRetiredLink* chain;
    {
        std::lock_guard<std::mutex> guard(retiredMutex);
        chain = retiredHead;
        retiredHead = nullptr;
    }
    if (chain == nullptr)
        return;
    NEventWaitForDispatches();
    FreeChain(chain);
}
