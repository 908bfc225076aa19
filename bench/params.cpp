// Audio-path costs of the parameter classes: setting the processing value,
// the per-sample ramp of a 512-sample block against the value type's own
// ratio mapping, and the block gain ramp.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/core/NTypeStorage.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"

namespace
{

constexpr int kBlock = 512;
using TimeValue = NValueScalePowerT<NValueTimeMS, 4>;

struct TimeParameter : NParameterDoubleT<TimeValue>
{
    TimeParameter() : NParameterDoubleT<TimeValue>(NTypeStorage<double, double>(0.1), 0.0, 2.0)
    {
        SetD(nullptr, "Time", "Time", "");
    }
};

void BM_SetParameterProcessing(benchmark::State& state)
{
    TimeParameter p;
    double r = 0.0;
    for (auto _ : state)
    {
        p.SetParameterProcessing(r);
        r = r < 1.0 ? r + 0.001 : 0.0;
        benchmark::DoNotOptimize(*p.processing);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetParameterProcessing);

// A host ratio on a log frequency: one exponential per call.
void BM_SetParameterProcessingLogFrequency(benchmark::State& state)
{
    NParameterFrequencyLog p;
    p.SetD(nullptr, "Freq", "Freq", "");
    double r = 0.0;
    for (auto _ : state)
    {
        p.SetParameterProcessing(r);
        r = r < 1.0 ? r + 0.001 : 0.0;
        benchmark::DoNotOptimize(*p.processing);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetParameterProcessingLogFrequency);

// The per-sample ramp of a moving parameter, float form.
void BM_GetDVoicedModulatedRamp(benchmark::State& state)
{
    TimeParameter p;
    std::vector<float> out(kBlock);
    bool up = true;
    for (auto _ : state)
    {
        p.SetParameterProcessing(up ? 0.9 : 0.1);
        up = !up;
        p.PrepareBlockRamp();
        p.GetDVoicedModulated(nullptr, kBlock, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_GetDVoicedModulatedRamp);

// The value type's scalar mapping over a 512-ratio ramp, one call per sample.
void BM_RatioToValue(benchmark::State& state)
{
    TimeParameter p;
    std::vector<double> ratios(kBlock);
    std::vector<double> out(kBlock);
    for (int i = 0; i < kBlock; ++i)
        ratios[size_t(i)] = double(i) / kBlock;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            out[size_t(i)] = p.value.RatioToValue(ratios[size_t(i)]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_RatioToValue);

// The value type's array mapping of the same ramp, in place.
void BM_RatioToValueArray(benchmark::State& state)
{
    TimeParameter p;
    std::vector<float> ratios(kBlock);
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            ratios[size_t(i)] = float(i) / kBlock;
        p.value.RatioToValueArray(ratios.data(), kBlock);
        benchmark::DoNotOptimize(ratios.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_RatioToValueArray);

// Start and step of a moving gain for a 512-sample block; items are the
// samples the ramp covers.
void BM_ProcessGainParameter(benchmark::State& state)
{
    NParameterGainT<NValueGain> g;
    g.SetD(nullptr, "Gain", "Gain", "");
    bool up = true;
    for (auto _ : state)
    {
        *g.processing = up ? -6.0 : 0.0;
        up = !up;
        double start = 0.0;
        double step = 0.0;
        g.ProcessGainParameter(kBlock, start, step, 1.0);
        benchmark::DoNotOptimize(start);
        benchmark::DoNotOptimize(step);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ProcessGainParameter);

} // namespace
