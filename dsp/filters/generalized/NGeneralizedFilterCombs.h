#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/filters/generalized/NGeneralizedFilterCascades.h"
#include "dsp/filters/generalized/NGeneralizedFilterSections.h"

namespace NGeneralizedFilterDetail
{

// 1/√N for the tap counts in use.
constexpr double CombOutputFactor(int n)
{
    return n == 1   ? 1.0
           : n == 2 ? 0.7071067811865475
           : n == 3 ? 0.5773502691896258
           : n == 4 ? 0.5
           : n == 6 ? 0.4082482904638631
           : n == 7 ? 0.3779644730092272
           : n == 8 ? 0.35355339059327373
           : n == 10 ? 0.31622776601683794
                     : 0.2886751345948129;
}

// Slots per unit of maximum delay: ceil(0.05·fs), at least 1.
inline int32_t CombSlotUnit(double sampleRate) noexcept
{
    const double s = std::ceil(0.05 * sampleRate);
    return s >= 1.0 ? (s < 1.0e6 ? int32_t(s) : 1000000) : 1;
}

// Ring length for a maximum of maxSlots: the smallest power of two above maxSlots + 4.
inline int32_t CombRingLength(int32_t maxSlots) noexcept
{
    const int32_t need = (maxSlots > 1 ? maxSlots : 1) + 4;
    int32_t l = 1;
    while (l <= need)
        l <<= 1;
    return l;
}

// Where a tap at offset d (negative) reads, relative to the write slot: the whole slots past
// the ring start and the fraction between them.
struct CombTapPosition
{
    int32_t whole;
    float t;
};

inline CombTapPosition CombTapAt(int32_t length, double base, double d) noexcept
{
    const double x = base + d;
    const int32_t i = int32_t(x);
    return {length + i, float(x - double(i))};
}

// Four-point Catmull-Rom read at a tap position relative to slot p, in float.
inline float CombTap(float const* ring, int32_t mask, int32_t p, CombTapPosition at) noexcept
{
    const int32_t j = p + at.whole;
    const float t = at.t;
    const float ym = ring[(j - 1) & mask], y0 = ring[j & mask], y1 = ring[(j + 1) & mask], y2 = ring[(j + 2) & mask];
    const float a = 3.0f * (y0 - y1) + (y2 - ym);
    const float b = a * t + (-5.0f * y0 - y2);
    const float e = b * 0.5f + (2.0f * y1 + ym);
    const float h = e * t + 0.5f * (y1 - ym);
    return h * t + y0;
}

inline double CombClamp(double s) noexcept
{
    // NaN becomes 0 so it never enters the ring.
    return s > -kCombLimit ? (s < kCombLimit ? s : kCombLimit) : (s <= -kCombLimit ? -kCombLimit : 0.0);
}

} // namespace NGeneralizedFilterDetail

// N weighted taps on one delay line holding the input plus the fed-back tap sum; two slots
// per input sample. M is the maximum delay in units of ceil(0.05·fs) slots.
template <int N, int M>
class NGeneralizedFilter<float>::Filter_Comb : public NGeneralizedFilter<float>::FilterBase
{
public:
    static constexpr double kFeedbackScale = 1.99 / N;
    static constexpr double kFeedbackCentre = 0.995 / N;

    void Initialize(Parameters const& p) override
    {
        using namespace NGeneralizedFilterDetail;
        maxSlots = M * CombSlotUnit(p.sampleRate);
        SetOffsets(p.sampleRate, p.frequency);
        feedback = p.character * kFeedbackScale - kFeedbackCentre;
        if (!IsFinite(feedback))
            feedback = 0.0;
        outputGain = std::exp(p.gain * kDbToGain) * CombOutputFactor(N);
        if (!IsFinite(outputGain))
            outputGain = 0.0;
    }

