/*
 * Times the conversion of numbers and dates to text, with snprintf as the yardstick. The number
 * benchmarks share one seeded set of 1024 frequencies, rescaled where a different range is wanted,
 * and report items per value so that their rates compare directly. The date benchmarks have inputs
 * of their own: random second counts for the conversion, and one fixed date for the round trip
 * through text.
 */
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/strings/NDateTime.h"
#include "base/strings/NLocale.h"
#include "base/strings/NUnitText.h"

namespace
{
constexpr int kValues = 1024;

// Log-spread frequencies 20 Hz..20 kHz, as an analyser axis or a sweeping knob shows them.
std::vector<double> Frequencies()
{
    std::mt19937 rng(7);
    // The draw is uniform in octaves, not in Hz, so each octave is equally likely. The range is
    // log2(1000), about 9.97 octaves above 20 Hz; a draw of 5 gives 20 * 32 = 640 Hz.
    std::uniform_real_distribution<double> octave(0.0, std::log2(1000.0));
    std::vector<double> out(kValues);
    for (double& f : out)
        f = 20.0 * std::exp2(octave(rng));
    return out;
}
} // namespace

// Plain snprintf of the same number, for scale.
static void BM_SnprintfBaseline(benchmark::State& state)
{
    auto const values = Frequencies();
    char text[64];
    for (auto _ : state)
        for (double f : values)
        {
            // The longest text, "20000.0 Hz", has 10 characters, well within the buffer.
            std::snprintf(text, sizeof text, "%.1f Hz", f);
            benchmark::DoNotOptimize(text);
        }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_SnprintfBaseline);

static void BM_FrequencyText(benchmark::State& state)
{
    auto const values = Frequencies();
    for (auto _ : state)
        for (double f : values)
            benchmark::DoNotOptimize(NFREQUENCYTOSTRING(f));
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FrequencyText);

static void BM_NoteWithCentsText(benchmark::State& state)
{
    auto const values = Frequencies();
    for (auto _ : state)
        for (double f : values)
            benchmark::DoNotOptimize(NFREQUENCYTOSTRINGASNOTEWITHCENTS(f));
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_NoteWithCentsText);

static void BM_VolumeText(benchmark::State& state)
{
    // Scaled by 1e-3 in the loop, the values run from 0.02 to 20 and so fall on both sides of 1.
    auto const values = Frequencies();
    for (auto _ : state)
        for (double f : values)
            benchmark::DoNotOptimize(NVOLUMETOSTRING(f * 1e-3));
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_VolumeText);

static void BM_PercentText(benchmark::State& state)
{
    // Scaled by 1e-4, the values run from 0.002 to 2.
    auto const values = Frequencies();
    for (auto _ : state)
        for (double f : values)
            benchmark::DoNotOptimize(Locale.PercentsToStringPlus(f * 1e-4));
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PercentText);

// File times are converted and compared for every entry of a preset folder.
static void BM_SecondsToDateTimeAndCount(benchmark::State& state)
{
    std::mt19937_64 rng(3);
    std::vector<long long> seconds(kValues);
    // A fixed base in whole days plus a random offset of less than 21900 days. The base alone is
    // 62135596800 seconds, beyond 32 bits, hence the LL suffix.
    for (long long& s : seconds)
        s = 719162LL * 86400 + static_cast<long long>(rng() % (60ULL * 365 * 86400));
    NDateTime t;
    for (auto _ : state)
        for (long long s : seconds)
        {
            // The object is reused, so this call must come first: the count below is taken from
            // the date it has just set.
            t.SecondsToDateTime(s);
            benchmark::DoNotOptimize(t.DateTimeToNanoSeconds());
        }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_SecondsToDateTimeAndCount);

static void BM_DateTimeTextRoundTrip(benchmark::State& state)
{
    NDateTime t;
    // The part beyond whole days is 12 * 3600 + 34 * 60 + 56 seconds, so hours, minutes and
    // seconds are all nonzero and of two digits.
    t.SecondsToDateTime(738950LL * 86400 + 45296);
    // The date does not change between passes, so each one formats and parses the same value; the
    // time covers both directions.
    for (auto _ : state)
        benchmark::DoNotOptimize(NDateTime::ParseString(t.GetString()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateTimeTextRoundTrip);
