#pragma once

#include <cmath>
#include <type_traits>
#include <utility>

// A weighted sum of the first N Chebyshev harmonics of a block: driven by a full-scale sine,
// T_k yields exactly the k-th harmonic, so each weight sets one harmonic on its own.
template <int N>
class NHarmonicGenerator
{
public:
    static_assert(N >= 1, "at least the fundamental");

    struct Settings
    {
        double inputGain = 1.0;
        // weights[k - 1] is the weight of harmonic k; significant above 1e-8 in magnitude.
        // The default passes the input through.
        double weights[N] = {1.0};
    };

    // Audio thread; in place, stateless, no allocation or scratch memory. n < 1 does nothing.
    template <class T>
    static void Process(Settings const& settings, T* samples, int n);

private:
    template <int K>
    static void ProcessOrder(Settings const& settings, float* x, int n);
};

template <int N>
template <class T>
void NHarmonicGenerator<N>::Process(Settings const& settings, T* samples, int n)
{
    static_assert(std::is_same_v<T, float>, "single-precision blocks only");
    if (n < 1)
        return;
    int order = 0;
    for (int k = N; k >= 1; --k)
        if (std::fabs(settings.weights[k - 1]) > 1e-8)
        {
            order = k;
            break;
        }
    if (order == 0)
    {
        for (int i = 0; i < n; ++i)
            samples[i] = 0.0f;
        return;
    }
    if (order == 1)
    {
        float k = static_cast<float>(settings.inputGain * settings.weights[0]);
        for (int i = 0; i < n; ++i)
            samples[i] *= k;
        return;
    }
    // One instance per order keeps the recursion unrolled and the sample loop vectorisable.
    [&]<int... K>(std::integer_sequence<int, K...>) {
        ((order == K + 2 ? ProcessOrder<K + 2>(settings, samples, n) : void()), ...);
    }(std::make_integer_sequence<int, (N >= 2 ? N - 1 : 0)>{});
}

template <int N>
template <int K>
void NHarmonicGenerator<N>::ProcessOrder(Settings const& settings, float* x, int n)
{
    float const s0 = static_cast<float>(settings.inputGain);
    float w[N];
    for (int k = 0; k < N; ++k)
        w[k] = static_cast<float>(settings.weights[k]);
    for (int i = 0; i < n; ++i)
    {
        float u = s0 * x[i];
        float y = w[0] * u; // the fundamental is not clamped
        u = u < -1.0f ? -1.0f : (u > 1.0f ? 1.0f : u);
        float twoU = u + u;
        float tPrev = u;                  // T1
        float tCur = twoU * u - 1.0f;     // T2
        y += w[1] * (tCur + 1.0f);        // even terms relative to T_k(0), so 0 stays 0
        for (int k = 3; k <= K; ++k)
        {
            float tNext = twoU * tCur - tPrev;
            // Even T_k(0) alternates -1, +1: T4 subtracts 1, T6 would add it.
            y += (k & 1) ? w[k - 1] * tNext : w[k - 1] * ((k % 4 == 0) ? tNext - 1.0f : tNext + 1.0f);
            tPrev = tCur;
            tCur = tNext;
        }
        x[i] = y;
    }
}
