#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NListT.h"
#include "base/events/NEventDispatch.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventProcessor.h"
#include "base/events/NEventSynchronizer.h"
#include "base/events/NEventTarget.h"

// Additionals of handlers that carry none.
struct NHandlerNoAdditionals
{
};

// A handler: a target, one of its member functions taking P&, the typed
// caller made for the target's class, and the additionals.
template <class P, class Target, class A>
struct NHandler
{
    using Method = void (Target::*)(P&);
    using Caller = void (*)(Target*, Method, P&);

    template <class T>
    struct StubOwner
    {
        // Calls the member on the target's own class (virtual members dispatch).
        static void Caller(Target* target, Method method, P& record)
        {
            (static_cast<T*>(target)->*static_cast<void (T::*)(P&)>(method))(record);
        }
    };

    Target* target = nullptr;
    Method method = nullptr;
    Caller caller = nullptr;
    // Most events carry none: then it takes no room in every handler list.
    [[no_unique_address]] A additionals{};
};

// Any thread. Reports a handler's foreign exception as "SYSTEM EXCEPTION! {0}".
void NEventReportHandlerException(char const* where);

// An event with parameter record P (derived from NEventParams) and handler
// additionals A. Handlers are attached and removed under the event lock;
// raising at once reads a published snapshot of the handler list without any
// lock, so the audio thread may raise while the main thread attaches.
template <class P, class A>
class NEvent : public NEventBase
{
public:
    using Handler = NHandler<P, NEventTarget, A>;

    NEvent() noexcept = default;
    // Copies start without handlers or pending records.
    NEvent(NEvent const&) noexcept : NEventBase() {}
    NEvent& operator=(NEvent const&) noexcept { return *this; }
    // Any thread but the audio thread. While another thread is inside a run,
    // waits for it to end when the inline handler may still be read, so as
    // for NEventTarget::Clear, never inside an NEventSynchronizer scope.
    ~NEvent() override;

    // Any thread but the audio thread; takes the event lock; allocates.
    // Appends a handler; the same pair added twice runs twice.
    template <class T>
    void Add(T* target, std::type_identity_t<void (T::*)(P&)> method, A const& additionals = A())
    {
        AddHandler(MakeHandler(target, method, additionals));
    }
    // Attaches a handler that takes a notification instead of the event's own record: it
    // hears the record's sender and processor, with detail 0. Found and removed as its target.
    template <class T, class Q>
    requires(!std::is_same_v<Q, P> && std::is_same_v<Q, NOnNotifyParams> &&
             requires(P const& p) { p.sender; }) void Add(T* target, void (T::*method)(Q&), A const& additionals = A())
    {
        static_assert(std::is_base_of_v<NEventTarget, T>, "handler targets are event targets");
        Handler h;
        h.target = target;
        // Kept bit for bit and read back as its own type by the stub: a cast between the two
        // member types would be refused as incompatible.
        h.method = static_cast<typename Handler::Method>(std::bit_cast<void (T::*)(P&)>(method));
        h.caller = &NotifyStub<T>::Caller;
        h.additionals = additionals;
        AddHandler(h);
    }
    // As Add, but nothing happens when the target and method are already attached.
    template <class T>
    void AddAvoidDuplicates(T* target, std::type_identity_t<void (T::*)(P&)> method, A const& additionals = A())
    {
        Handler h = MakeHandler(target, method, additionals);
        NEventSynchronizer sync;
        if (Snapshot* s = live.load(std::memory_order_acquire))
        {
            for (Entry const& e : s->Entries())
            {
                if (e.handler.target == h.target && e.handler.method == h.method)
                    return;
            }
        }
        AddHandler(h);
    }
    // Any thread but the audio thread; takes the event lock; allocates.
    void AddHandler(Handler const& handler);

