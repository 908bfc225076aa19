#include "dsp/oversampling/NAudioSubSampling.h"

#include <cstring>

void NAudioSubSampling::Initialize(double rate_, int factor_)
{
    rate = rate_;
    factor = factor_ < 1 ? 1 : factor_;
}

int NAudioSubSampling::ProcessSource(State& state, float* src, float* dst, int n) const noexcept
{
    if (n < 1)
        return 0;
    if (factor == 1)
    {
        if (dst != src)
            std::memmove(dst, src, sizeof(float) * size_t(n));
        return n;
    }
    int m = 0;
    double const scale = 1.0 / factor;
    for (int i = 0; i < n; ++i)
    {
        state.sum += double(src[i]);
        if (++state.count == factor)
        {
            // m <= i: the write never passes the read.
            dst[m++] = float(state.sum * scale);
            state.sum = 0.0;
            state.count = 0;
        }
    }
    return m;
}

void NAudioSubSampling::ProcessDestination(State& state, float* buffer, int m, int n) const noexcept
{
    if (factor == 1 || n < 1)
        return;
    // Decimated samples in the order the group starts take them: the one
    // left from the previous block first, then those of this block.
    int const shift = state.hasPending ? 1 : 0;
    int const available = m + shift;
    auto value = [&](int k) -> float { return k < shift ? state.pending : buffer[k - shift]; };
    int const phase0 = state.phase;
    int const firstStart = (factor - phase0) % factor;
    int const lastK = n - 1 < firstStart ? -1 : (n - 1 - firstStart) / factor;
    // The state after the block, read before the buffer is overwritten.
    float newA = state.a;
    float newB = state.b;
    if (lastK >= 0 && lastK < available)
    {
        newB = value(lastK);
        newA = lastK == 0 ? state.b : value(lastK - 1);
    }
    int const endPhase = (phase0 + n) % factor;
    bool const leftOver = endPhase == 0 && lastK + 1 < available;
    float const leftValue = leftOver ? value(lastK + 1) : 0.0f;
    float const step = 1.0f / float(factor);
    // Backwards: every value read sits at or before the sample written.
    for (int i = n - 1; i >= 0; --i)
    {
        int const k = i < firstStart ? -1 : (i - firstStart) / factor;
        float a = state.a;
        float b = state.b;
        if (k >= 0 && k < available)
        {
            b = value(k);
            a = k == 0 ? state.b : value(k - 1);
        }
        float const t = float((phase0 + i) % factor) * step;
        buffer[i] = a + (b - a) * t;
    }
    state.a = newA;
    state.b = newB;
    state.phase = endPhase;
    state.pending = leftValue;
    state.hasPending = leftOver;
}
