#pragma once

#include <cfloat>
#include <cmath>

#include <immintrin.h>

#include "dsp/saturation/NSaturation.h"

// The phaser's per-sample chain: input plus feedback, a run of first-order all-pass stages
// sharing one coefficient, saturation and the dry/wet mix. Audio thread; never allocates.

// The most stages a channel holds.
inline constexpr int kPhaserMaxStages = 100;

// Limits a stage value to -10..10; NaN becomes -10, so a state can never be poisoned (the
// maximum instruction answers its second operand when either is NaN).
inline double NPhaserLimit(double v) noexcept
{
    __m128d const x = _mm_max_sd(_mm_set_sd(v), _mm_set_sd(-10.0));
    return _mm_cvtsd_f64(_mm_min_sd(x, _mm_set_sd(10.0)));
}

// The all-pass coefficient for a normalised frequency w (2f / sample rate, not pre-warped).
inline double NPhaserCoefficient(float w) noexcept
{
    double const x = double(w);
    return (1.0 - x) / (1.0 + x);
}

// A per-sample value running from a start by a step added every sample.
struct NPhaserRamp
{
    double value = 0.0;
    double step = 0.0;
    double Get(int) const noexcept { return value; }
    void Next() noexcept { value += step; }
};

// A per-sample value read from an array.
struct NPhaserValues
{
    float const* values = nullptr;
    double Get(int i) const noexcept { return double(values[i]); }
    void Next() noexcept {}
};

// One channel's memory: the last chain output (fed back), the stage states and the
// saturation history.
struct NPhaserChannelState
{
    double* stages = nullptr; // kPhaserMaxStages values
    double* feedback = nullptr;
    NSaturationState* saturation = nullptr;
};

// n samples of one channel (in may equal out). w holds the normalised frequency per sample;
// g the feedback gain, mix the saturation amount and wet the dry/wet factor. Without Saturate
// the chain output passes unshaped (what the shaper gives at amount 0).
template <bool Saturate, class G, class S, class W>
void NPhaserProcessChannel(float const* in, float* out, float const* w, int n, int stages, NPhaserChannelState state,
                           NSaturation& saturation, G g, S mix, W wet) noexcept
{
    double* const s = state.stages;
    double f = *state.feedback;
    for (int i = 0; i < n; ++i)
    {
        double x = double(in[i]);
        // Non-finite input is silence: the states must stay finite.
        if (!(std::fabs(x) <= double(FLT_MAX)))
            x = 0.0;
        double u = x + g.Get(i) * f;
        double const a = NPhaserCoefficient(w[i]);
        for (int k = 0; k < stages; ++k)
        {
            double v = s[k] - a * u;
            double next = u + a * v;
            // The limits almost never act: testing them off the chain of stages keeps them
            // out of its latency (NaN takes the limiting branch too).
            if (__builtin_expect(!(std::fabs(v) <= 10.0 && std::fabs(next) <= 10.0), 0))
            {
                v = NPhaserLimit(v);
                next = NPhaserLimit(next);
            }
            s[k] = next;
            u = v;
        }
        f = u;
        float y;
        if constexpr (Saturate)
        {
            saturation.mix = float(mix.Get(i));
            y = saturation.ProcessSample(*state.saturation, float(u));
        }
        else
        {
            y = float(u);
        }
        out[i] = float(x + wet.Get(i) * (double(y) - x));
        g.Next();
        mix.Next();
        wet.Next();
    }
    *state.feedback = f;
}

// Two channels side by side, each lane exactly the one-channel loop above: the chain is
// serial per channel (every sample waits for the last stage of the one before), so a second
// channel in the other lane of the same instructions costs almost nothing.
using NPhaserLanes = double __attribute__((vector_size(16)));

inline NPhaserLanes NPhaserLimit(NPhaserLanes v) noexcept
{
    __m128d const x = _mm_max_pd(__m128d(v), _mm_set1_pd(-10.0));
    return NPhaserLanes(_mm_min_pd(x, _mm_set1_pd(10.0)));
}

// Whether every lane of both lies within -10..10 (false for NaN).
inline bool NPhaserWithinLimits(NPhaserLanes a, NPhaserLanes b) noexcept
{
    __m128d const sign = _mm_set1_pd(-0.0);
    __m128d const ten = _mm_set1_pd(10.0);
    __m128d const ok = _mm_and_pd(_mm_cmple_pd(_mm_andnot_pd(sign, __m128d(a)), ten),
                                  _mm_cmple_pd(_mm_andnot_pd(sign, __m128d(b)), ten));
    return _mm_movemask_pd(ok) == 3;
}

