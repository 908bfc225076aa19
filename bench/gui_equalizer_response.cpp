// Equaliser response curves: a paint of the channel curve over 1000 columns (one GetValue per
// column) for 6 static and 5 dynamic bands, through the software drawer into a 1000 x 400
// bitmap and with a drawer that draws nothing (snapshot and sampling alone); the snapshot
// alone; and a paint of the whole editor the builder makes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "base/locks/NLock.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "gui/graphs/modules/NEqualizerGraphEditor.h"

namespace
{
// The software drawer into a bitmap, every standard colour opaque.
class Canvas
{
public:
    Canvas(int width, int height) : bitmap(NVector2DT<int>(width, height)), drawer(&bitmap)
    {
        bitmap.Fill(NColor(20, 40, 60, 255));
    }
    class Drawer : public NDrawerToNBitmap
    {
    public:
        using NDrawerToNBitmap::NDrawerToNBitmap;
        NColor GetColor(NStdColor::Enum) override { return NColor(200, 120, 40, 255); }
    };
    NBitmap bitmap;
    Drawer drawer;
};

// Draws nothing: the snapshot and the sampling alone.
class SilentDrawer : public NDrawer
{
public:
    explicit SilentDrawer(NRectT<int> clipRect) : clip(clipRect) {}
    NColor GetColor(NStdColor::Enum) override { return NColor(200, 120, 40, 255); }
    NRectT<int> GetClipRect() const override { return clip; }
    void SetClipRect(NRectT<int> const& r) override { clip = r; }
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>&, NLineParams const&, NVector2DT<int> const&) override {}
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>&, int, NGraphColors&, NColorOp::Enum,
                              NVector2DT<int> const&) override
    {
    }
    NRectT<int> clip;
};

// An editor under a root control of its own.
struct Rig
{
    explicit Rig(NRectT<int> field)
    {
        root.SetA(NControl::kDesktop, true);
        editor.FieldRect = field;
    }
    ~Rig() { delete &editor; }
    NControl root;
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
};

constexpr int kColumns = 1000;
constexpr int kRows = 400;

enum Kind
{
    kStatic6,
    kDynamic5,
};

// The committed reference's six bands (the dynamic equaliser takes the first five, with
// dynamics on and a depth, so every band is a filter bank of its own).
std::unique_ptr<NEqualizerBase> MakeEqualizer(Kind kind, NLock& lock)
{
    struct Band
    {
        int type;
        double gain, frequency, width;
    } const bands[] = {{2, 4.0, 80.0, 0.8746}, {0, -6.0, 250.0, 0.6},     {0, 3.0, 1000.0, 0.8},
                       {0, 12.0, 3000.0, 0.9}, {3, -5.0, 9000.0, 0.8746}, {0, -9.0, 15000.0, 0.7}};
    std::unique_ptr<NEqualizerBase> eq;
    int const n = kind == kStatic6 ? 6 : 5;
    if (kind == kStatic6)
        eq = std::make_unique<NEqualizerProcessor<0>>();
    else
        eq = std::make_unique<NDynamicEqProcessor>();
    eq->Create(nullptr, n, 0);
    for (int i = 0; i < n; ++i)
    {
        auto& b = eq->bands[i];
        b.Enabled = true;
        b.type = bands[i].type;
        b.Y = bands[i].gain;
        b.X = std::log10(bands[i].frequency);
        b.width = bands[i].width;
        b.HarmonicsMaxCount = 0;
        b.dynamics.Depth = -6.0;
    }
    eq->Setup(2, 48000.0);
    eq->synchronizer = &lock;
    return eq;
}

template <class Drawer>
void PaintCurve(benchmark::State& state, Drawer& drawer)
{
    NLock lock;
    auto const eq = MakeEqualizer(Kind(state.range(0)), lock);
    Rig rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    NEqualizerResponseCurve curve;
    curve.owner = eq.get();
    rig.editor.AddGraph(curve, 0);
    curve.Paint(rig.editor, drawer);
    for (auto _ : state)
    {
        curve.Paint(rig.editor, drawer);
        benchmark::ClobberMemory();
    }
    state.counters["sections"] = double(curve.filterCount);
    state.SetItemsProcessed(state.iterations() * kColumns);
}

void BM_EqualizerCurveSoftware(benchmark::State& state)
{
    Canvas canvas(kColumns, kRows);
    PaintCurve(state, canvas.drawer);
}
BENCHMARK(BM_EqualizerCurveSoftware)->ArgName("dynamic")->Arg(kStatic6)->Arg(kDynamic5)->Unit(benchmark::kMicrosecond);

void BM_EqualizerCurveSamplingOnly(benchmark::State& state)
{
    SilentDrawer drawer(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    PaintCurve(state, drawer);
}
BENCHMARK(BM_EqualizerCurveSamplingOnly)
    ->ArgName("dynamic")
    ->Arg(kStatic6)
    ->Arg(kDynamic5)
    ->Unit(benchmark::kMicrosecond);

void BM_EqualizerSnapshot(benchmark::State& state)
{
    NLock lock;
    auto const eq = MakeEqualizer(Kind(state.range(0)), lock);
    NEqualizerResponseCurve curve;
    curve.owner = eq.get();
    curve.Snapshot();
    for (auto _ : state)
    {
        curve.Snapshot();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EqualizerSnapshot)->ArgName("dynamic")->Arg(kStatic6)->Arg(kDynamic5)->Unit(benchmark::kMicrosecond);

// The builder's editor with one band selected (its own curve too), without its band graph.
void BM_EqualizerEditorPaint(benchmark::State& state)
{
    NLock lock;
    auto const eq = MakeEqualizer(Kind(state.range(0)), lock);
    NControl root;
    root.SetA(NControl::kDesktop, true);
    auto* editor = new NEqualizerGraphEditor(root, *eq);
    editor->clientRect = NRectT<int>(0, 0, kColumns + 45, kRows + 21);
    editor->ActualiseState();
    editor->bandGraph.SetFlag(NGraph::kVisible, false);
    eq->bands[3].selected = true;
    Canvas canvas(kColumns + 46, kRows + 22);
    editor->Paint(canvas.drawer);
    for (auto _ : state)
    {
        editor->Paint(canvas.drawer);
        benchmark::ClobberMemory();
    }
    delete editor;
}
BENCHMARK(BM_EqualizerEditorPaint)->ArgName("dynamic")->Arg(kStatic6)->Arg(kDynamic5)->Unit(benchmark::kMicrosecond);
} // namespace
