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
#include "gui/graphs/framework/NBarGraph.h"
#include "gui/graphs/framework/NStepSequencerGraph.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NLineParams.h"
#include "graphics/NGraphColors.h"
#include "base/core/NPolygonT.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "tests/gui/graphs/NGraphPaintRig.h"

namespace
{
constexpr int kColumns = 1000;
constexpr int kRows = 400;

// An editor under a root control of its own, without a window, over a 1000 x 400 field.
struct Rig : grapheditortest::Rig
{
    Rig() : grapheditortest::Rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1)) {}
};

// The software drawer into a 1000 x 400 bitmap: "shape" and blue as the standard colours, the
// system's Roboto as the font when asked for, so labels are real text.
class Canvas : public NDrawerToNBitmap
{
public:
    explicit Canvas(bool withFont = false)
        : NDrawerToNBitmap(&bitmap), bitmap(NVector2DT<int>(kColumns, kRows)), hasFont(withFont)
    {
        bitmap.Fill(NColor(20, 40, 60, 255));
        if (!hasFont)
            return;
        NFont::Init();
        std::ifstream file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", std::ios::binary);
        std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        NMemoryStream stream;
        stream.Write(bytes.data(), (long long)bytes.size());
        stream.Seek(0, NStream::FromBeginning);
        font.LoadFile(stream, 0, 0, 14, 0);
    }
    ~Canvas() override
    {
        if (!hasFont)
            return;
        font.Clear();
        NFont::Close();
    }
    NColor GetColor(NStdColor::Enum c) override
    {
        return int(c) == 4 ? NColor(40, 80, 255, 255) : NColor(200, 120, 40, 255);
    }
    NFont& GetFont(NStdFont::Enum) override { return font; }
    int ConvertStandardX(int v) override { return v; }
    int ConvertStandardY(int v) override { return v; }

    NBitmap bitmap;
    NFont font;
    bool hasFont;
};

// Draws nothing: what the graph itself costs.
class SilentDrawer : public NDrawer
{
public:
    NRectT<int> GetClipRect() const override { return clip; }
    void SetClipRect(NRectT<int> const& r) override { clip = r; }
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>&, NLineParams const&, NVector2DT<int> const&) override {}
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>&, int, NGraphColors&, NColorOp::Enum,
                              NVector2DT<int> const&) override
    {
    }
    NRectT<int> clip{0, 0, kColumns - 1, kRows - 1};
};

void BM_HarmonicsBarGraph256(benchmark::State& state)
{
    Canvas canvas(true);
    Rig rig;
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
        graph.Paint(rig.editor, canvas);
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
    Rig rig;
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
    Canvas canvas;
    PaintSteps(state, canvas);
}
// 0: bars; 1: the oscillator's rendered step shape.
BENCHMARK(BM_StepSequencerGraph32)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The oscillator's rendering and the curve alone, with a drawer that draws nothing.
void BM_StepSequencerGraph32RenderOnly(benchmark::State& state)
{
    SilentDrawer drawer;
    PaintSteps(state, drawer);
}
BENCHMARK(BM_StepSequencerGraph32RenderOnly)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
