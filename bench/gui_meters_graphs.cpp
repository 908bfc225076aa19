// Time graphs over 1000 pixels: the copy of a time buffer for painting (under the container's
// lock), a paint of a level graph (fill and line) and of a waveform band through the software
// drawer into a 1000 x 400 bitmap, the same with a drawer that draws nothing (the graph's own
// cost), and the whole time-graph editor's layers (two graphs, four guides and the marker).
#include <benchmark/benchmark.h>

#include <cmath>

#include "audio/NMeters.h"
#include "base/locks/NLock.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "gui/analysis/NMeterTimeGraphs.h"
#include "gui/analysis/NMetersEditor.h"
#include "gui/core/NControl.h"

namespace
{
// One number sets the ring length, the field width, the bitmap width and the width passed to
// PreparePainting, so there is one sample per pixel column. Changing it in one place only would
// break that match.
constexpr int kColumns = 1000;
constexpr int kRows = 400;

// A source with a full 1000-pixel ring, as the audio thread leaves it.
class RingSource final : public NMeters::NSourceSingleValue
{
public:
    RingSource()
    {
        // The period is 250 samples, so the ring holds four whole waves. The lower curve stays
        // within 0.1 to 0.3 and the upper within 0.4 to 0.8, so the band never closes or crosses.
        for (int i = 0; i < kColumns; ++i)
        {
            double const t = 2.0 * M_PI * i / 250.0;
            lower.Add(float(0.2 + 0.1 * std::sin(t)));
            upper.Add(float(0.6 + 0.2 * std::cos(t)));
        }
    }
    // Empty because the constructor has already filled both rings; a request for another width
    // leaves their length alone.
    void PrepareTimeGraphs(int) override {}
    void GetTimeBuffer(NMeters::FloatList& list, int& position) override { Copy(lower, list, position); }
    void GetChannelTimeBuffer(int index, NMeters::FloatList& list, int& position) override
    {
        // Channel 0 is the lower edge of the band, any other index the upper one.
        Copy(index == 0 ? lower : upper, list, position);
    }

    NMeters::FloatList lower, upper;

private:
    void Copy(NMeters::FloatList const& from, NMeters::FloatList& list, int& position)
    {
        // The list is resized only when its length differs. After the first call with a given
        // list, a copy just overwrites the values, so the repeated iterations measure copying and
        // not the growth of the list.
        if (list.GetCount() != from.GetCount())
        {
            list.Clear();
            list.AddMultiple(from.GetCount(), 0.0f);
        }
        for (int i = 0; i < from.GetCount(); ++i)
            list[i] = from[i];
        position = 0;
        // Both positions are constants and the rings never change, so every copy hands over
        // identical data. The container pointer is used unchecked, so the source must have been
        // added to a meter container first.
        container->staticPosition = 417;
    }
};

// Draws nothing: what the graph itself costs.
class SilentDrawer : public NDrawer
{
public:
    NColor GetColor(NStdColor::Enum) override { return NColor(200, 120, 40, 255); }
    NRectT<int> GetClipRect() const override { return clip; }
    // The clip is really stored, unlike the drawing calls, so that code which sets a clip and
    // reads it back sees its own value.
    void SetClipRect(NRectT<int> const& r) override { clip = r; }
    void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>&, NLineParams const&, NVector2DT<int> const&) override {}
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double>>&, int, NGraphColors&, NColorOp::Enum,
                              NVector2DT<int> const&) override
    {
    }
    void PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double>>&, NPolygonT<NVector2DT<double>>&, NColor,
                                      NColorOp::Enum, NVector2DT<int> const&) override
    {
    }
    NRectT<int> clip{0, 0, kColumns - 1, kRows - 1};
};

// Draws into a bitmap that it owns. Colours are fixed and the standard sizes are returned
// unscaled, so the output does not depend on a style or a screen scale.
class Canvas : public NDrawerToNBitmap
{
public:
    Canvas() : NDrawerToNBitmap(&bitmap), bitmap(NVector2DT<int>(kColumns, kRows))
    {
        // The fill waits for the constructor body because the base class is constructed before the
        // bitmap member. It happens once, so later paints land on top of earlier ones and no
        // clearing is timed.
        bitmap.Fill(NColor(20, 40, 60, 255));
    }
    NColor GetColor(NStdColor::Enum) override { return NColor(200, 120, 40, 255); }
    int ConvertStandardX(int v) override { return v; }
    int ConvertStandardY(int v) override { return v; }

    NBitmap bitmap;
};

