// Main array kernels against the naive scalar loop they replace, at typical block sizes.
// Items are samples: Google Benchmark reports items per second; ns per sample is its inverse.
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NArrayStereo.h"
#include "dsp/kernels/NModulationOp.h"
#include "bench/support/NBenchInputs.h"

namespace
{

// The baselines are kept out of the vectoriser so they stand for the naive scalar loop.
#define ZN_SCALAR __attribute__((noinline, optimize("no-tree-vectorize")))

// Adds to what d already holds, so repeated runs on one buffer keep accumulating.
ZN_SCALAR void ScalarMultiplyAdd(float* d, float const* s, int n, float k)
{
    for (int i = 0; i < n; ++i)
        d[i] += s[i] * k;
}
ZN_SCALAR void ScalarCombine(float* d, float const* a, float const* b, int n, float ka, float kb)
{
    for (int i = 0; i < n; ++i)
        d[i] = a[i] * ka + b[i] * kb;
}
// Clamps to lo..hi and turns NaN into hi. With limits -0.5 and 0.5, 0.8 becomes 0.5, -2 becomes
// -0.5 and NaN becomes 0.5.
ZN_SCALAR void ScalarLimit(float* d, float const* s, int n, float lo, float hi)
{
    for (int i = 0; i < n; ++i)
    {
        // NaN fails every ordered comparison, so it is let through here on purpose and replaced by
        // hi on the next line.
        float v = s[i] < hi || s[i] != s[i] ? s[i] : hi;
        v = v != v ? hi : v;
        d[i] = v > lo ? v : lo;
    }
}
ZN_SCALAR void ScalarPanorama(float* dl, float* dr, float const* l, float const* r, int n, float g, float p)
{
    const float ll = g - p * g, lr = g * p, rr = g;
    for (int i = 0; i < n; ++i)
    {
        // Both inputs are read before either output is written, so the outputs may be the input
        // buffers.
        const float a = l[i], b = r[i];
        dl[i] = a * ll;
        dr[i] = a * lr + b * rr;
    }
}
// Moves x towards the larger of x and m by the fraction d: x = 0.2, m = 0.6 and d = 0.5 give 0.4.
// A smaller m or a NaN in m leaves x as it was.
ZN_SCALAR void ScalarVarMax(float* x, float const* m, int n, float d)
{
    for (int i = 0; i < n; ++i)
    {
        const float mx = (x[i] > m[i] || m[i] != m[i]) ? x[i] : m[i];
        x[i] = x[i] + (mx - x[i]) * d;
    }
}

// Shared frame for kernels and baselines: body gets two destinations, two sources and the length.
// The fixed seeds give a kernel and its baseline identical data. Destinations are not refilled
// between iterations, so kernels that read d see their earlier results.
template <class F>
void Run(benchmark::State& state, F&& body)
{
    const int n = static_cast<int>(state.range(0));
    auto a = NBenchNoise(n, 1), b = NBenchNoise(n, 2), d = NBenchNoise(n, 3), e = NBenchNoise(n, 4);
    for (auto _ : state)
    {
        body(d.data(), e.data(), a.data(), b.data(), n);
        benchmark::DoNotOptimize(d.data());
        benchmark::DoNotOptimize(e.data());
        // Makes the compiler treat memory as read, so the stores of each iteration must really
        // happen.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The wrappers ignore the buffers they do not need; the unnamed parameters keep one signature for
// Run. Constants must be equal in a kernel and its scalar twin.
void BM_MultiplyAdd(benchmark::State& s)
{
    Run(s, [](float* d, float*, float const* a, float const*, int n) { NArray_MultiplyAdd_Float(d, a, n, 0.5f); });
}
void BM_MultiplyAddScalar(benchmark::State& s)
{
    Run(s, [](float* d, float*, float const* a, float const*, int n) { ScalarMultiplyAdd(d, a, n, 0.5f); });
}
void BM_Combine(benchmark::State& s)
{
    Run(s, [](float* d, float*, float const* a, float const* b, int n) { NArray_Combine_Float(d, a, b, n, 0.3f, 0.7f); });
}
void BM_CombineScalar(benchmark::State& s)
{
    Run(s, [](float* d, float*, float const* a, float const* b, int n) { ScalarCombine(d, a, b, n, 0.3f, 0.7f); });
}
void BM_Limit(benchmark::State& s)
{
    Run(s, [](float* d, float*, float const* a, float const*, int n) { NArray_Limit_Float(d, a, n, -0.5f, 0.5f); });
}
void BM_LimitScalar(benchmark::State& s)
{
    Run(s, [](float* d, float*, float const* a, float const*, int n) { ScalarLimit(d, a, n, -0.5f, 0.5f); });
}
void BM_Panorama(benchmark::State& s)
{
    Run(s, [](float* d, float* e, float const* a, float const* b, int n) {
        NArray_Panorama_Float(d, e, a, b, n, 0.9f, 0.3f, 0, nullptr);
    });
}
void BM_PanoramaScalar(benchmark::State& s)
{
    Run(s, [](float* d, float* e, float const* a, float const* b, int n) { ScalarPanorama(d, e, a, b, n, 0.9f, 0.3f); });
}
// Works in place on d, so over the iterations d settles at the larger of d and a.
void BM_ModulationVarMax(benchmark::State& s)
{
    Run(s, [](float* d, float*, float const* a, float const*, int n) { NModulationOp_Var_Max_Float(d, a, n, 0.5f); });
}
void BM_ModulationVarMaxScalar(benchmark::State& s)
{
    Run(s, [](float* d, float*, float const* a, float const*, int n) { ScalarVarMax(d, a, n, 0.5f); });
}
void BM_MultiplyIncreasing(benchmark::State& s)
{
    Run(s, [](float* d, float*, float const* a, float const*, int n) {
        NArray_MultiplyIncreasing_Float(d, a, n, 0.5, 1e-4);
    });
}

} // namespace

// Expands to chained Arg calls, which is why it stands between the BENCHMARK macro and the
// semicolon.
#define ZN_SIZES ->Arg(32)->Arg(128)->Arg(512)->Arg(4096)
BENCHMARK(BM_MultiplyAdd) ZN_SIZES;
BENCHMARK(BM_MultiplyAddScalar) ZN_SIZES;
BENCHMARK(BM_Combine) ZN_SIZES;
BENCHMARK(BM_CombineScalar) ZN_SIZES;
BENCHMARK(BM_Limit) ZN_SIZES;
BENCHMARK(BM_LimitScalar) ZN_SIZES;
BENCHMARK(BM_Panorama) ZN_SIZES;
BENCHMARK(BM_PanoramaScalar) ZN_SIZES;
BENCHMARK(BM_ModulationVarMax) ZN_SIZES;
BENCHMARK(BM_ModulationVarMaxScalar) ZN_SIZES;
BENCHMARK(BM_MultiplyIncreasing) ZN_SIZES;