    // Sizes the ring for maxSlots; never allocates when the ring was reserved (State::ReserveDelay).
    void InitializeState(State& state) override
    {
        const int32_t length = NGeneralizedFilterDetail::CombRingLength(maxSlots);
        NDelayInterpolated<float>& d = state.delay;
        d.SetCount(length);
        d.maxDelay = length - 5;
        d.guard = 5;
        d.sinc = false;
        d.noLatencyBase = double(length);
        d.latencyBase = double(length - 3);
    }

    float Process(State& state, float x) override
    {
        float y;
        RunBlock<true>(state, &x, &y, 1);
        return y;
    }
    float ProcessClipped(State& state, float x) override { return Process(state, x); }
    void ProcessClippedRun(State& state, float const* in, float* out, int n) override
    {
        RunBlock<true>(state, in, out, n);
    }

    // Tap k at -ratios[k]·fs/f slots, no further back than the ring allows.
    void SetOffsets(double sampleRate, double frequency) noexcept
    {
        const double longest = double(1 - maxSlots);
        for (int k = 0; k < N; ++k)
        {
            double d = -ratios[k] * sampleRate / frequency;
            if (!(d > longest)) // NaN too
                d = longest;
            offsets[k] = d < 0.0 ? d : 0.0;
        }
    }

    double const* ratios = nullptr;
    double const* multipliers = nullptr;
    double offsets[N] = {};
    int32_t maxSlots = 0;
    double feedback = 0.0;
    double outputGain = 0.0;

protected:
    static float CleanInput(float x) noexcept { return x - x == 0.0f ? x : 0.0f; }

    // n samples, each exactly as the per-sample operation: two slots per sample (the first
    // fed back from tap 0 alone, the second from the clamped sum), or one (TwoSlots false).
    // The tap positions hold for the whole call, so they are found once.
    template <bool TwoSlots>
    void RunBlock(State& state, float const* in, float* out, int n) noexcept
    {
        using namespace NGeneralizedFilterDetail;
        NDelayInterpolated<float>& d = state.delay;
        float* ring = d.buffer.data;
        const int32_t length = d.count, mask = length - 1;
        if (length < 8) [[unlikely]]
        {
            // No ring yet (InitializeState has not run): the input passes.
            for (int i = 0; i < n; ++i)
                out[i] = CleanInput(in[i]);
            return;
        }
        CombTapPosition at[N];
        for (int k = 0; k < N; ++k)
            at[k] = CombTapAt(length, d.latencyBase, offsets[k]);
        const double fb = feedback, gain = outputGain;
        int32_t w = d.position;
        for (int i = 0; i < n; ++i)
        {
            const float x = CleanInput(in[i]);
            double sum;
            if constexpr (TwoSlots)
            {
                const double a = multipliers[0] * double(CombTap(ring, mask, w, at[0]));
                ring[w] = x + float(a * fb);
                w = (w + 1) & mask;
                sum = a;
                for (int k = 1; k < N; ++k)
                    sum += multipliers[k] * double(CombTap(ring, mask, w, at[k]));
            }
            else
            {
                sum = 0.0;
                for (int k = 0; k < N; ++k)
                    sum += multipliers[k] * double(CombTap(ring, mask, w, at[k]));
            }
            const double y = CombClamp(sum);
            ring[w] = x + float(y * fb);
            w = (w + 1) & mask;
            out[i] = x + float(y * gain);
        }
        d.position = w;
    }
};

// The comb taps on a line that advances one slot per input sample.
template <int N, int M>
class NGeneralizedFilter<float>::Filter_BComb : public NGeneralizedFilter<float>::Filter_Comb<N, M>
{
public:
    float Process(State& state, float x) override
    {
        float y;
        this->template RunBlock<false>(state, &x, &y, 1);
        return y;
    }
    float ProcessClipped(State& state, float x) override { return Process(state, x); }
    void ProcessClippedRun(State& state, float const* in, float* out, int n) override
    {
        this->template RunBlock<false>(state, in, out, n);
    }
};

