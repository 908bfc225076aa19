// Content handles: a copy only counts (atomically); a change copies the block only while
// it is shared.
#include <benchmark/benchmark.h>

#include "params/values/NContent.h"

namespace
{
void BM_ContentCopy(benchmark::State& state)
{
    NContent const shared(NStringT<60>("Frequency 440 Hz"), NSet<char>(24));
    for (auto _ : state)
    {
        NContent copy = shared;
        benchmark::DoNotOptimize(copy.GetData());
    }
}
BENCHMARK(BM_ContentCopy);

// The first change of a shared copy: a new block with a copy of the data.
void BM_ContentSetTextValueShared(benchmark::State& state)
{
    NContent const shared(NStringT<60>("Frequency 440 Hz"), NSet<char>(24));
    NStringT<60> const text("Frequency 880 Hz");
    for (auto _ : state)
    {
        NContent copy = shared;
        copy.SetTextValue(text);
        benchmark::DoNotOptimize(copy.GetData());
    }
}
BENCHMARK(BM_ContentSetTextValueShared);

// A sole holder changes its block in place.
void BM_ContentSetTextValueOwn(benchmark::State& state)
{
    NContent own(NStringT<60>("Frequency 440 Hz"), NSet<char>(24));
    NStringT<60> const text("Frequency 880 Hz");
    for (auto _ : state)
    {
        own.SetTextValue(text);
        benchmark::DoNotOptimize(own.GetData());
    }
}
BENCHMARK(BM_ContentSetTextValueOwn);
} // namespace