template <bool Saturate, class G, class S, class W>
void NPhaserProcessPair(float const* const* in, float* const* out, float const* const* w, int n, int stages,
                        NPhaserChannelState const* state, NSaturation& saturation, G g, S mix, W wet) noexcept
{
    double* const s0 = state[0].stages;
    double* const s1 = state[1].stages;
    NPhaserLanes f = {*state[0].feedback, *state[1].feedback};
    NPhaserLanes const one = {1.0, 1.0};
    for (int i = 0; i < n; ++i)
    {
        double x0 = double(in[0][i]);
        double x1 = double(in[1][i]);
        if (!(std::fabs(x0) <= double(FLT_MAX)))
            x0 = 0.0;
        if (!(std::fabs(x1) <= double(FLT_MAX)))
            x1 = 0.0;
        NPhaserLanes const x = {x0, x1};
        double const gi = g.Get(i);
        NPhaserLanes const gv = {gi, gi};
        NPhaserLanes u = x + gv * f;
        NPhaserLanes const wv = {double(w[0][i]), double(w[1][i])};
        NPhaserLanes const a = (one - wv) / (one + wv);
        for (int k = 0; k < stages; ++k)
        {
            NPhaserLanes const sk = {s0[k], s1[k]};
            NPhaserLanes v = sk - a * u;
            NPhaserLanes next = u + a * v;
            if (__builtin_expect(!NPhaserWithinLimits(v, next), 0))
            {
                v = NPhaserLimit(v);
                next = NPhaserLimit(next);
            }
            s0[k] = next[0];
            s1[k] = next[1];
            u = v;
        }
        f = u;
        float y0, y1;
        if constexpr (Saturate)
        {
            saturation.mix = float(mix.Get(i));
            y0 = saturation.ProcessSample(*state[0].saturation, float(u[0]));
            y1 = saturation.ProcessSample(*state[1].saturation, float(u[1]));
        }
        else
        {
            y0 = float(u[0]);
            y1 = float(u[1]);
        }
        double const d = wet.Get(i);
        out[0][i] = float(x0 + d * (double(y0) - x0));
        out[1][i] = float(x1 + d * (double(y1) - x1));
        g.Next();
        mix.Next();
        wet.Next();
    }
    *state[0].feedback = f[0];
    *state[1].feedback = f[1];
}

// The pair loop for a stage count known when compiling: the states live in registers and the
// limits are tested once per sample, all stages at once, off the chain. A sample where any
// value leaves -10..10 runs again from the states it started with, limiting stage by stage
// as above, so the bits are those of the general loop.
template <int Stages, bool Saturate, class G, class S, class W>
void NPhaserProcessPairFixed(float const* const* in, float* const* out, float const* const* w, int n,
                             NPhaserChannelState const* state, NSaturation& saturation, G g, S mix, W wet) noexcept
{
    NPhaserLanes st[Stages];
    for (int k = 0; k < Stages; ++k)
        st[k] = NPhaserLanes{state[0].stages[k], state[1].stages[k]};
    NPhaserLanes f = {*state[0].feedback, *state[1].feedback};
    NPhaserLanes const one = {1.0, 1.0};
    __m256d const sign = _mm256_set1_pd(-0.0);
    __m256d const ten = _mm256_set1_pd(10.0);
    for (int i = 0; i < n; ++i)
    {
        // Both inputs in one register; a non-finite one becomes silence.
        __m128 const xs = _mm_insert_ps(_mm_load_ss(in[0] + i), _mm_load_ss(in[1] + i), 0x10);
        __m128 const finite = _mm_cmp_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), xs), _mm_set1_ps(FLT_MAX), _CMP_LE_OQ);
        NPhaserLanes const x = NPhaserLanes(_mm_cvtps_pd(_mm_and_ps(xs, finite)));
        double const gi = g.Get(i);
        NPhaserLanes const gv = {gi, gi};
        NPhaserLanes const u0 = x + gv * f;
        NPhaserLanes const wv = {double(w[0][i]), double(w[1][i])};
        NPhaserLanes const a = (one - wv) / (one + wv);
        NPhaserLanes next[Stages];
        NPhaserLanes u = u0;
        __m256d ok = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