    // Any thread; takes the event lock; allocates only when the processor's
    // queue outgrows its room. Queues the record on the processor; false
    // (nothing queued) when there is no handler.
    bool Execute(NEventProcessor& processor, P record);
    // Any thread, the audio thread included: no lock, no allocation unless a
    // handler throws. Runs every handler now; true when one returned normally.
    bool ExecuteImmediately(P record) { return Dispatch(record, "NEvent::ExecuteImmediately", AllHandlers()); }
    // As ExecuteImmediately; a handler's failure other than an NException is reported
    // under the caller's name (a literal that outlives the call).
    bool ExecuteImmediatelyAs(P record, char const* where) { return Dispatch(record, where, AllHandlers()); }
    // Forwards a raise: at once when the record came at once, else queued on
    // the same processor. Used as another event's handler.
    void OnEvent(P& record)
    {
        if (record.processor == nullptr)
            ExecuteImmediately(record);
        else
            Execute(*record.processor, record);
    }

    void ExecutePendingEvent() override;
    void ExecutePendingRecord(void const* record) override;
    void RemovePendingEvents() override;
    void Delete(NEventTarget* target) override;
    // Any thread; takes the event lock; allocates unless nothing is kept.
    // Removes, in one new list, every handler attached as a T's member for
    // which remove(T&, method) holds; the rest keep their order. Removing
    // many targets this way costs one list instead of one per target.
    template <class T, class Pred>
    void DeleteTargetsOf(Pred remove);
    void Retarget(NEventTarget* from, NEventTarget* to) override;
    // Any thread; takes the event lock. The first target attached as a T
    // through method, null when none.
    template <class T>
    T* FindTarget(std::type_identity_t<void (T::*)(P&)> method) const
    {
        auto const caller = &Handler::template StubOwner<T>::Caller;
        auto const m = static_cast<typename Handler::Method>(method);
        NEventSynchronizer sync;
        if (Snapshot const* s = live.load(std::memory_order_acquire))
        {
            for (Entry const& e : s->Entries())
            {
                if (e.handler.caller == caller && e.handler.method == m)
                    return static_cast<T*>(e.handler.target);
            }
        }
        return nullptr;
    }

    // Any thread; takes the event lock. True when the additionals of a handler
    // attached now satisfy pred.
    template <class Pred>
    bool AnyHandler(Pred const& pred) const
    {
        NEventSynchronizer sync;
        if (Snapshot const* s = live.load(std::memory_order_acquire))
        {
            for (Entry const& e : s->Entries())
            {
                if (pred(e.handler.additionals))
                    return true;
            }
        }
        return false;
    }

    // Any thread; no lock. The handlers as currently published.
    int GetHandlerCount() const noexcept
    {
        Snapshot const* s = live.load(std::memory_order_acquire);
        return s == nullptr ? 0 : static_cast<int>(s->count);
    }
    // Any thread; takes the event lock.
    int GetPendingCount() const
    {
        NEventSynchronizer sync;
        return pendingCount;
    }
    // Any thread; takes the event lock. The processor holding the oldest
    // waiting record, null when none waits.
    NEventProcessor* GetProcessor() const
    {
        NEventSynchronizer sync;
        return NEventProcessor::FindHolder(*this);
    }

private:
    struct Entry
    {
        Handler handler;
        uint64_t id; // tells a handler from an equal one added later
    };
    // A header, then its entries. A list on the heap is one block with the
    // retirement link in front. The first handler of an event without any
    // sits inline instead, so most events (one handler each) hold no block.
    // The last removal links the old list to an empty one that is never
    // published, so a dispatch still reading the old list stops calling.
    // No list on the heap is ever replaced by the inline one: a dispatch
    // following replacements never reaches into the event.
    struct Snapshot : NEventSnapshotBase
    {
        Snapshot() noexcept = default;
        Snapshot(Snapshot const&) = delete;
        Snapshot& operator=(Snapshot const&) = delete;

        static Snapshot* Empty() noexcept
        {
            static Snapshot empty;
            return &empty;
        }
        void Append(Entry const& e) noexcept { ::new (static_cast<void*>(Data() + count++)) Entry(e); }
        Entry* Data() noexcept { return reinterpret_cast<Entry*>(this + 1); }
        Entry const* Data() const noexcept { return reinterpret_cast<Entry const*>(this + 1); }
        std::span<Entry> Entries() noexcept { return {Data(), count}; }
        std::span<Entry const> Entries() const noexcept { return {Data(), count}; }
        bool Contains(uint64_t id) const noexcept
        {
            for (Entry const& e : Entries())
            {
                if (e.id == id)
                    return true;
            }
            return false;
        }
    };
    static_assert(alignof(Entry) <= alignof(Snapshot), "entries follow the header");
    struct HeapSnapshot
    {
        NEventRetiredLink link;
        Snapshot snapshot;

