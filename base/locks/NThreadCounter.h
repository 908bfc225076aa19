#pragma once

#include <cstdint>

// Per-thread counters. Only the entry type exists so far: the reader table of
// NRWLock is a list of these.
class NThreadCounter
{
public:
    struct NThreadListItem
    {
        uint32_t thread; // 0: none
        int32_t count;
    };
};
