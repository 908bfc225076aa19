/*
 * Queues event records per processor and later delivers them on whichever thread calls
 * ExecuteEvents. Processors form one linked list, and each queue is an array whose live entries
 * start at head. An event's pendingCount is its number of live entries over all queues, so every
 * path that adds or drops an entry adjusts it. The list, queues and counts are shared under
 * NEventSynchronizer.
 */
#include "base/events/NEventProcessor.h"

#include <cstring>

#include "base/events/NEventDispatch.h"
#include "base/events/NEventSynchronizer.h"
#include "base/events/NEventTarget.h"

// Constant initialisation sets this before any constructor runs, so processors built during static
// start-up can link themselves in.
constinit NEventProcessor* NEventProcessor::first = nullptr;
NEventProcessor NEventProcessor::Global;

NEventProcessor::NEventProcessor()
{
    NEventSynchronizer sync;
    next = first;
    if (first != nullptr)
        first->previous = this;
    first = this;
}

NEventProcessor::~NEventProcessor()
{
    NEventSynchronizer sync;
    // Entries before head were already counted down when they were taken.
    for (int i = head; i < queue.GetCount(); ++i)
        --queue[i].event->pendingCount;
    queue.count = 0;
    head = 0;
    if (previous != nullptr)
        previous->next = next;
    else
        first = next;
    if (next != nullptr)
        next->previous = previous;
}

void NEventProcessor::ExecuteEvent(NEventBase& event, void const* record, size_t size)
{
    NEventSynchronizer sync;
    // Reuses the consumed front instead of growing, but only when the array is full and at least
    // half is spent: with capacity 8 and head 4, entries 4 to 7 move to 0 to 3.
    if (head > 0 && head * 2 >= queue.GetCount() && queue.GetCount() == queue.GetCapacity())
    {
        queue.DeleteRange(0, head - 1, 0, 0);
        head = 0;
    }
    Entry& e = queue.AddEmpty();
    e.event = &event;
    std::memcpy(e.record, record, size < kRecordRoom ? size : kRecordRoom);
    ++event.pendingCount;
}

void NEventProcessor::UnRegisterEvent(NEventBase& event)
{
    NEventSynchronizer sync;
    if (event.pendingCount == 0)
        return;
    // Compacts in place, keeping order: removing A from A B A at head 2 moves B to index 2 and
    // leaves count 3.
    int kept = head;
    for (int i = head; i < queue.GetCount(); ++i)
    {
        if (queue[i].event == &event)
        {
            --event.pendingCount;
            continue;
        }
        if (kept != i)
            queue[kept] = queue[i];
        ++kept;
    }
    queue.count = kept;
    if (head == kept)
    {
        queue.count = 0;
        head = 0;
    }
}

int NEventProcessor::GetCount() const
{
    NEventSynchronizer sync;
    return queue.GetCount() - head;
}

int NEventProcessor::FindFrom(NEventBase const& event, int from) const noexcept
{
    for (int i = from; i < queue.GetCount(); ++i)
    {
        if (queue[i].event == &event)
            return i;
    }
    return -1;
}

void NEventProcessor::RemoveAt(int index) noexcept
{
    --queue[index].event->pendingCount;
    // Taking the head moves no entries; a removal further in closes the gap.
    if (index == head)
        ++head;
    else
        queue.Delete(index, 0, 0);
    if (head == queue.GetCount())
    {
        queue.count = 0;
        head = 0;
    }
}

void NEventProcessor::UnRegisterEverywhere(NEventBase& event)
{
    for (NEventProcessor* p = first; p != nullptr && event.pendingCount > 0; p = p->next)
        p->UnRegisterEvent(event);
}

bool NEventProcessor::TakeOldest(NEventBase& event, void* record)
{
    // The count spares a walk over all queues. No lock is taken here, so the caller must hold it.
    if (event.pendingCount == 0)
        return false;
    // Searches the most recently constructed processor first; age is compared only within one
    // queue.
    for (NEventProcessor* p = first; p != nullptr; p = p->next)
    {
        int const i = p->FindFrom(event, p->head);
        if (i < 0)
            continue;
        std::memcpy(record, p->queue[i].record, kRecordRoom);
        p->RemoveAt(i);
        return true;
    }
    return false;
}

NEventProcessor* NEventProcessor::FindHolder(NEventBase const& event)
{
    if (event.pendingCount == 0)
        return nullptr;
    for (NEventProcessor* p = first; p != nullptr; p = p->next)
    {
        if (p->FindFrom(event, p->head) >= 0)
            return p;
    }
    return nullptr;
}

void NEventProcessor::ExecuteEvents()
{
    int n;
    {
        NEventSynchronizer sync;
        // Fixes the number of rounds up front, so a handler that raises its own event again cannot
        // keep this loop running.
        n = queue.GetCount() - head;
    }
    for (int i = 0; i < n; ++i)
    {
        Entry entry;
        {
            NEventSynchronizer sync;
            // A handler may have removed entries since the count was read.
            if (head >= queue.GetCount())
                break;
            entry = queue[head];
            RemoveAt(head);
        }
        // Handlers run outside the lock, so they may raise and attach freely.
        entry.event->ExecutePendingRecord(entry.record);
    }
    NEventReclaimSnapshots();
}
