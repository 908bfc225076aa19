// The modulation base's block generator in ns per sample: the constant-rate
// read in float and double (with its block preparation, and alone), the per-sample rate form, the override ramp and
// a shape change's de-click, at 64 and 512 samples per call.
#include <benchmark/benchmark.h>

#include <vector>

#include "modules/modulation/base/NModulationPluginBase.h"

namespace
{
// The smallest usable plug-in over the base: a rate, a shape override and Sync are its set-up, and
// a single voice member serves as the global voice that the benchmarks hand to the generator.
class NBenchModulation : public NModulationPluginBase
{
public:
    // perVoiceMode and multiParameterCount are set here because Fixture calls InitializePlugin
    // only after construction.
    explicit NBenchModulation(NPluginCreateParams& params, bool voiced) : NModulationPluginBase(params)
    {
        InitializePluginID(NStringT<60>("Modulation Bench"), NStringT<60>());
        perVoiceMode = voiced;
        multiParameterCount = 0;
    }
    // Clear runs in this destructor rather than being left to the base's, because global still
    // exists here and virtual calls still reach this class's overrides.
    ~NBenchModulation() override { Clear(); }
    void InitializePluginFeatures() override
    {
        NModulationPluginBase::InitializePluginFeatures();
        CreateParameterRate(0.01, 20.0, 1.7);
        CreateParameterShapeOverride();
        Sync.InitParameters(this);
        InitializeModulationPlugin();
    }
    void SetupBasicPlugin() override
    {
        NModulationPluginBase::SetupBasicPlugin();
        // CrossFade is initialised after the base's set-up, from the processingSampleRate that
        // holds at that point.
        global.CrossFade.Initialize(2, processingSampleRate);
    }
    NVoiceBase& GetGlobalVoice() override { return global; }
    NVoiceBase global;
};

struct Fixture
{
    // The sample rate is written between InitializePlugin and Setup, so Setup already works with
    // 48000. Only RateBuffer passes voiced = true.
    explicit Fixture(bool voiced = false) : params(NStringT<60>("Modulation Bench"), NStringT<60>()), plugin(params, voiced)
    {
        plugin.InitializePlugin();
        plugin.sampleRate = 48000.0;
        plugin.Setup();
    }
    // Members are constructed in declaration order, and plugin's constructor takes params by
    // reference, so params must stay declared above plugin.
    NPluginCreateParams params;
    NBenchModulation plugin;
};

template <class T>
void ConstantRate(benchmark::State& state)
{
    Fixture f;
    int const n = int(state.range(0));
    std::vector<T> out(static_cast<size_t>(n));
    for (auto _ : state)
    {
        f.plugin.PrepareShapeOverride(n);
        f.plugin.ModulationBeforeProcessingNSG(f.plugin.global, n);
        // Phase and step are read from the global voice on every pass, after the preparation calls
        // above have run. The scalar step selects the constant-rate form.
        f.plugin.ModulationGeneratorProcess<T>(f.plugin.global, 0, f.plugin.global.LFOPhase, f.plugin.global.PhaseStep,
                                               out.data(), n);
        f.plugin.ProcessSpace(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    // kIsRate divides the sample count by the elapsed time and kInvert takes the reciprocal, so
    // the counter holds seconds per sample. For example, 512 samples in 1.024 us are 5e8 per
    // second, and the inverse is 2e-9, which is 2 ns.
    state.counters["ns/sample"] = benchmark::Counter(double(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The read alone: one output of a voice, without the per-block preparation.
template <class T>
void ReadOnly(benchmark::State& state)
{
    Fixture f;
    int const n = int(state.range(0));
    std::vector<T> out(static_cast<size_t>(n));
    // Done once ahead of the loop, which keeps the block preparation out of the measured time.
    f.plugin.PrepareShapeOverride(n);
    double phase = 0.0;
    for (auto _ : state)
    {
        f.plugin.ModulationGeneratorProcess<T>(f.plugin.global, 1, phase, 3.7e-5, out.data(), n);
        // The phase is carried from call to call, so successive blocks read on through the shape
        // instead of repeating one stretch. At n = 512 the steps of a block add up to 512 * 3.7e-5
        // = 0.018944.
        phase = f.plugin.AdvancePhase(phase, 3.7e-5, n);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns/sample"] = benchmark::Counter(double(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class T>
void RateBuffer(benchmark::State& state)
{
    Fixture f(true);
    int const n = int(state.range(0));
    std::vector<T> out(static_cast<size_t>(n));
    std::vector<double> rates(static_cast<size_t>(n));
    // The rates climb by 0.001 a sample, so no two neighbours are equal: at n = 512 they run from
    // 2.0 to 2.511.
    for (int i = 0; i < n; ++i)
        rates[size_t(i)] = 2.0 + 0.001 * i;
    double phase = 0.0;
    for (auto _ : state)
    {
        f.plugin.ProcessVoicesBefore(n);
        // Cleared after ProcessVoicesBefore and on every pass, so the generator sees false
        // whatever that call left in the flag.
        f.plugin.RateConstant = false;
        // A pointer to rates in place of a scalar step selects the per-sample rate form.
        f.plugin.ModulationGeneratorProcess<T>(f.plugin.global, 0, phase, rates.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns/sample"] = benchmark::Counter(double(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void OverrideRamp(benchmark::State& state)
{
    Fixture f;
    int const n = int(state.range(0));
    std::vector<float> out(static_cast<size_t>(n));
    double ratio = 0.2;
    for (auto _ : state)
    {
        // The ratio differs from the previous one on every pass, so the override always has a
        // distance to ramp over. It climbs by 0.01 from 0.2 until it exceeds 0.9, then drops back
        // to 0.2 in one larger step.
        ratio = ratio > 0.9 ? 0.2 : ratio + 0.01;
        f.plugin.LFOOverride.SetParameterProcessing(ratio);
        f.plugin.PrepareShapeOverride(n);
        // Phase and step are both zero, so the LFO stands still and only the override moves.
        f.plugin.ModulationGeneratorProcess<float>(f.plugin.global, 0, 0.0, 0.0, out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns/sample"] = benchmark::Counter(double(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every call restarts the de-click (the worst case).
void DeClick(benchmark::State& state)
{
    Fixture f;
    int const n = int(state.range(0));
    std::vector<float> out(static_cast<size_t>(n));
    for (auto _ : state)
    {
        f.plugin.PrepareShapeOverride(n);
        // Set again on every pass, between the preparation and the read; set once before the loop,
        // it would not ask for a restart on each call.
        f.plugin.ShapeChanged = true;
        f.plugin.ModulationGeneratorProcess<float>(f.plugin.global, 0, f.plugin.global.LFOPhase, 1e-4, out.data(), n);
        f.plugin.ProcessSpace(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns/sample"] = benchmark::Counter(double(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// Each Arg reaches the function as state.range(0), the samples per call.
BENCHMARK(ConstantRate<float>)->Arg(64)->Arg(512);
BENCHMARK(ConstantRate<double>)->Arg(64)->Arg(512);
BENCHMARK(ReadOnly<float>)->Arg(64)->Arg(512);
BENCHMARK(ReadOnly<double>)->Arg(64)->Arg(512);
BENCHMARK(RateBuffer<float>)->Arg(64)->Arg(512);
BENCHMARK(RateBuffer<double>)->Arg(64)->Arg(512);
BENCHMARK(OverrideRamp)->Arg(64)->Arg(512);
BENCHMARK(DeClick)->Arg(64)->Arg(512);
