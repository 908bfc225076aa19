// The oversampler's round trip (up, nothing at the high rate, down), stereo,
// in time per host sample.
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/oversampling/NOversampler.h"
#include "bench/support/NBenchInputs.h"

namespace
{
void RoundTrip(benchmark::State& state)
{
    int const factor = int(state.range(0));
    int const n = int(state.range(1));
    NOversampler o;
    o.Prepare(8, 2, n);
    o.SetFactor(factor);
    std::vector<float> left = NBenchNoise(n, 1), right = NBenchNoise(n, 2);
    float* io[2] = {left.data(), right.data()};
    for (auto _ : state)
    {
        o.Upsample(io, 2, n);
        o.Downsample(io, 2, n);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["time/sample"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(RoundTrip)->ArgsProduct({{2, 4, 8}, {64, 512}});
