/*
 * Turns text into bytes for host fields, and holds values and MIDI events in arrays allocated at
 * construction. The value queue is a value list behind a lock: its Put, Find and TryClear forward
 * to the list once they hold it. The MIDI queue guards its own array and gives up at once when the
 * lock is busy.
 */
#include "plugin/core/NFaceServices.h"

#include <cstring>

#include "base/core/NLockerT.h"

char NHostTextCharacter(NChar c) noexcept
{
    if (c.value >= 256)
        c = c.GetWithoutDiacritics();
    return static_cast<char>(static_cast<uint8_t>(c.value & 0xFF));
}

void NToHostText(NStringT<60> const& text, char* out, int size) noexcept
{
    if (!out || size < 1)
        return;
    // One byte stays free for the terminator: with size 8 at most 7 characters are copied, and
    // size 1 writes the terminator alone.
    int const n = text.GetLength() < size - 1 ? text.GetLength() : size - 1;
    for (int i = 0; i < n; ++i)
        out[i] = NHostTextCharacter(text.GetCharacter(i));
    out[n] = 0;
}

NHostValueList::NHostValueList(int capacity_, Rule rule_)
    : values(new NHostValue[size_t(capacity_ > 0 ? capacity_ : 0)]), capacity(capacity_ > 0 ? capacity_ : 0),
      rule(rule_)
{
}

bool NHostValueList::Put(NHostValue const& v) noexcept
{
    int const n = count.load(std::memory_order_relaxed);
    // Appending starts at the end, so the capacity test below refuses it on a full list.
    // Coalescing searches first, so an ID already listed can still be updated when the list is
    // full.
    int i = n;
    if (rule == Rule::kCoalesce)
    {
        i = 0;
        while (i < n && values[size_t(i)].id != v.id)
            ++i;
    }
    if (i >= capacity)
        return false;
    values[size_t(i)] = v;
    // The count rises only after the entry is written, with release order to match the acquire in
    // GetCount; replacing an entry leaves it alone.
    if (i == n)
        count.store(n + 1, std::memory_order_release);
    return true;
}

bool NHostValueList::Find(uint32_t id, double& value) const noexcept
{
    int const n = count.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (values[size_t(i)].id == id)
        {
            value = values[size_t(i)].value;
            return true;
        }
    return false;
}

bool NHostValueQueue::Put(NHostValue const& v, bool wait)
{
    if (wait)
    {
        NLockerT<1> hold(lock, true, 0);
        return list.Put(v);
    }
    if (!lock.Enter(false, 0, false))
        return false;
    Exit const exit{lock};
    return list.Put(v);
}

bool NHostValueQueue::Find(uint32_t id, double& value)
{
    NLockerT<1> hold(lock, true, 0);
    return list.Find(id, value);
}

bool NHostValueQueue::TryClear() noexcept
{
    if (!lock.Enter(false, 0, false))
        return false;
    list.Clear();
    lock.Exit(0);
    return true;
}

NMIDIOutQueue::NMIDIOutQueue(int capacity_)
    : events(new Event[size_t(capacity_ > 0 ? capacity_ : 0)]), capacity(capacity_ > 0 ? capacity_ : 0)
{
}

bool NMIDIOutQueue::Add(int32_t offset, uint8_t const* bytes) noexcept
{
    if (!bytes || !lock.Enter(false, 0, false))
        return false;
    Exit const exit{lock};
    auto const isNoteOff = [](uint8_t const* b) { return (b[0] & 0xF0) == 0x80; };
    int const n = count.load(std::memory_order_relaxed);
    int slot = n;
    if (n >= capacity)
    {
        if (!isNoteOff(bytes))
            return false;
        slot = -1;
        for (int i = 0; i < n; ++i)
            if (!isNoteOff(events[size_t(i)].bytes))
            {
                // Closing the gap keeps the others in arrival order: with 4 events and i = 1, two
                // move down and the new one goes into slot 3.
                std::memmove(events.get() + i, events.get() + i + 1, sizeof(Event) * size_t(n - i - 1));
                slot = n - 1;
                break;
            }
        if (slot < 0)
            return false;
    }
    else
        count.store(n + 1, std::memory_order_relaxed);
    Event& e = events[size_t(slot)];
    e.offset = offset;
    std::memcpy(e.bytes, bytes, 4);
    return true;
}
