// The chorus's whole block processing per stereo sample (ProcessBasicPlugin at 48 kHz, 512-sample
// blocks, the LFO running), with 2 and 10 voices, cubic and windowed-sinc reads, default settings
// otherwise.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "modules/modulation/chorus/NChorusPlugin.h"

namespace
{
struct Rig
{
    Rig(int voices, bool sinc, double saturation = 0.1)
    {
        NPluginCreateParams params;
        module = static_cast<NChorusPlugin*>(&NChorusPluginBasicInterface_Create(params));
        owner.reset(module);
        module->InitializePlugin();
        module->sampleRate = 48000.0;
        module->channelCount = 2;
        module->channelStride = 2;
        module->hostMaxBlockSize = kBlock;
        module->sincInterpolation = sinc;
        *module->Voices.value.value = voices;
        *module->Saturation.value.value = saturation;
        *module->Saturation.processing = saturation;
        module->Saturation.previous = saturation;
        module->Setup();
        for (int c = 0; c < 2; ++c)
        {
            in[c].resize(kBlock);
            out[c].resize(kBlock);
            uint32_t x = 12345u + uint32_t(c);
            for (float& v : in[c])
            {
                x = x * 1664525u + 1013904223u;
                v = float(int32_t(x)) * (0.5f / 2147483648.0f);
            }
        }
    }
    void Block()
    {
        float* i[2] = {in[0].data(), in[1].data()};
        float* o[2] = {out[0].data(), out[1].data()};
        module->ProcessBasicPlugin(i, o, kBlock);
    }
    static constexpr int kBlock = 512;
    std::unique_ptr<NAudioPlugin> owner;
    NChorusPlugin* module = nullptr;
    std::vector<float> in[2], out[2];
};

void Chorus(benchmark::State& state)
{
    Rig rig(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
    {
        rig.Block();
        benchmark::DoNotOptimize(rig.out[0].data());
        benchmark::ClobberMemory();
    }
    // Items are stereo samples: ns per item is ns per sample (both channels).
    state.SetItemsProcessed(int64_t(state.iterations()) * Rig::kBlock);
}
} // namespace

BENCHMARK(Chorus)->ArgNames({"voices", "sinc"})->Args({2, 0})->Args({10, 0})->Args({2, 1})->Args({10, 1});

namespace
{
// Without saturation (the product's default for the module).
void ChorusNoSaturation(benchmark::State& state)
{
    Rig rig(int(state.range(0)), false, 0.0);
    for (auto _ : state)
    {
        rig.Block();
        benchmark::DoNotOptimize(rig.out[0].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Rig::kBlock);
}
} // namespace

BENCHMARK(ChorusNoSaturation)->ArgNames({"voices"})->Arg(2)->Arg(10);
