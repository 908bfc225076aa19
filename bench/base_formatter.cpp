// Formatter and codec costs. Heap allocations are counted by interposing the
// C allocator in this program only: string blocks come from malloc, and
// operator new ends there too.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/encodings/NEncoding.h"
#include "base/strings/NStringFormatter.h"
#include "bench/support/NBenchAllocations.h"

namespace {

// The typical value text: at most one allocation allowed, none expected
// because the result fits the inline units.
static void BM_FormatValueText(benchmark::State& state)
{
    double value = -3.0;
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        NStringT<60> text = NStringT<60>::Format("{0.2} dB").arg(value);
        benchmark::DoNotOptimize(text);
        value += 0.01;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FormatValueText);

// Baseline: the C library building the same text into a std::string.
static void BM_SnprintfValueText(benchmark::State& state)
{
    double value = -3.0;
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f dB", value);
        std::string text(buffer);
        benchmark::DoNotOptimize(text);
        value += 0.01;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_SnprintfValueText);

static void BM_FormatThreeArguments(benchmark::State& state)
{
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        NStringT<60> text = NStringT<60>::Format("{0:04}-{1:02}-{2:02}").arg(2024LL).arg(3LL).arg(7LL);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FormatThreeArguments);

NStringT<60> RandomText(int length)
{
    std::mt19937 rng(7);
    NStringT<60> s;
    s.PrepareToModifyAndResize(length);
    NChar* u = s.GetUnits();
    for (int i = 0; i < length; ++i)
        u[i] = NChar(uint16_t(rng() % 4 == 0 ? 0x400 + rng() % 0x60 : 0x20 + rng() % 0x5F));
    u[length] = 0;
    s.SetLength(length);
    return s;
}

static void BM_Utf8EncodeDecode(benchmark::State& state)
{
    NStringT<60> const text = RandomText(int(state.range(0)));
    NEncoding::UTF8Codec& codec = NEncoding::GetUTF8Codec();
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        NBuffer bytes = codec.Encode(text, 0);
        NStringT<60> back = codec.Decode(bytes);
        benchmark::DoNotOptimize(back);
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Utf8EncodeDecode)->Arg(64)->Arg(4096);

static void BM_CodePageEncode(benchmark::State& state)
{
    NStringT<60> const text = RandomText(int(state.range(0)));
    NEncoding::Codec* codec = NEncoding::GetCodec(NStringT<60>("windows-1251"));
    for (auto _ : state)
    {
        NBuffer bytes = codec->Encode(text, 0);
        benchmark::DoNotOptimize(bytes.data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CodePageEncode)->Arg(4096);

} // namespace
