#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/events/NEvent.h"
#include "base/locks/NLock.h"
#include "base/strings/NUnitText.h"
#include "base/xml/NXmlItem.h"
#include "dsp/eq/EqShapeGraph.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "graphics/NDrawer.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NFunctionGraphT.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NLineGraphVertical.h"
#include "gui/graphs/modules/NAreasGraphT.h"
#include "gui/graphs/modules/NAutoListenGraph.h"
#include "gui/graphs/modules/NEqualizerBandGraphType.h"
#include "params/values/NValueTime.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using NEqualizerCurve = NFunctionGraphT<EqShapeGraph>;

using grapheditortest::Rig;

// Every graph an equaliser's editor shows, over one equaliser, added to one editor.
struct EditorFixture
{
    explicit EditorFixture(NEqualizerBase& eq)
        : bandGraph(eq), autoListen(eq), highPass(&eq.highPassLine), lowPass(&eq.lowPassLine), areas(eq.areas)
    {
        for (int c = 0; c < 2; ++c)
        {
            channelCurves[c].owner = &eq;
            channelCurves[c].channel = c;
            editor.AddGraph(channelCurves[c], 0);
        }
        bandCurve.owner = &eq;
        bandCurve.sourceBand = &eq.bands[0];
        bandCurve.fillAlpha = 0.3f;
        editor.AddGraph(bandCurve, 0);
        editor.AddGraph(bandGraph, 0);
        editor.AddGraph(autoListen, 0);
        editor.AddGraph(highPass, 0);
        editor.AddGraph(lowPass, 0);
        // Not the first graph: the switch takes no range, and the graph goes last.
        editor.AddGraph(areas, 1);
        editor.FieldRect = NRectT<int>(0, 0, 299, 99);
    }

    Rig rig;
    NGraphEditor& editor = rig.editor;
    NEqualizerCurve channelCurves[2];
    NEqualizerCurve bandCurve;
    NEqualizerBandGraphType bandGraph;
    NAutoListenGraph autoListen;
    NLineGraphVerticalLogFrequency highPass, lowPass;
    NAreasGraphT<NValueFrequencyLog> areas;
    NDrawer drawer;
};

void PeakAt1k(NEqualizerProcessor<0>& eq, NLock& lock)
{
    eq.Create(nullptr, 6, 0);
    eq.synchronizer = &lock;
    auto& b = eq.bands[0];
    b.Enabled = true;
    b.type = 0;
    b.X = 3.0;
    b.Y = 12.0;
    eq.Setup(2, 48000.0);
}

struct ChangeCounter : NEventTarget
{
    ~ChangeCounter() override { Clear(); }
    void On(NOnItemParams<int>& p)
    {
        ++count;
        last = p.item;
    }
    int count = 0;
    int last = -1;
};

// The graphs refer to the engine's band list, areas and section lines, and a paint runs the
// design the engine still owes.
TEST(NEqualizerGraphs, StaticEqualizerGraphsReferToTheEngine)
{
    NLock lock;
    NEqualizerProcessor<0> eq;
    PeakAt1k(eq, lock);
    EditorFixture f(eq);

    EXPECT_EQ(&f.bandGraph.list, &eq.bands);
    EXPECT_EQ(eq.attachedDisplay, static_cast<NEqualizerBandGraph*>(&f.bandGraph));
    EXPECT_EQ(f.bandGraph.activeBandOutput, &eq.listenedBand);
    EXPECT_EQ(f.bandGraph.xAndWidthOutput, &eq.listenFlag);
    EXPECT_EQ(f.bandGraph.pointOptions, 0x7B7E);
    double x0, x1, y0, y1;
    f.bandGraph.GetRange(x0, x1, y0, y1);
    EXPECT_EQ(x0, MINEQFREQUENCYLOG);
    EXPECT_EQ(x1, MAXEQFREQUENCYLOG);
    EXPECT_EQ(y0, -24.0);
    EXPECT_EQ(y1, 24.0);
    EXPECT_EQ(&f.areas.areas, &eq.areas);
    EXPECT_EQ(&f.autoListen.equalizer, static_cast<NEqualizerBase*>(&eq));
    EXPECT_EQ(f.editor.Graphs.size(), 8u);
    // The second argument takes the range; it does not put the graph first.
    EXPECT_EQ(f.editor.Graphs.back(), static_cast<NGraph*>(&f.areas));

    ASSERT_TRUE(eq.needsInitialize);
    f.editor.Paint(f.drawer);
    EXPECT_FALSE(eq.needsInitialize);
    // The design handed the engine's lock to the band graph.
    EXPECT_EQ(f.bandGraph.synchronizer, static_cast<NSynchronizer*>(&lock));
    for (auto* curve : {&f.channelCurves[0], &f.channelCurves[1], &f.bandCurve})
    {
        EXPECT_NEAR(curve->GetValue(3.0), 12.0, 1e-9);
        EXPECT_NEAR(curve->GetValue(MINEQFREQUENCYLOG), 0.0, 0.02);
        EXPECT_EQ(curve->GetValue(std::log10(24000.0)), -200.0);
    }

    // A band curve of a disabled band is flat once painted again.
    eq.bands[0].Enabled = false;
    eq.needsInitialize = true;
    f.editor.Paint(f.drawer);
    EXPECT_EQ(f.bandCurve.GetValue(3.0), 0.0);
    EXPECT_EQ(f.channelCurves[0].GetValue(3.0), 0.0);
}

