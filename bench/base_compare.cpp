// Comparison and searching of texts, each beside a plain baseline.
#include <cstring>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/strings/NString.h"

namespace
{
constexpr int kLength = 256;
// The largest 32-bit int, given as the length limit so that none of the texts here is cut short by
// it.
constexpr int kWhole = 2147483647;

// A string of these UTF-16 units, grown one unit at a time.
NStringT<60> Wide(std::u16string const& text)
{
    NStringT<60> s;
    for (char16_t unit : text)
        s.AppendCharacters(NChar(uint16_t(unit)), 1);
    return s;
}

// The same seed gives the same text on each call. The benchmarks and their baselines rely on this
// to work on equal input.
std::u16string RandomText(unsigned seed, bool accented)
{
    std::mt19937 random(seed);
    std::u16string s(kLength, u'a');
    for (char16_t& c : s)
    {
        // Of the 64 values, 26 give lower case, 26 upper case and 12 a space: r = 30 becomes 'E'.
        unsigned const r = random() % 64;
        c = r < 26 ? char16_t(u'a' + r) : r < 52 ? char16_t(u'A' + r - 26) : u' ';
        // Replaces the unit for 10 of the 64 values, about one in six, with one from 0xC0 to 0xF8:
        // r = 7 gives 0xC7, and r = 63 wraps to 0xC0.
        if (accented && r % 7 == 0)
            c = char16_t(0x00C0 + r % 0x3F);
    }
    return s;
}

// Equal texts in different case: the whole length is walked.
void BM_CompareStringsAscii(benchmark::State& state)
{
    std::u16string const text = RandomText(1, false);
    NStringT<60> const a = Wide(text);
    NStringT<60> b = Wide(text);
    b.UpperCase();
    for (auto _ : state)
        benchmark::DoNotOptimize(NStringT<60>::CompareStrings(a, 0, b, 0, kWhole));
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_CompareStringsAscii);

void BM_CompareStringsAccented(benchmark::State& state)
{
    std::u16string const text = RandomText(2, true);
    NStringT<60> const a = Wide(text);
    NStringT<60> b = Wide(text);
    // The two sides differ here in diacritics rather than in case, so the comparison meets units
    // beyond ASCII on one side.
    b.RemoveDiacritics();
    for (auto _ : state)
        benchmark::DoNotOptimize(NStringT<60>::CompareStrings(a, 0, b, 0, kWhole));
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_CompareStringsAccented);

void BM_BaselineStrcasecmp(benchmark::State& state)
{
    std::u16string const text = RandomText(1, false);
    // Narrowing each unit to char loses nothing, because RandomText without accents yields only
    // ASCII letters and spaces.
    std::string const a(text.begin(), text.end());
    std::string b = a;
    for (char& c : b)
        c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (auto _ : state)
        benchmark::DoNotOptimize(strcasecmp(a.c_str(), b.c_str()));
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_BaselineStrcasecmp);

void BM_CompareAlphaNum(benchmark::State& state)
{
    std::vector<std::string> names;
    // 37 and 101 share no factor, so the 64 preset numbers are all different and out of order: 0,
    // 37, 74, 10 and so on. They have one to three digits (i = 30 gives 100).
    for (int i = 0; i < 64; ++i)
        names.push_back("Preset " + std::to_string(i * 37 % 101) + " take " + std::to_string(i));
    for (auto _ : state)
    {
        int sum = 0;
        for (size_t i = 1; i < names.size(); ++i)
            sum += NStringT<60>::CompareStringsAlphaNumTemplate(names[i - 1].c_str(), names[i].c_str(), kWhole);
        benchmark::DoNotOptimize(sum);
    }
    // Neighbours are compared, so 64 names make 63 comparisons per pass.
    state.SetItemsProcessed(state.iterations() * int64_t(names.size() - 1));
}
BENCHMARK(BM_CompareAlphaNum);

// Pattern at the very end: every position is tried.
void BM_SearchT(benchmark::State& state)
{
    std::u16string text = RandomText(3, false);
    // Keeps the length at 256 and puts the match at index 252. It is upper case while the pattern
    // is lower case, so a match has to ignore case.
    text.replace(text.size() - 4, 4, u"ZQXJ");
    NStringT<60> const haystack = Wide(text);
    NStringT<60> const pattern("zqxj");
    for (auto _ : state)
        benchmark::DoNotOptimize(haystack.SearchT(pattern, 0));
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_SearchT);

void BM_BaselineU16Find(benchmark::State& state)
{
    std::u16string text = RandomText(3, false);
    // Planted in the pattern's own case, unlike in BM_SearchT, because std::u16string::find
    // compares units exactly.
    text.replace(text.size() - 4, 4, u"zqxj");
    std::u16string const pattern = u"zqxj";
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(pattern));
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_BaselineU16Find);

void BM_GetWithoutDiacriticsAllUnits(benchmark::State& state)
{
    for (auto _ : state)
    {
        uint32_t sum = 0;
        // The counter is wider than 16 bits on purpose: a uint16_t would wrap from 0xFFFF to 0 and
        // the loop would never end.
        for (uint32_t u = 0; u <= 0xFFFF; ++u)
            sum += NChar(uint16_t(u)).GetWithoutDiacritics().value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(BM_GetWithoutDiacriticsAllUnits);
} // namespace
