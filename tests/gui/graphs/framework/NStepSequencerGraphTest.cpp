// The step sequencer graph: quantised and fine drags on -1..1, the selected step type written
// with every value and announced by the oscillator, right-button resets, bars without an
// oscillator and the oscillator's rendered step shape with one (repainted from the
// oscillator on every paint), the cursors, contacts beyond the 16 records, the quantisation
// value type, and golden pictures with and without an oscillator.
//
// Regenerate the golden pictures after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='StepSequencerGraphPicture.*'
// which rewrites tests/gui/graphs/framework/pictures/step_graph_*.png; look at them before committing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "dsp/generators/NOscillator.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NStepSequencerGraph.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "params/values/NContent.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;
using grapheditortest::Recorder;
using grapheditortest::RecordingDrawer;

struct Changes : NEventTarget
{
    ~Changes() override { Clear(); }
    void On(NOnItemParams<int>& p)
    {
        items.push_back(p.item);
        senders.push_back(p.sender);
    }
    std::vector<int> items;
    std::vector<void*> senders;
};

// 8 steps of -1..1 over a field of 321 x 200 pixels at the window's corner: a step is 40
// pixels of the bars (the field's width less one, over 8), the pointer's X fraction is x / 321
// and its Y fraction (200 - y) / 200.
class StepSequencerGraph : public grapheditortest::EditorWindow
{
protected:
    StepSequencerGraph() : editor(Make(400, 300))
    {
        editor.FieldRect = NRectT<int>(0, 0, 321, 200);
        for (int i = 0; i < 32; ++i)
            steps[i] = 0.25;
        graph.values = &steps;
        graph.count = &count;
        graph.valueMin = -1.0;
        graph.valueMax = 1.0;
        graph.barFlags = 3;
        graph.OnChange.Add(&changes, &Changes::On);
    }
    ~StepSequencerGraph() override { NWindowSwitches::RightClickDefault = 0; }

    // The graph on the oscillator's own steps and count.
    void Bind()
    {
        graph.oscillator = &oscillator;
        graph.values = &oscillator.edited.Steps;
        graph.count = &oscillator.settings.StepItemCount;
        oscillator.OnStepTypeChange.Add(&typeChanges, &Changes::On);
    }
    int Send(int type, int x, int y, int flags = 0, int contact = 0)
    {
        NSystemEventParams e = grapheditortest::PointerEvent(type, x, y, flags, contact);
        e.control = &editor;
        return graph.Event(editor, e);
    }
    // The pixel row of a fraction of the field's height.
    static int Row(double fraction) { return int(std::lround(200.0 - fraction * 200.0)); }
    // The column of the middle of a step of 8.
    static int Column(int step) { return int(321.0 * (step + 0.5) / 8.0); }

    NGraphEditor& editor;
    NArray<double, 32, 0> steps;
    int32_t count = 8;
    NOscillator oscillator;
    NStepSequencerGraph graph;
    Changes changes, typeChanges;
};

TEST_F(StepSequencerGraph, QuantisedDragsSnapToTheLevels)
{
    struct Case
    {
        int steps;
        double height;
        double value;
    } const cases[] = {
        // Three levels: -1, 0, 1. 40 % is -0.2, 0.4 of the way to level 2 -> 0; 80 % is 0.6 -> 1.
        {3, 0.4, 0.0},
        {3, 0.8, 1.0},
        {3, 0.1, -1.0},
        {3, 0.6, 0.0},
        // Off (1): the value as the pointer gives it.
        {1, 0.4, -0.2},
        {1, 0.8, 0.6},
        // Five levels of 0.5.
        {5, 0.4, 0.0},
        {5, 0.7, 0.5},
    };
    for (auto const& c : cases)
    {
        graph.steps = c.steps;
        EXPECT_EQ(Send(E::kLeftDown, Column(3), Row(c.height), E::kLeft), 1);
        Send(E::kLeftUp, Column(3), Row(c.height));
        EXPECT_NEAR(steps[3], c.value, 1e-6) << c.steps << " " << c.height;
        // Stored in single precision.
        EXPECT_EQ(steps[3], double(float(steps[3])));
    }
}

