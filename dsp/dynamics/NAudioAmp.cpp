/*
 * Drives a block of audio through a waveshaper and a harmonic generator, then brings the level
 * back down and removes DC. Initialize computes the filters for a sample rate and SetParameters
 * the shaping and its compensation gain, so both come before ProcessSamples, which takes the
 * direct or the oversampled path and shares the last two steps. Signal memory lives in the
 * caller's State, one per channel, so a single amplifier can serve several channels.
 */
#include "dsp/dynamics/NAudioAmp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/filters/NFilterKernels.h"
#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NBlockPieces.h"

char const* const NAudioAmp::Type::Names[NAudioAmp::Type::Count] = {"Vintage 1", "Vintage 2", "Modern"};

namespace
{
// Order-16 Butterworth: 1 / (2 cos θ) for θ = 15π/32, 13π/32 ... π/32.
constexpr double kButterworthQ[NAudioAmp::kAntiAliasSections] = {
    5.1011486187, 1.7224470982, 1.060677686, 0.7881546235, 0.6468217834, 0.5669440348, 0.5224986149, 0.5024192862,
};
// Input samples per oversampled chunk: the stack scratch holds eight working samples for each.
constexpr int kChunk = 128;
} // namespace

NAudioAmp::NAudioAmp()
{
    saturation.Initialize(NSaturationMode::Clip2, 0.0, 1, 0);
    // These are the values SetParameters computes for zero drive and zero character.
    saturation.mix = 0.0f;
    saturation.even = 1.0f;
}

void NAudioAmp::Initialize(double rate)
{
    sampleRate = rate;
    dcBlocker.Initialize(NFilterType::HighPass, 0.0, 10.0, rate, 0.7071067811865476);
    // The cutoff stays at or below half the base rate although the filters run at eight times it:
    // 20000 Hz at a rate of 48000, 16000 Hz at 32000.
    double cutoff = std::min(rate / 2.0, 20000.0);
    for (int i = 0; i < kAntiAliasSections; ++i)
        antiAlias[i].Initialize(NFilterType::LowPass, 0.0, cutoff, kOversampling * rate, kButterworthQ[i]);
    // Pairs run as fourth-order sections; their blocks are made here, never on the audio thread.
    NFilterState scratch[kAntiAliasSections];
    NFilterMultiPrepareOrder4(antiAlias, scratch, kAntiAliasSections);
}

void NAudioAmp::SetParameters(Type::Enum newType, double drive, double character, char newOversample)
{
    type = newType;
    oversample = newOversample != 0;
    double d = drive * drive;
    saturation.Initialize(newType == Type::Vintage1 ? NSaturationMode::Clip2 : NSaturationMode::Clip3, 0.0, 1, 0);
    saturation.mix = static_cast<float>(d);
    // Runs from 1 at character 0 to 3 at character 1.
    saturation.even = static_cast<float>(2.0 * character + 1.0);

    harmonics.weights[2] = -d * character;
    harmonics.weights[4] = newType == Type::Modern ? 1.2 * d : d;

    double shape = (1.0 - character) +
                   character * (1.07280905924 + 0.036371507976 * d - 0.00296672684567 * d * d);
    double level = 0.0649834137338 + 47.040933354 * d - 46.6135516388 * d * d + 17.5264136643 * d * d * d;
    // exp(-x * 0.1151...) equals 10^(-x / 20), so shape * level is a loudness rise in decibels to
    // be undone. With drive 1 and character 0 it is about 18.02 dB, a gain of about 0.126.
    compensationGain = static_cast<float>(std::exp(-(shape * level) * 0.11512925464970228));
}

void NAudioAmp::ProcessOversampled(State& state, float const* in, float* out, int n)
{
    float work[kChunk * kOversampling];
    for (auto const [start, count] : NBlockPieces::Of(n, kChunk))
    {
        int m = count * kOversampling;
        std::memset(work, 0, static_cast<size_t>(m) * sizeof(float));
        // Each input sample is followed by seven zeros, which cuts the level to an eighth after
        // filtering; the factor of eight restores it.
        for (int i = 0; i < count; ++i)
            work[i * kOversampling] = kOversampling * in[start + i];
        NFilterMultiProcessSamples(antiAlias, state.upsampling, antiAliasCount, work, work, m, 1);
        saturation.processSamples(saturation, state.saturation, work, work, m);
        NHarmonicGenerator<5>::Process<float>(harmonics, work, m);
        if (type > Type::Vintage2)
            NArray_Limit_Float(work, work, m, -1.0f, 1.0f);
        // Filters before seven of every eight samples are dropped, or the harmonics made above the
        // base rate's range would fold back into it. It has its own memory, apart from the
        // upsampling pass.
        NFilterMultiProcessSamples(antiAlias, state.downsampling, antiAliasCount, work, work, m, 1);
        for (int i = 0; i < count; ++i)
            out[start + i] = work[i * kOversampling];
    }
}

void NAudioAmp::ProcessSamples(State& state, float* in, float* out, int n)
{
    if (n < 1)
        return;
    if (oversample)
        ProcessOversampled(state, in, out, n);
    else
    {
        // The stages below work in place on out; memcpy must not be given overlapping buffers.
        if (in != out)
            std::memcpy(out, in, static_cast<size_t>(n) * sizeof(float));
        saturation.processSamples(saturation, state.saturation, out, out, n);
        NHarmonicGenerator<5>::Process<float>(harmonics, out, n);
        if (type > Type::Vintage2)
            NArray_Limit_Float(out, out, n, -1.0f, 1.0f);
    }
    for (int i = 0; i < n; ++i)
        out[i] *= compensationGain;
    BlockDC(state.dcBlocker, out, n);
}

void NAudioAmp::BlockDC(NFilterState& memory, float* x, int n) const noexcept
{
    // Sample by sample: the block kernel computes groups of four from the call's
    // start, so its last bits would depend on how the host cut the blocks.
    double const b0 = dcBlocker.b0, b1 = dcBlocker.b1, b2 = dcBlocker.b2;
    double const a1 = dcBlocker.negA1, a2 = dcBlocker.negA2;
    double x1 = memory.x1, x2 = memory.x2, y1 = memory.y1, y2 = memory.y2;
    for (int i = 0; i < n; ++i)
    {
        double const v = double(x[i]);
        // Second-order recursion on the last two inputs and outputs. The feedback coefficients are
        // stored negated, so they are added.
        double const w = std::fma(b2, x2, std::fma(b1, x1, b0 * v));
        double y = std::fma(a1, y1, std::fma(a2, y2, w));
        // y - y is 0 for a finite y and NaN for an infinite or NaN one, so one test catches both.
        if (!(y - y == 0.0)) [[unlikely]]
        {
            // A non-finite sample gives silence and a clean memory.
            x1 = x2 = y1 = y2 = 0.0;
            x[i] = 0.0f;
            continue;
        }
        // Clamped before it is stored as y1, so the feedback stays bounded too.
        y = std::clamp(y, -100000.0, 100000.0);
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        x[i] = float(y);
    }
    // Zeroes the tiny remains of a decayed signal, so the next call does not start on denormal
    // numbers.
    auto flush = [](double v) { return std::fabs(v) < 1e-30 ? 0.0 : v; };
    memory.x1 = flush(x1);
    memory.x2 = flush(x2);
    memory.y1 = flush(y1);
    memory.y2 = flush(y2);
}
