// Function and array graphs: a paint of a function graph over 1000 columns (curve with fill
// and line, the same with the ramp, bars), per column, through the software drawer into a
// 1000 x 400 bitmap and with a drawer that draws nothing (sampling and points alone); an
// array graph of 4096 samples from a ring, prepared and painted.
#include <benchmark/benchmark.h>

#include <cmath>

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NFont.h"
#include "graphics/NStyleLookup.h"
#include "gui/core/NControl.h"
#include "gui/graphs/NArrayGraphT.h"
#include "gui/graphs/NFunctionGraphT.h"

namespace
{
// A style of one opaque shape colour at scale 1.
class Style : public NStyleLookup
{
public:
    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return icon; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum, NControl*, NControlState::Set) override { return font; }
    NColor GetColor(NStdColor::Enum, NControl*, NControlState::Set) override { return NColor(200, 120, 40, 255); }
    NColor AdjustColor(NColor c, NControl*, NControlState::Set) override { return c; }
    int GetMetrics(NStyleMetrics::Enum) override { return 0; }
    int ConvertStandardX(int v) override { return v; }
    int ConvertStandardY(int v) override { return v; }
    NControlState::Set GetControlState(NControl&) override { return 0; }
    NStdFont::Enum GetControlFont(NControl&) override { return NStdFont::Enum(0); }
    uint8_t GetTextShadowAlpha(NControl&) override { return 0; }

    NAlphaMask icon;
    NBitmap bitmap;
    NFont font;
};

// The software drawer into a bitmap.
struct Canvas
{
    Canvas(int width, int height) : bitmap(NVector2DT<int>(width, height)), drawer(nullptr, &style, &bitmap)
    {
        bitmap.Fill(NColor(20, 40, 60, 255));
    }
    Style style;
    NBitmap bitmap;
    NDrawerUsingStyle<NDrawerToNBitmap> drawer;
};

// Draws nothing: the graph's own sampling and points.
class SilentDrawer : public NDrawer
{
public:
    explicit SilentDrawer(NRectT<int> clipRect) : clip(clipRect) {}
    NColor GetColor(NStdColor::Enum) override { return NColor(200, 120, 40, 255); }
    NRectT<int> GetClipRect() const override { return clip; }
    void SetClipRect(NRectT<int> const& r) override { clip = r; }
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>& curve, NLineParams const&,
                                 NVector2DT<int> const&) override
    {
        benchmark::DoNotOptimize(curve[curve.GetCount() / 2]);
    }
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>&, int, NGraphColors&, NColorOp::Enum,
                              NVector2DT<int> const&) override
    {
    }
    NRectT<int> clip;
};

// An editor under a root control, with the field set directly.
struct EditorRig
{
    explicit EditorRig(NRectT<int> field)
    {
        root.SetA(NControl::kDesktop, true);
        editor.FieldRect = field;
    }
    ~EditorRig() { delete &editor; }
    NControl root;
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
};

constexpr int kColumns = 1000;
constexpr int kRows = 400;

struct SineType
{
    void Snapshot() {}
    double GetValue(double x) const { return 0.5 + 0.4 * std::sin(6.283185307179586 * x); }
};

enum Mode
{
    kCurve,
    kGradient,
    kBars,
};

template <class Drawer>
void PaintFunction(benchmark::State& state, Drawer& drawer, Mode mode)
{
    EditorRig rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    NFunctionGraphT<SineType> graph;
    graph.fillAlpha = 0.4f;
    graph.gradient = mode == kGradient || mode == kBars;
    graph.barCount = mode == kBars ? 32 : 0;
    rig.editor.AddGraph(graph, 0);
    for (auto _ : state)
    {
        graph.Paint(rig.editor, drawer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kColumns);
}

void BM_FunctionGraphSoftware(benchmark::State& state)
{
    Canvas canvas(kColumns, kRows);
    PaintFunction(state, canvas.drawer, Mode(state.range(0)));
}
BENCHMARK(BM_FunctionGraphSoftware)->Arg(kCurve)->Arg(kGradient)->Arg(kBars)->Unit(benchmark::kMicrosecond);

void BM_FunctionGraphSamplingOnly(benchmark::State& state)
{
    SilentDrawer drawer(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    PaintFunction(state, drawer, Mode(state.range(0)));
}
BENCHMARK(BM_FunctionGraphSamplingOnly)->Arg(kCurve)->Arg(kGradient)->Unit(benchmark::kMicrosecond);

void BM_ArrayGraph4096(benchmark::State& state)
{
    Canvas canvas(kColumns, kRows);
    EditorRig rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    NArrayGraphFromListWithCopyT<float> graph;
    NArrayGraphFromListWithCopyT<float>::List ring;
    for (int i = 0; i < 4096; ++i)
        ring.Add(float(0.5 + 0.4 * std::sin(i * 0.01)));
    graph.source = &ring;
    graph.sourceStart = 1234;
    graph.dotAlpha = state.range(0) != 0 ? 1.0f : 0.0f;
    graph.dotSize = 1;
    rig.editor.AddGraph(graph, 0);
    for (auto _ : state)
    {
        graph.PreparePainting();
        graph.Paint(rig.editor, canvas.drawer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_ArrayGraph4096)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