TEST_F(StepSequencerGraph, ACommandDragOfAHundredPixelsRaisesTheHeldStepByTwoTenths)
{
    steps[2] = 0.1;
    EXPECT_EQ(Send(E::kLeftDown, Column(2), 150, E::kLeft | E::kCommand), 1);
    EXPECT_DOUBLE_EQ(steps[2], 0.1);
    EXPECT_EQ(Send(E::kMouseMove, Column(6), 50, E::kLeft | E::kCommand), 1);
    EXPECT_NEAR(steps[2], 0.3, 1e-6);
    EXPECT_DOUBLE_EQ(steps[6], 0.25);
    // Down again, past the bottom: limited to -1.
    Send(E::kMouseMove, Column(6), graph.lastPos.y + 5000, E::kLeft | E::kCommand);
    EXPECT_DOUBLE_EQ(steps[2], -1.0);
    // The press itself moves nothing and announces nothing.
    EXPECT_EQ(changes.items, (std::vector<int>{2, 2}));
}

TEST_F(StepSequencerGraph, ASelectedTypeIsWrittenWithEveryValueAndAnnounced)
{
    Bind();
    for (int i = 0; i < 8; ++i)
        oscillator.settings.StepTypes[i] = 0;
    graph.selectedType = 5;
    Send(E::kLeftDown, Column(1), Row(0.75), E::kLeft);
    for (int s = 2; s <= 4; ++s)
        Send(E::kMouseMove, Column(s), Row(0.75), E::kLeft);
    Send(E::kLeftUp, Column(4), Row(0.75));
    for (int s = 0; s < 8; ++s)
    {
        bool const touched = s >= 1 && s <= 4;
        EXPECT_EQ(oscillator.settings.StepTypes[s], touched ? 5 : 0) << s;
        if (touched)
        {
            EXPECT_NEAR(oscillator.edited.Steps[s], 0.5, 1e-6) << s;
        }
    }
    EXPECT_EQ(typeChanges.items, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(typeChanges.senders, std::vector<void*>(4, static_cast<void*>(&graph)));
    EXPECT_EQ(changes.items, (std::vector<int>{1, 2, 3, 4}));
    // A right drag with the reset setting: 0 and the type now selected.
    NWindowSwitches::RightClickDefault = 1;
    graph.selectedType = 9;
    typeChanges.items.clear();
    Send(E::kRightDown, Column(1), 100, E::kRight);
    for (int s = 2; s <= 4; ++s)
        Send(E::kMouseMove, Column(s), 100, E::kRight);
    Send(E::kRightUp, Column(4), 100);
    for (int s = 1; s <= 4; ++s)
    {
        EXPECT_EQ(oscillator.settings.StepTypes[s], 9) << s;
        EXPECT_DOUBLE_EQ(oscillator.edited.Steps[s], 0.0) << s;
    }
    EXPECT_EQ(typeChanges.items, (std::vector<int>{1, 2, 3, 4}));
    // No type selected: values only.
    graph.selectedType = -1;
    typeChanges.items.clear();
    graph.SetItem(6, 0.1);
    EXPECT_EQ(oscillator.settings.StepTypes[6], 0);
    EXPECT_DOUBLE_EQ(oscillator.edited.Steps[6], double(0.1f));
    EXPECT_TRUE(typeChanges.items.empty());
}

TEST_F(StepSequencerGraph, ACountOfZeroDrawsNoBarsAndTakesNoEvents)
{
    for (bool withOscillator : {false, true})
    {
        if (withOscillator)
            Bind();
        *graph.count = 0;
        if (!withOscillator)
        {
            Recorder drawer(style);
            graph.Paint(editor, drawer);
            EXPECT_TRUE(drawer.fills.empty());
        }
        for (int type : {E::kLeftDown, E::kMouseMove, E::kRightDown, E::kRightDoubleClick, E::kLeftUp, E::kRightUp})
            EXPECT_EQ(Send(type, Column(0), 100, E::kLeft | E::kRight), 0) << type << " " << withOscillator;
    }
    EXPECT_TRUE(changes.items.empty());
}

TEST_F(StepSequencerGraph, WithoutAnOscillatorStepsAreBarsOfTheirOwnGeometryAndAlphas)
{
    graph.barFlags = 1; // the alternating alphas
    steps[0] = 1.0;
    steps[1] = -0.5;
    steps[2] = 0.5;
    Recorder drawer(style);
    graph.Paint(editor, drawer);
    ASSERT_EQ(drawer.fills.size(), 8u);
    NColor const s = style.shape;
    int const a = (220 * (s.a + 1)) >> 8;
    // Rows: bottom - 1 - trunc((v + 1) x 199 / 2), clamped to the shrunk field (1..199).
    auto row = [](double v) { return std::clamp(199 - int((v + 1.0) * 199.0 / 2.0), 1, 199); };
    int const base = row(0.0);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        Recorder::Fill const& f = drawer.fills[size_t(i)];
        // Step i covers 1 + 40 i .. 40 (i + 1); one pixel is left out on each side.
        EXPECT_EQ(f.r.left, 1 + 40 * i + 1);
        EXPECT_EQ(f.r.right, 40 * (i + 1) - 1);
        int const v = row(steps[i]);
        EXPECT_EQ(f.r.top, std::min(v, base));
        EXPECT_EQ(f.r.bottom, std::max(v, base));
        int const k = i % 2 == 0 ? 100 : 80;
        EXPECT_EQ(f.c, NColor(s.r, s.g, s.b, uint8_t(((a + 1) * k) >> 8)));
    }
    // One alpha for all with bit 1; no bar when a step is narrower than a pixel.
    graph.barFlags = 3;
    Recorder same(style);
    graph.Paint(editor, same);
    for (Recorder::Fill const& f : same.fills)
        EXPECT_EQ(f.c.a, a);
    count = 32;
    editor.FieldRect = NRectT<int>(0, 0, 31, 200);
    Recorder narrow(style);
    graph.Paint(editor, narrow);
    EXPECT_TRUE(narrow.fills.empty());
}

