// Time graphs over fake sources that fill a time buffer: the colour adaptation to the
// reference, the look the graphs take, painting with and without points, the copy made under
// the container's lock, the band between two buffers; the position marker, the dB line of the
// 80 dB meter scale and the vertical indicator with its soft edge.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <string>
#include <vector>

#include "audio/NLineGraphHorizontaldBLR1.h"
#include "audio/NMeters.h"
#include "base/core/NSynchronizer.h"
#include "base/locks/NLock.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/analysis/NMeterTimeGraphs.h"
#include "gui/graphs/framework/NLineGraphIndicatorVertical.h"
#include "tests/gui/graphs/NGraphPaintRig.h"

namespace
{
using grapheditortest::Canvas;
using grapheditortest::RecordingDrawer;
using grapheditortest::Rig;

// A lock that records how it is taken and whether it is held.
class RecordingLock final : public NSynchronizer
{
public:
    // Enter always succeeds and never blocks, so it gives no mutual exclusion and suits
    // single-threaded tests. Any non-zero lockMode counts as exclusive.
    bool Enter(bool wait, int lockMode, bool) override
    {
        // The two flags are sticky: one waiting or exclusive entry leaves them set for the lock's
        // lifetime, whatever later entries ask for. Only depth goes back down, in Exit.
        waited = waited || wait;
        exclusive = exclusive || lockMode != 0;
        ++depth;
        return true;
    }
    void Exit(int) override { --depth; }
    bool waited = false;
    bool exclusive = false;
    int depth = 0;
};

// A source whose main buffer is a ring the test writes; it records that the painting side
// prepared and copied it under the lock, and answers as a static graph does.
class FakeSource final : public NMeters::NSourceSingleValue
{
public:
    // Grows the ring to the width with floor values and never shrinks it. A ring of 6 values
    // prepared for width 8 gets two floor values appended after the test's own.
    void PrepareTimeGraphs(int width) override
    {
        preparedWidth = width;
        // Without a lock attached this stays false, so a test that forgets to set one fails its
        // check instead of passing by accident.
        preparedUnderLock = lock != nullptr && lock->depth > 0;
        while (ring.GetCount() < width)
            ring.Add(floor);
    }
    // Hands out the ring in storage order together with the index where the next value would go.
    // In a full ring that index also holds the oldest value, which is where a scrolling graph
    // starts.
    void GetTimeBuffer(NMeters::FloatList& list, int& position) override
    {
        copiedUnderLock = lock != nullptr && lock->depth > 0;
        list.Clear();
        for (float v : ring)
            list.Add(v);
        position = writePosition;
        // In static mode the container keeps the write position for the marker and the caller gets
        // 0, so the copied values are not rotated.
        if (container != nullptr && container->TimeGraphStatic)
        {
            container->staticPosition = writePosition;
            position = 0;
        }
    }
    // Index 0 gives the main ring and any other index the upper one. The static mode is not
    // handled here, and PrepareTimeGraphs does not extend upperRing, so a test must fill that ring
    // to the painted width itself.
    void GetChannelTimeBuffer(int index, NMeters::FloatList& list, int& position) override
    {
        copiedUnderLock = lock != nullptr && lock->depth > 0;
        NMeters::FloatList const& from = index == 0 ? ring : upperRing;
        list.Clear();
        for (float v : from)
            list.Add(v);
        position = writePosition;
    }

    // Not owned; Scene points it at the same lock that it gives to the container, which is how the
    // source can see whether its caller holds it.
    RecordingLock* lock = nullptr;
    NMeters::FloatList ring, upperRing;
    int32_t writePosition = 0;
    int preparedWidth = 0;
    bool preparedUnderLock = false;
    bool copiedUnderLock = false;
};

// The GUI interface with only a colour reference.
class ReferenceOnlyGUI final : public NMeters::NGUI
{
public:
    void Invalidate() override {}
    bool HasModeControl() const override { return false; }
    bool IsModeControlShown() override { return false; }
    void UpdateMode(NMeters&) override {}
    void ConfigureTimeGraphEditor(NMeters&) override {}
    NControl* GetMeterPanel() override { return nullptr; }
    void PlaceMeter(NControl&, NControl&) override {}
    void RelayoutMetersPanel() override {}
    // The colour is written even when the answer is false, so a caller has to go by the return
    // value and not by whether c changed.
    bool GetReferenceColor(NColor& c) override
    {
        c = reference;
        return hasReference;
    }
    NGraphEditor* GetTimeGraphEditor() override { return nullptr; }

