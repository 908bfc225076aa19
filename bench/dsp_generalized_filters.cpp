/*
 * Measures the variable filter driver over filter types, update intervals and block lengths, and
 * sets it beside a fixed two-section block kernel. One benchmark sweeps the controls, the other
 * holds them still, so the cost of moving controls can be told from that of filtering. Everything
 * is passed through ProcessingParams, which points at buffers, states and a filter owned by the
 * benchmark function; these must outlive the loop. Audio is filtered in place, so each iteration
 * takes in the previous output.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/support/NBenchInputs.h"
#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NFilterKernels.h"
#include "dsp/filters/generalized/NVariableGeneralizedFilter.h"

namespace
{

using Driver = NVariableGeneralizedFilter<float, float>;

// Seconds per sample and channel, printed with an SI prefix ("2.4n" is 2.4 ns).
void PerSample(benchmark::State& state, int samples)
{
    // Multiplied by the iterations, divided by time and inverted: 256 samples in 512 ns give 2 ns.
    state.counters["time/sample"] = benchmark::Counter(
        double(samples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Args: type, update interval, channels, interpolated (0/1), block length.
void BM_GeneralizedFilter(benchmark::State& state)
{
    const int type = int(state.range(0)), interval = int(state.range(1)), channels = int(state.range(2));
    const bool interpolated = state.range(3) != 0;
    const int n = int(state.range(4));
    Driver driver;
    // Room for the block and for each state's delay is reserved before the loop, which keeps that
    // work out of the timing.
    driver.Reserve(n);
    NGeneralizedFilter<float> filter;
    std::vector<Driver::State> states(static_cast<size_t>(channels));
    for (auto& s : states)
        s.ReserveDelay(48000.0);
    std::vector<std::vector<float>> io;
    std::vector<float*> pointers;
    // Seeds 77 and 78 give the two channels different noise.
    for (int c = 0; c < channels; ++c)
        io.push_back(NBenchNoise(n, uint32_t(77 + c)));
    // Taken once io is complete. The driver works through these pointers, so the vectors in io
    // must not be resized afterwards.
    for (auto& v : io)
        pointers.push_back(v.data());
    std::vector<float> source(static_cast<size_t>(n)), modulation(static_cast<size_t>(n));
    // A slow sine between 0.1 and 0.9 with a period of about 628 samples, so a block of 64 sees
    // only a small part of the sweep while 1024 sees more than one cycle.
    for (int i = 0; i < n; ++i)
        source[size_t(i)] = float(0.5 + 0.4 * std::sin(0.01 * i));
    Driver::ProcessingParams p;
    p.inputs = pointers.data();
    p.outputs = pointers.data();
    p.sampleCount = n;
    p.channelCount = channels;
    p.sampleRate = 48000.0;
    p.states = states.data();
    p.filterType = NGeneralizedFilterType::Enum(type);
    p.filter = &filter;
    p.updateInterval = interval;
    p.qMin = 0.05;
    p.qMax = 100.0;
    for (auto _ : state)
    {
        // A frequency sweep with gain and character following it, as the wobbler drives it.
        std::memcpy(modulation.data(), source.data(), size_t(n) * sizeof(float));
        // The control fields and the modulation buffer are set again for every iteration, so each
        // starts from the same values whatever the last call left in them. This small cost is part
        // of the measured time.
        p.frequencyModulation = modulation.data();
        p.resonanceModulation = p.gainModulation = p.characterModulation = nullptr;
        p.interpolateFrequency = interpolated;
        p.frequencyMin = 2.5;
        p.frequencyMax = 3.7;
        // The step is non-zero only in the interpolated runs.
        p.frequencyMinStep = p.frequencyMaxStep = interpolated ? 1e-7 : 0.0;
        // Equal limits keep the resonance constant.
        p.resonanceMin = p.resonanceMax = 0.2;
        p.gainMin = 0.0;
        p.gainMax = 6.0;
        p.characterMin = 0.2;
        p.characterMax = 0.8;
        driver.ProcessSamples(p);
        benchmark::DoNotOptimize(pointers[0]);
    }
    // Counts samples over all channels, so mono and stereo runs can be compared per channel.
    PerSample(state, n * channels);
    state.SetLabel(NGeneralizedFilterType::Names[type]);
}

// Produces 288 runs: 8 types, 3 intervals, 2 channel counts, 2 interpolation modes and 3 block
// lengths. Names and values must keep the order in which the benchmark reads range().
void GeneralizedArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "interval", "channels", "interpolated", "block"});
    for (int type : {2, 10, 52, 57, 90, 98, 114, 118})
        for (int interval : {1, 8, 64})
            for (int channels : {1, 2})
                for (int interpolated : {0, 1})
                    for (int block : {64, 256, 1024})
                        b->Args({type, interval, channels, interpolated, block});
}
BENCHMARK(BM_GeneralizedFilter)->Apply(GeneralizedArgs);

// A fixed "LP 24" (no control moves) at an interval, one channel.
void BM_GeneralizedFixedLp24(benchmark::State& state)
{
    const int interval = int(state.range(0)), n = int(state.range(1));
    Driver driver;
    NGeneralizedFilter<float> filter;
    Driver::State st;
    auto buffer = NBenchNoise(n, 5);
    float* pointer = buffer.data();
    std::vector<float> modulation(static_cast<size_t>(n), 0.5f);
    Driver::ProcessingParams p;
    // One channel, so the address of a single pointer serves as the array of both inputs and
    // outputs.
    p.inputs = p.outputs = &pointer;
    p.sampleCount = n;
    p.channelCount = 1;
    p.sampleRate = 48000.0;
    p.states = &st;
    p.filterType = NGeneralizedFilterType::Enum(2);
    p.filter = &filter;
    p.updateInterval = interval;
    // With equal limits the flat 0.5 modulation has no range to move in. The value 3.0 is the
    // base-10 logarithm of 1000, the cutoff of the reference sections below.
    p.frequencyMin = p.frequencyMax = 3.0;
    p.resonanceMin = p.resonanceMax = 0.2;
    p.qMin = 0.05;
    p.qMax = 100.0;
    p.frequencyModulation = modulation.data();
    for (auto _ : state)
    {
        driver.ProcessSamples(p);
        benchmark::DoNotOptimize(pointer);
    }
    PerSample(state, n);
}
BENCHMARK(BM_GeneralizedFixedLp24)->ArgNames({"interval", "block"})->ArgsProduct({{1, 8, 64}, {64, 256, 1024}});

// The reference: two Butterworth sections through the block kernel.
void BM_BlockKernelTwoSections(benchmark::State& state)
{
    const int n = int(state.range(0));
    NFilter sections[2];
    NFilterState states[2];
    auto const& def = NHigherOrderFilterDefinitions::Table[1];
    // Both sections share the cutoff and differ only in q, taken from the same table entry.
    sections[0].Initialize(NFilterType::LowPass, 0.0, 1000.0, 48000.0, def.q[0]);
    sections[1].Initialize(NFilterType::LowPass, 0.0, 1000.0, 48000.0, def.q[1]);
    auto buffer = NBenchNoise(n, 5);
    for (auto _ : state)
    {
        NFilterMultiProcessSamples(sections, states, 2, buffer.data(), buffer.data(), n, 1);
        benchmark::DoNotOptimize(buffer.data());
    }
    PerSample(state, n);
}
BENCHMARK(BM_BlockKernelTwoSections)->ArgName("block")->Arg(64)->Arg(256)->Arg(1024);

} // namespace