TEST_F(StepSequencerGraph, OneAndTwoPixelStepsAreWholeAndWiderOnesLeaveAGap)
{
    for (int perStep : {1, 2, 3, 5})
    {
        count = 16;
        editor.FieldRect = NRectT<int>(0, 0, 16 * perStep + 1, 200);
        for (int i = 0; i < 16; ++i)
            steps[i] = 1.0;
        Recorder drawer(style);
        graph.Paint(editor, drawer);
        ASSERT_EQ(drawer.fills.size(), 16u) << perStep;
        for (int i = 0; i < 16; ++i)
        {
            int const p1 = 1 + perStep * i, p2 = perStep * (i + 1);
            int const inset = p2 - p1 >= 2 ? 1 : 0;
            EXPECT_EQ(drawer.fills[size_t(i)].r.left, p1 + inset) << perStep << " " << i;
            EXPECT_EQ(drawer.fills[size_t(i)].r.right, p2 - inset) << perStep << " " << i;
        }
    }
}

// The points of the last curve drawn.
std::vector<NVector2DT<double>> CurveOf(RecordingDrawer const& drawer)
{
    std::vector<RecordingDrawer::Call> const lines = drawer.Of("line");
    return lines.empty() ? std::vector<NVector2DT<double>>{} : lines.back().points;
}

