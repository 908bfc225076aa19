// The block pipeline: a pass-through module through the whole Full_Process
// (locks, sleep scan, split, clamp) per stereo block, with and without 64
// automation points; the oversampled path per host sample; the gain and pan
// helpers against the plain loops they replace.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/core/NTypeStorage.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterFlags.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueNumber.h"
#include "params/values/NValueStereo.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginGlobalSwitches.h"

namespace
{
// The range is 0 to 1, so the automation values Pipeline schedules, 0.25 and 0.75, both lie inside
// it.
class NLinear : public NValueNumber<double, double, 0, 0>
{
public:
    NLinear() : NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(1.0), 0.0, 1.0) {}
};

class NPassPlugin : public NAudioPlugin
{
public:
    // The parameter is added before InitializePlugin; sample rate, block limit and oversampling
    // factor are all in place before Setup. The limit of 4096 covers the largest block used here,
    // 512 samples.
    explicit NPassPlugin(int factor)
    {
        sampleRate = 48000.0;
        hostMaxBlockSize = 4096;
        level.SetD(this, "Level", "Level", "Level");
        level.SetFlag(NParameterFlags::SubBlockAutomation, true);
        InitializePlugin();
        SetOversamplingFactor(factor);
        Setup();
    }
    // Clear runs in this body because the parameter members are still alive here; they are
    // destroyed once it returns.
    ~NPassPlugin() override { Clear(); }
    int GetTailSamples() override { return 0; }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        // A channel whose input and output share one buffer already holds its result and is
        // skipped.
        for (int c = 0; c < 2; ++c)
            if (in[c] != out[c])
                for (int i = 0; i < n; ++i)
                    out[c][i] = in[c][i];
    }
    // The one parameter added to the plug-in with SetD, which lets Pipeline look up its index; the
    // three below are handed straight to the helpers.
    NParameterDoubleT<NLinear> level;
    NParameterGainT<NValueGainCO> gain;
    NParameterGainT<NValueGainCO> law;
    NParameterDoubleT<NValuePanorama, double> pan{NTypeStorage<double, double>()};
};

// The seed multiplies the sine's frequency and the result is repeatable. Counting from i + 1 keeps
// the first sample off zero: seed 3 starts at 0.5 * sin(0.03), about 0.015.
std::vector<float> Signal(int n, int seed)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(0.5 * std::sin(0.01 * (i + 1) * seed));
    return x;
}

void Pipeline(benchmark::State& state, int factor, int points)
{
    // This switch is process-wide, so it is turned off again at the end for the benchmarks that
    // follow.
    NPluginGlobalSwitches::PluginSleepOnSilence = true;
    int const n = int(state.range(0));
    NPassPlugin p(factor);
    std::vector<float> l = Signal(n, 3), r = Signal(n, 5);
    // Processing is in place: what one block writes is what the next one reads.
    float* io[2] = {l.data(), r.data()};
    NMIDIState midi;
    int const index = p.GetParameterIndex(p.level);
    int block = 0;
    for (auto _ : state)
    {
        // Multiplying before dividing spreads the points evenly in whole samples: 64 points fall
        // on every sample of a 64-sample block and on 0, 8, ... 504 of a 512-sample one. Adding
        // block to k swaps 0.25 and 0.75 at each position from one block to the next. With no
        // points the body, and so the division, never runs. Scheduling is part of the measured
        // time.
        for (int k = 0; k < points; ++k)
            p.ScheduleAutomationEvent(*p.GetEntry(index), k * n / points, ((k + block) % 2) * 0.5 + 0.25, 0.0);
        p.Full_Process(io, io, n, midi);
        benchmark::DoNotOptimize(l.data());
        ++block;
    }
    // Counts host samples whatever the factor, so the oversampled rates compare directly.
    state.SetItemsProcessed(state.iterations() * n);
    NPluginGlobalSwitches::PluginSleepOnSilence = false;
}