    NColor reference;
    bool hasReference = true;
};

struct Channels
{
    int r, g, b;
};

// The channels are compared as int, and the label names the table row that failed. Alpha is left
// to the caller, as some tests expect it unchanged and others expect it computed.
void ExpectColour(NColor c, Channels want, std::string const& what)
{
    EXPECT_EQ(int(c.r), want.r) << what;
    EXPECT_EQ(int(c.g), want.g) << what;
    EXPECT_EQ(int(c.b), want.b) << what;
}

// The whole colour is scaled so that its brightest channel reaches a target. A dark reference caps
// it at 128: 200, 100, 50 times 128 / 200 gives 128, 64, 32, while a colour already below 128 is
// kept. A light reference sets the target to its own brightest channel, up or down: 10, 20, 40 on
// a reference peaking at 200 is multiplied by 5. Fractions are cut, so 115 / 2 becomes 57. Black
// has no brightest channel to scale by and must come back as black.
TEST(MeterTimeGraphs, ColourAdaptsToTheReferenceBrightness)
{
    struct Case
    {
        char const* what;
        NColor colour, reference;
        Channels want;
    };
    Case const cases[] = {
        {"dark reference dims to 128", NColor(200, 100, 50, 255), NColor(40, 40, 40, 255), {128, 64, 32}},
        {"light reference brings to its brightest",
         NColor(200, 100, 50, 255),
         NColor(230, 230, 230, 255),
         {230, 115, 57}},
        {"a dim colour stays on dark", NColor(100, 50, 25, 255), NColor(40, 40, 40, 255), {100, 50, 25}},
        {"127 stays on dark", NColor(127, 20, 0, 255), NColor(0, 0, 0, 255), {127, 20, 0}},
        {"black stays black", NColor(0, 0, 0, 255), NColor(230, 230, 230, 255), {0, 0, 0}},
        {"a light reference's brightest channel counts",
         NColor(50, 100, 200, 255),
         NColor(10, 128, 20, 255),
         {32, 64, 128}},
        {"a dark colour is raised on light", NColor(10, 20, 40, 255), NColor(200, 150, 100, 255), {50, 100, 200}},
    };
    for (Case const& c : cases)
    {
        NColor const got = NAdaptTimeGraphColor(c.colour, c.reference);
        ExpectColour(got, c.want, c.what);
        // The adaptation works on red, green and blue; alpha passes through untouched.
        EXPECT_EQ(got.a, c.colour.a) << c.what;
    }
}

// A container with one time graph over a fake source.
struct Scene
{
    // Builds the container, source, time graph and GUI already wired together. The GUI belongs to
    // meters.gui, and the scene keeps plain pointers for the tests to reach the parts.
    explicit Scene(bool interval = false)
    {
        auto* fake = new FakeSource;
        source = fake;
        meters.AddSource(*fake);
        if (interval)
            timeGraph = new NMeters::NTimeGraphInterval(NStringT<60>("Band"));
        else
            timeGraph = new NMeters::NTimeGraphSingle(NStringT<60>("Level"));
        // The time graph reads from its source by this pointer, so it has to be set before any
        // InitializeGUI or PreparePainting that should see the fake.
        timeGraph->source = fake;
        meters.AddTimeGraph(*timeGraph);
        auto* gui = new ReferenceOnlyGUI;
        reference = gui;
        meters.gui.reset(gui);
        // Container and source share one lock: PreparePainting takes it through the container, and
        // the source looks at its depth during the calls it receives.
        meters.lock = &lock;
        fake->lock = &lock;
    }
    // Both kinds of time graph hold a graph of the same type but have no common accessor for it
    // here, hence the casts. The second cast is not checked, because the constructor creates no
    // third kind.
    NArrayGraphFromListWithCopyT<float>& Graph()
    {
        if (auto* single = dynamic_cast<NMeters::NTimeGraphSingle*>(timeGraph))
            return single->graph;
        return dynamic_cast<NMeters::NTimeGraphInterval*>(timeGraph)->graph;
    }

