/*
 * Compares the loudness going into a processor with the loudness coming out and ramps the output
 * towards a match. Initialize sizes the meters, filter states and delay lines; after that,
 * ProcessIn should run before ProcessOut for each block, since ProcessOut reads the sum that
 * ProcessIn left in inputMeter. Both measure through Loudness, and gain carries the end of one
 * block's ramp to the start of the next.
 */
#include "dsp/dynamics/NAutoGainControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/filters/NFilterKernels.h"
#include "dsp/filters/NPsychoAcousticFilter.h"
#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NBlockPieces.h"

NAutoGainControl::NAutoGainControl()
{
    inputMeter.SetWindowSize(1.0);
    outputMeter.SetWindowSize(1.0);
}

void NAutoGainControl::Initialize(int channels, double rate)
{
    sampleRate = rate;
    channelCount = std::max(channels, 0);
    inputMeter.SetWindowSize(window * rate);
    inputMeter.Reset();
    outputMeter.SetWindowSize(window * rate);
    outputMeter.Reset();
    if (kWeighting)
    {
        NPsychoAcousticFilterITU1770::Initialize(kWeightingSections, rate);
        for (auto* states : {&inputStates, &outputStates})
        {
            // Channel k owns states 2k and 2k + 1, one for each weighting section.
            states->AllocateSpecific(2 * channelCount);
            states->count = 2 * channelCount;
            for (int i = 0; i < states->count; ++i)
                (*states)[i] = NFilterState();
        }
    }
    if (delay >= 1)
    {
        delays.Clear();
        delays.AllocateSpecific(channelCount);
        for (int c = 0; c < channelCount; ++c)
        {
            NDelay<float>& line = delays.AddEmpty();
            line.SetCount(delay);
            // SetCount keeps history rather than silencing it, so the ring is cleared by hand.
            std::fill_n(line.buffer.data, line.count, 0.0f);
            line.position = 0;
        }
    }
    // The first block after this ramps up from silence.
    gain = 0.0;
    settlingCount = int32_t(2.0 * rate);
}

void NAutoGainControl::Loudness(float** x, int offset, int m, int channels, bool input, float* power, float* work)
{
    std::fill_n(power, m, 0.0f);
    const bool delayed = input && delay >= 1;
    auto& states = input ? inputStates : outputStates;
    for (int k = 0; k < channels; ++k)
    {
        float const* src = x[k] + offset;
        // Delay and weighting both write to work, so the caller's audio stays untouched. Channels
        // beyond those set up in Initialize are measured without delay or weighting instead of
        // reading past the lists.
        if (delayed && k < delays.count)
        {
            delays[k].ProcessSamples(src, work, m);
            src = work;
        }
        if (kWeighting && 2 * k + 1 < states.count)
        {
            NFilterMultiProcessSamples(kWeightingSections, &states[2 * k], kWeightingCount, src, work, m, 0);
            src = work;
        }
        for (int i = 0; i < m; ++i)
            power[i] += src[i] * src[i];
    }
    const float scale = float(1.0 / channels);
    for (int i = 0; i < m; ++i)
    {
        // A NaN or infinite sample (or a square that overflows) is measured as silence, so
        // the running sums stay finite.
        const float p = power[i] * scale;
        power[i] = std::isfinite(p) ? p : 0.0f;
    }
}

void NAutoGainControl::ProcessIn(float** x, int n, int channels)
{
    if (n < 1 || channels < 1)
        return;
    float power[kChunk], work[kChunk];
    for (auto const [start, m] : NBlockPieces::Of(n, kChunk))
    {
        Loudness(x, start, m, channels, true, power, work);
        inputMeter.WriteSamplesLinear(power, m);
    }
}

void NAutoGainControl::ProcessOut(float** x, int n, int channels)
{
    if (n < 1 || channels < 1)
        return;
    float power[kChunk], work[kChunk];
    for (auto const [start, m] : NBlockPieces::Of(n, kChunk))
    {
        // Measured before the gain is applied, so the gain does not feed back into its own
        // measurement.
        Loudness(x, start, m, channels, false, power, work);
        outputMeter.WriteSamplesLinear(power, m);
    }
    const double reciprocal = 1.0 / (window * sampleRate);
    const double po = std::max(outputMeter.sum * reciprocal, 0.0);
    // Means of 0.04 in and 0.01 out give sqrt(4) = 2. A nearly silent output leaves the target at
    // 1, since the ratio would blow up.
    double target = po >= 1e-10 ? std::sqrt(inputMeter.sum * reciprocal / po) : 1.0;
    if (!std::isfinite(target))
        target = 1.0;
    target = std::max(std::min(target, 100.0), 0.01);
    // Counts down by whole blocks, so the block that crosses the end is still held to attenuation.
    if (settlingCount > 0)
    {
        target = std::min(target, 1.0);
        settlingCount -= n;
    }
    const float step = float((target - gain) / n);
    // With no ramp to speak of, a constant gain is applied, and a gain of about 1 leaves the
    // samples alone.
    if (std::fabs(step) < 1e-10f)
    {
        const float g = float(gain);
        if (std::fabs(g - 1.0f) >= 1e-10f)
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    x[c][i] *= g;
    }
    else
        for (int c = 0; c < channels; ++c)
            NArray_MultiplyIncreasing_Float(x[c], x[c], n, double(float(gain)), double(step));
    gain = target;
}
