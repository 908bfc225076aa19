#pragma once

// How much the windows drew: paint passes and the frames handed to the screen (software
// copies and OpenGL swaps), for tests and the event trace. Plain counters on the main
// thread, where all painting happens; nothing resets them but a reader.

#include <cstdint>

#include "base/core/NRectT.h"

struct NPaintCounts
{
    // Paint passes over a window's controls.
    uint64_t repaints = 0;
    // Frames presented: a back buffer's rows copied out, or a GL frame flushed or swapped.
    uint64_t presentations = 0;
    // The window pixels the last pass repainted (inclusive edges).
    NRectT<int> lastRepaint;
};

inline NPaintCounts& NGetPaintCounts() noexcept
{
    static NPaintCounts counts;
    return counts;
}