#pragma GCC unroll 16
        for (int k = 0; k < Stages; ++k)
        {
            NPhaserLanes const v = st[k] - a * u;
            next[k] = u + a * v;
            __m256d const both = _mm256_set_m128d(__m128d(next[k]), __m128d(v));
            ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_andnot_pd(sign, both), ten, _CMP_LE_OQ));
            u = v;
        }
        if (__builtin_expect(_mm256_movemask_pd(ok) != 15, 0))
        {
            u = u0;
#pragma GCC unroll 16
            for (int k = 0; k < Stages; ++k)
            {
                NPhaserLanes v = st[k] - a * u;
                NPhaserLanes nx = u + a * v;
                v = NPhaserLimit(v);
                next[k] = NPhaserLimit(nx);
                u = v;
            }
        }
#pragma GCC unroll 16
        for (int k = 0; k < Stages; ++k)
            st[k] = next[k];
        f = u;
        __m128 y;
        if constexpr (Saturate)
        {
            saturation.mix = float(mix.Get(i));
            y = _mm_setr_ps(saturation.ProcessSample(*state[0].saturation, float(u[0])),
                            saturation.ProcessSample(*state[1].saturation, float(u[1])), 0.0f, 0.0f);
        }
        else
        {
            y = _mm_cvtpd_ps(__m128d(u));
        }
        double const di = wet.Get(i);
        NPhaserLanes const d = {di, di};
        __m128 const o = _mm_cvtpd_ps(__m128d(x + d * (NPhaserLanes(_mm_cvtps_pd(y)) - x)));
        _mm_store_ss(out[0] + i, o);
        out[1][i] = _mm_cvtss_f32(_mm_movehdup_ps(o));
        g.Next();
        mix.Next();
        wet.Next();
    }
    for (int k = 0; k < Stages; ++k)
    {
        state[0].stages[k] = st[k][0];
        state[1].stages[k] = st[k][1];
    }
    *state[0].feedback = f[0];
    *state[1].feedback = f[1];
}

// One or two channels through the matching loop.
template <bool Saturate, class G, class S, class W>
void NPhaserProcessLanes(int lanes, float const* const* in, float* const* out, float const* const* w, int n, int stages,
                         NPhaserChannelState const* state, NSaturation& saturation, G g, S mix, W wet) noexcept
{
    if (lanes >= 2)
    {
        switch (stages)
        {
        case 4: NPhaserProcessPairFixed<4, Saturate>(in, out, w, n, state, saturation, g, mix, wet); return;
        default: NPhaserProcessPair<Saturate>(in, out, w, n, stages, state, saturation, g, mix, wet); return;
        }
    }
    else
        NPhaserProcessChannel<Saturate>(in[0], out[0], w[0], n, stages, state[0], saturation, g, mix, wet);
}

// The sweep's shapes: oscillator values x in -1..1 to normalised frequencies.
struct NPhaserShape
{
    enum Enum : int
    {
        Linear = 0,
        Squared = 1,
        Logarithmic = 2,
    };
};

// Block mapping in single precision. lo and hi are the frequencies already prepared for the
// shape: times 2 / sample rate for Linear and Squared, natural logarithms of hertz for
// Logarithmic. x and w may be the same buffer.
inline void NPhaserMapSweep(int shape, float const* x, float* w, int n, double lo, double hi,
                            double twoOverRate) noexcept
{
    if (shape == NPhaserShape::Logarithmic)
    {
        float const h = float((hi - lo) * 0.5);
        float const c = h + float(lo);
        float const scale = float(twoOverRate);
        for (int i = 0; i < n; ++i)
            w[i] = std::exp(x[i] * h + c) * scale;
    }
    else if (shape == NPhaserShape::Squared)
    {
        float const d = float(hi - lo);
        float const base = float(lo);
        for (int i = 0; i < n; ++i)
        {
            float const t = (x[i] + 1.0f) * 0.5f;
            w[i] = t * t * d + base;
        }
    }
    else
    {
        float const h = float((hi - lo) * 0.5);
        float const c = h + float(lo);
        for (int i = 0; i < n; ++i)
            w[i] = x[i] * h + c;
    }
}

// Per-sample mapping in double precision, for per-voice frequency arrays prepared as above.
inline void NPhaserMapSweepPerSample(int shape, float const* x, float* w, int n, double const* lo, double const* hi,
                                     double twoOverRate) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        double const v = double(x[i]);
        double r;
        if (shape == NPhaserShape::Logarithmic)
        {
            r = std::exp(lo[i] + (hi[i] - lo[i]) * 0.5 * (v + 1.0)) * twoOverRate;
        }
        else if (shape == NPhaserShape::Squared)
        {
            float const t = x[i] * 0.5f + 0.5f;
            r = lo[i] + (hi[i] - lo[i]) * double(t * t);
        }
        else
        {
            r = lo[i] + (hi[i] - lo[i]) * 0.5 * (v + 1.0);
        }
        w[i] = float(r);
    }
}
