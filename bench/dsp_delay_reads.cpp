/*
 * Times reads at fractional positions in an interpolated delay line, by sinc and by Get, and block
 * processing through a plain delay. The line is filled once before timing and only read in the
 * loop, while the plain delay carries its contents from one pass to the next.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/delay/NDelay.h"

namespace
{

NDelayInterpolated<float> MakeLine()
{
    NDelayInterpolated<float> d;
    d.guard = 39;
    d.sinc = true;
    d.SetCountNoInterpolation(8192);
    // A repeatable pattern from 0 to 100/101 that recurs every 101 samples; i = 1 gives 7919 % 101
    // = 41, so about 0.406. The largest product, 8191 * 7919, still fits an int.
    for (int i = 0; i < 8192; ++i) d.buffer.data[i] = float((i * 7919) % 101) / 101.0f;
    d.noLatencyBase = 8192;
    d.latencyBase = 8192 - 39 + 19;
    return d;
}

template <bool isSinc>
void BM_DelayRead(benchmark::State& state)
{
    const int n = int(state.range(0));
    NDelayInterpolated<float> d = MakeLine();
    std::vector<float> out(static_cast<size_t>(n));
    for (auto _ : state)
    {
        // Each read moves 0.01 sample further back, so the fraction keeps changing; at n = 4096
        // the last position is about -141.25.
        for (int i = 0; i < n; ++i)
            out[size_t(i)] = isSinc ? d.GetSinc(-100.3 - i * 0.01) : d.Get(-100.3 - i * 0.01);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DelayBlock(benchmark::State& state)
{
    const int n = int(state.range(0));
    NDelay<float> d;
    // The 4096 block is longer than this count and the other block sizes are shorter, so both
    // cases are timed.
    d.SetCountZeroIfChanged(1000);
    std::vector<float> in(static_cast<size_t>(n), 0.5f), out(static_cast<size_t>(n));
    for (auto _ : state)
    {
        d.ProcessSamples(in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_DelayRead<true>)->Name("BM_DelayReadSinc")->Arg(32)->Arg(128)->Arg(512)->Arg(4096);
BENCHMARK(BM_DelayRead<false>)->Name("BM_DelayReadCubic")->Arg(32)->Arg(128)->Arg(512)->Arg(4096);
BENCHMARK(BM_DelayBlock)->Arg(32)->Arg(128)->Arg(512)->Arg(4096);
