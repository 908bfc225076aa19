#include <vector>

#include <benchmark/benchmark.h>

#include "params/values/NValueGain.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"

namespace
{
constexpr int kBlock = 512;
using Storage = NTypeStorage<double, double>;

std::vector<float> RampF()
{
    std::vector<float> r(kBlock);
    for (int i = 0; i < kBlock; ++i)
        r[size_t(i)] = float(i) / float(kBlock - 1);
    return r;
}

template <class V>
void RatioToValueScalar(benchmark::State& state, V const& value)
{
    std::vector<float> const ramp = RampF();
    std::vector<double> out(kBlock);
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            out[size_t(i)] = double(value.RatioToValue(ramp[size_t(i)]));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

template <class V>
void RatioToValueArray(benchmark::State& state, V const& value)
{
    std::vector<float> const ramp = RampF();
    std::vector<float> work(kBlock);
    for (auto _ : state)
    {
        work = ramp;
        value.RatioToValueArray(work.data(), kBlock);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_RatioToValue_Linear(benchmark::State& s) { RatioToValueScalar(s, NValueGain(Storage(0.0), -24.0, 24.0)); }
void BM_RatioToValue_Power4(benchmark::State& s)
{
    RatioToValueScalar(s, NValueScalePowerT<NValueTimeMS, 4>(Storage(0.0), 0.0, 2.0));
}
void BM_RatioToValue_Log(benchmark::State& s)
{
    RatioToValueScalar(s, NValueScaleLogT<NValueFrequencyLinear>(Storage(20.0), 20.0, 20000.0));
}
void BM_RatioToValueArray_Linear(benchmark::State& s) { RatioToValueArray(s, NValueGain(Storage(0.0), -24.0, 24.0)); }
void BM_RatioToValueArray_Power4(benchmark::State& s)
{
    RatioToValueArray(s, NValueScalePowerT<NValueTimeMS, 4>(Storage(0.0), 0.0, 2.0));
}
void BM_RatioToValueArray_Log(benchmark::State& s)
{
    RatioToValueArray(s, NValueScaleLogT<NValueFrequencyLinear>(Storage(20.0), 20.0, 20000.0));
}

// Baseline: the plain multiply-add the linear array form amounts to.
void BM_Baseline_MultiplyAdd(benchmark::State& state)
{
    std::vector<float> const ramp = RampF();
    std::vector<float> work(kBlock);
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            work[size_t(i)] = ramp[size_t(i)] * 48.0f - 24.0f;
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_Text_Gain(benchmark::State& state)
{
    NValueGain gain(Storage(-6.5), -24.0, 24.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(gain.GetText_());
    state.SetItemsProcessed(state.iterations());
}

void BM_Text_LogFrequency(benchmark::State& state)
{
    NValueScaleLogT<NValueFrequencyLinear> frequency(Storage(1234.5), 20.0, 20000.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(frequency.GetRatioText(0.5));
    state.SetItemsProcessed(state.iterations());
}

void BM_ParseText_Gain(benchmark::State& state)
{
    NValueGain gain(Storage(0.0), -24.0, 24.0);
    NStringT<60> const text("-6.50 dB");
    for (auto _ : state)
        benchmark::DoNotOptimize(gain.ParseRatioText(text));
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_RatioToValue_Linear);
BENCHMARK(BM_RatioToValue_Power4);
BENCHMARK(BM_RatioToValue_Log);
BENCHMARK(BM_RatioToValueArray_Linear);
BENCHMARK(BM_RatioToValueArray_Power4);
BENCHMARK(BM_RatioToValueArray_Log);
BENCHMARK(BM_Baseline_MultiplyAdd);
BENCHMARK(BM_Text_Gain);
BENCHMARK(BM_Text_LogFrequency);
BENCHMARK(BM_ParseText_Gain);
