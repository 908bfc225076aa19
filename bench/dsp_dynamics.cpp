/*
 * Times level following, stereo dynamics, automatic gain control and a spectral crossover on short
 * noise blocks. Each benchmark configures its processor before the loop and then feeds it the same
 * input block again and again, while the processor's state carries on from pass to pass. Costs are
 * reported per sample, or per stereo frame, through one shared helper; the crossover reports time
 * per hop instead.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/NBenchInputs.h"
#include "dsp/dynamics/NAutoGainControl.h"
#include "dsp/dynamics/NDynamicsProcessorAdvanced.h"
#include "dsp/spectral/NCrossoverSpectral.h"

namespace
{

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

// Must be called after the timing loop, when the iteration count is final. The rate flag turns n
// into samples per second over all iterations and the invert flag makes that seconds per sample:
// 512 samples in 1.024 microseconds show as 2 ns.
void PerSample(benchmark::State& state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["time/sample"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Level follower, one channel: curve mode (attack and release), release-time mode, smoothing.
void BM_Follower(benchmark::State& state)
{
    NDynamicsProcessorFollower f;
    NDynamicsProcessorFollower::Settings s;
    s.SampleRate = kRate;
    // One argument sets both modes, so attack and release always use the same curve here.
    s.AttackMode = NAttackReleaseProcessorMode::Enum(state.range(0));
    s.ReleaseMode = NAttackReleaseProcessorMode::Enum(state.range(0));
    s.ReleaseTimeMode = NReleaseTimeProcessorMode::Enum(state.range(1));
    // The third argument switches the RMS window and the peak hold together; their separate costs
    // cannot be read from it.
    s.RMSLength = state.range(2) ? 0.005 : 0.0;
    s.PeakHold = state.range(2) ? 0.001 : 0.0;
    f.Initialize(s);
    NDynamicsProcessorFollower::State st;
    f.InitializeState(st);
    auto input = NBenchNoise(kBlock, 1);
    // Squaring makes every input value non-negative, so the follower gets levels and not a signed
    // signal.
    for (float& v : input)
        v *= v;
    std::vector<float> x(input);
    for (auto _ : state)
    {
        // The follower works in place, so the input is restored first; otherwise each pass would
        // follow the output of the one before. The copy is part of the measured time.
        std::copy(input.begin(), input.end(), x.begin());
        f.ProcessFollower(st, x.data(), kBlock);
        benchmark::DoNotOptimize(x.data());
    }
    PerSample(state, kBlock);
}
// The three products vary one thing at a time: eight curves, then six release-time modes at curve
// 3, then smoothing at curve 3. The case 3, 0, 0 belongs to both of the first two.
BENCHMARK(BM_Follower)
    ->ArgNames({"curve", "releaseTime", "rmsHold"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0}, {0}})
    ->ArgsProduct({{3}, {0, 1, 2, 3, 4, 5}, {0}})
    ->ArgsProduct({{3}, {0}, {1}});

// Baseline: a plain one-pole envelope on |x|, the least a follower can cost.
void BM_FollowerBaselineOnePole(benchmark::State& state)
{
    auto input = NBenchNoise(kBlock, 1);
    std::vector<float> x(input);
    // Time constants of 48 and 480 samples, which are 1 ms and 10 ms at 48 kHz.
    const double a = std::exp(-1.0 / 48.0), r = std::exp(-1.0 / 480.0);
    double p = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            const double v = std::fabs(input[size_t(i)]);
            // Moves p towards v, with the fast coefficient when rising and the slow one when
            // falling. From p = 0 with v = 1 the first step gives 1 - 0.9794, about 0.021.
            p = v + (p < v ? a : r) * (p - v);
            x[size_t(i)] = float(p);
        }
        benchmark::DoNotOptimize(x.data());
    }
    PerSample(state, kBlock);
}
BENCHMARK(BM_FollowerBaselineOnePole);

// Advanced dynamics engine, stereo, linked, look-ahead 64; arg 1 turns the pre-filter on.
void BM_DynamicsStereoLookAhead(benchmark::State& state)
{
    NDynamicsProcessorAdvanced p;
    NDynamicsProcessorAdvanced::Settings s;
    s.SampleRate = kRate;
    s.RMSLength = 0.002;
    NDynamicsProcessorAdvanced::ItemSettings item{0.2, 8.0, 0.0, 96.0, true};
    NDynamicsProcessor::CreateShape(&item, 1, nullptr, s.Shape, 0.0, 1);
    p.lookAhead = 64;
    p.link = 1.0;
    if (state.range(0))
    {
        p.preprocessor.bs1770 = true;
        p.preprocessor.threePhase = true;
    }
    p.Reset(kRate);
    p.Initialize(s);
    // One state per channel, initialized only after the processor itself. The vector must not grow
    // after this, because sp keeps pointers to its elements.
    std::vector<NDynamicsProcessorAdvanced::State> states(2);
    for (auto& st : states)
        p.InitializeState(st);
    NDynamicsProcessorAdvanced::State* sp[2] = {&states[0], &states[1]};
    auto a = NBenchNoise(kBlock, 2), b = NBenchNoise(kBlock, 3);
    std::vector<float> oa(kBlock), ob(kBlock);
    // Input and output are separate buffers, so every pass sees the same input without a copy
    // inside the loop.
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {oa.data(), ob.data()};
    for (auto _ : state)
    {
        p.ProcessChannels(in, out, nullptr, kBlock, 2, sp, 0);
        benchmark::DoNotOptimize(oa.data());
    }
    PerSample(state, kBlock); // per stereo frame
}
BENCHMARK(BM_DynamicsStereoLookAhead)->ArgName("prefilter")->Arg(0)->Arg(1);

// Automatic gain control, stereo: input and output measurement and the gain ramp.
void BM_AutoGainControl(benchmark::State& state)
{
    NAutoGainControl agc;
    // The latency is set before Initialize, so that the processor is set up with it.
    agc.delay = int32_t(state.range(0));
    agc.Initialize(2, kRate);
    auto a = NBenchNoise(kBlock, 4), b = NBenchNoise(kBlock, 5);
    // The output starts as a copy of the input, so the two sides begin at equal level.
    std::vector<float> oa(a), ob(b);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {oa.data(), ob.data()};
    for (auto _ : state)
    {
        agc.ProcessIn(in, kBlock, 2);
        agc.ProcessOut(out, kBlock, 2);
        benchmark::DoNotOptimize(oa.data());
    }
    PerSample(state, kBlock);
}
BENCHMARK(BM_AutoGainControl)->ArgName("latency")->Arg(0)->Arg(256);

// Spectral crossover, stereo, N = 1024, one frame per hop: time per frame.
void BM_CrossoverSpectralFrame(benchmark::State& state)
{
    NCrossoverSpectral x;
    NCrossoverSpectral::Settings s;
    s.mode = int32_t(state.range(0));
    s.channels = 2;
    s.fftSize = 1024;
    s.bandCount = int32_t(state.range(1));
    s.sampleRate = kRate;
    // N bands need N - 1 split levels: two bands get -40 only, four get -40, -25 and -10.
    for (int j = 0; j + 1 < s.bandCount; ++j)
        s.splitLevels.Add(-40.0 + 15.0 * j);
    s.steepness = 1.0;
    s.tilt = 3.0;
    x.Initialize(s);
    x.ResetCrossover();
    // Read after Initialize, which is given the FFT size and mode. The buffers have exactly this
    // length, so one pass of the loop is one hop.
    const int hop = x.GetHop();
    auto a = NBenchNoise(hop, 6), b = NBenchNoise(hop, 7);
    std::vector<float> oa(static_cast<size_t>(hop)), ob(static_cast<size_t>(hop));
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {oa.data(), ob.data()};
    for (auto _ : state)
    {
        // Every band is computed from the same input and overwrites the output of the band before.
        // The time of a pass is thus that of all bands together.
        for (int band = 0; band < s.bandCount; ++band)
            x.Process(band, in, out, hop);
        benchmark::DoNotOptimize(oa.data());
    }
    // A count of 1 per iteration, turned into a rate and inverted, gives the seconds per pass,
    // that is per frame for all bands and both channels.
    state.counters["time/frame"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrossoverSpectralFrame)->ArgNames({"mode", "bands"})->ArgsProduct({{0, 1}, {2, 4}});

} // namespace
