#pragma once

#include <cstdint>

// Phase alignment of modulators that share a group: per group and block a
// published phase and step, and the phase the group reaches at the end of
// the block. The tree's root owns one; BeginBlock runs once per top-level
// block. Audio thread; no allocation.
class NPhaseSyncData
{
public:
    static constexpr int kGroups = 32;

    struct Group
    {
        double phase = 0.0;
        double step = 0.0;
        double next = 0.0;
        int64_t block = -1;
        bool valid = false;
        bool stepTaken = false;
    };

    void BeginBlock() noexcept { ++block; }
    void Reset() noexcept
    {
        for (Group& g : groups)
            g = Group{};
        block = 0;
    }

    Group groups[kGroups];
    int64_t block = 0;
};
