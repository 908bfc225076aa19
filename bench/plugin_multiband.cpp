// Multiband module costs: one stereo 512-sample block through the module's whole pipeline with
// pass-through bands, per crossover type and band count, reported per sample (one sample of
// both channels). Linear-phase runs at 48, 96 and 192 kHz for its 2048, 4096 and 8192 taps.
// Every program run also counts heap calls per block ("allocs/op"), which must stay 0.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/NBenchAllocations.h"
#include "bench/support/NBenchInputs.h"
#include "plugin/multiband/NAudioPluginMB.h"

namespace
{
constexpr int kBlock = 512;

class NPassBand : public NAudioPlugin
{
public:
    explicit NPassBand(NPluginCreateParams& params) : NAudioPlugin(params) { SetBasic(true); }
    ~NPassBand() override { Clear(); }
    int GetTailSamples() override { return 0; }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        for (int c = 0; c < channelCount; ++c)
            if (in[c] != out[c])
                std::copy(in[c], in[c] + n, out[c]);
    }
};

class NBenchMB : public NAudioPluginMB
{
public:
    explicit NBenchMB(NPluginCreateParams& params) : NAudioPluginMB(params)
    {
        InitializePluginID(NStringT<60>("BenchMB"), NStringT<60>());
        CreateBandPlugins<NPassBand>(6);
    }
    ~NBenchMB() override { Clear(); }
};

void PerSample(benchmark::State& state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["time/sample"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// args: crossover type, band count, sample rate in kHz.
void BM_Multiband(benchmark::State& state)
{
    int const type = int(state.range(0));
    int const bands = int(state.range(1));
    NPluginCreateParams params;
    NBenchMB mb(params);
    mb.InitializePlugin();
    mb.sampleRate = double(state.range(2)) * 1000.0;
    mb.hostMaxBlockSize = kBlock;
    mb.CreateDefaultBands(bands);
    *mb.crossoverType.value.value = type;
    mb.Setup();
    auto left = NBenchNoise(kBlock, 1, 0.5f);
    auto right = NBenchNoise(kBlock, 2, 0.5f);
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    NMIDIState midi;
    mb.Full_Process(in, out, kBlock, midi);
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        mb.Full_Process(in, out, kBlock, midi);
        benchmark::DoNotOptimize(outLeft.data());
    }
    CountAllocations(state, before);
    PerSample(state, kBlock);
}

using Type = NAudioPluginMB::NCrossoverType;

void Args(benchmark::internal::Benchmark* b)
{
    for (int type : {int(Type::Analog), int(Type::Level), int(Type::Panorama), int(Type::Spectrum),
                     int(Type::Parallel)})
        for (int bands : {1, 3, 6})
            b->Args({type, bands, 48});
    for (int rate : {48, 96, 192})
        for (int bands : {1, 3, 6})
            b->Args({int(Type::LinearPhase), bands, rate});
}
} // namespace

BENCHMARK(BM_Multiband)->Apply(Args);