// A chain of up to ten sections whose kinds, frequencies and gains are drawn from a
// generator seeded by the character: every character gives its own repeatable filter.
class NGeneralizedFilter<float>::Filter_Polymorph : public NGeneralizedFilter<float>::Filter_Multi
{
public:
    void Initialize(Parameters const& p) override;
};

// The generator of the polymorph structures (the classic C library recurrence).
struct NPolymorphRandom
{
    uint32_t s;
    // One draw: the next state's bits 16..30.
    int32_t Draw() noexcept
    {
        s = s * 214013u + 2531011u;
        return int32_t((s >> 16) & 32767u);
    }
    static int32_t U(int32_t r) noexcept { return r % 32767; }
    static double U3(int32_t u) noexcept { return 1.0 + double(u) * 9.155552842799158e-05; }
    static double S(int32_t u) noexcept { return 2.0 * double(u) / 32767.0 - 1.0; }
};

// Tap ratios of the polymorph combs.
extern const double NPolymorphTapMultipliers[8];

// A generated comb of N taps followed by the polymorph chain.
template <int N>
class NGeneralizedFilter<float>::Filter_PolymorphComb : public NGeneralizedFilter<float>::Filter_Polymorph
{
public:
    Filter_PolymorphComb() noexcept
    {
        comb.ratios = combRatios;
        comb.multipliers = combMultipliers;
    }
    Filter_PolymorphComb(Filter_PolymorphComb const&) = delete;
    Filter_PolymorphComb& operator=(Filter_PolymorphComb const&) = delete;

    void Initialize(Parameters const& p) override
    {
        Filter_Polymorph::Initialize(p);
        const double c = NGeneralizedFilterDetail::UnitCharacter(p.character);
        NPolymorphRandom g{uint32_t(int32_t(c * (32767.0 / N)))};
        const double spread = 0.5 + double(NPolymorphRandom::U(g.Draw())) * 3.051850947599719e-05;
        for (int k = 0; k < N; ++k)
        {
            combRatios[k] = NPolymorphTapMultipliers[g.Draw() & 7] * spread;
            combMultipliers[k] = NPolymorphRandom::S(NPolymorphRandom::U(g.Draw()));
        }
        const double F = p.frequency;
        double fc = F;
        switch (g.Draw() & 3)
        {
        case 1:
            fc = std::max(F * 0.25, 20.0);
            break;
        case 2:
            fc = std::max(F * 0.5, 20.0);
            break;
        case 3:
            fc = std::max(F * double(NPolymorphRandom::U(g.Draw())) / 32767.0, 20.0);
            break;
        default:
            break;
        }
        const double u = double(NPolymorphRandom::U(g.Draw()));
        comb.feedback = u * (1.99 / N) / 32767.0 - 0.995 / N;
        comb.maxSlots = 3 * NGeneralizedFilterDetail::CombSlotUnit(p.sampleRate);
        comb.SetOffsets(p.sampleRate, fc);
        comb.outputGain = NGeneralizedFilterDetail::CombOutputFactor(N);
    }
    void InitializeState(State& state) override { comb.InitializeState(state); }
    float Process(State& state, float x) override { return Filter_Multi::Process(state, comb.Process(state, x)); }
    float ProcessClipped(State& state, float x) override
    {
        return Filter_Multi::ProcessClipped(state, comb.ProcessClipped(state, x));
    }
    void ProcessSamples(State& state, float const* in, float* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = Process(state, in[i]);
    }
    void ProcessSamplesClipped(State& state, float const* in, float* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = ProcessClipped(state, in[i]);
    }
    void ProcessClippedRun(State& state, float const* in, float* out, int n) override
    {
        comb.ProcessClippedRun(state, in, out, n);
        Filter_Multi::ProcessClippedRun(state, out, out, n);
    }

    Filter_Comb<N, 3> comb;
    double combRatios[N] = {};
    double combMultipliers[N] = {};
};