TEST_F(StepSequencerGraph, WithAnOscillatorThePaintedShapeIsItsRenderedSteps)
{
    Bind();
    oscillator.settings.StepItemCount = 8;
    double const levels[8] = {-1.0, -0.5, 0.0, 0.5, 1.0, 0.25, -0.75, 0.75};
    for (int i = 0; i < 8; ++i)
    {
        oscillator.edited.Steps[i] = levels[i];
        oscillator.settings.StepTypes[i] = 0;
    }
    RecordingDrawer drawer(NRectT<int>(-1000, -1000, 1000, 1000));
    graph.Paint(editor, drawer);
    std::vector<NVector2DT<double>> const flat = CurveOf(drawer);
    // One point per column of the field (0..321).
    ASSERT_EQ(flat.size(), 322u);
    for (int i = 0; i < 8; ++i)
    {
        // The middle column of step i: -1 at the bottom (200), 1 at the top (0).
        int const x = int((i + 0.5) * 322 / 8);
        EXPECT_EQ(flat[size_t(x)].x, double(x));
        EXPECT_NEAR(flat[size_t(x)].y, 200.0 - (levels[i] + 1.0) / 2.0 * 200.0, 1e-9) << i;
    }
    std::vector<RecordingDrawer::Call> const fills = drawer.Of("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].number, 100) << "filled towards the zero line";
    NColor const c = drawer.shape;
    EXPECT_EQ(fills[0].first, NColor(c.r, c.g, c.b, uint8_t((100 * (c.a + 1)) >> 8)));
    EXPECT_EQ(drawer.Of("line")[0].width, 2);
    EXPECT_EQ(drawer.Of("line")[0].first, c);

    // A type changed on the oscillator shows at the next paint, in that step's columns only.
    oscillator.settings.StepTypes[2] = 1;
    oscillator.edited.Steps[2] = 1.0;
    drawer.calls.clear();
    graph.Paint(editor, drawer);
    std::vector<NVector2DT<double>> const shaped = CurveOf(drawer);
    ASSERT_EQ(shaped.size(), flat.size());
    // Against the oscillator's own rendering of the same steps.
    static float reference[NOscillator::kPoints];
    oscillator.RenderStepSequencer(oscillator.edited, reference, 1.0);
    int changed = 0;
    for (size_t x = 0; x < shaped.size(); ++x)
    {
        // The samples a column shows: those since the previous column's.
        long long const j = (long long)x * NOscillator::kPoints / 322;
        long long const j0 = x == 0 ? j : (long long)(x - 1) * NOscillator::kPoints / 322 + 1;
        bool const inStep2 = j >= 2 * 1024 && j0 < 3 * 1024;
        if (shaped[x].y != flat[x].y)
        {
            ++changed;
            EXPECT_TRUE(inStep2) << x;
        }
        if (!inStep2)
        {
            EXPECT_EQ(shaped[x].y, flat[x].y) << x;
        }
    }
    EXPECT_GT(changed, 20);
    // Each column shows the largest sample since the previous column.
    for (size_t x = 1; x < shaped.size(); ++x)
    {
        long long const j0 = (long long)(x - 1) * NOscillator::kPoints / 322;
        long long const j = (long long)x * NOscillator::kPoints / 322;
        float v = reference[j];
        for (long long s = j0 + 1; s < j; ++s)
            v = std::max(v, reference[s]);
        v = std::clamp(v, -1.0f, 1.0f);
        EXPECT_NEAR(shaped[x].y, 200.0 - (double(v) + 1.0) / 2.0 * 200.0, 1e-9) << x;
    }
}

TEST_F(StepSequencerGraph, TheCursorIsTheArrowWhileIdleThePenWhileDrawingAndHollowWithCommand)
{
    EXPECT_EQ(graph.GetCursor(editor, NVector2DT<int>(10, 10), nullptr), int(NStdCursor::kArrow));
    Send(E::kLeftDown, Column(1), 100, E::kLeft);
    EXPECT_EQ(graph.GetCursor(editor, NVector2DT<int>(10, 10), nullptr), int(NStdCursor::kPen));
    wm.system.buttons = E::kLeft | E::kCommand;
    EXPECT_EQ(graph.GetCursor(editor, NVector2DT<int>(10, 10), nullptr), int(NStdCursor::kHollow));
    wm.system.buttons = 0;
    Send(E::kLeftUp, Column(1), 100);
    EXPECT_EQ(graph.GetCursor(editor, NVector2DT<int>(10, 10), nullptr), int(NStdCursor::kArrow));
}

TEST_F(StepSequencerGraph, AContactBeyondTheSixteenRecordsIsIgnored)
{
    Bind();
    graph.selectedType = 3;
    graph.lastPos = NVector2DT<int>(-777, -888);
    oscillator.settings.StepTypes[1] = 0;
    for (int contact : {16, 1000, 1 << 30, -1})
        for (int type : {E::kLeftDown, E::kMouseMove, E::kRightDown, E::kLeftUp})
            EXPECT_EQ(Send(type, Column(1), 100, E::kLeft | E::kRight, contact), 0) << contact;
    EXPECT_EQ(graph.lastPos, NVector2DT<int>(-777, -888));
    EXPECT_EQ(oscillator.settings.StepTypes[1], 0);
    EXPECT_TRUE(typeChanges.items.empty());
    for (auto const& p : graph.pointers)
        EXPECT_EQ(p.leftDown + p.rightDown, 0);
}

TEST_F(StepSequencerGraph, ACountBeyondThirtyTwoStepsShowsAndEditsTheThirtyTwo)
{
    // A stored count past the steps the owner holds must not read or write past them.
    count = 1000;
    editor.FieldRect = NRectT<int>(0, 0, 321, 200);
    Recorder drawer(style);
    graph.Paint(editor, drawer);
    EXPECT_EQ(drawer.fills.size(), 32u);
    // The pointer's step counts 32 over the field: the last column is step 31.
    EXPECT_EQ(Send(E::kLeftDown, 320, Row(0.75), E::kLeft), 1);
    EXPECT_NEAR(steps[31], 0.5, 1e-6);
    graph.Default(editor, 40);
    EXPECT_EQ(changes.items, std::vector<int>{31});
}

std::string Text(NStringT<60> const& s)
{
    return Narrow(s);
}

TEST(ValueIntWithSpecialValue0, ShowsTheWordAtItsSpecialValueAndInItsList)
{
    int quantisation = 1;
    NValueIntWithSpecialValue0 value(NTypeStorage<int, int>(&quantisation), 1, NStringT<60>("Off"), 1, 100);
    EXPECT_EQ(Text(value.GetText_()), "Off");
    struct Case
    {
        int number;
        char const* text;
    } const cases[] = {{1, "Off"}, {2, "2"}, {5, "5"}, {100, "100"}};
    for (auto const& c : cases)
    {
        quantisation = c.number;
        EXPECT_EQ(Text(value.GetText_()), c.text) << c.number;
    }
    EXPECT_EQ(value.GetAvailableValueCount(), 100);
    EXPECT_EQ(Text(value.GetAvailableValueContent(0).GetText()), "Off");
    EXPECT_EQ(Text(value.GetAvailableValueContent(1).GetText()), "2");
    EXPECT_EQ(Text(value.GetAvailableValueContent(99).GetText()), "100");
    EXPECT_EQ(value.increment, 1);
    EXPECT_EQ(value.largeIncrement, 10);
    EXPECT_EQ(value.discrete, 0) << "99 values are no small range";
    EXPECT_EQ(Text(value.name), "value");

    // An out-of-range stored number is brought into the range and marked as written.
    int stored = 0;
    NValueIntWithSpecialValue0 low(NTypeStorage<int, int>(&stored), 1, NStringT<60>("Off"), 1, 100);
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(low.changed);
    // A small range with the special value at its top.
    NValueIntWithSpecialValue0 small(NTypeStorage<int, int>(4), 8, NStringT<60>("All"), 0, 8);
    EXPECT_EQ(small.discrete, 1);
    EXPECT_EQ(Text(small.GetText_()), "4");
    EXPECT_EQ(Text(small.GetAvailableValueContent(8).GetText()), "All");
    EXPECT_EQ(Text(small.GetAvailableValueContent(0).GetText()), "0");
}

// The step graph in an editor of the built-in style, as the window sets it up.
struct StepScene
{
    StepScene()
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("StepGraph"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Steps"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(400, 200));
        editor = new NGraphEditor(*window, NStringT<60>("Editor"));
        window->SetClientLayout(editor);
        editor->MakePlain();
        graph.valueMin = -1.0;
        graph.valueMax = 1.0;
        graph.barFlags = 3;
        oscillator.settings.StepItemCount = 16;
        for (int i = 0; i < 16; ++i)
        {
            oscillator.edited.Steps[i] = std::sin(2.0 * 3.141592653589793 * i / 16.0) * 0.9;
            oscillator.settings.StepTypes[i] = i % 4 == 3 ? 1 : 0;
        }
        graph.values = &oscillator.edited.Steps;
        graph.count = &oscillator.settings.StepItemCount;
        editor->AddGraph(graph, 0);
        window->Show();
    }
    ~StepScene()
    {
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    StepScene(StepScene const&) = delete;
    StepScene& operator=(StepScene const&) = delete;

    std::string Save(std::string const& path)
    {
        window->Invalidate();
        window->Update();
        NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(NStringT<60>(path.c_str()));
        return path;
    }

    NOscillator oscillator;
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NGraphEditor* editor = nullptr;
    NStepSequencerGraph graph;
};

void ExpectGolden(std::string const& picture, char const* name)
{
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::string const head = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGBA')
)";
    tooltest::ToolResult const check =
        tooltest::RunPython(head + tooltest::kPythonGoldenTail,
                            {picture, zntest::SourceDir() + "/tests/gui/graphs/framework/pictures/" + name,
                             update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << name << ": " << check.output;
}

TEST(StepSequencerGraphPicture, BarsWithoutAndTheStepShapeWithAnOscillatorEqualTheGoldens)
{
    tooltest::TempFolder folder("zn_step_graph");
    guitest::ScriptedWindowManager wm(true);
    StepScene scene;
    ExpectGolden(scene.Save(folder.File("bars.png")), "step_graph_bars.png");
    scene.graph.oscillator = &scene.oscillator;
    ExpectGolden(scene.Save(folder.File("shape.png")), "step_graph_shape.png");
}
} // namespace
