#pragma once

#include "dsp/generators/NOscillatorReadout.h"

// Reads an oscillator table through one of 30 transform kinds (0 = plain read-out, 1..29 the
// shape transforms). No instances. Any thread; no allocation and no locks: the caller keeps the
// table unchanged during a call.
class NOscillatorTransformation
{
public:
    static constexpr int kKindCount = 30;

    // Kind outside 0..29 or n < 1: dst untouched. dst must not overlap positions or amounts.
    static void ProcessSamplesByIndices(NOscillatorInterpolator const& interpolator, int kind, float* dst,
                                        float const* positions, float const* amounts, int shift, int n, char cubic);

    // Phase-range read-out for the viewer: count values from phase by increment (fractions of a
    // period, wrapping at 1) with an amount ramp (each clamped to 0..1); a ramp below 1e-10 per
    // element uses one amount as it stands, unclamped. Returns the phase after the last value.
    static double ProcessSamples(NOscillatorInterpolator const& interpolator, int kind, float* out, double phase,
                                 double increment, double amount, double amountIncrement, int count, char cubic);
};
