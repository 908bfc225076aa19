#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/locks/NLock.h"
#include "base/strings/NChar.h"
#include "base/strings/NString.h"

// Services every host face shares: the host values that wait for a block,
// the MIDI the plug-in sends the host, and 8-bit text for host fields. Each
// face keeps only its translation (its IDs, value conversions and the SDK's
// event records).

// ---- 8-bit host text ----

// A character for an 8-bit host field: one below 256 as its byte (Latin-1
// keeps its accents), any other as the low byte of its form without
// diacritics. Any thread; never allocates.
char NHostTextCharacter(NChar c) noexcept;
// `text` into a host field of `size` bytes (terminator included), each
// character as NHostTextCharacter gives it; cut to size - 1. Nothing is
// written when size < 1. Any thread; never allocates.
void NToHostText(NStringT<60> const& text, char* out, int size) noexcept;

// ---- host values waiting for a block ----

// One host value: the face's parameter key, the block offset it applies at
// (where the face keeps one), the value, and a flag the face gives its own
// meaning.
struct NHostValue
{
    uint32_t id = 0;
    int32_t offset = 0;
    double value = 0.0;
    bool flag = false;
};

// A list of host values with room fixed at construction, guarded by its
// owner. Coalescing keeps one entry per ID, in the order each ID first came,
// and a later value replaces the whole entry; appending keeps every value in
// arrival order. A full list loses the new value.
class NHostValueList
{
public:
    enum class Rule
    {
        kCoalesce,
        kAppend
    };

    // Set-up; allocates the room.
    NHostValueList(int capacity, Rule rule);
    NHostValueList(NHostValueList const&) = delete;
    NHostValueList& operator=(NHostValueList const&) = delete;

    // Under the owner's guard; never allocate. Put is false when the value
    // was lost to a full list.
    bool Put(NHostValue const& v) noexcept;
    // The value waiting for `id`; false when none does.
    bool Find(uint32_t id, double& value) const noexcept;
    NHostValue const& operator[](int i) const noexcept { return values[size_t(i)]; }
    void Clear() noexcept { count.store(0, std::memory_order_release); }

    // Any thread, without the guard: only to skip an empty list.
    int GetCount() const noexcept { return count.load(std::memory_order_acquire); }
    int GetCapacity() const noexcept { return capacity; }

private:
    std::unique_ptr<NHostValue[]> values;
    int capacity;
    Rule rule;
    std::atomic<int> count{0};
};

// Host values set on a host thread while blocks run; the next block takes
// them. The audio thread only tries the lock and never allocates; a busy lock
// leaves the values for the block after.
class NHostValueQueue
{
public:
    using Rule = NHostValueList::Rule;

    // Set-up; allocates the room.
    NHostValueQueue(int capacity, Rule rule) : list(capacity, rule) {}

    // Host threads. With `wait` the lock is waited for (throws NException
    // "Could not acquire lock." when it cannot be had), else only tried and a
    // busy lock loses the value. False when the value was not kept.
    bool Put(NHostValue const& v, bool wait);
    // Host threads; waits for the lock as Put does. The value waiting for
    // `id`; false when none does.
    bool Find(uint32_t id, double& value);

    // Audio thread; only tries the lock. When it is held, gives `apply` each
    // value in order and then empties the queue; a value whose `apply` throws
    // leaves every value for the next try. False when the lock was busy.
    template <class Apply>
    bool TryTake(Apply&& apply)
    {
        if (list.GetCount() == 0)
            return true;
        if (!lock.Enter(false, 0, false))
            return false;
        Exit const exit{lock};
        int const n = list.GetCount();
        for (int i = 0; i < n; ++i)
            apply(list[i]);
        list.Clear();
        return true;
    }
    // Audio thread; only tries the lock. Empties the queue; false when busy.
    bool TryClear() noexcept;

    // Any thread, without the lock: only to skip an empty queue.
    int GetCount() const noexcept { return list.GetCount(); }
    int GetCapacity() const noexcept { return list.GetCapacity(); }
    // The lock also keeps a face's reads of edited values apart from the
    // block applying host values.
    NLock& GetLock() noexcept { return lock; }

private:
    struct Exit
    {
        NLock& lock;
        ~Exit() { lock.Exit(0); }
    };

    NLock lock;
    NHostValueList list;
};

// ---- MIDI to the host ----

// MIDI events the plug-in sends during a block, held until the face hands
// them to the host. Room is fixed at construction. When the queue is full a
// new event is dropped, except that a note-off takes the place of the oldest
// event that is not one: a lost note-off leaves a note hanging.
class NMIDIOutQueue
{
public:
    struct Event
    {
        int32_t offset;
        uint8_t bytes[4];
    };

    // Set-up; allocates the room.
    explicit NMIDIOutQueue(int capacity);
    NMIDIOutQueue(NMIDIOutQueue const&) = delete;
    NMIDIOutQueue& operator=(NMIDIOutQueue const&) = delete;

    // Any thread (the audio thread during a block); only tries the lock and
    // never allocates. False when the event was not kept (busy lock, full
    // queue, null bytes).
    bool Add(int32_t offset, uint8_t const* bytes) noexcept;
    // Audio thread; only tries the lock. When it is held, gives `send` the
    // events in order (a pointer and a count, the count possibly 0) and then
    // empties the queue; a `send` that throws leaves them. The events' bytes
    // stay where they are until the next Add. False when the lock was busy.
    template <class Send>
    bool TryTake(Send&& send)
    {
        if (!lock.Enter(false, 0, false))
            return false;
        Exit const exit{lock};
        send(static_cast<Event const*>(events.get()), count.load(std::memory_order_relaxed));
        count.store(0, std::memory_order_relaxed);
        return true;
    }

    // Any thread: a snapshot, for tests and the test host.
    int GetCount() const noexcept { return count.load(std::memory_order_relaxed); }
    int GetCapacity() const noexcept { return capacity; }

private:
    struct Exit
    {
        NLock& lock;
        ~Exit() { lock.Exit(0); }
    };

    NLock lock;
    std::unique_ptr<Event[]> events;
    int capacity;
    // Written under the lock; atomic only so snapshots are well defined.
    std::atomic<int> count{0};
};
