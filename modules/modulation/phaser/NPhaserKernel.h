#pragma once

#include <cfloat>
#include <cmath>

#include "dsp/saturation/NSaturation.h"

// The phaser's per-sample chain: input plus feedback, a run of first-order all-pass stages
// sharing one coefficient, saturation and the dry/wet mix. Audio thread; never allocates.

// The most stages a channel holds.
inline constexpr int kPhaserMaxStages = 100;

// Limits a stage value to -10..10; NaN becomes -10, so a state can never be poisoned.
inline double NPhaserLimit(double v) noexcept
{
    v = v > -10.0 ? v : -10.0;
    return v < 10.0 ? v : 10.0;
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
            double const v = s[k] - a * u;
            s[k] = NPhaserLimit(u + a * v);
            u = NPhaserLimit(v);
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
