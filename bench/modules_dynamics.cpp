// The limiter modules and the saturator per stereo sample: each module set up
// through the test host's engine, then its block processing timed on
// 512-sample blocks of noise (ns per stereo sample = 1e9 / items per second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/NBenchModuleRig.h"
#include "modules/dynamics/NDynamicsModules.h"
#include "modules/dynamics/NLimiterMBPlugin.h"
#include "modules/dynamics/NLimiterPlugin.h"
#include "modules/dynamics/NSaturatorPlugin.h"

namespace
{
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

std::vector<float> Noise(int n, uint32_t seed)
{
    return NBenchNoise(n, seed, 2.0f);
}

struct Rig : NBenchModuleRig
{
    explicit Rig(char const* kind, int outputs = 1, int inputs = 1)
        : NBenchModuleRig(kind, kBlock, kRate, 2.0f, outputs, inputs)
    {
    }
};


// ProcessLimiter with the look-ahead L (0, 4800, 19200 samples at 48 kHz) and the saturation stage.
void BM_ProcessLimiter(benchmark::State& state)
{
    Rig rig("Limiter");
    auto& p = *static_cast<NLimiterPlugin*>(rig.plugin);
    double const lookAhead = double(state.range(0)) / (0.1 * kRate);
    Rig::Set(p.attack, state.range(0) > 0 ? 0.1 : 0.0);
    Rig::Set(p.lookAheadRatio, lookAhead);
    Rig::Set(p.threshold, 0.5);
    Rig::Set(p.saturation, state.range(1) != 0 ? 0.5 : 0.0);
    p.AnyChangeNotify();
    rig.Run(state);
    state.SetLabel(std::string("L ") + std::to_string(p.GetLatency()) + (state.range(1) ? " saturation" : ""));
}
BENCHMARK(BM_ProcessLimiter)
    ->Args({0, 0})->Args({0, 1})->Args({4800, 0})->Args({4800, 1})->Args({19200, 0})->Args({19200, 1});

// The multiband limiter: six bands and the saturation stage.
void BM_LimiterMB(benchmark::State& state)
{
    Rig rig("LimiterMB");
    auto& p = *static_cast<NLimiterMBPlugin*>(rig.plugin);
    p.CreateDefaultBands(6);
    p.bandCount = 6;
    rig.host->Setup(false);
    p.mode = NLimiterMBMode::kAutomaticThresholdCompensation;
    rig.Run(state);
    state.SetLabel("6 bands + stage");
}
BENCHMARK(BM_LimiterMB);

// One band limiter of the multiband limiter (band mode) with the look-ahead L
// and the band's saturation amount.
void BM_LimiterBand(benchmark::State& state)
{
    Rig rig("LimiterMB");
    NLimiterPlugin& band = static_cast<NLimiterMBPlugin*>(rig.plugin)->Band(0);
    Rig::Set(band.attack, state.range(0) > 0 ? 0.1 : 0.0);
    Rig::Set(band.lookAheadRatio, double(state.range(0)) / (0.1 * kRate));
    Rig::Set(band.saturation, state.range(1) != 0 ? 0.5 : 0.0);
    band.AnyChangeNotify();
    for (auto _ : state)
    {
        band.ProcessBasicPlugin(rig.inPointers.data(), rig.outPointers.data(), kBlock);
        benchmark::DoNotOptimize(rig.outPointers[0][0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    state.SetLabel(std::string(band.IsBandMode() ? "band" : "not band") + " L " + std::to_string(band.GetLatency()) +
                   (state.range(1) ? " saturation" : ""));
}
BENCHMARK(BM_LimiterBand)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({4800, 0})
    ->Args({4800, 1})
    ->Args({19200, 0})
    ->Args({19200, 1});

// The saturator's configurations: full (top level), ceiling (the multiband
// limiter's stage), band (under the multiband saturator) and other (another
// identity under another host), each with and without anti-aliasing.
enum SaturatorConfiguration
{
    kFull,
    kCeiling,
    kBand,
    kOther,
};

void BM_Saturator(benchmark::State& state)
{
    auto const configuration = SaturatorConfiguration(state.range(0));
    bool const antialiased = state.range(1) != 0;
    std::unique_ptr<Rig> mbRig;
    std::unique_ptr<NSaturatorPlugin> own;
    std::unique_ptr<NTestHost> ownHost;
    std::unique_ptr<NSaturatorPlugin> parent;
    NSaturatorPlugin* p = nullptr;
    NPluginCreateParams params{NStringT<60>("Zentrave"), NStringT<60>()};
    if (configuration == kCeiling)
    {
        mbRig = std::make_unique<Rig>("LimiterMB");
        p = static_cast<NLimiterMBPlugin*>(mbRig->plugin)->Stage();
    }
    else if (configuration == kFull)
    {
        own.reset(new NSaturatorPlugin(params));
        ownHost = std::make_unique<NTestHost>(own.get());
        NTestHostAudio a;
        a.rate = kRate;
        a.channels.assign(2, std::vector<float>(kBlock, 0.0f));
        NTestHostOptions options;
        options.blocks = {kBlock};
        NTestHostAudio rendered;
        std::string error;
        ownHost->Render(a, {}, options, rendered, error);
        p = own.get();
    }
    else
    {
        // A host prepares the saturator as its sub-plug-in, created in the band
        // variant for the band configuration.
        parent.reset(new NSaturatorPlugin(params));
        parent->pluginID = NStringT<60>(configuration == kBand ? NDynamicsIDs::kSaturatorMB : "Mixer");
        NPluginCreateParams ownParams(params);
        if (configuration == kBand)
            ownParams.variant = NDynamicsIDs::kSaturatorVariantMultibandBand;
        own.reset(new NSaturatorPlugin(ownParams));
        if (configuration == kOther)
            own->pluginID = NStringT<60>("Other");
        parent->PrepareSubPlugin(*own, 0);
        own->sampleRate = kRate;
        own->hostMaxBlockSize = kBlock;
        own->channelCount = 2;
        own->channelStride = 2;
        own->maxChannels = 2;
        own->sleepOnSilence = false;
        own->Setup();
        p = own.get();
    }
    Rig::Set(p->evenHarmonics, antialiased ? 0.0 : 0.5);
    Rig::Set(p->dryWet, 0.7);
    p->AnyChangeNotify();
    std::vector<float> l = Noise(kBlock, 1), r = Noise(kBlock, 2), ol(kBlock), orr(kBlock);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    for (auto _ : state)
    {
        p->ProcessBasicPlugin(in, out, kBlock);
        benchmark::DoNotOptimize(ol[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    // Named from the flags the module chose, so a row cannot time the wrong one.
    char const* const name = p->ceilingConfiguration ? "ceiling"
                             : p->graphEnabled       ? "full"
                             : p->companderAvailable ? "band"
                                                     : "other";
    state.SetLabel(std::string(name) + (antialiased ? " anti-aliased" : ""));
    if (configuration == kFull)
        own.release(); // the host owns the top-level plug-in
    own.reset();
}
BENCHMARK(BM_Saturator)
    ->Args({kFull, 0})
    ->Args({kFull, 1})
    ->Args({kCeiling, 0})
    ->Args({kCeiling, 1})
    ->Args({kBand, 0})
    ->Args({kBand, 1})
    ->Args({kOther, 0})
    ->Args({kOther, 1});
} // namespace
