#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "params/values/NValueGain.h"
#include "params/values/NValueNumber.h"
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

void BM_RatioToValue_Linear(benchmark::State& s)
{
    RatioToValueScalar(s, NValueGain(Storage(0.0), -24.0, 24.0));
}
void BM_RatioToValue_Power4(benchmark::State& s)
{
    RatioToValueScalar(s, NValueScalePowerT<NValueTimeMS, 4>(Storage(0.0), 0.0, 2.0));
}
void BM_RatioToValue_Log(benchmark::State& s)
{
    RatioToValueScalar(s, NValueScaleLogT<NValueFrequencyLinear>(Storage(20.0), 20.0, 20000.0));
}
void BM_RatioToValueArray_Linear(benchmark::State& s)
{
    RatioToValueArray(s, NValueGain(Storage(0.0), -24.0, 24.0));
}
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
// Typed text in, shown text out, over a fixed cycle of 64 numbers spread over the range.
template <class V>
void TextRoundTrip(benchmark::State& state, V& value, char const* pattern, double lowest, double highest)
{
    constexpr int kTexts = 64;
    std::vector<NStringT<60>> texts;
    for (int i = 0; i < kTexts; ++i)
    {
        char buffer[64];
        double const number = lowest + (highest - lowest) * double(i) / double(kTexts - 1);
        std::snprintf(buffer, sizeof buffer, pattern, number);
        NStringT<60> text;
        text.AppendString(buffer, int(std::strlen(buffer)));
        texts.push_back(text);
    }
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(value.SetText_(texts[size_t(i)]));
        benchmark::DoNotOptimize(value.GetText_());
        i = (i + 1) & (kTexts - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TextRoundTrip_Int16(benchmark::State& s)
{
    NValueNumber<short, int, 1, 0> v(NTypeStorage<short, int>(0), -1000, 1000);
    TextRoundTrip(s, v, "%.0f", -1000.0, 1000.0);
}
void BM_TextRoundTrip_Int64(benchmark::State& s)
{
    NValueNumber<long long, long long, 1, 0> v(NTypeStorage<long long, long long>(0LL), -4000000000000LL,
                                               4000000000000LL);
    TextRoundTrip(s, v, "%.0f", -4e12, 4e12);
}
void BM_TextRoundTrip_Int64Format(benchmark::State& s)
{
    NValueNumber<long long, long long, 1, 0> v(NTypeStorage<long long, long long>(0LL), 0LL, 100000LL);
    v.format = "{0} bpm";
    TextRoundTrip(s, v, "%.0f bpm", 0.0, 100000.0);
}
void BM_TextRoundTrip_Double(benchmark::State& s)
{
    NValueNumber<double, double, 0, 0> v(Storage(0.0), -10.0, 10.0);
    TextRoundTrip(s, v, "%.4f", -10.0, 10.0);
}

// Baseline: the C library's decimal round trip of the same kind of numbers.
void BM_Baseline_TextRoundTrip_strtoll(benchmark::State& state)
{
    constexpr int kTexts = 64;
    std::vector<std::vector<char>> texts;
    for (int i = 0; i < kTexts; ++i)
    {
        std::vector<char> buffer(32);
        std::snprintf(buffer.data(), buffer.size(), "%lld", -4000000000000LL + 125000000000LL * i);
        texts.push_back(buffer);
    }
    char out[32];
    int i = 0;
    for (auto _ : state)
    {
        long long const n = std::strtoll(texts[size_t(i)].data(), nullptr, 10);
        benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%lld", n));
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kTexts - 1);
    }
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
BENCHMARK(BM_TextRoundTrip_Int16);
BENCHMARK(BM_TextRoundTrip_Int64);
BENCHMARK(BM_TextRoundTrip_Int64Format);
BENCHMARK(BM_TextRoundTrip_Double);
BENCHMARK(BM_Baseline_TextRoundTrip_strtoll);
