// Copies and appends of strings by storage kind. Short copies must cost the
// same whether the source is inline or a block (no heap, no atomic count);
// long copies pay one atomic increment and decrement; appends to a text held
// alone reallocate only at powers of two.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "base/strings/NString.h"
#include "bench/support/NBenchAllocations.h"

namespace {

template <int N>
NStringT<N> Owned(int length)
{
    std::string text(size_t(length), 'k');
    NStringT<N> s;
    s = text.data();
    return s;
}

// Times copies of source into an NStringT<60>, counting their heap calls.
template <int N>
void TimeCopies(benchmark::State& state, NStringT<N> const& source)
{
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        NStringT<60> copy(source);
        benchmark::DoNotOptimize(copy);
    }
    CountAllocations(state, before);
}

void BM_CopyLiteral(benchmark::State& state)
{
    NStringT<60> source("Cutoff frequency");
    TimeCopies(state, source);
}

void BM_CopyShortInline(benchmark::State& state)
{
    NStringT<60> source = Owned<60>(int(state.range(0)));
    TimeCopies(state, source);
}

// A 30-character NStringT<24> lives in a block, its NStringT<60> copy inline.
void BM_CopyShortFromBlock(benchmark::State& state)
{
    NStringT<24> source = Owned<24>(30);
    TimeCopies(state, source);
    state.counters["sourceCount"] = source.GetReferenceCount();
}

void BM_CopyLongShared(benchmark::State& state)
{
    NStringT<60> source = Owned<60>(int(state.range(0)));
    TimeCopies(state, source);
}

void BM_AppendCharacters(benchmark::State& state)
{
    for (auto _ : state)
    {
        NStringT<60> s;
        for (int i = 0; i < state.range(0); ++i)
            s.AppendCharacters('x', 1);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AppendLiteral(benchmark::State& state)
{
    for (auto _ : state)
    {
        NStringT<60> s;
        for (int i = 0; i < state.range(0); ++i)
            s << "word ";
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_IntegerText(benchmark::State& state)
{
    long long value = 1234567;
    for (auto _ : state)
    {
        NStringT<60> s;
        s.InitializeInt(value++, 10, 0, NChar(' '));
        benchmark::DoNotOptimize(s);
    }
}

void BM_FloatText(benchmark::State& state)
{
    double value = 0.123456;
    for (auto _ : state)
    {
        NStringT<60> s;
        s.InitializeFloat(value, char(state.range(0)));
        value += 1.0;
        benchmark::DoNotOptimize(s);
    }
}

void BM_GetDouble(benchmark::State& state)
{
    NStringT<60> literal("-3.25e2 dB");
    NStringT<60> comma = Owned<60>(0);
    comma << "1234,5678";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(literal.GetDouble());
        benchmark::DoNotOptimize(comma.GetDouble());
    }
}

} // namespace

BENCHMARK(BM_CopyLiteral);
BENCHMARK(BM_CopyShortInline)->Arg(8)->Arg(59);
BENCHMARK(BM_CopyShortFromBlock);
BENCHMARK(BM_CopyLongShared)->Arg(60)->Arg(4096);
BENCHMARK(BM_AppendCharacters)->Arg(16)->Arg(1000);
BENCHMARK(BM_AppendLiteral)->Arg(100);
BENCHMARK(BM_IntegerText);
BENCHMARK(BM_FloatText)->Arg(2)->Arg(12);
BENCHMARK(BM_GetDouble);
