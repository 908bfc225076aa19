#pragma once

// The monotonic millisecond clock that tap-tempo gestures measure with. Tests replace
// it; every tap reads the same one. Main thread.

#include <chrono>
#include <cstdint>

namespace NTapTempoClock
{
// Milliseconds of the steady clock; never 0 in practice (0 means "no tap").
inline int64_t SteadyMilliseconds() noexcept
{
    return int64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

inline int64_t (*now)() noexcept = &SteadyMilliseconds;

inline int64_t Now() noexcept
{
    return now();
}
} // namespace NTapTempoClock
