#pragma once

// The LFO phase grid of the modulation effects: 2^32 steps per cycle. Phases
// and offsets are summed on it as integers, so a run continued from a phase
// it handed back reads exactly what one longer run reads: any block split
// gives the same values.

#include <cmath>
#include <cstdint>

constexpr double kPhaseGridCycle = 4294967296.0;

// The fraction of a cycle, truncated onto the grid; 0 for a non-finite phase.
inline uint32_t NPhaseGridFixed(double phase) noexcept
{
    if (!std::isfinite(phase))
        return 0;
    double const v = (phase - std::floor(phase)) * kPhaseGridCycle;
    if (!(v > 0.0) || v >= kPhaseGridCycle)
        return 0;
    return uint32_t(v);
}

// An increment's fractional part on the grid; a negative increment holds the phase.
inline uint32_t NPhaseGridStep(double increment) noexcept
{
    if (!std::isfinite(increment))
        return 0;
    double const v = (increment - std::trunc(increment)) * kPhaseGridCycle;
    if (!(v > 0.0) || v >= kPhaseGridCycle)
        return 0;
    return uint32_t(v);
}

inline double NPhaseGridCycles(uint32_t p) noexcept
{
    return double(p) * (1.0 / kPhaseGridCycle);
}
