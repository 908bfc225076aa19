#pragma once

#include "base/core/NListT.h"

class NEventBase;

// Base of every object that receives events. It remembers the events that
// hold its handlers, so that destroying it removes them all. A class whose
// handlers may run on another thread calls Clear() first in its own
// destructor, so no handler runs while its members go.
class NEventTarget
{
public:
    NEventTarget() noexcept = default;
    // Copies hold no handlers: registrations belong to the object.
    NEventTarget(NEventTarget const&) noexcept {}
    NEventTarget& operator=(NEventTarget const&) noexcept { return *this; }
    // Clear(); see there.
    virtual ~NEventTarget();

    // Any thread; takes the event lock; may allocate. Adds the event unless present.
    void RegisterEvent(NEventBase& event);
    // Any thread; takes the event lock. Removes the first occurrence.
    void UnRegisterEvent(NEventBase& event);
    // Any thread but the audio thread; takes the event lock, then blocks until
    // no other thread still runs one of the removed handlers. Never call it
    // inside an NEventSynchronizer scope. Removes every handler of this target
    // from every event.
    void Clear();

    NListT<NEventBase, NItemType::Borrowed, 0, 5> events;
    // Set by RegisterEvent: a handler of ours may have been removed (Delete)
    // while another thread ran it, so Clear waits even when events is empty.
    bool wasRegistered = false;
};

// The abstract base of all events; an event can itself be another event's target.
class NEventBase : public NEventTarget
{
public:
    ~NEventBase() override = default;
    // Thread that drains the processor. Runs the handlers once with the oldest record.
    virtual void ExecutePendingEvent() = 0;
    // Any thread; takes the event lock. Drops every queued record and queue entry.
    virtual void RemovePendingEvents() = 0;
    // Any thread; takes the event lock; may allocate. Removes every handler of a target.
    virtual void Delete(NEventTarget* target) = 0;
    // Any thread; takes the event lock; allocates one list. Hands every
    // handler of from, in its place, to to: an object of the same class.
    virtual void Retarget(NEventTarget* from, NEventTarget* to) = 0;
};
