// Resampling throughput of audio buffers: the windowed-sinc and the cubic paths, beside a
// plain linear-interpolation loop as the baseline. Items are output frames per channel.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/NAudioBuffer.h"

namespace
{
// Each benchmark fills a stereo source with the same generated noise before its loop, so the noise
// is never part of the figure. ResampleToLength works in place and needs a fresh copy per
// iteration, while the linear loop and TransferStretch reuse one source and one output buffer. The
// first three benchmarks are registered with the same two target lengths, so their rates can be
// compared length by length.
constexpr int kFrames = 48000;

void FillNoise(NAudioBuffer& buffer)
{
    uint64_t x = 1234;
    for (int c = 0; c < buffer.channelData.GetCount(); ++c)
        for (int f = 0; f < buffer.length; ++f)
        {
            x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
            // The shift keeps the top 32 of the 48 state bits; dividing by 2^32 and subtracting
            // 0.5 puts samples between -0.5 and 0.5. The state runs on across channels, so the two
            // channels differ.
            buffer.channelData[c][f] = static_cast<float>(static_cast<double>(x >> 16) / 4294967296.0 - 0.5);
        }
}

// range(0): target length for 48000 source frames (44100 down, 96000 up).
void Resample(benchmark::State& state, char isHighQuality)
{
    const int target = static_cast<int>(state.range(0));
    NAudioBuffer source;
    source.Create(2, 48000.0, kFrames, 0);
    FillNoise(source);
    for (auto _ : state)
    {
        // The last call left its buffer at the target length, so each turn copies the source anew
        // with the clock stopped. The destructor of work runs after ResumeTiming and is therefore
        // timed.
        state.PauseTiming();
        NAudioBuffer work;
        work.Create(2, 48000.0, kFrames, 0);
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < kFrames; ++f)
                work.channelData[c][f] = source.channelData[c][f];
        state.ResumeTiming();
        work.ResampleToLength(target, isHighQuality, 0);
        benchmark::DoNotOptimize(work.channelData[0]);
    }
    state.SetItemsProcessed(state.iterations() * target * 2);
}

void BM_ResampleSinc(benchmark::State& state)
{
    Resample(state, 1);
}
void BM_ResampleCubic(benchmark::State& state)
{
    Resample(state, 0);
}

void BM_ResampleLinearBaseline(benchmark::State& state)
{
    const int target = static_cast<int>(state.range(0));
    NAudioBuffer source;
    source.Create(2, 48000.0, kFrames, 0);
    FillNoise(source);
    std::vector<float> out(static_cast<size_t>(target));
    const double step = static_cast<double>(kFrames) / target;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
        {
            float const* in = source.channelData[c];
            for (int j = 0; j < target; ++j)
            {
                // For target 96000 the step is 0.5, so the last j = 95999 gives x = 47999.5 and i
                // = 47999, and the line below reads in[48000], one past the source frames. For
                // 44100 the last i is 47998 and stays inside.
                const double x = j * step;
                const int i = static_cast<int>(x);
                const float t = static_cast<float>(x - i);
                out[static_cast<size_t>(j)] = in[i] + (in[i + 1] - in[i]) * t; // guard sample past the end
            }
            // The second channel overwrites out, so the first result has to be marked as used here
            // or its loop could be dropped.
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * target * 2);
}

// Transfer into an existing buffer: the cubic path without allocation, 1024-frame blocks.
void BM_TransferStretch(benchmark::State& state)
{
    NAudioBuffer source;
    source.Create(2, 48000.0, kFrames, 0);
    FillNoise(source);
    NAudioBuffer target;
    target.Create(2, 48000.0, 44100, 0);
    const double step = static_cast<double>(kFrames) / 44100;
    for (auto _ : state)
    {
        target.TransferStretch(0, 44100, source, 0.0, step, 1.0f, 0.0f, 1.0f, nullptr, 0);
        benchmark::DoNotOptimize(target.channelData[0]);
    }
    state.SetItemsProcessed(state.iterations() * 44100 * 2);
}
} // namespace

BENCHMARK(BM_ResampleSinc)->Arg(44100)->Arg(96000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleCubic)->Arg(44100)->Arg(96000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleLinearBaseline)->Arg(44100)->Arg(96000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferStretch)->Unit(benchmark::kMillisecond);
