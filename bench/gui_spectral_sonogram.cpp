// The analyser's sonogram on a 1000 x 400 field (7 tiles): a paint that takes one queued
// frame and renders its line, a full re-render of all 400 lines after a colour-map change,
// and the feeding thread's queueing of one frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "gui/analysis/NSpectralSonogram.h"
#include "tests/gui/graphs/NGraphPaintRig.h"

namespace
{
using Base = NSpectralSonogramGraphs::GraphSonogramBase;
using Spectrum = NSpectralSonogramGraphs::Spectrum;

constexpr int kColumns = 1000;
constexpr int kRows = 400;

class FeedSonogram : public Base
{
public:
    void ProcessInput(Spectrum& target) override { target = next; }
    Spectrum next;
};

struct Scene
{
    Scene() : rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1)), canvas(kColumns, kRows)
    {
        analyzer.displayFloor = -120.0;
        sonogram.analyzer = &analyzer;
        // A tone over a noise floor, so every column has its own colour.
        for (int i = 0; i < Spectrum::kPoints; ++i)
            sonogram.next[i] =
                float(std::exp(-0.5 * std::pow((i - 500) / 20.0, 2.0)) + 1e-5 * (1.5 + std::sin(i * 0.3)));
        sonogram.Paint(rig.editor, canvas.drawer);
        for (int k = 0; k < kRows; ++k)
        {
            sonogram.BlockProcessed(state);
            if (k % 200 == 199)
                sonogram.Paint(rig.editor, canvas.drawer);
        }
        sonogram.Paint(rig.editor, canvas.drawer);
    }

    grapheditortest::Rig rig;
    grapheditortest::Canvas canvas;
    NSpectralAnalyzerT<float, 1024> analyzer;
    NSpectralAnalyzerT<float, 1024>::State state;
    FeedSonogram sonogram;
};

void PaintOneNewLine(benchmark::State& st)
{
    Scene s;
    for (auto _ : st)
    {
        s.sonogram.BlockProcessed(s.state);
        s.sonogram.Paint(s.rig.editor, s.canvas.drawer);
        benchmark::DoNotOptimize(s.canvas.bitmap.Pixel(kColumns / 2, kRows - 1));
    }
}
BENCHMARK(PaintOneNewLine)->Unit(benchmark::kMicrosecond);

void FullRerender(benchmark::State& st)
{
    Scene s;
    uint8_t flip = 0;
    for (auto _ : st)
    {
        // One stop changes: every line is rendered again.
        s.analyzer.colors.stops[1].g = flip ^= 1;
        s.sonogram.Paint(s.rig.editor, s.canvas.drawer);
        benchmark::DoNotOptimize(s.canvas.bitmap.Pixel(kColumns / 2, 0));
    }
}
BENCHMARK(FullRerender)->Unit(benchmark::kMillisecond);

void QueueOneFrame(benchmark::State& st)
{
    Scene s;
    int queued = 0;
    for (auto _ : st)
    {
        s.sonogram.BlockProcessed(s.state);
        if (++queued == Base::kMaxPending)
        {
            st.PauseTiming();
            s.sonogram.Paint(s.rig.editor, s.canvas.drawer);
            queued = 0;
            st.ResumeTiming();
        }
    }
}
BENCHMARK(QueueOneFrame)->Unit(benchmark::kNanosecond);
} // namespace
