// Saturation kernels with and without anti-aliasing, and the amplifier model with oversampling.
// Items are samples: Google Benchmark reports items per second; ns per sample is its inverse.
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/dynamics/NAudioAmp.h"
#include "dsp/saturation/NSaturation.h"
#include "bench/support/NBenchInputs.h"

namespace
{

// Arguments: block size, mode, anti-aliasing.
void BM_SaturationKernel(benchmark::State& s)
{
    int const n = int(s.range(0));
    NSaturation sat;
    sat.Initialize(int(s.range(1)), 0.0, 1, char(s.range(2)));
    sat.mix = 1.0f;
    NSaturationState state;
    auto in = NBenchNoise(n, 1, 1.5f);
    std::vector<float> out(static_cast<size_t>(n));
    for (auto _ : s)
    {
        sat.processSamples(sat, state, in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    s.SetItemsProcessed(s.iterations() * n);
    s.SetLabel(NSaturationMode::Names[s.range(1)]);
}

void SaturationArgs(benchmark::internal::Benchmark* b)
{
    for (int aa : {0, 1})
        for (int mode = 0; mode <= 6; ++mode)
            for (int n : {32, 128, 512, 4096})
                b->Args({n, mode, aa});
    // An odd block runs the plain kernels' tail.
    for (int mode = 0; mode <= 6; ++mode)
        b->Args({37, mode, 0});
    for (int mode : {7, 8})
        for (int n : {32, 128, 512, 4096})
            b->Args({n, mode, 0});
}
BENCHMARK(BM_SaturationKernel)->Apply(SaturationArgs)->ArgNames({"n", "mode", "aa"});

// Arguments: block size, oversampling.
void BM_AudioAmp(benchmark::State& s)
{
    int const n = int(s.range(0));
    NAudioAmp amp;
    amp.Initialize(48000.0);
    amp.SetParameters(NAudioAmp::Type::Modern, 0.8, 0.4, char(s.range(1)));
    NAudioAmp::State state{};
    auto in = NBenchNoise(n, 2, 1.5f);
    std::vector<float> out(static_cast<size_t>(n));
    for (auto _ : s)
    {
        amp.ProcessSamples(state, in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    s.SetItemsProcessed(s.iterations() * n);
}
BENCHMARK(BM_AudioAmp)->ArgsProduct({{32, 128, 512, 4096}, {0, 1}})->ArgNames({"n", "os"});

} // namespace