    NMeters meters;
    RecordingLock lock;
    FakeSource* source = nullptr;
    NMeters::NTimeGraph* timeGraph = nullptr;
    ReferenceOnlyGUI* reference = nullptr;
};

// The graph is visible only when the container is enabled and the time graph is both visible and
// available. The point size also decides the point alpha: size 0 gives alpha 0, while sizes 1 and
// 2 give 1.
TEST(MeterTimeGraphs, VisualPropertiesFollowTheTimeGraphAndTheContainer)
{
    struct Case
    {
        char const* what;
        bool enabled, visible, available, hasReference;
        int pointSize;
        bool wantVisible;
        Channels wantColour;
        float wantPointAlpha;
    };
    Case const cases[] = {
        {"shown, dark reference", true, true, true, true, 0, true, {128, 64, 32}, 0.0f},
        {"without a reference the colour stays", true, true, true, false, 2, true, {200, 100, 50}, 1.0f},
        {"hidden time graph", true, false, true, true, 1, false, {128, 64, 32}, 1.0f},
        {"not available", true, true, false, true, 0, false, {128, 64, 32}, 0.0f},
    };
    for (Case const& c : cases)
    {
        Scene s;
        s.meters.Enabled = c.enabled;
        // A peak of 40 is a dark reference, so the colour 200, 100, 50 set below is expected as
        // 128, 64, 32 unless the GUI reports no reference.
        s.reference->reference = NColor(40, 40, 40, 255);
        s.reference->hasReference = c.hasReference;
        NMeters::NTimeGraph& t = *s.timeGraph;
        // The colour's alpha of 200 differs from the graph alpha of 0.75 on purpose of the checks:
        // the first must land in OwnColor.a and the second in AlphaFactor, without being
        // multiplied together.
        t.color = NColor(200, 100, 50, 200);
        t.visible = c.visible;
        t.available = c.available;
        t.alpha = 0.75f;
        t.fillAlpha = 0.25f;
        t.lineAlpha = 0.5f;
        t.lineWidth = 3;
        t.pointSize = c.pointSize;
        // Copies the look from the time graph into its graph, so every property has to be set
        // before this call to show up in the checks.
        t.InitializeGUI();
        auto& g = s.Graph();
        EXPECT_EQ(g.HasFlag(NGraph::kVisible), c.wantVisible) << c.what;
        ExpectColour(g.OwnColor, c.wantColour, c.what);
        EXPECT_EQ(g.OwnColor.a, 200) << c.what;
        EXPECT_EQ(g.AlphaFactor, 0.75f) << c.what;
        EXPECT_EQ(g.fillAlpha, 0.25f) << c.what;
        EXPECT_EQ(g.lineAlpha, 0.5f) << c.what;
        EXPECT_EQ(g.lineWidth, 3) << c.what;
        EXPECT_EQ(g.dotAlpha, c.wantPointAlpha) << c.what;
        EXPECT_EQ(g.dotSize, c.pointSize) << c.what;
        // An ordinary source fills from the bottom of the field, base 0. The gain reduction test
        // below covers the opposite base.
        EXPECT_EQ(g.fillBase, 0.0) << c.what;
    }
    // A disabled container hides the graph and leaves the rest.
    Scene off;
    off.meters.Enabled = false;
    // Visibility and fill alpha are preset to values that InitializeGUI would not leave by chance:
    // the flag has to be cleared, while 0.125 has to survive because the rest of the look is not
    // copied.
    off.Graph().SetFlag(NGraph::kVisible, true);
    off.Graph().fillAlpha = 0.125f;
    off.timeGraph->InitializeGUI();
    EXPECT_FALSE(off.Graph().HasFlag(NGraph::kVisible));
    EXPECT_EQ(off.Graph().fillAlpha, 0.125f);
}

// The base of the fill depends on the kind of source: gain reduction gets 1.0, the top of the
// field. No GUI is set on this container, so InitializeGUI also has to manage without a colour
// reference.
TEST(MeterTimeGraphs, GainReductionFillsDownFromTheTop)
{
    NMeters meters;
    auto* source = new NMeters::NSourceGainReduction;
    meters.AddSource(*source);
    auto* t = new NMeters::NTimeGraphSingle(NStringT<60>("Gain reduction"));
    t->source = source;
    meters.AddTimeGraph(*t);
    t->InitializeGUI();
    EXPECT_EQ(t->graph.fillBase, 1.0);
}

// Six values prepared for width 8 become 0.1 to 0.6 followed by two floor zeros. With the write
// position at 2 the oldest value is 0.3, so the graph has to read indices 2 to 7 and then 0 and 1.
TEST(MeterTimeGraphs, PaintingCopiesTheBufferUnderTheContainersLock)
{
    Scene s;
    for (int i = 0; i < 6; ++i)
        s.source->ring.Add(0.1f * float(i + 1));
    s.source->writePosition = 2;
    s.meters.TimeGraphStatic = false;
    // No editor is given, as copying the buffer into the graph does not need one.
    s.timeGraph->CreateTimeGraphs(nullptr);
    s.timeGraph->PreparePainting(8);
    EXPECT_EQ(s.source->preparedWidth, 8);
    EXPECT_TRUE(s.source->preparedUnderLock);
    EXPECT_TRUE(s.source->copiedUnderLock);
    EXPECT_TRUE(s.lock.waited) << "the main thread waits for the lock the audio thread only tries";
    EXPECT_TRUE(s.lock.exclusive);
    EXPECT_EQ(s.lock.depth, 0) << "released before the graph's own copy";
    // A scrolling graph paints from its oldest value, at the write position.
    auto& g = s.Graph();
    std::vector<float> const want = {0.3f, 0.4f, 0.5f, 0.6f, 0.0f, 0.0f, 0.1f, 0.2f};
    // The count is asserted before the loop, which would otherwise index past the end of a shorter
    // list.
    ASSERT_EQ(g.values.GetCount(), int(want.size()));
    for (int i = 0; i < int(want.size()); ++i)
        EXPECT_FLOAT_EQ(g.values[i], want[i]) << i;

    // A static graph paints as stored and leaves its write position to the container.
    s.meters.TimeGraphStatic = true;
    // Position 5 differs from the earlier 2, so the container's value must come from this paint.
    // The graph still starts at 0.1, the first stored value, which shows that nothing was rotated.
    s.source->writePosition = 5;
    s.timeGraph->PreparePainting(8);
    EXPECT_EQ(s.meters.staticPosition, 5);
    EXPECT_FLOAT_EQ(g.values[0], 0.1f);
    EXPECT_FLOAT_EQ(g.values[7], 0.0f);
}

// The time graph is a local that is never added to the container and has neither source nor lock.
// The requested width of 100 is then ignored, and one zero keeps the value list from being empty.
TEST(MeterTimeGraphs, AGraphWithoutASourcePaintsOneSilentSample)
{
    NMeters meters;
    NMeters::NTimeGraphSingle t(NStringT<60>("Orphan"));
    t.CreateTimeGraphs(nullptr);
    t.PreparePainting(100);
    ASSERT_EQ(t.graph.values.GetCount(), 1);
    EXPECT_EQ(t.graph.values[0], 0.0f);
}

// Channel 1, the upper ring, becomes the graph's first curve and channel 0 its second. The write
// position stays 0, so the order is the same whether the container scrolls or not.
TEST(MeterTimeGraphs, IntervalGraphPaintsTheBandBetweenTheTwoBuffers)
{
    Scene s(true);
    // Both rings get exactly the four values that PreparePainting asks for, so no floor values are
    // mixed into the comparison.
    for (int i = 0; i < 4; ++i)
    {
        s.source->ring.Add(0.1f * float(i));
        s.source->upperRing.Add(0.5f + 0.1f * float(i));
    }
    s.timeGraph->CreateTimeGraphs(nullptr);
    s.timeGraph->PreparePainting(4);
    auto& g = s.Graph();
    EXPECT_NE(g.graphFlags & NArrayGraphFromListWithCopyT<float>::kTwoCurves, 0);
    ASSERT_EQ(g.values.GetCount(), 4);
    ASSERT_EQ(g.values2.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(g.values[i], 0.5f + 0.1f * float(i)) << "upper curve " << i;
        EXPECT_FLOAT_EQ(g.values2[i], 0.1f * float(i)) << "lower curve " << i;
    }
    // Columns 0 to 3 hold the four values one by one, so the buffer spans the whole field.
    Rig rig(NRectT<int>(0, 0, 3, 100));
    g.Zoomed(rig.editor);
    RecordingDrawer drawer(NRectT<int>(0, 0, 200, 200));
    g.fillAlpha = 0.8f;
    g.Paint(rig.editor, drawer);
    // The band is one filled shape between the curves, not one shape per column.
    ASSERT_EQ(drawer.Of("interval").size(), 1u);
}

// Eleven values from 0.2 to 0.7 are painted into columns 0 to 10, so each value has its own column
// and none is merged with a neighbour.
TEST(MeterTimeGraphs, PointSizeZeroPaintsNoPointsAndTwoPaintsThemAtFullAlpha)
{
    for (int pointSize : {0, 2})
    {
        Scene s;
        for (int i = 0; i < 11; ++i)
            s.source->ring.Add(0.2f + 0.05f * float(i));
        s.meters.TimeGraphStatic = true;
        // Without a reference the colour is not adapted, which keeps the red of 200 that is
        // checked on the dots.
        s.reference->hasReference = false;
        s.timeGraph->color = NColor(200, 100, 50, 255);
        s.timeGraph->alpha = 1.0f;
        s.timeGraph->pointSize = pointSize;
        s.timeGraph->CreateTimeGraphs(nullptr);
        s.timeGraph->InitializeGUI();
        Rig rig(NRectT<int>(0, 0, 10, 100));
        s.Graph().Zoomed(rig.editor);
        // The width equals the ring's length, so nothing is padded and the dot count has to be
        // exactly 11.
        s.timeGraph->PreparePainting(11);
        RecordingDrawer drawer(NRectT<int>(0, 0, 200, 200));
        s.Graph().Paint(rig.editor, drawer);
        auto const dots = drawer.Of("dot");
        if (pointSize == 0)
        {
            EXPECT_TRUE(dots.empty());
            continue;
        }
        // Asserted because dots[0] and dots[10] are read further down.
        ASSERT_EQ(dots.size(), 11u);
        for (auto const& d : dots)
        {
            EXPECT_EQ(d.number, 2);
            // The graph colour at full point alpha: the standard colour's 255 times the
            // colour's 255.
            EXPECT_EQ(int(d.first.a), 255);
            EXPECT_EQ(int(d.first.r), 200);
        }
        // Points sit on the buffer values: row = 100 - value x 100.
        EXPECT_EQ(dots[0].points[0].y, 80.0);
        // The last value is 0.2 + 0.05 x 10 = 0.7, which lies at row 100 - 70 = 30.
        EXPECT_EQ(dots[10].points[0].y, 30.0);
    }
}

// Values equal to their defaults are not written. The colour counts as default only because
// defaultColor is given the same value; otherwise it would appear in the item.
TEST(MeterTimeGraphs, ATimeGraphAtItsDefaultsStoresNothing)
{
    NMeters meters;
    auto* t = new NMeters::NTimeGraphSingle(NStringT<60>("Level"));
    t->color = t->defaultColor = NColor(200, 100, 50, 255);
    meters.AddTimeGraph(*t);
    NXmlItem item;
    NXmlStore store(&item, NXmlStore::kStoring);
    t->Store(store);
    NXmlItem const empty;
    // A comparison result of 0 means equal, so the stored item must be as empty as a new one.
    EXPECT_EQ(item.CompareTheEntireXML(empty), 0);
}

// The position is (dB + 80) / 80, so -60 dB gives 20 / 80 = 0.25 and -12 dB gives 68 / 80 = 0.85.
// Both directions are checked, since an axis position has to convert back to the same level.
TEST(MeterTimeGraphs, TheDecibelLineUsesTheEightyDecibelMeterScale)
{
    struct Case
    {
        double dB, position;
    };
    Case const cases[] = {{-12.0, 0.85}, {-60.0, 0.25}, {0.0, 1.0}, {-80.0, 0.0}, {-40.0, 0.5}};
    NLineGraphHorizontaldBLR1::Layer layer;
    for (Case const& c : cases)
    {
        EXPECT_NEAR(layer.PutValueInto01(c.dB), c.position, 1e-12) << c.dB;
        EXPECT_NEAR(layer.GetValueFrom01(c.position), c.dB, 1e-12) << c.position;
    }
    // Painted in a field of 100 rows, -12 dB lies 85 rows above the bottom.
    double level = -12.0;
    // The layer keeps a pointer to the level and reads it when painting, so the variable has to
    // live until Paint has returned.
    layer.value = &level;
    layer.OwnColor = NColor(255, 255, 255, 255);
    layer.AlphaFactor = 1.0f;
    Rig rig(NRectT<int>(0, 0, 50, 100));
    layer.Zoomed(rig.editor);
    // One pixel more than the field's right and bottom coordinates, because both edges, column 50
    // and row 100, can be painted.
    Canvas canvas(51, 101);
    layer.Paint(rig.editor, canvas.drawer);
    int painted = -1;
    // Walks down the middle column and keeps the first bright row. Rows count from the top, so 85
    // rows above the bottom is row 100 - 85 = 15.
    for (int y = 0; y <= 100; ++y)
        if (canvas.At(25, y).r > 200)
            painted = painted < 0 ? y : painted;
    EXPECT_EQ(painted, 15);
}

// Lines as the indicator draws them.
class LineRecorder final : public RecordingDrawer
{
public:
    using RecordingDrawer::RecordingDrawer;
    // One recorded line; whole tells which overload drew it, true for integer coordinates and
    // false for fractional ones.
    struct Stroke
    {
        double x0, y0, x1, y1;
        int alpha, width;
        bool whole;
    };
    // Neither override passes the call on to RecordingDrawer, so these strokes are found in lines
    // and nowhere else.
    void LineF(NVector2DT<double> const& a, NVector2DT<double> const& b, NLineParams const& params) override
    {
        lines.push_back({a.x, a.y, b.x, b.y, int(params.color.a), params.width, false});
    }
    void Line(NVector2DT<int> const& a, NVector2DT<int> const& b, NLineParams const& params) override
    {
        lines.push_back({double(a.x), double(a.y), double(b.x), double(b.y), int(params.color.a), params.width, true});
    }
    std::vector<Stroke> lines;
};

class BeforePaint : public NEventTarget
{
public:
    // Changes the value from inside the event. The indicator must therefore raise the event before
    // it reads its value, or the line would be drawn at the old position.
    void On(NOnNotifyParams&)
    {
        ++calls;
        if (target != nullptr)
            target->indicators[0].value = 0.5;
    }
    int calls = 0;
    NLineGraphIndicatorVertical<1>* target = nullptr;
};

// A glow width counts the centre line, so 3 on each side gives 3 + 3 - 1 = 5 lines. They come in a
// fixed order: the centre, then outward to the left, then outward to the right. The alpha is
// divided by the distance plus one and cut to a whole number, hence 127 and 85.
TEST(MeterTimeGraphs, IndicatorWithGlowWidthsThreeDrawsFiveFadingLines)
{
    NLineGraphIndicatorVertical<1> indicator;
    indicator.OwnColor = NColor(255, 255, 255, 255);
    indicator.AlphaFactor = 1.0f;
    indicator.indicators[0].leftGlowWidth = 3;
    indicator.indicators[0].rightGlowWidth = 3;
    BeforePaint hook;
    hook.target = &indicator;
    indicator.OnBeforePaint.Add(&hook, &BeforePaint::On);
    Rig rig(NRectT<int>(10, 0, 210, 100));
    LineRecorder drawer(NRectT<int>(0, 0, 300, 300));
    drawer.shape = NColor(0, 0, 0, 255);
    indicator.Paint(rig.editor, drawer);
    EXPECT_EQ(hook.calls, 1);
    struct Want
    {
        double x;
        int alpha;
    };
    // 0.5 of the field: column 110; alphas 255, 255 / 2 and 255 / 3.
    Want const want[] = {{110, 255}, {109, 127}, {108, 85}, {111, 127}, {112, 85}};
    ASSERT_EQ(drawer.lines.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_DOUBLE_EQ(drawer.lines[i].x0, want[i].x) << i;
        EXPECT_DOUBLE_EQ(drawer.lines[i].x1, want[i].x) << i;
        EXPECT_EQ(drawer.lines[i].alpha, want[i].alpha) << i;
        EXPECT_DOUBLE_EQ(drawer.lines[i].y0, 0.0) << i;
        EXPECT_DOUBLE_EQ(drawer.lines[i].y1, 100.0) << i;
        EXPECT_EQ(drawer.lines[i].width, 1) << i;
        EXPECT_FALSE(drawer.lines[i].whole) << i;
    }
}

// The column is (value - viewMin) / (viewMax - viewMin) x 200. In the full view 0.25 gives 50; in
// the view 0.25 to 0.75 it gives 0 and is still drawn, as the edge belongs to the range. NaN needs
// a row of its own because each ordered comparison with it is false, so a test for below or above
// would let it through.
TEST(MeterTimeGraphs, IndicatorValuesOutsideTheZoomRangeDrawNothing)
{
    struct Case
    {
        char const* what;
        double value;
        double viewMin, viewMax;
        bool whole, thick;
        int lines;
        double x;
        int width;
    };
    Case const cases[] = {
        {"inside", 0.25, 0.0, 1.0, false, false, 1, 50.0, 1},
        {"below", -0.01, 0.0, 1.0, false, false, 0, 0, 0},
        {"above", 1.01, 0.0, 1.0, false, false, 0, 0, 0},
        {"NaN", std::nan(""), 0.0, 1.0, false, false, 0, 0, 0},
        {"zoomed in: 0.25 is the left edge", 0.25, 0.25, 0.75, false, false, 1, 0.0, 1},
        {"zoomed out of view", 0.2, 0.25, 0.75, false, false, 0, 0, 0},
        {"whole pixels", 0.3333, 0.0, 1.0, true, false, 1, 67.0, 1},
        {"thick", 0.5, 0.0, 1.0, false, true, 1, 100.0, 6},
    };
    for (Case const& c : cases)
    {
        NLineGraphIndicatorVertical<1> indicator;
        double outside = c.value;
        // With outsideValue set, the indicator reads the pointed-to variable in place of its own
        // value. The variable is local to this loop pass and outlives the Paint call.
        indicator.indicators[0].outsideValue = &outside;
        // Whole pixels round the column, 0.3333 x 200 = 66.66 to 67, and go through the integer
        // Line overload.
        indicator.wholePixels = c.whole;
        indicator.thickLine = c.thick;
        Rig rig(NRectT<int>(0, 0, 200, 100));
        rig.editor.ViewMinX.Get() = c.viewMin;
        rig.editor.ViewMaxX.Get() = c.viewMax;
        LineRecorder drawer(NRectT<int>(0, 0, 300, 300));
        // At scale 2 the thick line is expected 6 wide while the ordinary line stays at 1.
        drawer.scale = 2;
        indicator.Paint(rig.editor, drawer);
        // Asserted so that lines[0] exists below; the rows that expect no line stop at the
        // continue.
        ASSERT_EQ(int(drawer.lines.size()), c.lines) << c.what;
        if (c.lines == 0)
            continue;
        EXPECT_NEAR(drawer.lines[0].x0, c.x, 1e-9) << c.what;
        EXPECT_EQ(drawer.lines[0].whole, c.whole) << c.what;
        EXPECT_EQ(drawer.lines[0].width, c.width) << c.what;
    }
}

// The shadow's alpha is worked out in whole numbers. Standard colour at full alpha: a = 255, so
// 256 x 120 / 256 = 120. Own alpha 128: a = 255 x 129 / 256 = 128, then 129 x 120 / 256 = 60. With
// graph alpha 0, a is held at 1, and 2 x 120 / 256 is cut to 0, so the bar is still drawn but
// invisible.
TEST(MeterTimeGraphs, PositionMarkerIsAShadowEndingAtTheWriteColumn)
{
    struct Case
    {
        char const* what;
        NColor own;
        float alpha;
        int standardAlpha;
        Channels colour;
        int shadowAlpha;
    };
    // No own colour: a = graph alpha x the standard colour's alpha; with one, a = standard
    // alpha x (x + 1) / 256, x = graph alpha x own alpha; the shadow ends at (a + 1) x 120 / 256.
    Case const cases[] = {
        {"standard colour", NColor(255, 255, 255, 0), 1.0f, 255, {200, 120, 40}, 120},
        {"half the standard alpha", NColor(255, 255, 255, 0), 0.5f, 255, {200, 120, 40}, 60},
        {"own colour", NColor(10, 20, 30, 128), 1.0f, 255, {10, 20, 30}, 60},
        {"never below alpha 1", NColor(255, 255, 255, 0), 0.0f, 255, {200, 120, 40}, 0},
    };
    for (Case const& c : cases)
    {
        NMeters::TimeGraphPosGraphType marker;
        EXPECT_EQ(int(marker.StdColor), 1);
        marker.OwnColor = c.own;
        marker.AlphaFactor = c.alpha;
        // The column counts from the field's left edge, here 20, so the bar ends at 57 and begins
        // ten pixels earlier at scale 2.
        marker.column = 37;
        Rig rig(NRectT<int>(20, 5, 220, 105));
        RecordingDrawer drawer(NRectT<int>(0, 0, 300, 300));
        drawer.shape = NColor(200, 120, 40, uint8_t(c.standardAlpha));
        drawer.scale = 2;
        marker.Paint(rig.editor, drawer);
        auto const bars = drawer.Of("bar");
        ASSERT_EQ(bars.size(), 1u) << c.what;
        auto const& bar = bars[0];
        EXPECT_EQ(bar.rect.left, 20 + 37 - 10) << c.what;
        EXPECT_EQ(bar.rect.right, 20 + 37) << c.what;
        EXPECT_EQ(bar.rect.top, 5) << c.what;
        EXPECT_EQ(bar.rect.bottom, 105) << c.what;
        EXPECT_EQ(bar.orientation, int(NOrientation::Horizontal)) << c.what;
        // The bar is a gradient: fully transparent at its left end and at the shadow alpha where
        // it meets the write column.
        EXPECT_EQ(int(bar.first.a), 0) << c.what;
        ExpectColour(bar.second, c.colour, c.what);
        EXPECT_EQ(int(bar.second.a), c.shadowAlpha) << c.what;
    }
}

// A ring the audio side writes after trying the lock once, as a source's pixels do, while
// the painting side resizes it to changing widths. Without the lock around the resize and the
// copy the writer would write into freed memory; TSan reports any overlap.
class RacingSource final : public NMeters::NSourceSingleValue
{
public:
    // Audio thread: never waits; a busy lock drops the pixel.
    bool TryWrite(float v) noexcept
    {
        // The first argument asks not to wait. Mode 1 has to match the Exit(1) below, and the
        // early return must not call Exit, since nothing was taken.
        if (!lock->Enter(false, 1, false))
            return false;
        // The ring is empty until the first PreparePainting, and a remainder by zero would be
        // undefined.
        if (ring.GetCount() > 0)
        {
            ring[writePosition] = v;
            writePosition = (writePosition + 1) % ring.GetCount();
        }
        lock->Exit(1);
        return true;
    }
    // Frees and refills the ring, so it may run only while the writer is locked out. The position
    // goes back to 0 because an index such as 900, left from a ring of 1000, would lie outside a
    // ring of 64.
    void PrepareTimeGraphs(int width) override
    {
        ring.Clear();
        ring.AddMultiple(width, floor);
        writePosition = 0;
    }
    // Takes no lock of its own and relies on PreparePainting holding the container's lock around
    // the call.
    void GetTimeBuffer(NMeters::FloatList& list, int& position) override
    {
        list.Clear();
        for (float v : ring)
            list.Add(v);
        position = writePosition;
    }

