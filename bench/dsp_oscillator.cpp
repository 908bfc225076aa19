// Oscillator table read-out and the vectorised transform processors against naive scalar
// loops, and whole-table renders. Items are samples (ns per sample = 1e9 / items per second);
// a render counts as one item.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/NBenchInputs.h"
#include "dsp/generators/NOscTransform.h"
#include "dsp/generators/NOscTransformProcessors.h"
#include "dsp/generators/NOscillator.h"
#include "dsp/kernels/NVectorize.h"

namespace
{
// The optimize attribute turns off loop vectorisation for the function it marks, and noinline
// keeps that function from being merged into a caller compiled without it.
#define ZN_SCALAR __attribute__((noinline, optimize("no-tree-vectorize")))

// Returns one oscillator shared by the read-out benchmarks. It is shaped and rendered on the first
// call and only returned after that, so callers must not change it.
NOscillator& Oscillator()
{
    static NOscillator o;
    // Initializing a static variable from a lambda makes the setup run exactly once. The order
    // matters: the edited values are set first, then taken over, then rendered.
    static bool shaped = [] {
        o.edited.Shape = 7.4;
        o.InitializeByEdited();
        o.Initialize();
        return true;
    }();
    (void)shaped;
    return o;
}

// Shifts the noise up by 0.5, so values within -0.5 to 0.5 land within 0 to 1, the range used for
// phases and amounts.
std::vector<float> Unit(int n, unsigned seed)
{
    auto v = NBenchNoise(n, seed, 0.5f);
    for (float& x : v)
        x += 0.5f;
    return v;
}

// The naive read-out: double phase, wrap by floor, linear interpolation.
ZN_SCALAR double ScalarRun(float const* t, float* dst, double phase, double increment, int n)
{
    // For phase 0.1 the position is 819.2, so entry 819 is blended with entry 820 by 0.2. Taking
    // the floor also wraps negative phases. The last position, k = 8191, reads t[8192], so the
    // table needs one entry beyond its 8192.
    for (int i = 0; i < n; ++i)
    {
        const double x = (phase - std::floor(phase)) * 8192.0;
        const int k = static_cast<int>(x);
        const float f = static_cast<float>(x - k);
        dst[i] = t[k] + (t[k + 1] - t[k]) * f;
        // The phase is left unwrapped and returned, so the caller can continue the next block from
        // it.
        phase += increment;
    }
    return phase;
}

ZN_SCALAR void ScalarByIndices(float const* t, float* dst, float const* p, int n)
{
    // As in ScalarRun, but each position comes from p and the arithmetic is in float.
    for (int i = 0; i < n; ++i)
    {
        const float x = (p[i] - std::floor(p[i])) * 8192.0f;
        // A tiny negative p can round to exactly 1 after the floor is subtracted, which gives
        // 8192. The mask turns that into entry 0, and the fraction is then 0 too.
        const int k = static_cast<int>(x) & 8191;
        const float f = x - std::floor(x);
        dst[i] = t[k] + (t[k + 1] - t[k]) * f;
    }
}

void BM_GetFrom01(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<float> out(n);
    double phase = 0.1;
    // Builds the shared oscillator before the timing starts.
    Oscillator();
    for (auto _ : state)
    {
        // The returned phase feeds the next call, so the iterations read one continuous run
        // instead of the same block. The step of 0.000731 is about 6 table entries per sample.
        phase = NOsc_GetFrom01(Oscillator().interpolator, out.data(), phase, 0.000731, n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Same phase, step and lengths as BM_GetFrom01, so the difference is the cost of the cubic read.
void BM_GetFrom01Cubic(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<float> out(n);
    double phase = 0.1;
    for (auto _ : state)
    {
        phase = NOsc_GetFrom01Cubic(Oscillator().interpolator, out.data(), phase, 0.000731, n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Reads the plain table of the same oscillator, where the kernels take its interpolator.
void BM_GetFrom01_Scalar(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<float> out(n);
    double phase = 0.1;
    for (auto _ : state)
    {
        phase = ScalarRun(Oscillator().table, out.data(), phase, 0.000731, n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ByIndices(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Random positions, so neighbouring samples read unrelated parts of the table. Seed 5 is also
    // used by the scalar version.
    auto p = Unit(n, 5);
    std::vector<float> out(n);
    for (auto _ : state)
    {
        NOsc_GetFrom01ByIndices(Oscillator().interpolator, out.data(), p.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ByIndices_Scalar(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto p = Unit(n, 5);
    std::vector<float> out(n);
    for (auto _ : state)
    {
        ScalarByIndices(Oscillator().table, out.data(), p.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Processors through their per-sample driver, against the scalar formula in a plain loop.
template <class P>
void BM_Processor(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto a = Unit(n, 1), b = Unit(n, 2);
    std::vector<float> out(n);
    P p;
    for (auto _ : state)
    {
        // The driver applies p to pairs from a and b. P must be default constructible and work
        // with this driver as well as with single floats, as ScalarLoop calls it.
        NVectorize2to1<float, 16, P, float, float>(p, out.data(), a.data(), b.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Calls the processor's own scalar operator for each pair, so the baseline uses the formula of the
// same type and differs only in how it is driven.
template <class P>
ZN_SCALAR void ScalarLoop(float* out, float const* a, float const* b, int n)
{
    P p;
    for (int i = 0; i < n; ++i)
        out[i] = p(a[i], b[i]);
}

template <class P>
void BM_Processor_Scalar(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Seeds 1 and 2 as in BM_Processor, so both versions process the same values.
    auto a = Unit(n, 1), b = Unit(n, 2);
    std::vector<float> out(n);
    for (auto _ : state)
    {
        ScalarLoop<P>(out.data(), a.data(), b.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SyncAM(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // The first input is signed noise, while the other two are shifted by Unit.
    auto y = NBenchNoise(n, 3), p = Unit(n, 1), a = Unit(n, 2);
    std::vector<float> out(n);
    NOscTransform_SyncAM_Processor proc;
    for (auto _ : state)
    {
        NVectorize3to1<float, 16, NOscTransform_SyncAM_Processor, float, float>(proc, out.data(), y.data(), p.data(),
                                                                                 a.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Counterpart of ScalarLoop for the processor with three inputs.
ZN_SCALAR void ScalarSyncAM(float* out, float const* y, float const* p, float const* a, int n)
{
    NOscTransform_SyncAM_Processor proc;
    for (int i = 0; i < n; ++i)
        out[i] = proc(y[i], p[i], a[i]);
}

void BM_SyncAM_Scalar(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Must use the seeds of BM_SyncAM to stay comparable.
    auto y = NBenchNoise(n, 3), p = Unit(n, 1), a = Unit(n, 2);
    std::vector<float> out(n);
    for (auto _ : state)
    {
        ScalarSyncAM(out.data(), y.data(), p.data(), a.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Whole transforms (remap or shape plus the table read), per-sample amounts.
void BM_Transform(benchmark::State& state, NOscTransformFn fn)
{
    // The function under test arrives as fn, so every transform is measured with the same
    // positions, amounts and table.
    const int n = static_cast<int>(state.range(0));
    auto p = Unit(n, 1), a = Unit(n, 2);
    std::vector<float> out(n);
    for (auto _ : state)
    {
        fn(Oscillator().interpolator, out.data(), p.data(), a.data(), 0, n, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Variant 0 renders with only Shape set; variant 1 also sets the halving, skew, one harmonic,
// smoothing and step values, to show what these add.
void BM_RenderNormal(benchmark::State& state)
{
    NOscillator o;
    const int variant = static_cast<int>(state.range(0));
    o.edited.Shape = 3.3;
    if (variant == 1)
    {
        o.edited.Halve = 0.3;
        o.edited.Skew = 0.2;
        o.edited.Harmonic[1] = 0.3;
        o.edited.HarmonicPhase[1] = 0.1;
        o.edited.Smoothness = 0.1;
        o.edited.StepDepth = 0.5;
    }
    // The edited values are taken over once, outside the timing. The loop then repeats only the
    // render, on the same object.
    o.InitializeByEdited();
    for (auto _ : state)
        o.Initialize();
    state.SetItemsProcessed(state.iterations());
}

void BM_RenderHarmonics(benchmark::State& state)
{
    NOscillator o;
    // Mode and harmonic count must be set before InitializeByEdited and the render that follows.
    o.mode = NOscillatorMode::kHarmonics;
    o.SettingsHarmonics.Count = 256;
    o.InitializeByEdited();
    for (auto _ : state)
        o.Initialize();
    state.SetItemsProcessed(state.iterations());
}
} // namespace

// The short length shows the cost per call, the long one the steady cost per sample.
BENCHMARK(BM_GetFrom01)->Arg(32)->Arg(4096);
BENCHMARK(BM_GetFrom01Cubic)->Arg(32)->Arg(4096);
BENCHMARK(BM_GetFrom01_Scalar)->Arg(32)->Arg(4096);
BENCHMARK(BM_ByIndices)->Arg(32)->Arg(4096);
BENCHMARK(BM_ByIndices_Scalar)->Arg(32)->Arg(4096);
// Every processor is registered twice, vectorised and scalar, with equal lengths. A new processor
// needs both lines to have a baseline.
BENCHMARK(BM_Processor<NOscTransform_PWMSmooth_Processor>)->Arg(32)->Arg(4096);
BENCHMARK(BM_Processor_Scalar<NOscTransform_PWMSmooth_Processor>)->Arg(32)->Arg(4096);
BENCHMARK(BM_Processor<NOscTransform_MirrorSmooth_Processor>)->Arg(32)->Arg(4096);
BENCHMARK(BM_Processor_Scalar<NOscTransform_MirrorSmooth_Processor>)->Arg(32)->Arg(4096);
BENCHMARK(BM_Processor<NOscTransform_Bend_Processor>)->Arg(32)->Arg(4096);
BENCHMARK(BM_Processor_Scalar<NOscTransform_Bend_Processor>)->Arg(32)->Arg(4096);
BENCHMARK(BM_Processor<NOscTransform_Power_Processor>)->Arg(32)->Arg(4096);
BENCHMARK(BM_Processor_Scalar<NOscTransform_Power_Processor>)->Arg(32)->Arg(4096);
BENCHMARK(BM_SyncAM)->Arg(32)->Arg(4096);
BENCHMARK(BM_SyncAM_Scalar)->Arg(32)->Arg(4096);
// BENCHMARK_CAPTURE passes its third argument to the function as fn and puts the second into the
// name, as in BM_Transform/PWM/32.
BENCHMARK_CAPTURE(BM_Transform, PWM, NOscTransform_PWM)->Arg(32)->Arg(4096);
BENCHMARK_CAPTURE(BM_Transform, PWMSmooth, NOscTransform_PWMSmooth)->Arg(32)->Arg(4096);
BENCHMARK_CAPTURE(BM_Transform, Power, NOscTransform_Power)->Arg(32)->Arg(4096);
BENCHMARK_CAPTURE(BM_Transform, Recurse2, NOscTransform_Recurse2)->Arg(32)->Arg(4096);
// Here the argument selects the variant and is not a length.
BENCHMARK(BM_RenderNormal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderHarmonics)->Unit(benchmark::kMicrosecond);