        // Allocates; room for n entries, none made yet.
        static Snapshot* Create(size_t n)
        {
            void* block = ::operator new(sizeof(HeapSnapshot) + n * sizeof(Entry));
            auto* h = ::new (block) HeapSnapshot();
            h->link.destroy = &Destroy;
            return &h->snapshot;
        }
        static HeapSnapshot* Of(Snapshot* s) noexcept
        {
            return reinterpret_cast<HeapSnapshot*>(reinterpret_cast<char*>(s) - offsetof(HeapSnapshot, snapshot));
        }
        static void Destroy(NEventRetiredLink* link) noexcept
        {
            auto* h = reinterpret_cast<HeapSnapshot*>(link);
            for (Entry& e : h->snapshot.Entries())
                e.~Entry();
            h->~HeapSnapshot();
            ::operator delete(static_cast<void*>(h));
        }
    };
    static_assert(offsetof(HeapSnapshot, link) == 0 &&
                      offsetof(HeapSnapshot, snapshot) + sizeof(Snapshot) == sizeof(HeapSnapshot),
                  "a heap list's entries follow its header");
    // The inline list: its count stays 1 from its first use on, while it is
    // published and after, as long as a dispatch may still read it.
    struct InlineSnapshot
    {
        Snapshot snapshot;
        alignas(Entry) unsigned char room[sizeof(Entry)];
    };
    static_assert(offsetof(InlineSnapshot, room) == sizeof(Snapshot), "the inline entry follows its header");

    template <class T>
    struct NotifyStub
    {
        static void Caller(NEventTarget* target, typename Handler::Method method, P& record)
        {
            NOnNotifyParams notify(record.sender, 0);
            notify.processor = record.processor;
            auto const own = std::bit_cast<void (T::*)(NOnNotifyParams&)>(static_cast<void (T::*)(P&)>(method));
            (static_cast<T*>(target)->*own)(notify);
        }
    };
    template <class T>
    static Handler MakeHandler(T* target, void (T::*method)(P&), A const& additionals)
    {
        static_assert(std::is_base_of_v<NEventTarget, T>, "handler targets are event targets");
        Handler h;
        h.target = target;
        h.method = static_cast<typename Handler::Method>(method);
        h.caller = &Handler::template StubOwner<T>::Caller;
        h.additionals = additionals;
        return h;
    }
    // The entries of old that drop refuses, in order, as a new snapshot in
    // next (null when none stays); false, and no snapshot, when drop takes none.
    template <class Drop>
    static bool Without(Snapshot& old, Drop const& drop, Snapshot*& next)
    {
        size_t kept = 0;
        for (Entry const& e : old.Entries())
        {
            if (!drop(e))
                ++kept;
        }
        if (kept == old.count)
            return false;
        next = kept > 0 ? HeapSnapshot::Create(kept) : nullptr;
        for (Entry const& e : old.Entries())
        {
            if (next != nullptr && !drop(e))
                next->Append(e);
        }
        return true;
    }
    // Under the event lock: publishes the new list (null: no handler) and
    // retires the old one. The inline list stays where it is; its room is
    // taken again only once no other thread can be reading it.
    void Publish(Snapshot* next) noexcept
    {
        Snapshot* old = live.exchange(next, std::memory_order_seq_cst);
        if (old != nullptr)
        {
            old->replacement.store(next != nullptr ? next : Snapshot::Empty(), std::memory_order_release);
            if (old != &one.snapshot)
                NEventRetireSnapshot(&HeapSnapshot::Of(old)->link);
        }
    }
    // Under the event lock, with no list published: the inline list holding
    // entry, or null while another thread may still read the inline room.
    Snapshot* TakeInline(Entry const& entry) noexcept
    {
        Snapshot& s = one.snapshot;
        if (s.count != 0)
        {
            if (NEventIsOtherDispatchRunning())
                return nullptr;
            s.Data()->~Entry();
            s.count = 0;
            s.replacement.store(nullptr, std::memory_order_relaxed);
            s.isEventGone.store(false, std::memory_order_relaxed);
        }
        s.Append(entry);
        return &s;
    }
    // Every handler is called: the filter of plain events.
    struct AllHandlers
    {
        bool operator()(A const&, P&) const noexcept { return true; }
    };
    // Calls the handlers for which filter(additionals, record) holds; the filter
    // may complete the record for that handler.
    template <class Filter>
    bool Dispatch(P& record, char const* where, Filter const& filter) noexcept;

