/*
 * Stores the events a target is registered with and unhooks the target from them when it goes. The
 * list is one tagged pointer: it holds a lone event directly, or the address of a side block taken
 * from a pool or the heap by capacity. RegisterEvent and UnRegisterEvent edit it under the event
 * lock. Clear empties it through the events' own Delete, then waits for running handlers outside
 * that lock.
 */
#include "base/events/NEventTarget.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/core/NMemoryPoolT.h"
#include "base/events/NEventDispatch.h"
#include "base/events/NEventSynchronizer.h"

namespace
{
// Side blocks of up to eight events come from two pools: the registry's relay
// heads (four events each, one per registered parameter) fill the small one,
// so they pay for the room they use. Larger ones come from the system allocator.
template <int32_t Capacity>
struct PooledBlock
{
    int32_t count;
    int32_t capacity;
    NEventBase* items[Capacity];
};
constexpr int32_t kSmallCapacity = 4;
constexpr int32_t kPooledCapacity = 8;
using NEventSmallBlockPool = NSharedPoolT<PooledBlock<kSmallCapacity>, 16384>;
using NEventBlockPool = NSharedPoolT<PooledBlock<kPooledCapacity>, 16384>;
} // namespace

NEventTargetEvents::Block* NEventTargetEvents::CreateBlock(int32_t capacity)
{
    static_assert(sizeof(PooledBlock<kSmallCapacity>) == sizeof(Block) + kSmallCapacity * sizeof(NEventBase*) &&
                      sizeof(PooledBlock<kPooledCapacity>) == sizeof(Block) + kPooledCapacity * sizeof(NEventBase*),
                  "same layout");
    static_assert(sizeof(PooledBlock<kSmallCapacity>) == 40, "a relay head's four events and the header");
    void* p;
    if (capacity <= kSmallCapacity)
    {
        // Rounding up lets Add use the whole pooled block, and DestroyBlock picks the pool to
        // return it to from this stored capacity.
        capacity = kSmallCapacity;
        p = NEventSmallBlockPool::Alloc();
    }
    else if (capacity <= kPooledCapacity)
    {
        capacity = kPooledCapacity;
        p = NEventBlockPool::Alloc();
    }
    else
    {
        p = std::malloc(sizeof(Block) + size_t(capacity) * sizeof(NEventBase*));
        if (p == nullptr)
            throw std::bad_alloc();
    }
    Block* b = ::new (p) Block();
    b->count = 0;
    b->capacity = capacity;
    return b;
}

void NEventTargetEvents::DestroyBlock(Block* block) noexcept
{
    if (block->capacity <= kSmallCapacity)
        NEventSmallBlockPool::Free(block);
    else if (block->capacity <= kPooledCapacity)
        NEventBlockPool::Free(block);
    else
        std::free(block);
}

void NEventTargetEvents::Release() noexcept
{
    if (IsBlock())
        DestroyBlock(GetBlock());
    one = nullptr;
}

void NEventTargetEvents::Add(NEventBase* event)
{
    if (!IsBlock() && one == nullptr)
    {
        one = event;
        return;
    }
    Block* b = IsBlock() ? GetBlock() : nullptr;
    int32_t const count = b != nullptr ? b->count : 1;
    if (b == nullptr || b->count == b->capacity)
    {
        // A second event asks for 2 and gets 4; later growth goes to 8, then 16 from malloc. If
        // the allocation throws, the list is still unchanged.
        Block* grown = CreateBlock(b == nullptr ? 2 : b->capacity * 2);
        std::memcpy(static_cast<void*>(grown->Items()), static_cast<void const*>(Items()),
                    size_t(count) * sizeof(NEventBase*));
        grown->count = count;
        if (b != nullptr)
            DestroyBlock(b);
        b = grown;
        // Blocks are pointer-aligned, so the lowest bit is free to mark one. Overwriting the
        // pointer must follow the copy, since Items() may read the lone event from it.
        one = reinterpret_cast<NEventBase*>(reinterpret_cast<uintptr_t>(b) | 1u);
    }
    b->Items()[b->count++] = event;
}

void NEventTargetEvents::Delete(int index) noexcept
{
    if (!IsBlock())
    {
        one = nullptr;
        return;
    }
    Block* b = GetBlock();
    --b->count;
    // The count is already lowered, so it gives the tail's length: deleting index 1 of 4 moves 3 -
    // 1 = 2 events.
    std::memmove(static_cast<void*>(b->Items() + index), static_cast<void const*>(b->Items() + index + 1),
                 size_t(b->count - index) * sizeof(NEventBase*));
    if (b->count == 0)
        Release();
}

NEventTarget::~NEventTarget()
{
    Clear();
}

void NEventTarget::RegisterEvent(NEventBase& event)
{
    NEventSynchronizer sync;
    // Keeping each event once lets UnRegisterEvent stop at its first match.
    for (NEventBase* e : events)
    {
        if (e == &event)
            return;
    }
    events.Add(&event);
    wasRegistered = true;
}

void NEventTarget::UnRegisterEvent(NEventBase& event)
{
    NEventSynchronizer sync;
    for (int i = 0; i < events.GetCount(); ++i)
    {
        if (events[i] == &event)
        {
            events.Delete(i);
            return;
        }
    }
}

void NEventTarget::Clear()
{
    if (!wasRegistered && events.GetCount() == 0)
        return;
    {
        // This scope ends before the wait: a running handler that needs the event lock could
        // otherwise never finish.
        NEventSynchronizer sync;
        // Each Delete removes the event from this list too.
        while (events.GetCount() > 0)
            events[0]->Delete(this);
    }
    // Another thread may still be inside one of our handlers: once this
    // returns, no event calls this object any more.
    NEventWaitForDispatches();
    NEventReclaimSnapshots();
    // The destructor's Clear, after a derived class's own, then returns at once unless something
    // registered in between.
    wasRegistered = false;
}
