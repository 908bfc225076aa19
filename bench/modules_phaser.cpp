// The phaser's whole block processing, stereo at 48 kHz, per sample frame: Mode 4 and
// Mode 100 with the LFO running, the defaults otherwise (feedback 0.7, no saturation), then
// with saturation on.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "modules/modulation/phaser/NPhaserPlugin.h"

namespace
{
// Holds one phaser with its stereo buffers; ip and op are the channel pointer arrays that the
// block call takes.
struct Rig
{
    Rig(int stages, double saturation)
    {
        NPluginCreateParams params;
        module = static_cast<NPhaserPlugin*>(&NPhaserPluginBasicInterface_Create(params));
        // The owner takes the module at once, so it is released even if a later step of this
        // constructor throws. The raw pointer only gives access to the derived type.
        owner.reset(module);
        module->InitializePlugin();
        module->sampleRate = 48000.0;
        // The block size matches the 512 frames that Run passes; it is set before Setup, as are
        // the rate and the channel layout.
        module->hostMaxBlockSize = 512;
        module->channelCount = 2;
        module->channelStride = 2;
        module->Setup();
        *module->Mode.value.value = stages;
        *module->Saturation.processing = saturation;
        // With previous equal to processing, the first block starts with no saturation change
        // pending.
        module->Saturation.previous = saturation;
        // The writes above go straight to the stored values, so the module is notified once they
        // are all in place.
        module->AnyChangeNotify();
        in.assign(2, std::vector<float>(512));
        out = in;
        // A repeatable test signal, the same in both channels. 7919 leaves 41 modulo 101, so i = 1
        // gives 41/101 - 0.5 = -0.094; the values stay between -0.5 and 0.491 and repeat after 101
        // samples.
        for (auto& ch : in)
            for (size_t i = 0; i < ch.size(); ++i)
                ch[i] = float((i * 7919) % 101) / 101.0f - 0.5f;
        // The pointers are taken once the vectors have their final size, since a later resize
        // could leave them dangling.
        for (int ch = 0; ch < 2; ++ch)
        {
            ip.push_back(in[size_t(ch)].data());
            op.push_back(out[size_t(ch)].data());
        }
    }
    std::unique_ptr<NAudioPlugin> owner;
    NPhaserPlugin* module = nullptr;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> ip, op;
};

void Run(benchmark::State& s, int stages, double saturation)
{
    Rig rig(stages, saturation);
    for (auto _ : s)
    {
        rig.module->ProcessBasicPlugin(rig.ip.data(), rig.op.data(), 512);
        benchmark::DoNotOptimize(rig.op.data());
    }
    // An item is a stereo frame, so a block counts as 512 and not 1024.
    s.SetItemsProcessed(s.iterations() * 512);
    s.counters["ns/sample"] =
        benchmark::Counter(double(s.iterations()) * 512.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PhaserMode4(benchmark::State& s)
{
    Run(s, 4, 0.0);
}
void BM_PhaserMode100(benchmark::State& s)
{
    Run(s, 100, 0.0);
}
void BM_PhaserMode4Saturated(benchmark::State& s)
{
    Run(s, 4, 0.5);
}
} // namespace

BENCHMARK(BM_PhaserMode4);
BENCHMARK(BM_PhaserMode100);
BENCHMARK(BM_PhaserMode4Saturated);
