/*
 * Measures equalizers on two channels of 512 samples, and the reading of a response curve.
 * StaticPeaks sets up the bands for three of the benchmarks, so the equalizer's own processing can
 * be compared with a bare biquad chain that uses the very same filters. Setup stays outside the
 * timed loops. Audio is processed in place, so each iteration filters the output of the one
 * before, with the channel states carried over.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/NBenchInputs.h"
#include "dsp/eq/EqShapeGraph.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "dsp/filters/NFilterKernels.h"

namespace
{
constexpr int kBlock = 512;

// The counter multiplies n by the iterations, divides by the elapsed time and inverts the result,
// which gives seconds per sample. With n = 1024 and 2.048 us per iteration it shows 2 ns.
void PerSample(benchmark::State& state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["time/sample"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The bands are written between Create and Setup, and Initialize comes last, so filters and
// filtersInUse are read by callers only after it.
void StaticPeaks(NEqualizerProcessor<0>& eq, int bands, double harmonicsDepth)
{
    eq.Create(nullptr, bands, 0);
    for (int i = 0; i < bands; ++i)
    {
        auto& b = eq.bands[i];
        b.Enabled = true;
        b.type = 0;
        // X is the base-10 logarithm of the frequency. Bands lie 1.2 octaves apart from 60 Hz:
        // band 5 is at 3840 Hz, and band 7 at about 20.3 kHz, still below the 24 kHz half rate.
        b.X = std::log10(60.0 * std::pow(2.0, i * 1.2));
        b.Y = (i % 2 ? -6.0 : 6.0);
        b.width = 0.8;
        b.HarmonicsDepth = harmonicsDepth;
        b.HarmonicsSemitones = 1.0; // up to 17 sections a band below half the rate
    }
    eq.Setup(2, 48000.0);
    eq.Initialize();
}

void BM_StaticEqualizer(benchmark::State& state)
{
    NEqualizerProcessor<0> eq;
    StaticPeaks(eq, int(state.range(0)), state.range(1) ? 0.95 : 0.0);
    std::vector<NEqualizerProcessor<0>::State> st(2);
    auto l = NBenchNoise(kBlock, 1), r = NBenchNoise(kBlock, 2);
    for (auto _ : state)
    {
        eq.ProcessSamples(0, st[0], l.data(), l.data(), kBlock);
        eq.ProcessSamples(1, st[1], r.data(), r.data(), kBlock);
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["sections"] = eq.filtersInUse;
    PerSample(state, kBlock * 2);
}
BENCHMARK(BM_StaticEqualizer)->Args({6, 0})->Args({8, 0})->Args({6, 1});

// The plain landed biquad chain with the same sections.
void BM_LandedBiquadChain(benchmark::State& state)
{
    NEqualizerProcessor<0> eq;
    StaticPeaks(eq, int(state.range(0)), 0.0);
    // Copies only the filters in use, so the chain has the sections the equalizer designed but
    // none of its processing around them.
    std::vector<NFilter> chain(eq.filters.begin(), eq.filters.begin() + eq.filtersInUse);
    std::vector<NFilterState> sl(chain.size()), sr(chain.size());
    auto l = NBenchNoise(kBlock, 1), r = NBenchNoise(kBlock, 2);
    for (auto _ : state)
    {
        NFilterMultiProcessSamples(chain.data(), sl.data(), int(chain.size()), l.data(), l.data(), kBlock, 0);
        NFilterMultiProcessSamples(chain.data(), sr.data(), int(chain.size()), r.data(), r.data(), kBlock, 0);
        benchmark::DoNotOptimize(l.data());
    }
    PerSample(state, kBlock * 2);
}
BENCHMARK(BM_LandedBiquadChain)->Arg(6)->Arg(8);

// Gives ProcessSamples one state per channel, looked up by channel index. The index is not
// checked, so states must be resized to the channel count first.
struct DynState
{
    std::vector<NDynamicEqProcessor::State> states;
    NDynamicEqProcessor::State& GetState(int c) { return states[size_t(c)]; }
};

void BM_DynamicEqualizer(benchmark::State& state)
{
    NDynamicEqProcessor eq;
    eq.Create(nullptr, 5, 0);
    for (int i = 0; i < 5; ++i)
    {
        auto& b = eq.bands[i];
        b.Enabled = true;
        b.type = 2; // band shelf of fractional order
        // Centres at 100, 300, 900, 2700 and 8100 Hz.
        b.X = std::log10(100.0 * std::pow(3.0, i));
        b.Y = 3.0;
        b.width = 0.37;
        b.HarmonicsMaxCount = 0;
        b.dynamics.Depth = -6.0;
        b.dynamics.LinkChannels = state.range(0) ? 1.0 : 0.0;
    }
    eq.Setup(2, 48000.0);
    eq.Initialize();
    DynState st;
    st.states.resize(2);
    // Runs after eq.Initialize(), once the states exist.
    for (auto& s : st.states)
        eq.InitializeState(s);
    auto l = NBenchNoise(kBlock, 1), r = NBenchNoise(kBlock, 2);
    float* io[2] = {l.data(), r.data()};
    int sections = 0;
    // Adds up the sections of bank 0 over the filters in use, for the report only.
    for (int f = 0; f < eq.filtersInUse; ++f)
        sections += eq.filters[size_t(f)]->banks[0].count;
    for (auto _ : state)
    {
        eq.ProcessSamples(st, io, nullptr, io, kBlock, 2);
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["sections"] = sections;
    PerSample(state, kBlock * 2);
}
BENCHMARK(BM_DynamicEqualizer)->ArgName("linked")->Arg(1)->Arg(0);

void BM_ResponseCurve1024(benchmark::State& state)
{
    NEqualizerProcessor<0> eq;
    StaticPeaks(eq, 6, 0.0);
    EqShapeGraph graph;
    // Refreshed once, so the loop times curve reads alone.
    graph.Refresh(eq);
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < 1024; ++i)
            sum += graph.GetValue(MINEQFREQUENCYLOG + (MAXEQFREQUENCYLOG - MINEQFREQUENCYLOG) * i / 1024.0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["time/point"] =
        benchmark::Counter(1024.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResponseCurve1024);
} // namespace
