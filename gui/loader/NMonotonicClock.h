#pragma once

// The clock the tap-tempo button measures with: CLOCK_MONOTONIC in whole milliseconds.
// Only differences between taps are used, so its origin does not matter and a change of
// the wall clock cannot make a series jump.

#include <cstdint>

// Any thread; no allocation. Truncated to whole milliseconds; 0 when the system has no
// monotonic clock.
int64_t NMonotonicMilliseconds() noexcept;