TEST(NEqualizerGraphs, EntryPointsRunHeadless)
{
    NLock lock;
    NEqualizerProcessor<0> eq;
    PeakAt1k(eq, lock);
    EditorFixture f(eq);

    // Apart from the band graph (whose double-click adds a band here, and whose following
    // move drags it: its own tests), no graph takes these; only the wheel is the editor's own
    // (a zoom step).
    f.bandGraph.SetFlag(NGraph::kInteractive, false);
    for (int type : {0, 1, 3, 4, 6, 9, 10, 17})
    {
        NSystemEventParams e;
        e.type = type;
        e.x = 150;
        e.y = 50;
        EXPECT_EQ(f.editor.Event(e), type == NSystemEventParams::kWheel ? 1 : 0) << type;
    }
    f.bandGraph.SetFlag(NGraph::kInteractive, true);
    EXPECT_EQ(f.bandGraph.GetCursor(f.editor, NVector2DT<int>(150, 50), nullptr), -1);
    EXPECT_EQ(f.bandGraph.PointWidthAtPos(f.editor, 0, 150, 50, 1), -1);
    EXPECT_EQ(f.bandGraph.PointHeightAtPos(f.editor, 0, 150, 50, 1), -1);
    f.bandGraph.PaintPointAxisLines(f.editor, f.drawer, eq.bands[0], f.editor.FieldRect, NVector2DT<int>(1, 2),
                                    NColor(), NColor());
    NXmlItem help;
    f.bandGraph.GetHelpInfo(help);
    eq.ProcessUpdate();

    // Change notices: at once with option bit 8, else kept for the release.
    ChangeCounter counter;
    f.bandGraph.OnPointChange.Add(&counter, &ChangeCounter::On);
    auto& contact = f.bandGraph.contacts[0];
    f.bandGraph.SetChanged(contact, 1, 2);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.last, 2);
    f.bandGraph.pointOptions &= ~uint16_t(0x100);
    f.bandGraph.SetChanged(contact, 1, 3);
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(contact.changed.test(3));
    contact.Reset();
    EXPECT_FALSE(contact.changed.any());
    EXPECT_EQ(contact.point, -1);
}

// The band graph's state is the engine's band list: saved and loaded through it.
TEST(NEqualizerGraphs, BandGraphStateIsTheEngineBandList)
{
    NLock lock;
    NEqualizerProcessor<0> eq;
    PeakAt1k(eq, lock);
    NEqualizerBandGraphType graph(eq);
    graph.SetLock(&lock);

    NXmlItem state;
    ASSERT_TRUE(graph.SaveState(state));
    auto* before = &eq.bands[0];
    eq.bands[0].X = 2.0;
    eq.bands[0].Y = -3.0;
    eq.needsInitialize = false;
    graph.LoadState(state);
    EXPECT_EQ(eq.bands.GetCount(), 6);
    EXPECT_NE(&eq.bands[0], before); // the records were replaced, in the engine's list
    EXPECT_EQ(&graph.list, &eq.bands);
    EXPECT_NEAR(eq.bands[0].X, 3.0, 1e-12);
    EXPECT_NEAR(eq.bands[0].Y, 12.0, 1e-12);
    EXPECT_TRUE(eq.needsInitialize);
}

