/*
 * Measures biquads, biquad chains and several band splitters over blocks of noise. The block
 * kernels have plain counterparts that run the same sections on the same noise, which makes the
 * times comparable. Biquads and chains work in place and carry their state from block to block,
 * while the crossovers read an unchanged input and write each band over the same output buffer.
 * Filters are designed before the timed loop, except in the benchmark that measures the design
 * itself.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NCrossoverLevel.h"
#include "dsp/filters/NCrossoverPanorama.h"
#include "dsp/filters/NFIRFFT.h"
#include "dsp/filters/NFilterKernels.h"
#include "bench/support/NBenchInputs.h"

namespace
{

// Here n is the block length alone. Sections, bands and the second stereo channel are not
// multiplied in, so a chain of five sections reports the cost of all five per sample.
void PerSample(benchmark::State& state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    // Seconds per sample, printed with an SI prefix ("2.4n" is 2.4 ns).
    state.counters["time/sample"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Gives every section its own cutoff and last parameter, so no two are alike: section 0 has 1000
// Hz and 0.6, section 4 has 3000 Hz and 1.4.
std::vector<NFilter> Chain(int count)
{
    std::vector<NFilter> c(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        c[size_t(k)].Initialize(NFilterType::LowPass, 0.0, 1000.0 + 500.0 * k, 48000.0, 0.6 + 0.2 * k);
    return c;
}

// Baseline: the plain direct-form-I recursion in double, one sample at a time.
void PlainChain(std::vector<NFilter> const& chain, std::vector<NFilterState>& states, float* io, int n)
{
    // Runs one section over the whole block before the next starts, so section k + 1 reads what
    // section k left in io.
    for (size_t k = 0; k < chain.size(); ++k)
    {
        NFilter const& f = chain[k];
        // The recursion works on a local copy of the state, which is stored back after the block
        // so that the next call continues without a jump.
        NFilterState s = states[k];
        for (int i = 0; i < n; ++i)
        {
            const double x = io[i];
            // The feedback coefficients are stored negated, hence the plus signs throughout.
            const double y = f.b0 * x + f.b1 * s.x1 + f.b2 * s.x2 + f.negA1 * s.y1 + f.negA2 * s.y2;
            // The older value must be shifted before the newer one is overwritten; otherwise both
            // delays would hold the same sample.
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            // The next section sees the result rounded to float.
            io[i] = float(y);
        }
        states[k] = s;
    }
}

void BM_BiquadBlock(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto chain = Chain(1);
    NFilterState s;
    auto buf = NBenchNoise(n, 1234);
    for (auto _ : state)
    {
        NFilterProcessSamplesFloat(chain[0], s, buf.data(), buf.data(), n);
        benchmark::DoNotOptimize(buf.data());
    }
    PerSample(state, n);
}

// Uses the same section and noise seed as BM_BiquadBlock, so the two differ only in the loop that
// filters.
void BM_BiquadPlain(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto chain = Chain(1);
    std::vector<NFilterState> s(1);
    auto buf = NBenchNoise(n, 1234);
    for (auto _ : state)
    {
        PlainChain(chain, s, buf.data(), n);
        benchmark::DoNotOptimize(buf.data());
    }
    PerSample(state, n);
}

// range(0) block length, range(1) sections, range(2) pairing.
void BM_Chain(benchmark::State& state)
{
    const int n = int(state.range(0)), count = int(state.range(1));
    const char pair = char(state.range(2));
    auto chain = Chain(count);
    std::vector<NFilterState> s(static_cast<size_t>(count));
    // Pairing needs the chain and its states prepared once before processing. Preparation is
    // outside the timing.
    if (pair)
        NFilterMultiPrepareOrder4(chain.data(), s.data(), count);
    auto buf = NBenchNoise(n, 1234);
    for (auto _ : state)
    {
        NFilterMultiProcessSamples(chain.data(), s.data(), count, buf.data(), buf.data(), n, pair);
        benchmark::DoNotOptimize(buf.data());
    }
    PerSample(state, n);
}

// Matches BM_Chain in sections, noise and block lengths, without the pairing argument.
void BM_ChainPlain(benchmark::State& state)
{
    const int n = int(state.range(0)), count = int(state.range(1));
    auto chain = Chain(count);
    std::vector<NFilterState> s(static_cast<size_t>(count));
    auto buf = NBenchNoise(n, 1234);
    for (auto _ : state)
    {
        PlainChain(chain, s, buf.data(), n);
        benchmark::DoNotOptimize(buf.data());
    }
    PerSample(state, n);
}

// Three linear-phase bands of 3000 taps (FFT 8192), one block through every band.
void BM_FIRCrossover(benchmark::State& state)
{
    const int n = int(state.range(0));
    // Two split frequencies separate three bands.
    const double splits[2] = {200.0, 2000.0};
    NCrossoverGeneralized x;
    x.Initialize(3, splits, 48000.0, NCrossoverGeneralizedType::k24dBOct);
    NCrossoverFIRFFT<float> fir;
    // The FIR bands are built from the generalized crossover, so x has to be initialized first.
    // PrepareState follows, because the channel state is made for the finished filters and this
    // block length.
    fir.InitializeByCrossover(3, x, 3000);
    NCrossoverFIRFFT<float>::State channel;
    fir.PrepareState(channel, n);
    auto in = NBenchNoise(n, 1234);
    std::vector<float> out(static_cast<size_t>(n));
    for (auto _ : state)
    {
        // Every band filters the same input and overwrites out, so after the loop out holds band 2
        // only. Nothing sums the bands.
        for (int b = 0; b < 3; ++b)
            fir.filters[size_t(b)]->ProcessSamplesFFT(*channel.bands[size_t(b)], in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    PerSample(state, n);
}

// Every band of one block through the generalized crossover: args block size, bands, type,
// optimized (1: incremental cascade path, 0: one chain per band from the input).
void BM_GeneralizedCrossover(benchmark::State& state)
{
    const int n = int(state.range(0)), bands = int(state.range(1));
    const bool optimized = state.range(3) != 0;
    // Five splits are enough for the largest case of six bands.
    const double splits[5] = {100.0, 300.0, 1000.0, 3000.0, 8000.0};
    NCrossoverGeneralized x;
    x.Initialize(bands, splits, 48000.0, NCrossoverGeneralizedType::Enum(state.range(2)));
    // Both paths use this one state type, reserved for the band count and block length, so the
    // runs differ only in the method called.
    auto channel = std::make_unique<NCrossoverGeneralized::StateOptimized<float>>();
    channel->Reserve(bands, n);
    auto in = NBenchNoise(n, 1234);
    std::vector<float> out(static_cast<size_t>(n));
    for (auto _ : state)
    {
        for (int b = 0; b < bands; ++b)
            if (optimized)
                x.ProcessOptimized(*channel, b, in.data(), out.data(), n);
            else
                x.Process(*channel, b, in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    PerSample(state, n);
}

// Three windowed-sinc bands (splits 200 Hz and 2 kHz) of T taps, one 512-sample block through
// every band; args taps, hybrid.
void BM_FIRCrossoverWindowedSinc(benchmark::State& state)
{
    const int n = 512;
    const double splits[2] = {200.0, 2000.0};
    NCrossoverFIRFFT<float> fir;
    // Designs the bands directly from the splits and the tap count, with no generalized crossover
    // in between. PrepareState must come after it.
    fir.Initialize(3, splits, 48000.0, int(state.range(0)), char(state.range(1)));
    NCrossoverFIRFFT<float>::State channel;
    fir.PrepareState(channel, n);
    auto in = NBenchNoise(n, 1234);
    std::vector<float> out(static_cast<size_t>(n));
    for (auto _ : state)
    {
        for (int b = 0; b < 3; ++b)
            fir.filters[size_t(b)]->ProcessSamplesFFT(*channel.bands[size_t(b)], in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    PerSample(state, n);
}

// Building the three bands (main thread).
void BM_FIRCrossoverDesign(benchmark::State& state)
{
    const double splits[2] = {200.0, 2000.0};
    NCrossoverFIRFFT<float> fir;
    // The same object is initialized again in each iteration, so every pass after the first works
    // on an object that already holds filters. The hybrid argument is fixed at 1.
    for (auto _ : state)
    {
        fir.Initialize(3, splits, 48000.0, int(state.range(0)), 1);
        benchmark::DoNotOptimize(fir.filters[0]->spectrum.data());
    }
}

// Level crossover, every band of a 512-sample block with a per-sample level; arg bands.
void BM_LevelCrossover(benchmark::State& state)
{
    const int n = 512, bands = int(state.range(0));
    const double thresholds[5] = {-50.0, -40.0, -30.0, -20.0, -10.0};
    NCrossoverLevel x;
    x.Initialize(bands, thresholds, 1.0);
    auto in = NBenchNoise(n, 1234);
    std::vector<float> levels(static_cast<size_t>(n)), out(static_cast<size_t>(n));
    // The level climbs linearly from -60 to just under 0 and reaches -30 at sample 256, so one
    // block passes all five thresholds.
    for (int i = 0; i < n; ++i)
        levels[size_t(i)] = -60.0f + 60.0f * float(i) / float(n);
    for (auto _ : state)
    {
        for (int b = 0; b < bands; ++b)
            x.Process(b, in.data(), out.data(), n, levels.data());
        benchmark::DoNotOptimize(out.data());
    }
    PerSample(state, n);
}

// Panorama crossover, every band of a 512-sample stereo block; args bands, mid/side.
void BM_PanoramaCrossover(benchmark::State& state)
{
    const int n = 512, bands = int(state.range(0));
    const double positions[5] = {0.2, 0.4, 0.5, 0.6, 0.8};
    NCrossoverPanorama x;
    // The second range argument switches mid/side on or off for the whole run.
    x.Initialize(bands, positions, char(state.range(1)));
    auto left = NBenchNoise(n, 1), right = NBenchNoise(n, 2);
    std::vector<float> outLeft(static_cast<size_t>(n)), outRight(static_cast<size_t>(n));
    for (auto _ : state)
    {
        for (int b = 0; b < bands; ++b)
            x.Process(b, left.data(), right.data(), outLeft.data(), outRight.data(), n);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
    PerSample(state, n);
}

// Produces 18 runs, with each optimized run listed right after its plain one. The order of the
// values must match the range() indices read in BM_GeneralizedCrossover.
void CrossoverArgs(benchmark::internal::Benchmark* b)
{
    for (int bands : {2, 3, 6})
        for (int type : {2, 3, 7})
            for (int optimized : {0, 1})
                b->Args({512, bands, type, optimized});
}

void Blocks(benchmark::internal::Benchmark* b)
{
    for (int n : {32, 128, 512, 4096})
        b->Arg(n);
}

// Produces 24 runs. The count of 5 covers an odd chain, which cannot be split wholly into pairs.
void ChainArgs(benchmark::internal::Benchmark* b)
{
    for (int n : {32, 128, 512, 4096})
        for (int count : {2, 4, 5})
            for (int pair : {0, 1})
                b->Args({n, count, pair});
}

// The same lengths and counts as ChainArgs, so each plain run has its paired and unpaired
// equivalents; keep the two lists in step.
void ChainPlainArgs(benchmark::internal::Benchmark* b)
{
    for (int n : {32, 128, 512, 4096})
        for (int count : {2, 4, 5})
            b->Args({n, count});
}

} // namespace

BENCHMARK(BM_BiquadBlock)->Apply(Blocks);
BENCHMARK(BM_BiquadPlain)->Apply(Blocks);
BENCHMARK(BM_Chain)->Apply(ChainArgs);
BENCHMARK(BM_ChainPlain)->Apply(ChainPlainArgs);
BENCHMARK(BM_FIRCrossover)->Apply(Blocks);
BENCHMARK(BM_GeneralizedCrossover)->Apply(CrossoverArgs);
BENCHMARK(BM_LevelCrossover)->Arg(2)->Arg(3)->Arg(6);
// ArgsProduct runs every combination, here three band counts times two modes.
BENCHMARK(BM_PanoramaCrossover)->ArgsProduct({{2, 3, 6}, {0, 1}});
BENCHMARK(BM_FIRCrossoverWindowedSinc)->ArgsProduct({{2048, 4096, 8192}, {0, 1}});
BENCHMARK(BM_FIRCrossoverDesign)->Arg(2048)->Arg(8192)->Unit(benchmark::kMicrosecond);
