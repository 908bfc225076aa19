// The analyser as an owner feeds it: Process with a stereo input and output per host block,
// through the routing, the mono mix and the states. Arguments: sample rate, FFT size power,
// overlap power, five stages (0/1), two states (0: output only, 1: input and output), the
// sonogram's processor (0/1), block length. Counters: the share of real time of one core,
// and the slowest block seen (the one that completes a frame or a stage cascade).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

namespace
{
using Analyzer = NSpectralAnalyzerAdvancedT<float, 1024>;

void Feed(benchmark::State& bench)
{
    double const rate = double(bench.range(0));
    int const n = int(bench.range(6));
    Analyzer a;
    a.options = Analyzer::kFeatureInput | Analyzer::kFeatureSideChain;
    a.fftSizePow = int32_t(bench.range(1));
    a.overlapPow = int32_t(bench.range(2));
    a.superResolution = bench.range(3) != 0;
    a.source = bench.range(4) != 0 ? 3 : 1;
    a.sonogramEnabled = bench.range(5) != 0;
    a.alwaysRun = true;
    a.Initialize(rate, 1);

    // One second of a tone pair, read block by block.
    int const length = int(rate) + n;
    std::vector<float> left(static_cast<size_t>(length)), right(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        double const phase = 2.0 * 3.141592653589793 * 1000.0 * double(i) / rate;
        left[size_t(i)] = float(0.5 * std::sin(phase));
        right[size_t(i)] = float(0.25 * std::sin(1.5 * phase));
    }
    int offset = 0;
    double slowest = 0.0;
    for (auto _ : bench)
    {
        float* in[2] = {left.data() + offset, right.data() + offset};
        offset = offset + n > int(rate) ? 0 : offset + n;
        auto const t0 = std::chrono::steady_clock::now();
        a.Process(in, in, in, n, 2);
        auto const t1 = std::chrono::steady_clock::now();
        double const seconds = std::chrono::duration<double>(t1 - t0).count();
        if (seconds > slowest)
            slowest = seconds;
        benchmark::DoNotOptimize(a.first.buffers[0].fill);
    }
    bench.counters["realtime_share"] = benchmark::Counter(
        double(n) / rate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    bench.counters["slowest_block_us"] = slowest * 1e6;
}

void Arguments(benchmark::internal::Benchmark* b)
{
    // The defaults on stereo 48 kHz, by block length, one and two states, sonogram off and on.
    for (int block : {32, 256, 1024})
        for (int pair : {0, 1})
            for (int sonogram : {0, 1})
                b->Args({48000, 12, 2, 0, pair, sonogram, block});
    // Rates, sizes, overlaps, five stages, one and two states and block lengths. Five stages
    // always run at 2^11, so they are measured once per rate, overlap, pairing and block.
    for (int rate : {44100, 48000, 96000, 192000})
        for (int pow : {11, 12, 13, 14})
            for (int overlap : {1, 2, 3})
                for (int stages : {0, 1})
                    for (int pair : {0, 1})
                        for (int block : {32, 256, 1024})
                            if (stages == 0 || pow == 11)
                                b->Args({rate, pow, overlap, stages, pair, 0, block});
}
} // namespace

BENCHMARK(Feed)->Apply(Arguments);
BENCHMARK_MAIN();
