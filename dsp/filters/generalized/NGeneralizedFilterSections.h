#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/filters/NFilter.h"

// Per-sample helpers shared by the generalized filter classes (double precision).
namespace NGeneralizedFilterDetail
{

constexpr double kSectionLimit = 100000.0;
constexpr double kSectionClipLimit = 10.0;
constexpr double kCombLimit = 100.0;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kDbToGain = 0.11512925464970228; // ln(10) / 20

inline bool IsFinite(double v) noexcept
{
    return v - v == 0.0;
}

// One direct-form-I step as a chain of fused multiply-adds, clamped to ±limit. The chain
// starts from the oldest terms and takes the last output last: the recursion from one
// output to the next is then a single multiply-add (and the clamp), and the new input only
// one step before it. A result that is not finite clears the section and gives 0, as the
// block kernels do, so a bad sample cannot leave the channel stuck.
inline double SectionStep(NFilter const& f, NFilterState& s, double x, double limit) noexcept
{
    double y = f.b2 * s.x2;
    y = std::fma(f.negA2, s.y2, y);
    y = std::fma(f.b1, s.x1, y);
    y = std::fma(f.b0, x, y);
    y = std::fma(f.negA1, s.y1, y);
    if (!IsFinite(y)) [[unlikely]]
    {
        s = NFilterState();
        return 0.0;
    }
    y = y > limit ? limit : (y < -limit ? -limit : y);
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

// Limits a character to 0..1; NaN becomes 0.
inline double UnitCharacter(double c) noexcept
{
    return c > 0.0 ? (c < 1.0 ? c : 1.0) : 0.0;
}

} // namespace NGeneralizedFilterDetail
