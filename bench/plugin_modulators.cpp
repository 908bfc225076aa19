// Modulator costs per block: NLFO::Process with 8 targets in each mode at 64
// and 512 samples (Pitch mode with its streaming FFT), and a follower and a
// pitch modulator on their own; and the heap an idle modulator holds.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/strings/NStringFormatter.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/modulators/NLFO.h"

namespace
{
class NBenchUnit : public NValueNumber<double, double, 0, 0>
{
public:
    NBenchUnit() : NValueNumber(NTypeStorage<double, double>(0.5), 0.0, 1.0) {}
};

// A plug-in with eight plain targets and one modulator.
class NBenchModulatorPlugin : public NAudioPlugin
{
public:
    explicit NBenchModulatorPlugin(int count = 1)
    {
        InitializePluginID(NStringT<60>("Modulator Bench"), NStringT<60>());
        for (int i = 0; i < 8; ++i)
        {
            targets.push_back(std::make_unique<NParameterDoubleT<NBenchUnit>>());
            NStringT<60> const id = NStringFormatter{NStringT<60>("T{0}")}.arg((long long)(i + 1)).GetString();
            targets.back()->SetD(this, id, id, "");
        }
        modulatorCount = count;
        multiParameterCount = 0;
    }
    ~NBenchModulatorPlugin() override { Clear(); }
    std::vector<std::unique_ptr<NParameterDoubleT<NBenchUnit>>> targets;
};

struct Fixture
{
    explicit Fixture(int mode, int targetCount)
    {
        plugin.InitializePlugin();
        NAudioPlugin::NLFO& lfo = *plugin.LFOs()[0];
        lfo.SetMode(mode);
        lfo.RandomSettings.EachTargetDifferent = mode == 3;
        plugin.sampleRate = 48000.0;
        plugin.Setup();
        for (int i = 0; i < targetCount; ++i)
        {
            auto* t = new NAudioPlugin::NLFOParameter(&plugin);
            t->ParameterName = NStringFormatter{NStringT<60>("T{0}")}.arg((long long)(i + 1)).GetString();
            t->UpdateParameterAssociation();
            *t->Value.value.value = 0.1 * i;
            *t->MaxValue.value.value = 1.0;
            lfo.items.Add(t);
        }
        lfo.PrepareParameters();
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = float(0.5 * std::sin(0.0577 * double(i)));
            right[i] = float(0.3 * std::sin(0.0311 * double(i)));
        }
    }
    NBenchModulatorPlugin plugin;
    std::vector<float> left = std::vector<float>(1 << 16), right = std::vector<float>(1 << 16);
};

void Run(benchmark::State& state, int mode)
{
    int const n = int(state.range(0));
    Fixture f(mode, 8);
    NAudioPlugin::NLFO& lfo = *f.plugin.LFOs()[0];
    size_t at = 0;
    for (auto _ : state)
    {
        if (at + size_t(n) > f.left.size())
            at = 0;
        float* in[2] = {f.left.data() + at, f.right.data() + at};
        lfo.Process(in, n, 2);
        at += size_t(n);
        benchmark::DoNotOptimize(lfo.LastValue);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Heap bytes in use by glibc's allocator (arenas and mapped blocks).
double HeapInUse()
{
    struct mallinfo2 const m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// Heap one idle modulator holds once made with its parameter sets (what the
// modulators' part of the plug-in makes per modulator), and the object's size.
void BM_IdleModulatorHeap(benchmark::State& state)
{
    int const count = 32;
    double perModulator = 0.0;
    for (auto _ : state)
    {
        NBenchModulatorPlugin plugin(1);
        plugin.InitializePlugin();
        double const before = HeapInUse();
        plugin.CreateLFOs(count);
        perModulator = (HeapInUse() - before) / count;
        benchmark::DoNotOptimize(plugin.LFOs()[count]);
    }
    state.counters["bytes_per_modulator"] = perModulator;
    state.counters["object_bytes"] = double(sizeof(NAudioPlugin::NLFO));
}

void BM_LFONormal(benchmark::State& state) { Run(state, 0); }
void BM_LFOFollower(benchmark::State& state) { Run(state, 1); }
void BM_LFOEnvelope(benchmark::State& state) { Run(state, 2); }
void BM_LFORandom(benchmark::State& state) { Run(state, 3); }
void BM_LFOPitch(benchmark::State& state) { Run(state, 4); }
} // namespace

BENCHMARK(BM_IdleModulatorHeap)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LFONormal)->Arg(64)->Arg(512);
BENCHMARK(BM_LFOFollower)->Arg(64)->Arg(512);
BENCHMARK(BM_LFOEnvelope)->Arg(64)->Arg(512);
BENCHMARK(BM_LFORandom)->Arg(64)->Arg(512);
BENCHMARK(BM_LFOPitch)->Arg(64)->Arg(512);
