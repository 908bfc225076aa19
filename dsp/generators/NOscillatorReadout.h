#pragma once

#include <cstdint>

// Read-out of a single-cycle table of 8192 points with one guard point before point 0 and two
// after point 8191 (written by the table's owner after every render). All functions are
// stateless block kernels: any thread, no allocation, no locks; n < 1 writes nothing. The
// caller keeps the table unchanged during a call.
//
// Phases are fractions of a cycle; their integer part is ignored and negative phases wrap
// into the cycle (x - floor(x)), so no phase or position reads outside the table.

// The read-out descriptor embedded by the table's owner; only its first member is read here.
struct NOscillatorInterpolator
{
    float const* table = nullptr; // point 0; points -1, 8192 and 8193 are readable guards
};

// n linear values from phase, phase + increment, ...; the increment's fractional part counts
// (a negative increment holds the phase). Returns the end phase; for n < 1 the converted start.
double NOsc_GetFrom01(NOscillatorInterpolator const& interpolator, float* dst, double phase, double increment, int n);
// The same with the four-point Catmull-Rom cubic.
double NOsc_GetFrom01Cubic(NOscillatorInterpolator const& interpolator, float* dst, double phase, double increment,
                           int n);
// Linear values widened to double, in chunks of 256 restarting from a single-precision phase.
// Returns that phase; for n < 1 the phase argument unchanged.
double NOsc_GetFrom01Double(NOscillatorInterpolator const& interpolator, double* dst, double phase, double increment,
                            int n);
// The positions themselves, single precision; returns the single-precision end phase.
double NOsc_GeneratePositions(float* dst, double phase, double increment, int n);
// Linear / cubic values at single-precision positions. dst may be positions itself.
void NOsc_GetFrom01ByIndices(NOscillatorInterpolator const& interpolator, float* dst, float const* positions, int n);
void NOsc_GetFrom01ByIndicesDouble(NOscillatorInterpolator const& interpolator, double* dst, float const* positions,
                                   int n);
void NOsc_GetFrom01CubicByIndices(NOscillatorInterpolator const& interpolator, float* dst, float const* positions,
                                  int n);
// A run that plays the cycle once and holds at end (1.0 or 8191/8192); returns the run's
// position after n steps. The phase does not wrap here.
double NOsc_GetFrom01SingleShot(NOscillatorInterpolator const& interpolator, float* dst, double phase, double increment,
                                int n, double end);
double NOsc_GetFrom01SingleShotDouble(NOscillatorInterpolator const& interpolator, double* dst, double phase,
                                      double increment, int n, double end);

namespace NOscReadout
{
constexpr int kPoints = 8192;

// Table coordinates of a position: index 0..8191 and fraction 0..1. Non-finite or huge
// positions read point 0.
inline int Coordinates(float position, float& fraction)
{
    float x = position * 8192.0f;
    if (!(x > -1.0e9f && x < 1.0e9f))
        x = 0.0f;
    const float whole = __builtin_floorf(x);
    fraction = x - whole;
    return static_cast<int>(whole) & (kPoints - 1);
}

inline float Linear(float const* t, int i, float f) { return __builtin_fmaf(t[i + 1] - t[i], f, t[i]); }

inline float Cubic(float const* t, int i, float f)
{
    const float y0 = t[i - 1], y1 = t[i], y2 = t[i + 1], y3 = t[i + 2];
    return y1 + f * (0.5f * (y2 - y0) +
                     f * (y0 + 2.0f * y2 - 0.5f * (5.0f * y1 + y3) + 0.5f * f * (3.0f * (y1 - y2) + y3 - y0)));
}

inline float ReadLinear(float const* t, float position)
{
    float f;
    const int i = Coordinates(position, f);
    return Linear(t, i, f);
}

inline float ReadCubic(float const* t, float position)
{
    float f;
    const int i = Coordinates(position, f);
    return Cubic(t, i, f);
}

// Fixed-point phase of a cycle position: 2^32 per cycle, scaled by 4294967295.
uint32_t PhaseToFixed(double phase);
// The increment: fractional part only, negative values hold.
uint32_t IncrementToFixed(double increment);
} // namespace NOscReadout
