/*
 * Keeps one hash table of shared strings behind a single mutex. Find returns the pooled string for
 * the given units or inserts a new one, growing the table beforehand when needed. Purge rebuilds
 * the table without the strings that only it still references, and deletes it when none remain;
 * the next Find then creates it again.
 */
#include "base/strings/NTextPool.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// Open addressing, linear probing; a power-of-two size at most half full.
struct Table
{
    struct Slot
    {
        NStringT<4> text;
        uint32_t hash = 0;
        bool isUsed = false;
    };
    std::vector<Slot> slots;
    size_t count = 0;
};

// Plain data, never destroyed: a holder released during static destruction
// still finds it. The table itself goes with the last purged text.
struct State
{
    std::mutex mutex;
    Table* table;
};
// Constant initialisation makes the pool usable from static constructors in other files, whatever
// their order.
constinit State state{{}, nullptr};

bool IsSame(NStringT<4> const& pooled, NChar const* units, int length) noexcept
{
    if (pooled.GetLength() != length)
        return false;
    NChar const* x = pooled.GetUnits();
    // Equal addresses skip the comparison, as when a string already sharing the pooled block is
    // looked up again.
    return x == units || std::memcmp(x, units, sizeof(NChar) * size_t(length)) == 0;
}

// The caller makes sure that the text is not in the table and that a slot is free, or the probe
// would not end. With 256 slots the mask is 255: hash 511 starts at slot 255 and goes on at 0.
void Insert(Table& table, NStringT<4> const& text, uint32_t hash)
{
    size_t const mask = table.slots.size() - 1;
    size_t i = hash & mask;
    while (table.slots[i].isUsed)
        i = (i + 1) & mask;
    table.slots[i].text = text;
    table.slots[i].hash = hash;
    table.slots[i].isUsed = true;
    ++table.count;
}

void Grow(Table& table)
{
    std::vector<Table::Slot> old;
    old.swap(table.slots);
    table.slots.resize(old.empty() ? 256 : old.size() * 2);
    table.count = 0;
    for (Table::Slot const& s : old)
    {
        if (s.isUsed)
            Insert(table, s.text, s.hash);
    }
}
} // namespace

NStringT<4> NTextPool::Find(NChar const* units, int length, NStringT<4> const* block)
{
    uint32_t const hash = NStringAndHashT<4>::HashUnits(length, [&](int i) { return uint32_t(units[i]); });
    std::lock_guard<std::mutex> guard(state.mutex);
    if (state.table == nullptr)
        state.table = new Table();
    Table& table = *state.table;
    if (!table.slots.empty())
    {
        size_t const mask = table.slots.size() - 1;
        // An unused slot ends the search: entries are never removed singly, so no probe path has a
        // gap.
        for (size_t i = hash & mask; table.slots[i].isUsed; i = (i + 1) & mask)
        {
            if (table.slots[i].hash == hash && IsSame(table.slots[i].text, units, length))
                return table.slots[i].text;
        }
    }
    NStringT<4> made;
    if (block != nullptr)
        made = *block;
    else
    {
        made.PrepareToModifyAndResize(length);
        std::memcpy(made.GetUnits(), units, sizeof(NChar) * size_t(length));
        made.GetUnits()[length] = 0;
        made.SetLength(length);
    }
    // Keeps at least half the slots unused: with 256 slots the 129th text gives 258 > 256 and
    // doubles the table first.
    if ((table.count + 1) * 2 > table.slots.size())
        Grow(table);
    Insert(table, made, hash);
    return made;
}

size_t NTextPool::Purge()
{
    std::lock_guard<std::mutex> guard(state.mutex);
    if (state.table == nullptr)
        return 0;
    Table& table = *state.table;
    size_t dropped = 0;
    std::vector<Table::Slot> kept;
    for (Table::Slot& s : table.slots)
    {
        // Held by the pool alone: no holder can copy it any more, and a
        // lookup needs the lock this thread holds.
        if (s.isUsed && s.text.GetReferenceCount() < 2)
            ++dropped;
        else if (s.isUsed)
            kept.push_back(s);
    }
    if (dropped == 0)
        return 0;
    if (kept.empty())
    {
        delete state.table;
        state.table = nullptr;
        return dropped;
    }
    // Blanking single slots would cut the probe paths of later entries, so all are reinserted.
    // kept holds references of its own, so this frees only the dropped texts.
    table.slots.assign(table.slots.size(), Table::Slot());
    table.count = 0;
    for (Table::Slot const& s : kept)
        Insert(table, s.text, s.hash);
    return dropped;
}

size_t NTextPool::GetCount()
{
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.table == nullptr ? 0 : state.table->count;
}
