#pragma once

#include <cstddef>
#include <cstdint>

#include "base/core/NListT.h"

class NEventBase;

// A queue of raised events whose handlers run later, on the thread that calls
// ExecuteEvents. The global one is drained by the GUI heartbeat. Each entry
// carries its record, so an event holds no queue of its own: only the count
// of its records waiting here.
class NEventProcessor
{
public:
    // Room for a record in an entry: every record type fits (checked where raised).
    static constexpr size_t kRecordRoom = 40;
    struct Entry
    {
        NEventBase* event;
        alignas(void*) unsigned char record[kRecordRoom];
    };

    // Any thread; takes the event lock. Joins the processors an event leaving
    // asks to drop its entries.
    NEventProcessor();
    NEventProcessor(NEventProcessor const&) = delete;
    NEventProcessor& operator=(NEventProcessor const&) = delete;
    // Any thread; takes the event lock. Drops the entries left (their events
    // stop counting them) and frees the queue's storage.
    virtual ~NEventProcessor();

    // Any thread; takes the event lock; allocates only when the queue outgrows
    // its room. Appends one entry with a copy of the record's size bytes.
    void ExecuteEvent(NEventBase& event, void const* record, size_t size);
    // Any thread; takes the event lock. Removes every entry of the event.
    void UnRegisterEvent(NEventBase& event);
    // The draining thread (the main thread for Global). Runs at most the
    // events queued when it began, oldest first; then frees retired handler lists.
    void ExecuteEvents();
    // Any thread; takes the event lock. Entries waiting.
    int GetCount() const;

    // Under the event lock. Every processor removes the event's entries.
    static void UnRegisterEverywhere(NEventBase& event);
    // Under the event lock. Takes the event's oldest entry of the first
    // processor holding one and copies its record to record (kRecordRoom
    // bytes); false when none waits.
    static bool TakeOldest(NEventBase& event, void* record);
    // Under the event lock. The first processor holding an entry of the event, null when none.
    static NEventProcessor* FindHolder(NEventBase const& event);

    // Drained by the window heartbeat on the main thread.
    static NEventProcessor Global;

    // Entries before head have run; they are dropped in bulk, so draining n
    // events costs O(n), not O(n^2).
    NListT<Entry, NItemType::Value, 0, 32> queue;
    int32_t head = 0;

private:
    int FindFrom(NEventBase const& event, int from) const noexcept;
    void RemoveAt(int index) noexcept;

    // Every processor alive, under the event lock.
    NEventProcessor* previous = nullptr;
    NEventProcessor* next = nullptr;
    static NEventProcessor* first;
};
