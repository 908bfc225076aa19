#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/support/NBenchInputs.h"
#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"

// The analyser's feed per host block, as the audio thread sees it: a stereo block mixed to
// mono (in pieces on the stack) and fed to one or two states. Each iteration is one block;
// the time is the block's own, so "worst_us" is the block that completes the frame (and,
// with the resolution stages, the cascade) and "realtime" the mean block over its length.
// The block processors are the engine's own (CreateBlockProcessor).

namespace
{
using Analyzer = NSpectralAnalyzerT<float, 1024>;

class FrameCounter : public Analyzer::Listener
{
public:
    void BlockProcessed(Analyzer::State&) override { ++frames; }
    int64_t frames = 0;
};

double const kRates[] = {44100.0, 48000.0, 96000.0, 192000.0};

void Feed(benchmark::State& state)
{
    double const rate = kRates[state.range(0)];
    int const fftSizePow = int(state.range(1));
    int const overlapPow = int(state.range(2));
    bool const superResolution = state.range(3) != 0;
    int const block = int(state.range(4));
    int const stateCount = int(state.range(5));

    Analyzer engine;
    engine.Initialize(rate, superResolution ? 2048 : 1 << fftSizePow, 20000, 0.0);
    Analyzer::StateSettings settings;
    settings.averageLength = 0.3;
    settings.overlap = 1.0 - 1.0 / double(1 << overlapPow);
    settings.multiStage = superResolution;
    Analyzer::State states[2];
    for (int s = 0; s < stateCount; ++s)
    {
        engine.InitializeState(states[s], settings);
        engine.ResetState(states[s]);
    }

    FrameCounter counter;
    states[0].RegisterListener(counter);

    // Ten seconds of stereo noise, looped.
    int const length = int(rate) * 10 / block * block;
    auto const left = NBenchNoise(length, 1);
    auto const right = NBenchNoise(length, 2);
    int pos = 0;
    double worst = 0.0;
    double total = 0.0;
    int64_t blocks = 0;
    // The blocks that complete a stage-0 frame, and those that complete a stage-4 frame (the
    // whole cascade), timed apart: the raw worst also holds whatever preempted the thread.
    double frameTotal = 0.0;
    int64_t frameBlocks = 0;
    double cascadeTotal = 0.0;
    int64_t cascadeBlocks = 0;
    for (auto _ : state)
    {
        int64_t const framesBefore = counter.frames;
        int const fill4 = states[0].buffers[4].fill;
        auto const start = std::chrono::steady_clock::now();
        for (int s = 0; s < stateCount; ++s)
        {
            float const* a = left.data() + pos;
            float const* b = (s == 0 ? right.data() : left.data()) + pos;
            for (int done = 0; done < block;)
            {
                float mix[1024];
                int const n = std::min(1024, block - done);
                for (int i = 0; i < n; ++i)
                    mix[i] = 0.5f * a[done + i] + 0.5f * b[done + i];
                engine.ProcessSamples(states[s], mix, n);
                done += n;
            }
        }
        auto const end = std::chrono::steady_clock::now();
        double const seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        if (counter.frames != framesBefore)
        {
            frameTotal += seconds;
            ++frameBlocks;
        }
        if (superResolution && states[0].buffers[4].fill < fill4)
        {
            cascadeTotal += seconds;
            ++cascadeBlocks;
        }
        total += seconds;
        ++blocks;
        pos += block;
        if (pos >= length)
            pos = 0;
    }
    double const mean = blocks > 0 ? total / double(blocks) : 0.0;
    state.counters["mean_us"] = mean * 1e6;
    state.counters["worst_us"] = worst * 1e6;
    state.counters["realtime"] = mean / (block / rate);
    state.counters["frame_us"] = frameBlocks > 0 ? frameTotal / double(frameBlocks) * 1e6 : 0.0;
    if (superResolution)
        state.counters["cascade_us"] = cascadeBlocks > 0 ? cascadeTotal / double(cascadeBlocks) * 1e6 : 0.0;
}

void AllCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rate", "fftPow", "overlapPow", "superRes", "block", "states"});
    for (int rate = 0; rate < 4; ++rate)
        for (int block : {32, 256, 1024})
            for (int overlapPow = 1; overlapPow <= 3; ++overlapPow)
            {
                for (int pow = 11; pow <= 14; ++pow)
                    b->Args({rate, pow, overlapPow, 0, block, 1});
                b->Args({rate, 11, overlapPow, 1, block, 1});
            }
    // Two states (a pair source): the defaults and the resolution stages.
    for (int rate = 0; rate < 4; ++rate)
        for (int superRes = 0; superRes <= 1; ++superRes)
            b->Args({rate, 12, 2, superRes, 256, 2});
}

// The defaults: 48 kHz stereo mix, N 4096, overlap 0.75.
void Defaults(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rate", "fftPow", "overlapPow", "superRes", "block", "states"});
    for (int block : {32, 256, 1024})
        b->Args({1, 12, 2, 0, block, 1});
}
} // namespace

BENCHMARK(Feed)->Name("AnalyzerFeedDefaults")->Apply(Defaults)->UseManualTime();
BENCHMARK(Feed)->Name("AnalyzerFeed")->Apply(AllCases)->UseManualTime();
