// The delay's block kernel per sample and tap, each case against the plain scalar model of
// the reference order (the test's model), on the same voice set-up.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "modules/delay/NDelayPlugin.h"
#include "modules/delay/NDelayReferenceKernel.h"

namespace
{
// Times the delay's kernels and the scalar model on equal terms. A case couples a kernel index
// with the voice state to go with it; Rig builds the module, one voice and its lines from that,
// and both benchmarks run the same 512-sample input over and over. BM_Kernel fetches the kernel by
// index and BM_Model unpacks the same index into switches, so rows with the same number compare
// directly. Keep runs before each block in both, inside the timing.
struct Case
{
    int channels;
    int index; // kernel instance
    bool shuffle;
    bool crossFade;
};

// The position in this table is the benchmark argument. It also picks the name from kNames and is
// covered by DenseRange(0, 6), so a new case needs a name in the same place and a wider range in
// both registrations.
Case const kCases[] = {
    {1, NDelayPlugin::KernelIndex(0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false, false}, // base, mono
    {2, NDelayPlugin::KernelIndex(0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false, false}, // base, stereo
    {2, NDelayPlugin::KernelIndex(0, 1, 0, 0, 0, 0, 0, 0, 0, 0), true, false},  // shuffle
    {2, NDelayPlugin::KernelIndex(0, 1, 0, 0, 0, 0, 0, 0, 0, 1), false, true},  // Modern cross-fading
    {2, NDelayPlugin::KernelIndex(0, 1, 0, 0, 0, 0, 0, 1, 0, 0), false, false}, // Freeze
    {2, NDelayPlugin::KernelIndex(0, 1, 0, 0, 1, 1, 1, 0, 0, 0), false, false}, // filters + saturation
    {2, NDelayPlugin::KernelIndex(1, 1, 0, 0, 0, 0, 0, 0, 0, 0), false, false}, // Ramp
};
char const* const kNames[] = {"BaseMono", "BaseStereo", "Shuffle", "ModernCrossFade", "Freeze", "FiltersSaturation",
                              "Ramp"};

struct Rig
{
    explicit Rig(Case const& c)
    {
        NPluginCreateParams params;
        module = static_cast<NDelayPlugin*>(&NDelayPluginBasicInterface_Create(params));
        owner.reset(module);
        module->InitializePlugin();
        module->sampleRate = 48000.0;
        module->channelCount = c.channels;
        module->channelStride = 2;
        module->Setup();
        voice.Setup(*module);
        voice.ShuffleActive[0] = c.shuffle;
        for (int ch = 0; ch < c.channels; ++ch)
            for (NDelayMod<float>* l : {&voice.Lines[0][size_t(ch)], &voice.ShuffleLines[0][size_t(ch)]})
            {
                // 65536 samples hold either delay used here, 4800 or the 5000 that Keep switches
                // to.
                l->Reserve(1 << 16);
                l->FadeLength = 2400;
                if (c.crossFade)
                    l->SetCountB(4800);
                else
                    l->SetCount(4800);
            }
        voice.HighPass.Initialize(NFilterType::HighPass, 0.0, 200.0, 48000.0, 0.5);
        voice.LowPass.Initialize(NFilterType::LowPass, 0.0, 5000.0, 48000.0, 0.5);
        // Set alike for every case, so cases differ only in channels, kernel index and the two
        // flags.
        voice.HighPassActive = voice.LowPassActive = voice.FeedbackFilter = true;
        voice.FreezeStep[0] = 0.0f;
        voice.FreezeLevel[0] = 0.5f;
        state.Gain = 0.5;
        state.Feedback = 0.3;
        state.Saturation = 0.5;
        state.GainStep = 1e-7;
        state.FeedbackStep = 1e-7;
        state.PanoramaStep = 1e-6;
        in.assign(size_t(c.channels), std::vector<float>(512));
        out = in;
        // Every channel gets the same pattern, which repeats after 101 samples and stays between
        // -0.5 and about 0.49; sample 1 is 41 / 101 - 0.5, about -0.094.
        for (auto& ch : in)
            for (size_t i = 0; i < ch.size(); ++i)
                ch[i] = float((i * 7919) % 101) / 101.0f - 0.5f;
        for (int ch = 0; ch < c.channels; ++ch)
        {
            ip.push_back(in[size_t(ch)].data());
            op.push_back(out[size_t(ch)].data());
        }
    }
    // Keeps a cross-fade running, as a delay moved every block does.
    void Keep(Case const& c)
    {
        if (!c.crossFade)
            return;
        for (int ch = 0; ch < c.channels; ++ch)
        {
            NDelayMod<float>& l = voice.Lines[0][size_t(ch)];
            // The limit is above the block length: counting down one per sample, 600 still leaves
            // 88 after a block of 512, while 599 starts a new fade first. The target flips between
            // 4800 and 5000 so that it differs from the current count. ShuffleLines are left out,
            // as the cross-fading case has shuffle off.
            if (l.Countdown < 600)
                l.SetCountB(l.Count == 4800 ? 5000 : 4800);
        }
    }
    std::unique_ptr<NAudioPlugin> owner;
    NDelayPlugin* module = nullptr;
    NDelayPlugin::NVoice voice;
    ProcessBlockState state;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> ip, op;
};

void BM_Kernel(benchmark::State& s)
{
    Case const& c = kCases[s.range(0)];
    Rig rig(c);
    NDelayPlugin::KernelFn const kernel = NDelayPlugin::GetKernel(c.index);
    for (auto _ : s)
    {
        rig.Keep(c);
        (rig.module->*kernel)(rig.state, rig.voice, 0, rig.ip.data(), rig.op.data(), 0, 512);
        benchmark::DoNotOptimize(rig.op.data());
    }
    // Counted per frame, not per channel: a mono and a stereo row both report 512 items a block.
    s.SetItemsProcessed(s.iterations() * 512);
    s.SetLabel(kNames[s.range(0)]);
}

void BM_Model(benchmark::State& s)
{
    Case const& c = kCases[s.range(0)];
    Rig rig(c);
    NDelayReferenceKernel::Switches const k(c.index);
    for (auto _ : s)
    {
        rig.Keep(c);
        NDelayReferenceKernel::Process(*rig.module, k, rig.state, rig.voice, 0, rig.ip.data(), rig.op.data(), 0, 512);
        benchmark::DoNotOptimize(rig.op.data());
    }
    s.SetItemsProcessed(s.iterations() * 512);
    s.SetLabel(kNames[s.range(0)]);
}
} // namespace

BENCHMARK(BM_Kernel)->DenseRange(0, 6);
BENCHMARK(BM_Model)->DenseRange(0, 6);
