// The flanger in ns per sample, stereo at 48 kHz: each of the 32 block
// instances on its own (DryLine, Saturate, RangeGlide, DepthRamp, Tremolo as
// the bits of the index, DryLine highest), the whole block path with cubic
// and sinc reads, and the voice path.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "modules/modulation/flanger/NFlangerPlugin.h"
#include "modules/registry/NModules.h"
#include "plugin/modular/NRackPlugin.h"

namespace
{
// Measures the flanger at three depths, on one Fixture that holds the module and its noise
// buffers. BlockInstance calls a single ProcessBlock instance through a table, with the state
// filled in by hand; Module goes through ProcessBasicPlugin; Voice creates a voice itself and runs
// it with the flanger prepared under a rack. All three report through PerSample, so their figures
// share one unit.
constexpr int kBlock = 512;

struct Fixture
{
    explicit Fixture(bool sinc = false, bool voiced = false)
    {
        NPluginCreateParams params;
        if (voiced)
        {
            NRegisterModules();
            rack.reset(&NRackPluginBasicInterface(params));
            rack->perVoiceMode = true;
        }
        f = static_cast<NFlangerPlugin*>(&NFlangerPluginBasicInterface_Create(params));
        owner.reset(f);
        // Under a rack the parent prepares the flanger, with per-voice mode already on; alone it
        // initializes itself.
        if (voiced)
            rack->PrepareSubPlugin(*f, 0);
        else
            f->InitializePlugin();
        f->sincInterpolation = sinc;
        f->sampleRate = 48000.0;
        f->hostMaxBlockSize = kBlock;
        f->channelCount = 2;
        f->channelStride = 2;
        f->Setup();
        for (int c = 0; c < 2; ++c)
        {
            in[c].resize(kBlock);
            out[c].resize(kBlock);
            unsigned x = 12345u + unsigned(c);
            for (float& v : in[c])
            {
                x = x * 1664525u + 1013904223u;
                // x >> 9 leaves 23 bits, so the noise runs from -0.5 (-4194304 / 8388608) to just
                // under 0.5.
                v = float(int(x >> 9) - (1 << 22)) / float(1 << 23);
            }
            ip[c] = in[c].data();
            op[c] = out[c].data();
        }
    }
    ~Fixture()
    {
        // The flanger goes first, while the rack it was prepared under still exists.
        owner.reset();
        rack.reset();
    }
    std::unique_ptr<NAudioPlugin> rack;
    std::unique_ptr<NAudioPlugin> owner;
    NFlangerPlugin* f = nullptr;
    std::vector<float> in[2], out[2];
    float* ip[2];
    float* op[2];
};

void PerSample(benchmark::State& state, int samples)
{
    // An inverted rate is seconds per sample: 1000 iterations of 512 samples in 5.12 ms give 1e-8,
    // which is 10 ns.
    state.counters["ns/sample"] = benchmark::Counter(double(state.iterations()) * samples,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

using Instance = void (*)(NFlangerPlugin&, NFlangerPlugin::ProcessBlockState&, float**, float**, int);
template <int I>
void RunInstance(NFlangerPlugin& m, NFlangerPlugin::ProcessBlockState& st, float** in, float** out, int n)
{
    // Bit 16 is the first template argument and bit 1 the last: index 18 = 16 + 2 turns on DryLine
    // and DepthRamp only.
    m.ProcessBlock<(I & 16) != 0, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0>(st, in, out, n);
}
template <int... I>
constexpr std::array<Instance, 32> MakeInstances(std::integer_sequence<int, I...>)
{
    return {&RunInstance<I>...};
}
// Entry i is instance i because the sequence counts up from 0. One more flag would double the
// count here, in MakeInstances and in the DenseRange below.
constexpr std::array<Instance, 32> kInstances = MakeInstances(std::make_integer_sequence<int, 32>());

void BlockInstance(benchmark::State& state)
{
    int const index = int(state.range(0));
    Fixture fx;
    NFlangerPlugin& m = *fx.f;
    NFlangerPlugin::NVoice& v = m.globalVoice;
    *m.Feedback.processing = 0.5;
    v.UpdateLines(m, 1, false, 0.0);
    v.saturation.mix = 0.5f;
    v.PhaseStep = 0.3 / 48000.0;
    NFlangerPlugin::ProcessBlockState st;
    st.depth = 1.0;
    st.depthStep = 0.0001;
    st.jet = 0.5;
    st.jetStep = 0.0001;
    st.feedback = 0.5;
    for (auto _ : state)
    {
        // Put back before every block so that each starts from the same glide. Even 512 steps of
        // 0.01 add only 5.12 to 38.4, far short of 480, so the target is not reached within a
        // block.
        v.rangeNow = 38.4;
        v.rangeTarget = 480.0;
        v.rangeStep = 0.01;
        kInstances[size_t(index)](m, st, fx.ip, fx.op, kBlock);
        benchmark::DoNotOptimize(fx.out[0].data());
    }
    PerSample(state, kBlock);
}
BENCHMARK(BlockInstance)->DenseRange(0, 31);

// The whole block path: preparation, the chosen instance, the phase.
void Module(benchmark::State& state)
{
    bool const sinc = state.range(0) != 0;
    int const mode = int(state.range(1));
    Fixture fx(sinc);
    NFlangerPlugin& m = *fx.f;
    *m.Feedback.processing = 0.5;
    *m.Mode.value.value = mode;
    *m.Jet.processing = 0.3;
    // Equal to the current value, so the first block has no change in Jet to ramp over.
    m.Jet.previous = 0.3;
    for (auto _ : state)
    {
        m.ProcessBasicPlugin(fx.ip, fx.op, kBlock);
        benchmark::DoNotOptimize(fx.out[0].data());
    }
    PerSample(state, kBlock);
}
BENCHMARK(Module)->ArgNames({"sinc", "mode"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 2});

// One voice through the voice path, no modulation sources.
void Voice(benchmark::State& state)
{
    Fixture fx(false, true);
    NFlangerPlugin& m = *fx.f;
    *m.Feedback.processing = 0.5;
    // Raw static memory, aligned for any ordinary type and reused by each run. Nothing deletes the
    // voice in it, hence the explicit destructor call at the end, made while the fixture's module
    // is still alive.
    alignas(std::max_align_t) static unsigned char storage[sizeof(NFlangerPlugin::NVoice) + 64];
    m.AllocateVoice(reinterpret_cast<NVoiceData*>(storage));
    auto* voice = reinterpret_cast<NFlangerPlugin::NVoice*>(storage);
    NVoiceInfo info;
    m.CreateVoice(info, voice);
    for (auto _ : state)
    {
        m.ProcessVoicesBefore(kBlock);
        m.ProcessVoice(info, voice, fx.ip, fx.op, kBlock, 0);
        benchmark::DoNotOptimize(fx.out[0].data());
    }
    PerSample(state, kBlock);
    voice->~NVoice();
}
BENCHMARK(Voice);
} // namespace