TEST(NEqualizerGraphs, DynamicEqualizerGraphs)
{
    NLock lock;
    NDynamicEqProcessor eq;
    eq.Create(nullptr, 5, 0);
    eq.synchronizer = &lock;
    eq.bands[1].Enabled = true;
    eq.bands[1].type = 0;
    eq.bands[1].X = 3.0;
    eq.bands[1].Y = 6.0;
    eq.Setup(2, 48000.0);
    EditorFixture f(eq);
    f.bandCurve.sourceBand = &eq.bands[1];
    EXPECT_EQ(f.bandGraph.pointOptions, 0x7B7F);
    f.editor.Paint(f.drawer);
    EXPECT_FALSE(eq.needsInitialize);
    EXPECT_EQ(f.bandGraph.synchronizer, static_cast<NSynchronizer*>(&lock));
    for (auto* curve : {&f.channelCurves[0], &f.bandCurve})
    {
        const double v = curve->GetValue(3.0);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GT(v, 1.0);
    }
}

TEST(NEqualizerGraphs, CurveWithoutRateOnlyTakesTheRate)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 6, 0);
    NEqualizerCurve curve;
    curve.owner = &eq;
    Rig rig;
    NGraphEditor& editor = rig.editor;
    NDrawer drawer;
    curve.Paint(editor, drawer);
    EXPECT_EQ(curve.sampleRate, 0.0);
    EXPECT_TRUE(eq.needsInitialize); // no design before set-up
    NEqualizerCurve ownerless;
    ownerless.Paint(editor, drawer);
    EXPECT_TRUE(ownerless.filters.empty());
}

// Graphs leave the engine and the editor clean when they go first.
TEST(NEqualizerGraphs, GraphsUnlinkOnDestruction)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 6, 0);
    Rig rig;
    NGraphEditor& editor = rig.editor;
    {
        NEqualizerBandGraphType graph(eq);
        editor.AddGraph(graph, 0);
        EXPECT_EQ(graph.Editor, &editor);
    }
    EXPECT_TRUE(editor.Graphs.empty());
    EXPECT_EQ(eq.attachedDisplay, nullptr);

    // A newer display is not detached by an older one going.
    auto first = std::make_unique<NEqualizerBandGraphType>(eq);
    NEqualizerBandGraphType second(eq);
    first.reset();
    EXPECT_EQ(eq.attachedDisplay, static_cast<NEqualizerBandGraph*>(&second));

    // Added alone with the take-range switch, the line's ranges become the editor's.
    editor.RangeMinX = 5.0;
    editor.RangeMaxY = 7.0;
    auto line = std::make_unique<NLineGraphVerticalLogFrequency>();
    editor.AddGraph(*line, 1);
    EXPECT_EQ(line->Editor, &editor);
    EXPECT_EQ(editor.RangeMinX, 0.0);
    EXPECT_EQ(editor.RangeMaxY, 1.0);
    line.reset();
    EXPECT_TRUE(editor.Graphs.empty());
}

// The section line's log-frequency mapping: three decades from 20 Hz.
TEST(NLineGraphVerticalLogFrequency, MapsThreeDecadesFrom20Hz)
{
    NEqualizerProcessor<0> eq;
    eq.highPassLine.value = &eq.highPassFrequency;
    NLineGraphVerticalLogFrequency line(&eq.highPassLine);
    Rig rig;
    NGraphEditor& editor = rig.editor;
    NDrawer drawer;
    line.Paint(editor, drawer);
    EXPECT_EQ(line.value, &eq.highPassFrequency);

    struct Case
    {
        const char* name;
        double value, position;
    };
    const Case into[] = {
        {"10 Hz clamps to 0", 1.0, 0.0},
        {"40 kHz clamps to 1", std::log10(40000.0), 1.0},
        {"20 Hz", MINEQFREQUENCYLOG, 0.0},
        {"20 kHz", MAXEQFREQUENCYLOG, 1.0},
        {"632.5 Hz", MINEQFREQUENCYLOG + 1.5, 0.5},
    };
    for (Case const& c : into)
        EXPECT_NEAR(line.PutValueInto01(c.value), c.position, 1e-12) << c.name;
    const Case from[] = {
        {"middle", MINEQFREQUENCYLOG + 1.5, 0.5},
        {"below", MINEQFREQUENCYLOG, -0.2},
        {"above", MAXEQFREQUENCYLOG, 1.7},
    };
    for (Case const& c : from)
        EXPECT_NEAR(line.GetValueFrom01(c.position), c.value, 1e-12) << c.name;
    EXPECT_NEAR(std::pow(10.0, line.GetValueFrom01(0.5)), 632.4555320336759, 1e-9);
    EXPECT_EQ(Utf8(line.GetValueText(editor, std::log10(440.0))), "440.0 Hz");
    EXPECT_EQ(Utf8(line.GetValueText(editor, 4.0)), "10.0 kHz");
}
} // namespace
