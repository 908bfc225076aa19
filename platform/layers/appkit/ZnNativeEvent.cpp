/*
 * Keeps pending input events in a fixed ring, where head is the oldest event and the next free
 * slot follows from head and count.
 */
#include "platform/layers/appkit/ZnNativeEvent.h"

namespace zn::appkit
{
bool ZnEventQueue::Push(ZnNativeEvent const& event) noexcept
{
    if (count == kCapacity)
        return false;
    // With head 1023 and count 2 the event lands in slot 1.
    ring[(head + count) % kCapacity] = event;
    ++count;
    return true;
}

bool ZnEventQueue::Pop(ZnNativeEvent& event) noexcept
{
    if (count == 0)
        return false;
    event = ring[head];
    head = (head + 1) % kCapacity;
    --count;
    return true;
}

size_t ZnEventQueue::Remove(ZnEventKind kind) noexcept
{
    // Compacts in place and in order: kept never passes i, so no unread event is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        ZnNativeEvent const& e = ring[(head + i) % kCapacity];
        if (e.kind != kind)
            ring[(head + kept++) % kCapacity] = e;
    }
    size_t const removed = count - kept;
    count = kept;
    return removed;
}

ZnEventQueue& ZnMainEventQueue() noexcept
{
    static ZnEventQueue queue;
    return queue;
}
} // namespace zn::appkit
