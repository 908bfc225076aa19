// Keyword lookup costs. Heap calls are counted by interposing the C allocator
// in this program only (operator new ends there too); every lookup and every
// build is expected to allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NKeywordResolver.h"
#include "base/keywords/NSystemKeywords.h"
#include "bench/support/NBenchAllocations.h"

namespace
{

// Allocations are counted over one untimed pass of the same work, so that the
// benchmark loop's own bookkeeping does not count; the timed loop repeats it.
template <class F>
void Measure(benchmark::State& state, long long itemsPerPass, F pass)
{
    long long const before = gAllocations.load();
    pass();
    long long const allocations = gAllocations.load() - before;
    for (auto _ : state)
        pass();
    state.SetItemsProcessed(state.iterations() * itemsPerPass);
    state.counters["allocs/op"] = benchmark::Counter(double(allocations) / double(itemsPerPass));
}

// Lower-case copies in 16-bit storage, made before timing, as texts read from a document are.
template <class T>
std::vector<NStringT<60>> StoredLowerNames()
{
    std::vector<NStringT<60>> texts;
    for (int k = 0; k < T::KeywordCount; ++k)
    {
        std::vector<char> bytes;
        for (char const* p = T::Names[k]; *p; ++p)
            bytes.push_back(char(std::tolower(static_cast<unsigned char>(*p))));
        bytes.push_back(0);
        texts.emplace_back(bytes.data());
    }
    return texts;
}

// Every icon keyword as a constant text, the form code passes.
static void BM_ParseIconLiteral(benchmark::State& state)
{
    NStdIcon::ParseString("left");
    Measure(state, NStdIcon::KeywordCount, [] {
        for (int k = 0; k < NStdIcon::KeywordCount; ++k)
            benchmark::DoNotOptimize(NStdIcon::ParseString(NStdIcon::Names[k]));
    });
}
BENCHMARK(BM_ParseIconLiteral);

// Every country keyword in small letters, stored as 16-bit units.
static void BM_ParseCountryStored(benchmark::State& state)
{
    std::vector<NStringT<60>> const texts = StoredLowerNames<NLocaleCountry>();
    NLocaleCountry::ParseString(texts[0]);
    Measure(state, NLocaleCountry::KeywordCount, [&] {
        for (NStringT<60> const& text : texts)
            benchmark::DoNotOptimize(NLocaleCountry::ParseString(text));
    });
}
BENCHMARK(BM_ParseCountryStored);

// Texts that name no country: each walks its whole chain and gives the fallback.
static void BM_ParseCountryUnknown(benchmark::State& state)
{
    std::vector<NStringT<60>> texts = StoredLowerNames<NLocaleCountry>();
    for (NStringT<60>& text : texts)
        text << "x";
    NLocaleCountry::ParseString(texts[0]);
    Measure(state, NLocaleCountry::KeywordCount, [&] {
        for (NStringT<60> const& text : texts)
            benchmark::DoNotOptimize(NLocaleCountry::ParseString(text));
    });
}
BENCHMARK(BM_ParseCountryUnknown);

// Baseline: a linear case-insensitive scan of the same country texts as bytes.
static void BM_LinearScanCountry(benchmark::State& state)
{
    std::vector<std::vector<char>> texts;
    for (int k = 0; k < NLocaleCountry::KeywordCount; ++k)
    {
        std::vector<char> bytes;
        for (char const* p = NLocaleCountry::Names[k]; *p; ++p)
            bytes.push_back(char(std::tolower(static_cast<unsigned char>(*p))));
        bytes.push_back(0);
        texts.push_back(bytes);
    }
    Measure(state, NLocaleCountry::KeywordCount, [&] {
        for (std::vector<char> const& text : texts)
        {
            int found = -1;
            for (int k = 0; k < NLocaleCountry::KeywordCount && found < 0; ++k)
                if (strcasecmp(text.data(), NLocaleCountry::Names[k]) == 0)
                    found = k;
            benchmark::DoNotOptimize(found);
        }
    });
}
BENCHMARK(BM_LinearScanCountry);

// The one-time build of the largest table, with its first lookup.
static void BM_BuildCountryResolver(benchmark::State& state)
{
    Measure(state, 1, [] {
        NKeywordResolver<NLocaleCountry::KeywordCount, 2, int> resolver(NLocaleCountry::Names);
        benchmark::DoNotOptimize(resolver.Get("Zimbabwe"));
    });
}
BENCHMARK(BM_BuildCountryResolver);

// The first use of a keyword reader, repeated: a fresh resolver over the same static
// table each time (construction, the hash table's build on the first lookup, that
// lookup), as the reader's function-local static goes through it once per program.
template <class T>
void FirstUse(benchmark::State& state)
{
    std::vector<NStringT<60>> const texts = StoredLowerNames<T>();
    NStringT<60> const& last = texts.back();
    Measure(state, 1, [&] {
        NKeywordResolver<T::KeywordCount, 2, int> resolver(T::Names);
        benchmark::DoNotOptimize(resolver.Get(last));
        benchmark::ClobberMemory();
    });
}

// Beside it, lookups in a resolver that is already built, one per keyword.
template <class T>
void WarmLookup(benchmark::State& state)
{
    std::vector<NStringT<60>> const texts = StoredLowerNames<T>();
    static NKeywordResolver<T::KeywordCount, 2, int> resolver(T::Names);
    resolver.Get(texts[0]);
    Measure(state, T::KeywordCount, [&] {
        for (NStringT<60> const& text : texts)
            benchmark::DoNotOptimize(resolver.Get(text));
    });
}

static void BM_FirstUseCountryResolver(benchmark::State& state)
{
    FirstUse<NLocaleCountry>(state);
}
BENCHMARK(BM_FirstUseCountryResolver);

static void BM_FirstUseLanguageResolver(benchmark::State& state)
{
    FirstUse<NLocaleLanguage>(state);
}
BENCHMARK(BM_FirstUseLanguageResolver);

static void BM_WarmLookupCountry(benchmark::State& state)
{
    WarmLookup<NLocaleCountry>(state);
}
BENCHMARK(BM_WarmLookupCountry);

static void BM_WarmLookupLanguage(benchmark::State& state)
{
    WarmLookup<NLocaleLanguage>(state);
}
BENCHMARK(BM_WarmLookupLanguage);

} // namespace
