#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/support/NBenchInputs.h"
#include "dsp/spectral/NPolyTuner.h"
#include "dsp/spectral/NTuner.h"

namespace
{
// The six open strings as band-limited sawtooth waves at 48 kHz, plus noise at -60 dB so the
// spectrum holds peaks everywhere.
std::vector<float> Strings(int n)
{
    static double const notes[6] = {40, 45, 50, 55, 59, 64};
    std::vector<float> x = NBenchNoise(n, 7, 0.001f);
    for (double note : notes)
    {
        double const f = 440.0 * std::exp2((note - 69.0) / 12.0);
        for (int h = 1; h * f < 20000.0; ++h)
        {
            double const w = 2.0 * M_PI * f * h / 48000.0, a = 0.05 / h;
            for (int i = 0; i < n; ++i)
                x[size_t(i)] += float(a * std::sin(w * i));
        }
    }
    return x;
}

// Each iteration is the block that completes one frame (one hop); its own time is kept, the
// worst of them reported beside the mean.
template <class Feed>
void TimeFrames(benchmark::State& state, int hop, std::vector<float> const& x, Feed const& feed)
{
    double worst = 0.0;
    size_t at = 0;
    for (auto _ : state)
    {
        if (at + size_t(hop) > x.size())
            at = 0;
        auto const start = std::chrono::steady_clock::now();
        feed(x.data() + at, hop);
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        at += size_t(hop);
    }
    state.counters["worst_us"] = worst * 1e6;
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One frame of the single-note tuner, "Robust": the reader's FFT, the autocorrelation of 2N and
// the detector. 4096 points is the high-accuracy size at 48 kHz, 16384 the other.
void BM_TunerFrame(benchmark::State& state)
{
    NTuner tuner;
    tuner.settings->HighAccuracy = state.range(0) == 4096;
    tuner.Initialize(48000.0);
    int const N = tuner.NAudioFFTReader::fftSize, hop = tuner.NAudioFFTReader::GetHop();
    std::vector<float> const x = Strings(N * 8);
    tuner.TryFeed(x.data(), N);
    TimeFrames(state, hop, x, [&](float const* p, int n) { tuner.TryFeed(p, n); });
    state.counters["N"] = N;
    benchmark::DoNotOptimize(tuner.detectedPitch);
}
BENCHMARK(BM_TunerFrame)->Arg(4096)->Arg(16384)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One frame of the polyphonic tuner at 16384 points with its 256 candidates: the level
// threshold is lowered so every peak of the noisy chord counts.
void BM_PolyTunerFrame(benchmark::State& state)
{
    NPolyTuner tuner;
    tuner.settings->LevelThreshold = 1e-7;
    tuner.Initialize(48000.0);
    int const N = tuner.fftSize, hop = tuner.GetHop();
    std::vector<float> const x = Strings(N * 4);
    tuner.Feed(x.data(), N);
    TimeFrames(state, hop, x, [&](float const* p, int n) { tuner.Feed(p, n); });
    state.counters["N"] = N;
    state.counters["peaks"] = tuner.peakCount;
    benchmark::DoNotOptimize(tuner.deviations[1].load());
}
BENCHMARK(BM_PolyTunerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
