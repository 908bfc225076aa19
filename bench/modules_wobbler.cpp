// The wobbler per stereo sample: the module set up through the test host's engine, then its
// block processing timed on 512-sample blocks of noise (ns per stereo sample = 1e9 / items
// per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "modules/modulation/wobbler/NWobblerPlugin.h"
#include "testhost/NTestHost.h"

namespace
{
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

std::vector<float> Noise(int n, uint32_t seed)
{
    std::vector<float> v(static_cast<size_t>(n));
    uint32_t x = seed * 2654435761u + 1u;
    for (float& s : v)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s = float(double(x) / 4294967296.0 - 0.5);
    }
    return v;
}

template <class P>
void Set(P& p, double v)
{
    *p.value.value = v;
    *p.processing = v;
    p.previous = v;
}

struct Rig
{
    explicit Rig(char const* kind, int frames = kBlock) : plugin(NTestHostCreatePlugin(kind)), block(frames)
    {
        host = std::make_unique<NTestHost>(plugin);
        wobbler = dynamic_cast<NWobblerPlugin*>(plugin);
        NTestHostAudio a;
        a.rate = kRate;
        a.channels.assign(2, std::vector<float>(size_t(block), 0.0f));
        NTestHostOptions options;
        options.blocks = {block};
        NTestHostAudio rendered;
        std::string error;
        host->Render(a, {}, options, rendered, error);
        for (int c = 0; c < 2; ++c)
        {
            in.push_back(Noise(block, uint32_t(c + 1)));
            out.emplace_back(size_t(block), 0.0f);
            inPointers.push_back(in.back().data());
            outPointers.push_back(out.back().data());
        }
    }
    // Applies the settings and runs one block so the module has taken them.
    void Settle()
    {
        wobbler->AnyChangeNotify();
        plugin->ProcessBasicPlugin(inPointers.data(), outPointers.data(), block);
    }
    void Run(benchmark::State& state)
    {
        for (auto _ : state)
        {
            plugin->ProcessBasicPlugin(inPointers.data(), outPointers.data(), block);
            benchmark::DoNotOptimize(outPointers[0][0]);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * block);
    }
    NAudioPlugin* plugin;
    int block;
    NWobblerPlugin* wobbler = nullptr;
    std::unique_ptr<NTestHost> host;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
};

// A fresh module: one "LP 12" at constant settings and the DC filters.
void BM_WobblerDefault(benchmark::State& state)
{
    Rig rig("WobblerEx");
    rig.Settle();
    rig.Run(state);
}
BENCHMARK(BM_WobblerDefault);


// The LFO sweeping the frequency over 1.5 decades each way ("Normal": every 8 samples).
void BM_WobblerSweep(benchmark::State& state)
{
    Rig rig("WobblerEx");
    Set(rig.wobbler->Filters[0].FrequencyRange, 1.0);
    rig.Settle();
    rig.Run(state);
}
BENCHMARK(BM_WobblerSweep);

// "Ultra" (coefficients every sample) with a phase difference: one run per channel.
void BM_WobblerUltraPhaseDifference(benchmark::State& state)
{
    Rig rig("WobblerEx");
    Set(rig.wobbler->Filters[0].FrequencyRange, 1.0);
    *rig.wobbler->Filters[0].Quality.value.value = 4;
    Set(rig.wobbler->PhaseDifference, 0.25);
    rig.Settle();
    rig.Run(state);
}
BENCHMARK(BM_WobblerUltraPhaseDifference);

// One 128-frame block as the peer comparison renders it: the LFO over the whole frequency
// range, a phase difference and "Ultra".
void BM_WobblerUltraBlock128(benchmark::State& state)
{
    Rig rig("WobblerEx", 128);
    Set(rig.wobbler->Filters[0].FrequencyRange, 1.0);
    *rig.wobbler->Filters[0].Quality.value.value = 4;
    Set(rig.wobbler->PhaseDifference, 0.625);
    rig.Settle();
    rig.Run(state);
}
BENCHMARK(BM_WobblerUltraBlock128);

// Both filters, the follower with its equaliser, drive and saturation.
void BM_WobblerFull(benchmark::State& state)
{
    Rig rig("WobblerEx");
    NWobblerPlugin& w = *rig.wobbler;
    Set(w.Filters[0].FrequencyRange, 1.0);
    Set(w.Filters[0].Drive, 0.3);
    Set(w.Filters[0].Saturation, 0.3);
    *w.Filters[1].Panel.state = true;
    *w.Filters[1].Type.value.value = 22;
    Set(w.Filters[1].FrequencyRange, -0.5);
    Set(w.PhaseDifference, 0.25);
    *w.Follower.state = true;
    Set(w.FollowerDepth, 0.5);
    w.FollowerEqEnabled = true;
    rig.Settle();
    rig.Run(state);
}
BENCHMARK(BM_WobblerFull);
} // namespace
