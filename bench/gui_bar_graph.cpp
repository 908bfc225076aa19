// Bar graphs: a paint of the harmonics graph with 256 bars (octave columns and their cached
// vertical labels in a real font) through the software drawer into a 1000 x 400 bitmap, and
// the step sequencer graph at 32 steps, as bars and with an oscillator, which it renders on
// every paint; and that rendering and curve alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "dsp/generators/NOscillator.h"
#include "gui/graphs/NBarGraph.h"
#include "gui/graphs/NStepSequencerGraph.h"
#include "tests/gui/graphs/NGraphPaintRig.h"

namespace
{
using grapheditortest::Canvas;
using grapheditortest::Rig;

constexpr int kColumns = 1000;
constexpr int kRows = 400;

// The canvas's style font from the system's Roboto, so the labels are real text.
struct FontedCanvas : Canvas
{
    FontedCanvas() : Canvas(kColumns, kRows)
    {
        NFont::Init();
        std::ifstream file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", std::ios::binary);
        std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        NMemoryStream stream;
        stream.Write(bytes.data(), (long long)bytes.size());
        stream.Seek(0, NStream::FromBeginning);
        style.font.LoadFile(stream, 0, 0, 14, 0);
    }
    ~FontedCanvas()
    {
        style.font.Clear();
        NFont::Close();
    }
};

void BM_HarmonicsBarGraph256(benchmark::State& state)
{
    FontedCanvas canvas;
    Rig rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    std::vector<float> values(256);
    for (int i = 0; i < 256; ++i)
        values[size_t(i)] = float(1.0 / (i + 1));
    int32_t count = 256;
    NHarmonicsBarGraph graph;
    graph.values = values.data();
    graph.count = &count;
    graph.barFlags = int(state.range(0));
    rig.editor.AddGraph(graph, 0);
    for (auto _ : state)
    {
        graph.Paint(rig.editor, canvas.drawer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["labelRenders"] = graph.labelRenders;
}
// 3: as the oscillator editor sets it; 1: with the alternating alphas.
BENCHMARK(BM_HarmonicsBarGraph256)->Arg(3)->Arg(1)->Unit(benchmark::kMicrosecond);

template <class Drawer>
void PaintSteps(benchmark::State& state, Drawer& drawer)
{
    Rig rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    NOscillator oscillator;
    oscillator.settings.StepItemCount = 32;
    for (int i = 0; i < 32; ++i)
    {
        oscillator.edited.Steps[i] = std::sin(i * 0.4) * 0.9;
        oscillator.settings.StepTypes[i] = i % NOscillator::kStepShapeCount;
    }
    NStepSequencerGraph graph;
    graph.values = &oscillator.edited.Steps;
    graph.count = &oscillator.settings.StepItemCount;
    graph.valueMin = -1.0;
    graph.valueMax = 1.0;
    graph.barFlags = 3;
    graph.oscillator = state.range(0) != 0 ? &oscillator : nullptr;
    rig.editor.AddGraph(graph, 0);
    for (auto _ : state)
    {
        graph.Paint(rig.editor, drawer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 32);
}

void BM_StepSequencerGraph32(benchmark::State& state)
{
    Canvas canvas(kColumns, kRows);
    PaintSteps(state, canvas.drawer);
}
// 0: bars; 1: the oscillator's rendered step shape.
BENCHMARK(BM_StepSequencerGraph32)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The oscillator's rendering and the curve alone, with a drawer that draws nothing.
void BM_StepSequencerGraph32RenderOnly(benchmark::State& state)
{
    grapheditortest::SilentDrawer drawer(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    PaintSteps(state, drawer);
}
BENCHMARK(BM_StepSequencerGraph32RenderOnly)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
