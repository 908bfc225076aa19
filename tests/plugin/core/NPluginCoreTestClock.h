#pragma once

#include <cstdint>

#include "system/timers/NTimer.h"

// A main-loop clock a test moves by hand; restored on scope exit.
struct NTestClock
{
    static inline int64_t now = 0;
    NTestClock()
    {
        now = 0;
        NTimer::SetClock([] { return now; });
    }
    ~NTestClock() { NTimer::SetClock(nullptr); }
    // Moves to t, pumping the timer queue at every millisecond on the way.
    void AdvanceTo(int64_t t)
    {
        while (now < t)
        {
            ++now;
            NTimer::Pump();
        }
    }
};
