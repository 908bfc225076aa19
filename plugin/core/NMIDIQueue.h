#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// MIDI events waiting for the next block, in offset order. At most
// kOrdinaryLimit events that are not note-offs are kept: above it the oldest
// of them gives way. Note-offs have a reserve of one per key and channel on
// top, so a flood of controllers never leaves a note hanging; a note-off only
// gives way to a newer note-off of the same key and channel.
//
// Prepare runs on the main thread and allocates; everything else runs on the
// audio thread and never allocates.
class NMIDIQueue
{
public:
    static constexpr int kOrdinaryLimit = 1024;
    static constexpr int kNoteOffReserve = 16 * 128;

    struct Event
    {
        int32_t offset;
        uint8_t bytes[4];
    };

    // Sizes the room once; events already queued are dropped.
    void Prepare();
    // Frees the room; Add refuses events until the next Prepare.
    void Release() noexcept
    {
        std::vector<Event>().swap(events);
        Clear();
    }
    // Whether Prepare sized the room (and no Release followed).
    bool HasRoom() const noexcept { return !events.empty(); }
    // Bytes the room holds.
    size_t GetStorageBytes() const noexcept { return events.capacity() * sizeof(Event); }
    // False when the queue has no room yet (before Prepare).
    bool Add(int32_t offset, uint8_t const* bytes) noexcept;
    // Events with an offset below end, in order; Consume(k) drops the first k
    // and moves the rest back by shift samples.
    int GetCount() const noexcept { return count; }
    Event const& operator[](int i) const noexcept { return events[size_t(i)]; }
    void Consume(int k, int32_t shift) noexcept;
    void Clear() noexcept { count = 0; ordinary = 0; }
    // The first offset above position, or limit when there is none.
    int32_t NextOffsetAfter(int32_t position, int32_t limit) const noexcept;

    static bool IsNoteOff(uint8_t const* bytes) noexcept
    {
        uint8_t const kind = bytes[0] & 0xF0;
        return kind == 0x80 || (kind == 0x90 && bytes[2] == 0);
    }

private:
    void RemoveAt(int i) noexcept;

    std::vector<Event> events;
    int32_t count = 0;
    int32_t ordinary = 0;
};
