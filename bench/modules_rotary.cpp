// The rotary module's costs: the simulator bank per 256-sample sub-block and
// speaker (interpolation modes, rates, Dampening), the partitioned
// convolution's audio-thread time and stage waits, the mathematical share
// with cubic and sinc reads, the equaliser stage and the whole module.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dsp/convolution/NConvolution.h"
#include "modules/rotary/NRotaryPlugin.h"
#include "support/NBenchInputs.h"
#include "system/module/NGlobals.h"
#include "testhost/NTestHost.h"

namespace
{
struct Rig
{
    explicit Rig(double rate, bool cabinet = false)
    {
        NGlobalsInitialized.store(1);
        host = std::make_unique<NTestHost>(NTestHostCreatePlugin("Rotary"));
        module = dynamic_cast<NRotaryPlugin*>(host->plugin);
        if (cabinet)
        {
            module->cabinetGroup.SetParameterEdited(1.0);
            module->cabinetGroup.InitializeByEdited();
        }
        host->SetSampleRate(rate);
        host->SetChannels(2, 2);
        host->Setup(false);
    }
    std::unique_ptr<NTestHost> host;
    NRotaryPlugin* module = nullptr;
};

// The bank of one speaker, one microphone, per 256-sample sub-block.
void BM_RotaryBank(benchmark::State& s)
{
    double const rate = double(s.range(0));
    int const mode = int(s.range(1));
    double const dampening = double(s.range(2));
    Rig rig(rate);
    NMultiConvolution bank = rig.module->speakers[0]->multiConvolution;
    bank.interpolation = mode;
    NMultiConvolution::State state;
    bank.Reserve(state);
    double const d = 1.0 - dampening;
    state.lengthLimit = int((int64_t(bank.length) * int64_t(d * d * 372.0 + 140.0)) / 512);
    state.increment = 6.0 / rate;
    std::vector<float> const x = NBenchNoise(256, 1);
    std::vector<float> y(256);
    for (auto _ : s)
    {
        bank.ProcessSamples(state, x.data(), y.data(), 256);
        benchmark::DoNotOptimize(y.data());
    }
    s.SetItemsProcessed(s.iterations() * 256);
    s.counters["taps"] = double(std::min(state.lengthLimit, bank.length));
}
BENCHMARK(BM_RotaryBank)
    ->ArgsProduct({{44100, 96000}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"rate", "mode", "dampening"});

// Audio-thread time of an 8000-tap partitioned convolution per host block,
// with the stage waits counted.
void BM_PartitionedConvolution(benchmark::State& s)
{
    int const block = int(s.range(0));
    std::vector<float> const h = NBenchNoise(8000, 2, 0.01f);
    NConvolution<float, 3> conv;
    conv.Initialize(h.data(), 8000, 1);
    NConvolution<float, 3>::State state;
    conv.InitializeState(state);
    std::vector<float> const x = NBenchNoise(block, 3);
    std::vector<float> y(size_t(block), 0.0f);
    int64_t const waitsBefore = NConvolution<float, 3>::StageWaits.load();
    for (auto _ : s)
    {
        conv.ProcessSamples(state, x.data(), y.data(), block);
        benchmark::DoNotOptimize(y.data());
    }
    s.SetItemsProcessed(s.iterations() * block);
    s.counters["waits"] = double(NConvolution<float, 3>::StageWaits.load() - waitsBefore);
    s.counters["blocks"] = double(s.iterations());
}
BENCHMARK(BM_PartitionedConvolution)->Arg(64)->Arg(128)->Arg(1024)->ArgName("block");

// The mathematical share alone (algorithm 1, cabinet off), cubic or sinc reads.
void BM_RotaryMathShare(benchmark::State& s)
{
    bool const sinc = s.range(0) != 0;
    Rig rig(48000.0);
    NRotarySpeaker& speaker = *rig.module->speakers[0];
    speaker.highQuality = sinc;
    speaker.Initialize(2, 48000.0);
    speaker.algorithm = 1.0f;
    speaker.filterAmount = 0.0;
    speaker.speed = 6.0;
    std::vector<float> l = NBenchNoise(256, 4), r = NBenchNoise(256, 5), ol(256), orr(256);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    for (auto _ : s)
    {
        speaker.ProcessSamples(ins, outs, 256, 0);
        benchmark::DoNotOptimize(ol.data());
    }
    s.SetItemsProcessed(s.iterations() * 256);
}
BENCHMARK(BM_RotaryMathShare)->Arg(0)->Arg(1)->ArgName("sinc");

// The dynamic-EQ stage as the module runs it (stereo, in place).
void BM_RotaryEqStage(benchmark::State& s)
{
    Rig rig(48000.0);
    std::vector<float> l = NBenchNoise(512, 6), r = NBenchNoise(512, 7);
    float* io[2] = {l.data(), r.data()};
    for (auto _ : s)
    {
        rig.module->equalizer.ProcessSamples(io, io, io, 512, 2);
        benchmark::DoNotOptimize(l.data());
    }
    s.SetItemsProcessed(s.iterations() * 512);
}
BENCHMARK(BM_RotaryEqStage);

// The whole module per 512-sample host block at 48 kHz: defaults and cabinet on.
void BM_RotaryModule(benchmark::State& s)
{
    Rig rig(48000.0, s.range(0) != 0);
    std::vector<float> l = NBenchNoise(512, 8), r = NBenchNoise(512, 9), ol(512), orr(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    for (auto _ : s)
    {
        rig.host->ProcessAudio(ins, outs, 512);
        benchmark::DoNotOptimize(ol.data());
    }
    s.SetItemsProcessed(s.iterations() * 512);
}
BENCHMARK(BM_RotaryModule)->Arg(0)->Arg(1)->ArgName("cabinet");

// One 128-frame host block of the module with its cabinet on at 48 kHz: the
// front and back convolutions of every speaker dominate it.
void BM_RotaryCabinetBlock128(benchmark::State& s)
{
    Rig rig(48000.0, true);
    std::vector<float> l = NBenchNoise(128, 10), r = NBenchNoise(128, 11), ol(128), orr(128);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    for (auto _ : s)
    {
        rig.host->ProcessAudio(ins, outs, 128);
        benchmark::DoNotOptimize(ol.data());
    }
    s.SetItemsProcessed(s.iterations() * 128);
}
BENCHMARK(BM_RotaryCabinetBlock128);

// The cabinet's kernel alone: a front and a back response of one speaker
// (1656 and 2277 taps, uniform 128-sample partitions) run as a pair on one
// input, per 128-sample block; pair 0 runs them one after the other.
void BM_CabinetConvolutionPair(benchmark::State& s)
{
    bool const paired = s.range(0) != 0;
    std::vector<float> const ha = NBenchNoise(1656, 12, 0.01f), hb = NBenchNoise(2277, 13, 0.01f);
    NConvolution<float, 3> a, b;
    a.uniformTaps = b.uniformTaps = 3072;
    a.Initialize(ha.data(), int(ha.size()), 1);
    b.Initialize(hb.data(), int(hb.size()), 1);
    NConvolution<float, 3>::State sa, sb;
    a.InitializeState(sa);
    b.InitializeState(sb);
    std::vector<float> const x = NBenchNoise(128, 14);
    std::vector<float> ya(128), yb(128);
    for (auto _ : s)
    {
        if (paired)
            a.ProcessSamplesPair(sa, b, sb, x.data(), ya.data(), yb.data(), 128);
        else
        {
            a.ProcessSamples(sa, x.data(), ya.data(), 128);
            b.ProcessSamples(sb, x.data(), yb.data(), 128);
        }
        benchmark::DoNotOptimize(ya.data());
        benchmark::DoNotOptimize(yb.data());
    }
    s.SetItemsProcessed(s.iterations() * 128);
}
BENCHMARK(BM_CabinetConvolutionPair)->Arg(0)->Arg(1)->ArgName("pair");
} // namespace
