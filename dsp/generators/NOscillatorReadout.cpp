/*
 * Reads a single-cycle table at a moving phase or at given positions, with linear or cubic
 * interpolation. The run functions step a 32-bit fixed-point phase whose overflow is the wrap of
 * the cycle, and return the end phase so that the next block can continue from it. The double
 * variants first produce float positions in pieces of 256 and read those, as do the single-shot
 * runs, which keep their position as a double and stop at an end instead of wrapping.
 */
#include "dsp/generators/NOscillatorReadout.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/NBlockPieces.h"

namespace NOscReadout
{
namespace
{
constexpr double kScale = 4294967295.0;
constexpr double kInverseScale = 1.0 / 4294967295.0;

// Truncating, saturating conversion of a value in [0, 1) times the scale. A value within a
// thousandth of the next step counts as that step, so that an end phase handed back as a
// double continues the run exactly where it stopped (blocks of any size read the same).
inline uint32_t Saturate(double fraction)
{
    double v = fraction * kScale;
    if (!(v > 0.0))
        return 0;
    v += 1e-3;
    if (v >= kScale)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

// The low 19 bits are the fraction between two points; the 13 bits above them are the index, 2^13
// = 8192.
inline float FixedFraction(uint32_t p) { return static_cast<float>(p & 524287u) * (1.0f / 524288.0f); }
} // namespace

uint32_t PhaseToFixed(double phase)
{
    if (!std::isfinite(phase))
        return 0;
    // Subtracting the floor maps -0.25 to 0.75. A tiny negative phase such as -1e-20 rounds to
    // exactly 1.0 here, which Saturate turns into the largest phase.
    return Saturate(phase - std::floor(phase));
}

uint32_t IncrementToFixed(double increment)
{
    if (!std::isfinite(increment))
        return 0;
    // Truncation keeps the sign, so 1.25 counts as 0.25, whereas -0.25 stays negative and becomes
    // 0.
    return Saturate(increment - std::trunc(increment));
}

template <bool Cubic>
static double ReadRun(NOscillatorInterpolator const& interpolator, float* dst, double phase, double increment, int n)
{
    uint32_t p = PhaseToFixed(phase);
    if (n < 1)
        return p * kInverseScale;
    const uint32_t d = IncrementToFixed(increment);
    float const* t = interpolator.table;
    for (int k = 0; k < n; ++k)
    {
        // Phase 0.5 becomes 2147483647, so i = 4095 and f = 524287/524288, practically point 4096.
        // i cannot leave 0..8191, hence the cubic reads points -1 to 8193 at most.
        const int i = static_cast<int>(p >> 19);
        const float f = FixedFraction(p);
        // The template parameter hides the function of the same name, so the call has to be
        // qualified.
        dst[k] = Cubic ? NOscReadout::Cubic(t, i, f) : Linear(t, i, f);
        p += d;
    }
    return p * kInverseScale;
}

template <class T>
static void ByIndicesLinear(NOscillatorInterpolator const& interpolator, T* dst, float const* positions, int n)
{
    float const* t = interpolator.table;
    // Each position is read before the same element of dst is written, which is what lets both be
    // one array.
    for (int k = 0; k < n; ++k)
        dst[k] = static_cast<T>(ReadLinear(t, positions[k]));
}

template <class T>
static double SingleShot(NOscillatorInterpolator const& interpolator, T* dst, double phase, double increment, int n,
                         double end)
{
    double r = std::min(phase, end);
    if (n < 1)
        return r;
    // Decided once for the whole run; a start at the end or a negligible increment repeats one
    // position.
    const bool moving = std::fabs(increment) >= 1e-10 && r + 1e-10 < end;
    float positions[256];
    for (auto const [done, count] : NBlockPieces::Of(n, 256))
    {
        for (int k = 0; k < count; ++k)
        {
            // Stores the position before stepping. From 0.9 with increment 0.04 and end 1.0, four
            // values are read at 0.9, 0.94, 0.98 and 1.0, and 1.0 is returned. Position 1.0 wraps
            // to point 0 in the table.
            positions[k] = static_cast<float>(r);
            if (moving)
                r = std::min(r + increment, end);
        }
        ByIndicesLinear(interpolator, dst + done, positions, count);
    }
    return r;
}
} // namespace NOscReadout

using namespace NOscReadout;

double NOsc_GetFrom01(NOscillatorInterpolator const& interpolator, float* dst, double phase, double increment, int n)
{
    return ReadRun<false>(interpolator, dst, phase, increment, n);
}

double NOsc_GetFrom01Cubic(NOscillatorInterpolator const& interpolator, float* dst, double phase, double increment,
                           int n)
{
    return ReadRun<true>(interpolator, dst, phase, increment, n);
}

double NOsc_GeneratePositions(float* dst, double phase, double increment, int n)
{
    uint32_t p = PhaseToFixed(phase);
    const uint32_t d = IncrementToFixed(increment);
    for (int k = 0; k < n; ++k)
    {
        dst[k] = static_cast<float>(p * kInverseScale);
        p += d;
    }
    return static_cast<double>(static_cast<float>(p) * (1.0f / 4294967296.0f));
}

double NOsc_GetFrom01Double(NOscillatorInterpolator const& interpolator, double* dst, double phase, double increment,
                            int n)
{
    float positions[256];
    for (auto const [done, count] : NBlockPieces::Of(n, 256))
    {
        // Each piece restarts from a phase rounded to single precision, so the piece length
        // influences the values and cannot be changed without altering the output.
        phase = NOsc_GeneratePositions(positions, phase, increment, count);
        ByIndicesLinear(interpolator, dst + done, positions, count);
    }
    return phase;
}

void NOsc_GetFrom01ByIndices(NOscillatorInterpolator const& interpolator, float* dst, float const* positions, int n)
{
    ByIndicesLinear(interpolator, dst, positions, n);
}

void NOsc_GetFrom01ByIndicesDouble(NOscillatorInterpolator const& interpolator, double* dst, float const* positions,
                                   int n)
{
    ByIndicesLinear(interpolator, dst, positions, n);
}

void NOsc_GetFrom01CubicByIndices(NOscillatorInterpolator const& interpolator, float* dst, float const* positions,
                                  int n)
{
    float const* t = interpolator.table;
    for (int k = 0; k < n; ++k)
        dst[k] = ReadCubic(t, positions[k]);
}

double NOsc_GetFrom01SingleShot(NOscillatorInterpolator const& interpolator, float* dst, double phase, double increment,
                                int n, double end)
{
    return SingleShot(interpolator, dst, phase, increment, n, end);
}

double NOsc_GetFrom01SingleShotDouble(NOscillatorInterpolator const& interpolator, double* dst, double phase,
                                      double increment, int n, double end)
{
    return SingleShot(interpolator, dst, phase, increment, n, end);
}