    // Has to be set before the writer thread starts, as TryWrite uses it without a null check.
    NLock* lock = nullptr;
    NMeters::FloatList ring;
    int32_t writePosition = 0;
};

TEST(MeterTimeGraphs, PaintingResizesOnlyWhileTheWriterIsLockedOut)
{
    // A real lock is needed here: RecordingLock lets everyone in, and its plain counters would
    // themselves be a data race. Declared before the container, it also outlives it.
    NLock lock;
    NMeters meters;
    meters.lock = &lock;
    meters.TimeGraphStatic = false;
    auto* source = new RacingSource;
    source->lock = &lock;
    meters.AddSource(*source);
    auto* t = new NMeters::NTimeGraphSingle(NStringT<60>("Level"));
    t->source = source;
    meters.AddTimeGraph(*t);
    t->CreateTimeGraphs(nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread audio([&] {
        int i = 0;
        while (!stop.load())
        {
            // Dropped values are not counted, so written tells how often the writer really held
            // the lock.
            if (source->TryWrite(float(i % 100) * 0.01f))
                written.fetch_add(1);
            ++i;
        }
    });
    int paints = 0;
    // Both counts must reach 2000. Counting paints alone could end the loop before the writer had
    // got in, and nothing would have been contested.
    while (paints < 2000 || written.load() < 2000)
    {
        // Alternating between 64 and 1000 makes each paint resize the ring, in turn down and up.
        t->PreparePainting(paints % 2 == 0 ? 64 : 1000);
        ++paints;
    }
    // The writer loops until it sees the flag, so join would never return without this store.
    // After the join the test reads the graph with no other thread running.
    stop.store(true);
    audio.join();
    // paints was incremented after the last call, so an even count means the last call had an odd
    // index: 2000 paints end with index 1999 and width 1000.
    EXPECT_EQ(t->graph.values.GetCount(), paints % 2 == 0 ? 1000 : 64);
    for (float v : t->graph.values)
    {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 0.99f);
    }
}
} // namespace
