#pragma once

#include "base/core/NListT.h"

class NEventBase;

// A queue of raised events whose handlers run later, on the thread that calls
// ExecuteEvents. The global one is drained by the GUI heartbeat.
class NEventProcessor
{
public:
    NEventProcessor() noexcept = default;
    NEventProcessor(NEventProcessor const&) = delete;
    NEventProcessor& operator=(NEventProcessor const&) = delete;
    // Frees the queue's storage only.
    virtual ~NEventProcessor() = default;

    // Any thread; takes the event lock; may allocate. Appends one queue entry.
    void ExecuteEvent(NEventBase& event);
    // Any thread; takes the event lock. Removes every entry of the event.
    void UnRegisterEvent(NEventBase& event);
    // The draining thread (the main thread for Global). Runs at most the
    // events queued when it began, oldest first; then frees retired handler lists.
    void ExecuteEvents();
    // Any thread; takes the event lock. Entries waiting.
    int GetCount() const;

    // Drained by the window heartbeat on the main thread.
    static NEventProcessor Global;

    // Entries before head have run; they are dropped in bulk, so draining n
    // events costs O(n), not O(n^2).
    NListT<NEventBase, NItemType::Borrowed, 0, 32> queue;
    int32_t head = 0;
};
