/*
 * Times a 14-point envelope's lookups in three ways, and the rebuilding of its segments. The
 * benchmarks share Fill, which must run before the NEnvelopeComputer is built from the envelope.
 * Two of them walk the same rising grid, one call per point against one call per block, so their
 * rates compare directly. A third reads that grid out of order.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/generators/NEnvelopeComputer.h"

namespace
{
constexpr int kPoints = 100000;

// An envelope with one segment of most kinds: curved, smooth, repeating and a rounded corner.
void Fill(NEnvelope& e)
{
    const int types[] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
    const int n = int(sizeof(types) / sizeof(types[0]));
    for (int i = 0; i < n; ++i)
    {
        // Positions spread evenly from 0 to 1. The second argument stays within 0 to 1: i = 1
        // gives 37 % 11 = 4, so 0.4, and i = 3 gives 0.1.
        auto* p = new NEnvelopeItem(double(i) / (n - 1), (i * 37 % 11) / 10.0, 0.35);
        p->type = types[i];
        p->cx = types[i] == 3 ? -0.3 : 0.0;
        p->SmoothX1 = i == 5 ? 0.4 : 0.0;
        e.points.Add(p);
    }
    e.BumpChangeStamp();
}

// Baseline: one lookup per point.
void BM_EnvelopeGetPerPoint(benchmark::State& state)
{
    NEnvelope e;
    Fill(e);
    NEnvelopeComputer c(e);
    std::vector<float> out(kPoints);
    for (auto _ : state)
    {
        // Initialize runs inside the timed loop here and in BM_EnvelopeGetIncreasing, so both
        // carry the same extra cost.
        c.Initialize(e, 0, 0);
        for (int i = 0; i < kPoints; ++i)
            out[size_t(i)] = float(c.Get(i * (1.0 / kPoints)));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// The same positions through the segment kernels, one call per segment run.
void BM_EnvelopeGetIncreasing(benchmark::State& state)
{
    NEnvelope e;
    Fill(e);
    NEnvelopeComputer c(e);
    std::vector<float> out(kPoints);
    for (auto _ : state)
    {
        c.Initialize(e, 0, 0);
        c.GetIncreasing<float>(out.data(), 0.0, 1.0 / kPoints, kPoints);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Unsorted positions, split into runs.
void BM_EnvelopeGetByIndicesShuffled(benchmark::State& state)
{
    NEnvelope e;
    Fill(e);
    NEnvelopeComputer c(e);
    std::vector<float> positions(kPoints), out(kPoints);
    // 7919 shares no factor with 100000, so every grid position occurs exactly once. Ascending
    // runs are 12 or 13 long: i = 12 gives 0.95028, then i = 13 wraps to 0.02947.
    for (int i = 0; i < kPoints; ++i)
        positions[size_t(i)] = float((int64_t(i) * 7919 % kPoints) / double(kPoints));
    for (auto _ : state)
    {
        c.GetByIndices<float>(out.data(), positions.data(), kPoints);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Rebuilding the segments (main thread, once per edit).
void BM_EnvelopeRebuild(benchmark::State& state)
{
    NEnvelope e;
    Fill(e);
    NEnvelopeComputer c(e);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.Initialize(e, 0, 1));
}
} // namespace

BENCHMARK(BM_EnvelopeGetPerPoint);
BENCHMARK(BM_EnvelopeGetIncreasing);
BENCHMARK(BM_EnvelopeGetByIndicesShuffled);
BENCHMARK(BM_EnvelopeRebuild);
BENCHMARK_MAIN();
