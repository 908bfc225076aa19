// Building-block modules per stereo sample: each module set up through the
// test host's engine, then its block processing timed on 512-sample blocks of
// noise (ns per stereo sample = 1e9 / items per second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/NBenchModuleRig.h"
#include "modules/building_blocks/agc/NAGCPlugin.h"
#include "modules/building_blocks/bandpass/NBandPass2Plugin.h"
#include "modules/building_blocks/comb/NCombPlugin.h"
#include "modules/building_blocks/crossover/NCrossoverPlugin.h"
#include "modules/building_blocks/mixer/NSignalMerger.h"
#include "modules/building_blocks/ratio/NRatioMultiPlugin.h"
#include "modules/building_blocks/ratio/NRatioPlugin.h"

namespace
{
// Measures single modules under fixed or moving settings. Except for BM_MergerMode, which drives a
// bare NSignalMerger, each benchmark builds a Rig around one module kind and writes whatever
// parameters its case needs before the timing starts. Where the settings stay put, the rig's Run
// does the loop; where a case can move a value between blocks, the benchmark calls
// ProcessBasicPlugin itself on the rig's buffers.
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

std::vector<float> Noise(int n, uint32_t seed)
{
    return NBenchNoise(n, seed, 0.5f);
}

// Fixes block size, rate and noise level for the modules here, leaving the kind and the port
// counts. Outputs come before inputs: Rig("AGC", 1, 2) has one output and two inputs.
struct Rig : NBenchModuleRig
{
    explicit Rig(char const* kind, int outputs = 1, int inputs = 1)
        : NBenchModuleRig(kind, kBlock, kRate, 0.5f, outputs, inputs)
    {
    }
};

void BM_MergerMode(benchmark::State& state)
{
    NSignalMerger merger;
    auto const mode = NSignalMergerMode::Enum(state.range(0));
    merger.Initialize(2, 44100.0, mode, NSignalMerger::GetDefaultMaxVibratoSize(44100.0), 0);
    std::vector<float> m0 = Noise(kBlock, 1), m1 = Noise(kBlock, 2), p0 = Noise(kBlock, 3), p1 = Noise(kBlock, 4);
    std::vector<float> d0(p0), d1(p1);
    float* src[2] = {m0.data(), m1.data()};
    float* dst[2] = {d0.data(), d1.data()};
    // Depth 1: the convolution window is 201 samples at 44.1 kHz. The previous
    // signal is restored every block, so the sum cannot drift into denormals.
    for (auto _ : state)
    {
        // These copies are inside the timed loop, so every mode's figure carries the same two
        // 512-float copies.
        std::copy(p0.begin(), p0.end(), d0.begin());
        std::copy(p1.begin(), p1.end(), d1.begin());
        merger.Process(src, dst, kBlock, 0.5, 0.0, 0, 1.0, 0.0, 0);
        benchmark::DoNotOptimize(d0[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    state.SetLabel(NSignalMergerMode::Names[mode]);
}
BENCHMARK(BM_MergerMode)->DenseRange(0, 7);

void BM_Crossover(benchmark::State& state)
{
    Rig rig("Cross", 6);
    auto* p = static_cast<NCrossoverPlugin*>(rig.plugin);
    *p->crossover.value.value = int(state.range(0));
    *p->slope.value.value = int(state.range(1));
    // The values above were written straight into the parameters' storage, so the module is
    // notified once, after the last of them and before the timing.
    p->AnyChangeNotify();
    rig.Run(state);
    state.SetLabel(NCrossoverPlugin::NCrossoverType::Names[state.range(0)]);
}
// Only Analog runs at two slopes, so its two rows show what the steeper slope costs; the other
// types share k24dBOct with the first row and compare on type.
BENCHMARK(BM_Crossover)
    ->Args({NCrossoverPlugin::NCrossoverType::Analog, NCrossoverGeneralizedType::k24dBOct})
    ->Args({NCrossoverPlugin::NCrossoverType::Analog, NCrossoverGeneralizedType::k120dBOct})
    ->Args({NCrossoverPlugin::NCrossoverType::LinearPhase, NCrossoverGeneralizedType::k24dBOct})
    ->Args({NCrossoverPlugin::NCrossoverType::Level, NCrossoverGeneralizedType::k24dBOct})
    ->Args({NCrossoverPlugin::NCrossoverType::Panorama, NCrossoverGeneralizedType::k24dBOct});

void BM_CombFourTaps(benchmark::State& state)
{
    Rig rig("Comb");
    auto* p = static_cast<NCombPlugin*>(rig.plugin);
    // The read type is set before the host's setup call below, while the taps are switched on
    // after it and followed by the notification.
    p->shared->sinc = uint8_t(state.range(0));
    rig.host->Setup(false);
    for (int t = 0; t < NCombPlugin::kTaps; ++t)
        *p->taps[t]->group.state = 1;
    p->AnyChangeNotify();
    rig.Run(state);
    state.SetLabel(state.range(0) != 0 ? "sinc" : "cubic");
}
BENCHMARK(BM_CombFourTaps)->Arg(0)->Arg(1);

void BM_BandPass(benchmark::State& state)
{
    Rig rig("BandPass");
    auto* p = static_cast<NBandPass2Plugin*>(rig.plugin);
    *p->highPassGroup.state = 1;
    *p->lowPassGroup.state = 1;
    *p->highPassSlope.value.value = NHighPassType::kHP24;
    *p->lowPassSlope.value.value = NLowPassType::kLP24;
    Rig::Set(p->highPassFrequency, 2.0);
    Rig::Set(p->lowPassFrequency, 3.9);
    p->AnyChangeNotify();
    bool const gliding = state.range(0) != 0;
    int i = 0;
    for (auto _ : state)
    {
        // i is raised before the test, so blocks get 3.5, 3.9, 3.5 and so on. Each differs from
        // the block before, the first from the 3.9 set above, so the filter never gets a steady
        // target.
        if (gliding)
            *p->lowPassFrequency.processing = (++i & 1) != 0 ? 3.5 : 3.9;
        p->ProcessBasicPlugin(rig.inPointers.data(), rig.outPointers.data(), kBlock);
        benchmark::DoNotOptimize(rig.outPointers[0][0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    state.SetLabel(gliding ? "gliding" : "settled");
}
BENCHMARK(BM_BandPass)->Arg(0)->Arg(1);

void BM_AGC(benchmark::State& state)
{
    Rig rig("AGC", 1, 2);
    *static_cast<NAGCPlugin*>(rig.plugin)->prefiltering.state = uint8_t(state.range(0));
    rig.Run(state);
    state.SetLabel(state.range(0) != 0 ? "prefiltered" : "plain");
}
BENCHMARK(BM_AGC)->Arg(0)->Arg(1);

void BM_Ratio(benchmark::State& state)
{
    Rig rig("Ratio", 1, 2);
    auto* p = static_cast<NRatioPlugin*>(rig.plugin);
    *p->mode.value.value = int(state.range(0));
    bool const ramp = state.range(1) != 0;
    int i = 0;
    for (auto _ : state)
    {
        // Odd blocks get 0.2 and even ones 0.8, so from the second block on the ratio is 0.6 away
        // from the last one. Without the ramp the loop leaves it alone.
        if (ramp)
            *p->ratio.processing = (++i & 1) != 0 ? 0.2 : 0.8;
        p->ProcessBasicPlugin(rig.inPointers.data(), rig.outPointers.data(), kBlock);
        benchmark::DoNotOptimize(rig.outPointers[0][0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    state.SetLabel(std::string(NRatioBlender::Names[state.range(0)]) + (ramp ? " ramp" : " constant"));
}
// The pairs are mode and ramp. Mode 2 is the one measured both ways, so its two rows differ by the
// ramp alone.
BENCHMARK(BM_Ratio)->Args({1, 0})->Args({2, 0})->Args({2, 1})->Args({5, 1});

void BM_RatioMulti(benchmark::State& state)
{
    Rig rig("RatioMulti", 1, 4);
    auto* p = static_cast<NRatioMultiPlugin*>(rig.plugin);
    *p->mode.value.value = NRatioBlender::ConstantPower;
    bool const ramp = state.range(0) != 0;
    int i = 0;
    for (auto _ : state)
    {
        // The ratio alternates 0.1, 0.9, 0.1: a step of 0.8 per block against 0.6 in BM_Ratio, so
        // the two ramps are not the same load.
        if (ramp)
            *p->ratio.processing = (++i & 1) != 0 ? 0.1 : 0.9;
        p->ProcessBasicPlugin(rig.inPointers.data(), rig.outPointers.data(), kBlock);
        benchmark::DoNotOptimize(rig.outPointers[0][0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    state.SetLabel(ramp ? "4 inputs, sweep" : "4 inputs, constant");
}
BENCHMARK(BM_RatioMulti)->Arg(0)->Arg(1);

void BM_VolPan(benchmark::State& state)
{
    // No parameter is touched, so this times the module as the rig sets it up.
    Rig rig("VolPan");
    rig.Run(state);
}
BENCHMARK(BM_VolPan);
} // namespace