void BM_FullProcessPassThrough(benchmark::State& state)
{
    Pipeline(state, 1, 0);
}
BENCHMARK(BM_FullProcessPassThrough)->Arg(64)->Arg(128)->Arg(512);

void BM_FullProcess64AutomationPoints(benchmark::State& state)
{
    Pipeline(state, 1, 64);
}
BENCHMARK(BM_FullProcess64AutomationPoints)->Arg(64)->Arg(128)->Arg(512);

void BM_FullProcessOversampled(benchmark::State& state)
{
    Pipeline(state, int(state.range(1)), 0);
}
BENCHMARK(BM_FullProcessOversampled)->Args({512, 2})->Args({512, 4})->Args({512, 8});

void BM_ProcessGainRamp(benchmark::State& state)
{
    NPassPlugin p(1);
    int const n = 512;
    // The right output is orr because "or" is a reserved operator word in C++.
    std::vector<float> l = Signal(n, 3), r = Signal(n, 5), ol(n), orr(n);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    bool up = false;
    for (auto _ : state)
    {
        *p.gain.processing = up ? 0.0 : -6.0;
        // Flipping the target between -6 and 0 dB gives every call a new gain to move to.
        up = !up;
        p.ProcessGain(p.gain, in, out, n, 1.0, 0);
        benchmark::DoNotOptimize(ol.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ProcessGainRamp);

void BM_NaiveGainRamp(benchmark::State& state)
{
    int const n = 512;
    std::vector<float> l = Signal(n, 3), r = Signal(n, 5), ol(n), orr(n);
    bool up = false;
    for (auto _ : state)
    {
        // Follows the same sequence as BM_ProcessGainRamp, starting with 0 to -6 dB: gain 1 to
        // about 0.501, a step of about -0.00097 per sample. Both powers are computed per block,
        // inside the timing.
        double const from = std::pow(10.0, (up ? -6.0 : 0.0) / 20.0);
        double const to = std::pow(10.0, (up ? 0.0 : -6.0) / 20.0);
        up = !up;
        double const step = (to - from) / n;
        for (int i = 0; i < n; ++i)
        {
            double const g = from + step * i;
            ol[size_t(i)] = float(l[size_t(i)] * g);
            orr[size_t(i)] = float(r[size_t(i)] * g);
        }
        benchmark::DoNotOptimize(ol.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NaiveGainRamp);

void BM_ProcessPan(benchmark::State& state)
{
    NPassPlugin p(1);
    int const n = 512;
    std::vector<float> l = Signal(n, 3), r = Signal(n, 5), ol(n), orr(n);
    *p.pan.processing = 0.3;
    // Current and previous pan are equal, so the position stands still throughout the run.
    p.pan.previous = 0.3;
    *p.law.processing = 3.0;
    for (auto _ : state)
    {
        p.ProcessPan(p.pan, p.law, l.data(), r.data(), ol.data(), orr.data(), n, 0);
        benchmark::DoNotOptimize(ol.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ProcessPan);

void BM_NaivePan(benchmark::State& state)
{
    int const n = 512;
    std::vector<float> l = Signal(n, 3), r = Signal(n, 5), ol(n), orr(n);
    double const p = 0.3;
    double const g = std::pow(10.0, (3.0 - 6.0) / 20.0);
    for (auto _ : state)
    {
        // For p from 0 to 1, that share of the left channel moves to the right and k scales both.
        // Here g is about 0.708 and k about 0.912, so left becomes 0.639x and right 0.912y +
        // 0.274x; p = 0 would leave both unchanged.
        double const k = 1.0 + p * (g - 1.0);
        for (int i = 0; i < n; ++i)
        {
            double const x = l[size_t(i)];
            double const y = r[size_t(i)];
            ol[size_t(i)] = float((1.0 - p) * x * k);
            orr[size_t(i)] = float((y + p * x) * k);
        }
        benchmark::DoNotOptimize(ol.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NaivePan);
} // namespace

// Defines main, so only one source of a program may contain it.
BENCHMARK_MAIN();
