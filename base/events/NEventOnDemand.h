#pragma once

#include <atomic>
#include <memory>
#include <type_traits>

#include "base/events/NEvent.h"

// An event made by its first handler. Objects that exist by the ten thousand
// and mostly have no handler on it (a parameter's change event) hold a word
// instead. Attaching makes it (any thread but the audio thread, as Add does);
// raising, removing from or reading an unmade one does nothing and allocates
// nothing, as on an event without handlers.
template <class P, class A>
class NEventOnDemand
{
public:
    using Event = NEvent<P, A>;

    NEventOnDemand() noexcept = default;
    NEventOnDemand(NEventOnDemand const&) = delete;
    NEventOnDemand& operator=(NEventOnDemand const&) = delete;
    // As an event member's destruction: any thread but the audio thread.
    ~NEventOnDemand() { Reset(); }
    // Deletes the event if made (its owner's destruction, before the owner is half gone).
    void Reset() noexcept { delete made.exchange(nullptr, std::memory_order_acq_rel); }

    // Any thread but the audio thread; the first call allocates.
    Event& Get()
    {
        if (Event* e = made.load(std::memory_order_acquire))
            return *e;
        auto fresh = std::make_unique<Event>();
        Event* none = nullptr;
        if (made.compare_exchange_strong(none, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
            return *fresh.release();
        // Another thread made it first.
        return *none;
    }
    // Any thread; no allocation. Null until made.
    Event* Find() const noexcept { return made.load(std::memory_order_acquire); }

    template <class T>
    void Add(T* target, std::type_identity_t<void (T::*)(P&)> method, A const& additionals = A())
    {
        Get().Add(target, method, additionals);
    }
    template <class T>
    void AddAvoidDuplicates(T* target, std::type_identity_t<void (T::*)(P&)> method, A const& additionals = A())
    {
        Get().AddAvoidDuplicates(target, method, additionals);
    }
    bool Execute(NEventProcessor& processor, P record)
    {
        Event* e = Find();
        return e != nullptr && e->Execute(processor, record);
    }
    bool ExecuteImmediately(P record)
    {
        Event* e = Find();
        return e != nullptr && e->ExecuteImmediately(record);
    }
    bool ExecuteImmediatelyAs(P record, char const* where)
    {
        Event* e = Find();
        return e != nullptr && e->ExecuteImmediatelyAs(record, where);
    }
    void Delete(NEventTarget* target)
    {
        if (Event* e = Find())
            e->Delete(target);
    }
    void RemovePendingEvents()
    {
        if (Event* e = Find())
            e->RemovePendingEvents();
    }
    int GetHandlerCount() const noexcept
    {
        Event const* e = Find();
        return e == nullptr ? 0 : e->GetHandlerCount();
    }
    int GetPendingCount() const
    {
        Event const* e = Find();
        return e == nullptr ? 0 : e->GetPendingCount();
    }
    template <class T>
    T* FindTarget(std::type_identity_t<void (T::*)(P&)> method) const
    {
        Event const* e = Find();
        return e == nullptr ? nullptr : e->template FindTarget<T>(method);
    }

private:
    std::atomic<Event*> made{nullptr};
};
