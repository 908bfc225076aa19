/*
 * Times three jobs on made-up preset names: matching them against a keyword filter, filling and
 * sorting a string list, and sorting XML children by an attribute. All three take their names from
 * one generator with a fixed seed. What the clock covers differs: the filter is set up before the
 * loop, the list is refilled inside it, and the XML tree is rebuilt with the clock stopped.
 */
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/core/NRandT.h"
#include "base/strings/NKeywordFilter.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItemSort.h"

namespace
{
std::vector<NStringT<60>> PresetNames(int n)
{
    std::mt19937 rng(11);
    char const* words[] = {"Deep", "Bass", "Kick", "Warm", "Pad", "Lead", "Wide", "Tape", "Echo", "Room"};
    std::vector<NStringT<60>> out;
    for (int i = 0; i < n; ++i)
    {
        // The running number keeps the names distinct even where both words repeat, so the sorts
        // meet no two equal keys.
        std::string s = std::string(words[rng() % 10]) + " " + words[rng() % 10] + " " + std::to_string(i);
        NStringT<60> t;
        t = const_cast<char*>(s.c_str());
        out.push_back(t);
    }
    return out;
}
} // namespace

// The preset browser's search box over 1000 names.
static void BM_KeywordFilter1000Names(benchmark::State& state)
{
    auto names = PresetNames(1000);
    NKeywordFilter filter;
    filter.Initialize(NStringT<60>("bass&deep|kick"));
    for (auto _ : state)
    {
        int passed = 0;
        for (auto const& n : names)
            passed += filter.Is(n) ? 1 : 0;
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_KeywordFilter1000Names);

static void BM_StringListSortAlphaNum(benchmark::State& state)
{
    auto names = PresetNames(int(state.range(0)));
    for (auto _ : state)
    {
        // Sorting changes the list in place, so each pass needs a new unsorted one; the time
        // therefore includes the Add calls as well as the sort.
        NStringList list;
        for (auto const& n : names)
            list.Add(n);
        list.SortAlphaNum();
        benchmark::DoNotOptimize(list.data);
    }
}
BENCHMARK(BM_StringListSortAlphaNum)->Arg(1000);

static void BM_SortByAttribute(benchmark::State& state)
{
    auto names = PresetNames(int(state.range(0)));
    for (auto _ : state)
    {
        // A sorted tree would make the next pass easier, so a new one is built with the clock
        // stopped. Its destruction at the end of the body is timed.
        state.PauseTiming();
        NXmlItem root;
        for (auto const& n : names)
        {
            // The rename below leaves no child called "tmp", so the next GetSubItem cannot find an
            // earlier preset under that name.
            NXmlItem* preset = root.GetSubItem(NStringT<60>("tmp"));
            preset->SetAttribute("name", NVariant(n));
            preset->name = "Preset";
        }
        state.ResumeTiming();
        root.SortByAttribute("name");
        benchmark::DoNotOptimize(root.children.first);
    }
}
BENCHMARK(BM_SortByAttribute)->Arg(100)->Arg(1000);
