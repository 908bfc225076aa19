/*
 * Keeps pending MIDI events sorted by sample offset in a vector that is sized once and then
 * reused. Add inserts in place and evicts an older event when a limit is reached; Consume drops
 * the handled front and rebases the rest for the next block. The vector's size is the room, not
 * the fill: count is the number of slots in use and ordinary the number of those that are not
 * note-offs, so both must change together with the events.
 */
#include "plugin/core/NMIDIQueue.h"

void NMIDIQueue::Prepare()
{
    events.assign(size_t(kOrdinaryLimit + kNoteOffReserve), Event{});
    count = 0;
    ordinary = 0;
}

void NMIDIQueue::RemoveAt(int i) noexcept
{
    // Tested before the shift below, which overwrites slot i.
    if (!IsNoteOff(events[size_t(i)].bytes))
        --ordinary;
    for (int k = i + 1; k < count; ++k)
        events[size_t(k - 1)] = events[size_t(k)];
    --count;
}

bool NMIDIQueue::Add(int32_t offset, uint8_t const* bytes) noexcept
{
    if (events.empty())
        return false;
    if (offset < 0)
        offset = 0;
    bool const noteOff = IsNoteOff(bytes);
    if (!noteOff && ordinary >= kOrdinaryLimit)
    {
        for (int i = 0; i < count; ++i)
            if (!IsNoteOff(events[size_t(i)].bytes))
            {
                RemoveAt(i);
                break;
            }
    }
    if (count >= int32_t(events.size()))
    {
        // Only note-offs fill the room now: an older one for the same key
        // and channel is redundant; without one, an ordinary event goes.
        int victim = -1;
        for (int i = 0; i < count && victim < 0; ++i)
        {
            Event const& e = events[size_t(i)];
            if (noteOff && IsNoteOff(e.bytes) && (e.bytes[0] & 0x0F) == (bytes[0] & 0x0F) && e.bytes[1] == bytes[1])
                victim = i;
        }
        for (int i = 0; i < count && victim < 0; ++i)
            if (!IsNoteOff(events[size_t(i)].bytes))
                victim = i;
        if (victim < 0)
            return false;
        RemoveAt(victim);
    }
    int at = count;
    // The strict comparison keeps arrival order at equal offsets: adding 10 to 0, 10, 20 moves
    // only the 20.
    while (at > 0 && events[size_t(at - 1)].offset > offset)
    {
        events[size_t(at)] = events[size_t(at - 1)];
        --at;
    }
    Event& e = events[size_t(at)];
    e.offset = offset;
    e.bytes[0] = bytes[0];
    e.bytes[1] = bytes[1];
    e.bytes[2] = bytes[2];
    e.bytes[3] = bytes[3];
    ++count;
    if (!noteOff)
        ++ordinary;
    return true;
}

void NMIDIQueue::Consume(int k, int32_t shift) noexcept
{
    if (k > count)
        k = count;
    for (int i = 0; i < k; ++i)
        if (!IsNoteOff(events[size_t(i)].bytes))
            --ordinary;
    for (int i = k; i < count; ++i)
    {
        Event e = events[size_t(i)];
        // With a shift of 512, an event at 520 lands at 8; one that would turn negative is held at
        // 0.
        e.offset -= shift;
        if (e.offset < 0)
            e.offset = 0;
        events[size_t(i - k)] = e;
    }
    count -= k;
}

int32_t NMIDIQueue::NextOffsetAfter(int32_t position, int32_t limit) const noexcept
{
    // Offsets ascend, so the first larger one is also the nearest.
    for (int i = 0; i < count; ++i)
        if (events[size_t(i)].offset > position)
            return events[size_t(i)].offset < limit ? events[size_t(i)].offset : limit;
    return limit;
}
