/*
 * Measures reading and shaping a spectrum without feeding any audio. Rig sets up the convertors,
 * magnitude buffers and averaging processors by hand, and the GetResults benchmarks then read that
 * fixed state over and over, with one stage or with all of them. The other two benchmarks fill a
 * 1024-point spectrum directly and time the shaping and the decibel conversion on it.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/spectral/NSmoothingGauss.h"
#include "dsp/spectral/analyzer/NSpectralAnalyzerBlockProcessors.h"

// Reading a spectrum off the analyser (GetResults) and shaping it for a graph
// (ProcessResultPre): the GUI thread's share of every analyser paint, and the audio thread's
// share of every sonogram line.

namespace
{
using Analyzer = NSpectralAnalyzerT<float, 1024>;
using Type = NSpectralAnalyzerBlockProcessorType;

constexpr double kRate = 48000.0;

struct Rig
{
    Rig(int fftSize, bool multiStage)
    {
        analyzer.convertor.Initialize(fftSize, 1024, kRate, 20.0, 20000.0);
        float const* f = analyzer.convertor.frequencies.data();
        // Each stage covers the graph points stageFirst to stageLast, both included, at half the
        // rate of the stage before: stage 1 at 24 kHz, stage 2 at 12 kHz. The end frequencies come
        // from the main convertor, which therefore has to be initialised first.
        for (int s = 0; s < Analyzer::kStages; ++s)
        {
            const int first = analyzer.stageFirst[s], last = analyzer.stageLast[s];
            analyzer.stageConvertors[s].Initialize(fftSize, last - first + 1, kRate / double(1 << s), f[first],
                                                   f[last]);
        }
        state.multiStage = multiStage;
        state.magnitudes.AllocateUp(fftSize / 2);
        state.readMagnitudes.AllocateUp(fftSize / 2);
        Analyzer::FloatList frame;
        // A ripple of 4 either side of -8, sinking by 0.002 per bin, gives the reader peaks and
        // valleys instead of a flat line.
        for (int i = 0; i < fftSize / 2; ++i)
            frame.Add(float(-8.0 + 4.0 * std::sin(0.013 * i) - 0.002 * i));
        for (int s = 0; s < (multiStage ? Analyzer::kStages : 1); ++s)
        {
            auto& p = state.stages[s].processors[Type::kAverage];
            p = Analyzer::CreateBlockProcessor(Type::kAverage);
            // For 4096 points the last argument is 48000 / 4096 * 4 = 46.875, the frames per
            // second at a hop of a quarter frame.
            p->Initialize(14, fftSize, kRate / fftSize * 4);
            p->Reset(1);
            for (int k = 0; k < 20; ++k)
                p->Process(frame);
        }
    }
    Analyzer analyzer;
    Analyzer::State state;
    Analyzer::Spectrum out;
};

// Args: FFT size, deharmonize amount in percent.
void BM_GetResultsSingleStage(benchmark::State& st)
{
    Rig rig(int(st.range(0)), false);
    const double deharmonize = double(st.range(1)) / 100.0;
    for (auto _ : st)
    {
        rig.analyzer.GetResults(rig.state, rig.out, Type::kAverage, deharmonize);
        benchmark::DoNotOptimize(rig.out.values);
    }
}
BENCHMARK(BM_GetResultsSingleStage)
    ->Args({2048, 0})
    ->Args({4096, 0})
    ->Args({4096, 50})
    ->Args({16384, 0})
    ->Args({32768, 50});

void BM_GetResultsMultiStage(benchmark::State& st)
{
    Rig rig(2048, true);
    const double deharmonize = double(st.range(0)) / 100.0;
    for (auto _ : st)
    {
        rig.analyzer.GetResults(rig.state, rig.out, Type::kAverage, deharmonize);
        benchmark::DoNotOptimize(rig.out.values);
    }
}
BENCHMARK(BM_GetResultsMultiStage)->Arg(0)->Arg(50);

// Args: smallest width in percent of the largest ("MinSmoothness"), maximized, bar type.
// The largest width is the default "Smoothness" 0.05 of 1024 points.
void BM_ProcessResultPre(benchmark::State& st)
{
    NSmoothingGaussVariable<float> smoother;
    smoother.profile.AddEnvelopePoints(1.0, 0.0);
    const double width = 1024 * 0.05;
    // The first argument sets the smallest width: 10 gives 5.12 to 51.2 points, while 100 makes
    // both ends 51.2.
    smoother.Initialize(width * double(st.range(0)) / 100.0, width);
    double slope = 3.0, gain = 6.0;
    bool maximized = st.range(1) != 0;
    int32_t barType = int32_t(st.range(2));
    Analyzer::PostProcessor post;
    // The post-processor is handed the addresses of these locals, so they must stay alive for as
    // long as it is used.
    post.slope = &slope;
    post.gain = &gain;
    post.smoother = &smoother;
    post.maximizedSmoothing = &maximized;
    post.barType = &barType;
    Analyzer::Spectrum source;
    for (int i = 0; i < 1024; ++i)
        source[i] = float(1e-3 * (1.5 + std::sin(0.05 * i)));
    Analyzer::Spectrum values;
    for (auto _ : st)
    {
        // Each pass starts from the untouched source, so slope and gain do not pile up; the copy
        // is part of the measured time.
        values = source;
        post.ProcessResultPre(values);
        benchmark::DoNotOptimize(values.values);
    }
}
BENCHMARK(BM_ProcessResultPre)->Args({100, 0, 0})->Args({10, 0, 0})->Args({10, 1, 0})->Args({10, 0, 1});

void BM_ConvertTodB(benchmark::State& st)
{
    Analyzer::Spectrum values;
    for (auto _ : st)
    {
        // Refilled inside the timed loop, because a second conversion would otherwise take
        // decibels as its input. The values start at 0.001, so no logarithm of zero is asked for.
        for (int i = 0; i < 1024; ++i)
            values[i] = float(1e-3 * (1 + i));
        values.ConvertTodB();
        benchmark::DoNotOptimize(values.values);
    }
}
BENCHMARK(BM_ConvertTodB);
} // namespace