// The builder's GUI with one level graph and one band over ring sources.
struct Scene
{
    Scene()
    {
        root.SetA(NControl::kDesktop, true);
        // The lock is declared before the meters, so it is destroyed after them and outlives every
        // use they make of it.
        meters.lock = &lock;
        top = NBuildMetersGUI(root, meters, nullptr, 0);
        // Valid only after NBuildMetersGUI, which fills meters.gui; the loop below needs its
        // editor.
        gui = dynamic_cast<NMetersGUI*>(meters.gui.get());
        for (bool interval : {false, true})
        {
            auto* source = new RingSource;
            meters.AddSource(*source);
            // The two graph classes are different pointer types, so one branch is cast to the
            // shared base to give the conditional a common type. The first pass builds the level
            // graph, the second the band.
            NMeters::NTimeGraph* t =
                interval ? static_cast<NMeters::NTimeGraph*>(new NMeters::NTimeGraphInterval(NStringT<60>("Band")))
                         : new NMeters::NTimeGraphSingle(NStringT<60>("Level"));
            t->source = source;
            t->color = NColor(230, 120, 40, 255);
            t->alpha = 1.0f;
            meters.AddTimeGraph(*t);
            t->CreateTimeGraphs(gui->editor);
            t->InitializeGUI();
            (interval ? band : level) = t;
        }
        // The field is set before the graphs are told of the zoom and prepared, so both steps work
        // with the 1000 x 400 area. The rectangle includes its last pixel, hence the - 1.
        gui->editor->FieldRect = NRectT<int>(0, 0, kColumns - 1, kRows - 1);
        for (NGraph* g : gui->editor->Graphs)
            g->Zoomed(*gui->editor);
        gui->editor->PrepareGraphs();
    }
    // The window goes first, in the destructor body, while the meters, the root control and the
    // lock that it was built on still exist.
    ~Scene() { delete top; }
    // The graph member belongs to the concrete classes, so the stored base pointer is cast back.
    // This relies on level being the Single kind and band the Interval kind, as the constructor
    // assigns them.
    NArrayGraphFromListWithCopyT<float>& LevelGraph() { return dynamic_cast<NMeters::NTimeGraphSingle*>(level)->graph; }
    NArrayGraphFromListWithCopyT<float>& BandGraph() { return dynamic_cast<NMeters::NTimeGraphInterval*>(band)->graph; }

    NLock lock;
    NControl root;
    NMeters meters;
    NControl* top = nullptr;
    NMetersGUI* gui = nullptr;
    NMeters::NTimeGraph* level = nullptr;
    NMeters::NTimeGraph* band = nullptr;
};

void BM_TimeGraphCopyForPainting(benchmark::State& state)
{
    Scene s;
    for (auto _ : state)
    {
        // This step also opens each iteration of the two paint benchmarks below, so its time can
        // be subtracted from theirs.
        s.level->PreparePainting(kColumns);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TimeGraphCopyForPainting)->Unit(benchmark::kMicrosecond);

// Argument 0: the level graph, 1: the band.
void BM_TimeGraphPaint(benchmark::State& state)
{
    Scene s;
    Canvas canvas;
    bool const band = state.range(0) != 0;
    NMeters::NTimeGraph& t = band ? *s.band : *s.level;
    NArrayGraphFromListWithCopyT<float>& g = band ? s.BandGraph() : s.LevelGraph();
    for (auto _ : state)
    {
        t.PreparePainting(kColumns);
        g.Paint(*s.gui->editor, canvas);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TimeGraphPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Does the same work as BM_TimeGraphPaint with the drawing calls empty, so the difference between
// the two is the cost of the software drawer. Argument 0 is the level graph, 1 the band.
void BM_TimeGraphPaintSilent(benchmark::State& state)
{
    Scene s;
    SilentDrawer drawer;
    bool const band = state.range(0) != 0;
    NMeters::NTimeGraph& t = band ? *s.band : *s.level;
    NArrayGraphFromListWithCopyT<float>& g = band ? s.BandGraph() : s.LevelGraph();
    for (auto _ : state)
    {
        t.PreparePainting(kColumns);
        g.Paint(*s.gui->editor, drawer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TimeGraphPaintSilent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TimeGraphEditorLayers(benchmark::State& state)
{
    Scene s;
    Canvas canvas;
    // The guides get evenly spaced values, 0.2, 0.4, 0.6 and 0.8 for four of them, so that they
    // lie at different heights.
    for (int i = 0; i < NMeters::kGuides; ++i)
        s.meters.Guide[i] = 0.2 * (i + 1);
    for (auto _ : state)
    {
        // Preparing is part of the measured time, as the data is fetched anew for each frame.
        // Hidden graphs are skipped in the loop that follows, so only visible layers count towards
        // the paint.
        s.gui->editor->PrepareGraphs();
        for (NGraph* g : s.gui->editor->Graphs)
            if (g->HasFlag(NGraph::kVisible))
                g->Paint(*s.gui->editor, canvas);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TimeGraphEditorLayers)->Unit(benchmark::kMicrosecond);
} // namespace
