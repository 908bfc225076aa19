#pragma once

#include <cstdint>

class NEventBase;

// The events a target has registered, in registration order. One sits in the
// object; a second moves them all into a side block, freed once the last one
// leaves. Most targets register none, and the many that register a few (the
// registry's relay heads hold four) share pooled blocks instead of a heap
// call each. Not synchronised: the event lock guards it.
class NEventTargetEvents
{
public:
    NEventTargetEvents() noexcept = default;
    NEventTargetEvents(NEventTargetEvents const&) = delete;
    NEventTargetEvents& operator=(NEventTargetEvents const&) = delete;
    ~NEventTargetEvents() { Release(); }

    int GetCount() const noexcept { return IsBlock() ? GetBlock()->count : (one != nullptr ? 1 : 0); }
    NEventBase* operator[](int i) const noexcept { return Items()[i]; }
    NEventBase* const* begin() const noexcept { return Items(); }
    NEventBase* const* end() const noexcept { return Items() + GetCount(); }

    // May allocate (a side block, or a larger one).
    void Add(NEventBase* event);
    // Never allocates; the rest keep their order. The side block goes with the last.
    void Delete(int index) noexcept;

private:
    // A count, a capacity, then the events.
    struct alignas(void*) Block
    {
        int32_t count;
        int32_t capacity;
        NEventBase** Items() noexcept { return reinterpret_cast<NEventBase**>(this + 1); }
    };

    bool IsBlock() const noexcept { return (reinterpret_cast<uintptr_t>(one) & 1u) != 0; }
    Block* GetBlock() const noexcept { return reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(one) & ~uintptr_t(1)); }
    NEventBase* const* Items() const noexcept { return IsBlock() ? GetBlock()->Items() : &one; }
    static Block* CreateBlock(int32_t capacity);
    static void DestroyBlock(Block* block) noexcept;
    void Release() noexcept;

    // The only event, or the side block's address with its lowest bit set.
    NEventBase* one = nullptr;
};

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

    NEventTargetEvents events;
    // Set by RegisterEvent: a handler of ours may have been removed (Delete)
    // while another thread ran it, so Clear waits even when events is empty.
    // The room after it is left to derived classes' small members.
    bool wasRegistered = false;
};

// The abstract base of all events; an event can itself be another event's target.
class NEventBase : public NEventTarget
{
public:
    NEventBase() noexcept = default;
    // Copies start without waiting records.
    NEventBase(NEventBase const&) noexcept : NEventTarget() {}
    NEventBase& operator=(NEventBase const&) noexcept { return *this; }
    ~NEventBase() override = default;

    // Thread that drains the processor. Runs the handlers once with the
    // oldest record waiting in any processor; nothing when none waits.
    virtual void ExecutePendingEvent() = 0;
    // Thread that drains the processor. Runs the handlers once with a record
    // taken from a queue entry (bytes of this event's record type).
    virtual void ExecutePendingRecord(void const* record) = 0;
    // Any thread; takes the event lock. Drops every queued record and queue entry.
    virtual void RemovePendingEvents() = 0;
    // Any thread; takes the event lock; may allocate. Removes every handler of a target.
    virtual void Delete(NEventTarget* target) = 0;
    // Any thread; takes the event lock; allocates one list. Hands every
    // handler of from, in its place, to to: an object of the same class.
    virtual void Retarget(NEventTarget* from, NEventTarget* to) = 0;

    // Records of this event waiting in processors' queue entries; kept by the
    // processors under the event lock. It fills the room the target leaves.
    int32_t pendingCount = 0;
};
