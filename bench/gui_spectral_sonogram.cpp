// The analyser's sonogram on a 1000 x 400 field (7 tiles): a paint that takes one queued
// frame and renders its line, a full re-render of all 400 lines after a colour-map change,
// and the feeding thread's queueing of one frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/analysis/NSpectralSonogram.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NGraphEditor.h"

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

// An opaque shape colour: the tiles are blitted at full alpha.
class Drawer : public NDrawerToNBitmap
{
public:
    using NDrawerToNBitmap::NDrawerToNBitmap;
    NColor GetColor(NStdColor::Enum) override { return NColor(230, 200, 60, 255); }
};

struct Editor
{
    Editor()
    {
        root.SetA(NControl::kDesktop, true);
        editor.FieldRect = NRectT<int>(0, 0, kColumns - 1, kRows - 1);
    }
    ~Editor() { delete &editor; }
    NControl root;
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
};

struct Canvas
{
    Canvas() : bitmap(NVector2DT<int>(kColumns, kRows)), drawer(&bitmap) { bitmap.Fill(NColor(20, 40, 60, 255)); }
    NBitmap bitmap;
    Drawer drawer;
};

struct Scene
{
    Scene()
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

    Editor rig;
    Canvas canvas;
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
