/*
 * Produces oscillator output by turning a phase range into table positions and sending them
 * through the read-out or transform chosen by kind. ProcessSamples works in short pieces on stack
 * buffers and hands each to ProcessSamplesByIndices, which picks the routine. Plain read-out skips
 * the buffers and runs directly from the phase.
 */
#include "dsp/generators/NOscillatorTransformation.h"

#include <algorithm>
#include <cmath>

#include "dsp/generators/NOscTransform.h"
#include "dsp/kernels/NBlockPieces.h"

void NOscillatorTransformation::ProcessSamplesByIndices(NOscillatorInterpolator const& interpolator, int kind,
                                                        float* dst, float const* positions, float const* amounts,
                                                        int shift, int n, char cubic)
{
    if (kind < 0 || kind >= kKindCount || n < 1)
        return;
    // Plain read-out ignores amounts and shift.
    if (kind == 0)
    {
        if (cubic)
            NOsc_GetFrom01CubicByIndices(interpolator, dst, positions, n);
        else
            NOsc_GetFrom01ByIndices(interpolator, dst, positions, n);
        return;
    }
    NOscTransformTable[kind](interpolator, dst, positions, amounts, shift, n, cubic);
}

static float ClampAmount(double a)
{
    // Written as a negated test so that NaN also ends up as 0; -0.2 gives 0, 0.25 stays and 1.7
    // gives 1.
    if (!(a > 0.0))
        return 0.0f;
    return a > 1.0 ? 1.0f : static_cast<float>(a);
}

double NOscillatorTransformation::ProcessSamples(NOscillatorInterpolator const& interpolator, int kind, float* out,
                                                 double phase, double increment, double amount,
                                                 double amountIncrement, int count, char cubic)
{
    // An unknown kind writes nothing and returns the phase unadvanced.
    if (kind == 0 || kind < 0 || kind >= kKindCount)
    {
        if (kind != 0)
            return phase;
        return cubic ? NOsc_GetFrom01Cubic(interpolator, out, phase, increment, count)
                     : NOsc_GetFrom01(interpolator, out, phase, increment, count);
    }
    constexpr int kChunk = 256;
    float positions[kChunk];
    float amounts[kChunk];
    const bool constant = std::fabs(amountIncrement) < 1e-10;
    // A constant amount is passed on as it stands, outside 0..1 too (the read-out masks every
    // position into the period); only a ramp's amounts are limited to 0..1.
    if (constant)
        amounts[0] = static_cast<float>(amount);
    for (auto const [done, n] : NBlockPieces::Of(count, kChunk))
    {
        phase = NOsc_GeneratePositions(positions, phase, increment, n);
        // Each amount is computed from its overall index, so pieces join without drift: from 0
        // with step 0.001, element 300 (done 256, i 44) gets 0.3.
        if (!constant)
            for (int i = 0; i < n; ++i)
                amounts[i] = ClampAmount(amount + (done + i) * amountIncrement);
        // A constant amount fills only amounts[0], which goes with shift 30; a ramp passes 0 and
        // one amount per position.
        ProcessSamplesByIndices(interpolator, kind, out + done, positions, amounts, constant ? 30 : 0, n, cubic);
    }
    return phase;
}