    // Tells handlers apart across every event of the process: one counter
    // instead of one in each of the many events of every parameter.
    static uint64_t NextId() noexcept
    {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    std::atomic<Snapshot*> live{nullptr};
    InlineSnapshot one;
};

template <class P, class A>
NEvent<P, A>::~NEvent()
{
    Snapshot* s = live.load(std::memory_order_acquire);
    if (pendingCount != 0 || s != nullptr)
    {
        NEventSynchronizer sync;
        // Without waiting records no processor is touched.
        if (pendingCount != 0)
            NEventProcessor::UnRegisterEverywhere(*this);
        if (s != nullptr)
        {
            for (Entry const& e : s->Entries())
                e.handler.target->UnRegisterEvent(*this);
            // A dispatch still running (a handler destroying its own event) sees
            // this mark and stops; the list itself is freed once nobody reads it.
            s->isEventGone.store(true, std::memory_order_release);
            live.store(nullptr, std::memory_order_seq_cst);
            if (s != &one.snapshot)
                NEventRetireSnapshot(&HeapSnapshot::Of(s)->link);
        }
    }
    if (one.snapshot.count != 0)
    {
        // The inline list goes with the event: another thread still inside
        // a dispatch that read it finishes first.
        if (NEventIsOtherDispatchRunning())
            NEventWaitForDispatches();
        one.snapshot.Data()->~Entry();
    }
}

template <class P, class A>
void NEvent<P, A>::AddHandler(Handler const& handler)
{
    NEventSynchronizer sync;
    Snapshot* old = live.load(std::memory_order_relaxed);
    Entry const added{handler, NextId()};
    Snapshot* next = old == nullptr ? TakeInline(added) : nullptr;
    if (next == nullptr)
    {
        next = HeapSnapshot::Create(old == nullptr ? 1 : old->count + 1);
        if (old != nullptr)
        {
            for (Entry const& e : old->Entries())
                next->Append(e);
        }
        next->Append(added);
    }
    Publish(next);
    handler.target->RegisterEvent(*this);
}

template <class P, class A>
bool NEvent<P, A>::Execute(NEventProcessor& target, P record)
{
    // The record waits inside the processor's entry, copied as bytes.
    static_assert(std::is_trivially_copyable_v<P> && sizeof(P) <= NEventProcessor::kRecordRoom &&
                      alignof(P) <= alignof(void*),
                  "a queued record fits a processor's entry");
    NEventSynchronizer sync;
    if (GetHandlerCount() == 0)
        return false;
    record.processor = &target;
    target.ExecuteEvent(*this, &record, sizeof(P));
    return true;
}

template <class P, class A>
void NEvent<P, A>::ExecutePendingEvent()
{
    alignas(void*) unsigned char stored[NEventProcessor::kRecordRoom];
    {
        NEventSynchronizer sync;
        if (!NEventProcessor::TakeOldest(*this, stored))
            return;
    }
    ExecutePendingRecord(stored);
}

template <class P, class A>
void NEvent<P, A>::ExecutePendingRecord(void const* stored)
{
    P record;
    std::memcpy(static_cast<void*>(&record), stored, sizeof(P));
    Dispatch(record, "NEvent::ExecutePendingEvent", AllHandlers());
}

template <class P, class A>
void NEvent<P, A>::RemovePendingEvents()
{
    NEventSynchronizer sync;
    if (pendingCount != 0)
        NEventProcessor::UnRegisterEverywhere(*this);
}

template <class P, class A>
void NEvent<P, A>::Delete(NEventTarget* target)
{
    NEventSynchronizer sync;
    Snapshot* old = live.load(std::memory_order_relaxed);
    Snapshot* next = nullptr;
    if (old == nullptr || !Without(
                              *old, [&](Entry const& e) { return e.handler.target == target; }, next))
        return;
    Publish(next);
    target->UnRegisterEvent(*this);
}

template <class P, class A>
void NEvent<P, A>::Retarget(NEventTarget* from, NEventTarget* to)
{
    NEventSynchronizer sync;
    Snapshot* old = live.load(std::memory_order_relaxed);
    if (old == nullptr || from == to)
        return;
    size_t moved = 0;
    for (Entry const& e : old->Entries())
        moved += e.handler.target == from ? 1 : 0;
    if (moved == 0)
        return;
    Snapshot* next = HeapSnapshot::Create(old->count);
    for (Entry const& e : old->Entries())
    {
        if (e.handler.target != from)
        {
            next->Append(e);
            continue;
        }
        // A new id: a dispatch still reading the old list skips the handler
        // instead of calling the target that leaves.
        Entry moving = e;
        moving.handler.target = to;
        moving.id = NextId();
        next->Append(moving);
    }
    Publish(next);
    from->UnRegisterEvent(*this);
    to->RegisterEvent(*this);
}

template <class P, class A>
template <class T, class Pred>
void NEvent<P, A>::DeleteTargetsOf(Pred remove)
{
    static_assert(std::is_base_of_v<NEventTarget, T>, "handler targets are event targets");
    auto const caller = &Handler::template StubOwner<T>::Caller;
    auto const removes = [&](Entry const& e) {
        return e.handler.caller == caller &&
               remove(*static_cast<T*>(e.handler.target), static_cast<void (T::*)(P&)>(e.handler.method));
    };
    NEventSynchronizer sync;
    Snapshot* old = live.load(std::memory_order_relaxed);
    Snapshot* next = nullptr;
    if (old == nullptr || !Without(*old, removes, next))
        return;
    // A target leaves the event once none of its handlers stays.
    auto const removed = [&](size_t i) { return removes(old->Data()[i]); };
    for (size_t i = 0; i < old->count; ++i)
    {
        NEventTarget* const target = old->Data()[i].handler.target;
        if (!removed(i))
            continue;
        bool done = false;
        for (size_t j = 0; j < i && !done; ++j)
            done = old->Data()[j].handler.target == target && removed(j);
        if (!done && next != nullptr)
            done = std::any_of(next->Entries().begin(), next->Entries().end(),
                               [&](Entry const& e) { return e.handler.target == target; });
        if (!done)
            target->UnRegisterEvent(*this);
    }
    Publish(next);
}

// Never touches the event after the first handler call: a handler may destroy it.
template <class P, class A>
template <class Filter>
bool NEvent<P, A>::Dispatch(P& record, char const* where, Filter const& filter) noexcept
{
    NEventDispatchGuard guard;
    Snapshot* s = live.load(std::memory_order_seq_cst);
    if (s == nullptr)
        return false;
    bool isAnyDone = false;
    size_t const n = s->count;
    for (size_t i = 0; i < n; ++i)
    {
        Entry const& e = s->Data()[i];
        if (s->replacement.load(std::memory_order_acquire) != nullptr || s->isEventGone.load(std::memory_order_acquire))
        {
            // The list changed under us (a handler attached, removed or destroyed
            // something): call only handlers that are still attached.
            auto* newest = static_cast<Snapshot*>(s->GetNewest());
            if (newest->isEventGone.load(std::memory_order_acquire))
                break;
            if (!newest->Contains(e.id))
                continue;
        }
        try
        {
            if (!filter(e.handler.additionals, record))
                continue;
            e.handler.caller(e.handler.target, e.handler.method, record);
            isAnyDone = true;
        }
        catch (NException const&)
        {
        }
        catch (...)
        {
            NEventReportHandlerException(where);
        }
    }
    return isAnyDone;
}
