// The harmonics bar graph: the bar under the pointer, drawing a curve with a left drag, the
// fine Command drag, the right-click reset and menu, the pointer records (a contact beyond
// the 16 records is ignored), bar geometry and colours as the drawer receives them, the
// octave labels and their mask cache, and the golden picture at 32 bars in a graph editor.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='HarmonicsBarGraphPicture.*'
// which rewrites tests/gui/graphs/framework/pictures/harmonics_bars.png; look at it before committing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/framework/NBarGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/menus/NMenu.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;
using grapheditortest::Recorder;
using grapheditortest::TestDrawer;

constexpr int kEnter = 13, kEscape = 27, kDown = 31;

void KeyTo(NControl& window, int key)
{
    E e;
    e.control = &window;
    e.type = E::kKeyDown;
    e.key = key;
    window.EventDispatcher(e);
    e.type = E::kKeyUp;
    window.EventDispatcher(e);
}

struct Changes : NEventTarget
{
    ~Changes() override { Clear(); }
    void On(NOnItemParams<int>& p) { items.push_back(p.item); }
    std::vector<int> items;
};

// 32 bars over a field of 322 x 201 pixels at the window's corner: the plot is 320 wide, so
// each bar is 10 pixels; the value axis maps y to (201 - y) / 201.
class HarmonicsBarGraph : public grapheditortest::EditorWindow
{
protected:
    HarmonicsBarGraph() : editor(Make(400, 300))
    {
        editor.FieldRect = NRectT<int>(0, 0, 322, 201);
        for (int i = 0; i < 256; ++i)
            values[i] = 0.125f;
        graph.values = values;
        graph.count = &count;
        graph.barFlags = 3;
        graph.OnChange.Add(&changes, &Changes::On);
    }
    ~HarmonicsBarGraph() override { NWindowSwitches::RightClickDefault = 0; }

    int Send(int type, int x, int y, int flags = 0, int contact = 0)
    {
        NSystemEventParams e = grapheditortest::PointerEvent(type, x, y, flags, contact);
        e.control = &editor;
        return graph.Event(editor, e);
    }
    // The value a pointer row stands for, as the Part maps it (full range, no zoom).
    static float Height(int y) { return float((201.0 - y) / 201.0); }

    NGraphEditor& editor;
    float values[256];
    int32_t count = 32;
    NHarmonicsBarGraph graph;
    Changes changes;
};

TEST_F(HarmonicsBarGraph, TheBarUnderThePointerFollowsTheFieldFractions)
{
    struct Case
    {
        int x;
        int bar;
    } const cases[] = {
        {0, 0},
        {10, 0},
        {11, 1},
        {25, 2},
        {161, 16},
        {321, 31},
        {322, -1},
        {400, -1},
        // Just before the start still truncates to bar 0; a whole bar before it is none.
        {-5, 0},
        {-11, -1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(graph.BarAt(editor, NVector2DT<int>(c.x, 100)), c.bar) << c.x;
}

TEST_F(HarmonicsBarGraph, ALeftDragSetsTheBarsItsMovesCrossAndKeepsTheSkippedOnes)
{
    // Bar 2, then 4, 6 and 9: the bars between two moves are not touched.
    EXPECT_EQ(Send(E::kLeftDown, 25, 150, E::kLeft), 1);
    EXPECT_EQ(Send(E::kMouseMove, 45, 120, E::kLeft), 1);
    EXPECT_EQ(Send(E::kMouseMove, 65, 100, E::kLeft), 1);
    EXPECT_EQ(Send(E::kMouseMove, 95, 50, E::kLeft), 1);
    EXPECT_EQ(Send(E::kLeftUp, 95, 50), 1);
    float want[12];
    for (float& w : want)
        w = 0.125f;
    want[2] = Height(150);
    want[4] = Height(120);
    want[6] = Height(100);
    want[9] = Height(50);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(values[i], want[i]) << i;
    EXPECT_EQ(changes.items, (std::vector<int>{2, 4, 6, 9}));
    // Released: a move edits nothing, a second release is not used.
    EXPECT_EQ(Send(E::kMouseMove, 125, 20, 0), 0);
    EXPECT_EQ(Send(E::kLeftUp, 125, 20), 0);
    EXPECT_FLOAT_EQ(values[12], 0.125f);
}

TEST_F(HarmonicsBarGraph, ValuesAreLimitedToTheRangeAndQuantisedToSteps)
{
    graph.valueMin = -1.0;
    graph.valueMax = 1.0;
    struct Case
    {
        int steps;
        int y;
        float value;
    } const cases[] = {
        {0, -40, 1.0f},
        {0, 260, -1.0f},
        {0, 201, -1.0f},
        {0, 0, 1.0f},
        // 5 levels of 0.5: 0.3 -> 0.5, -0.2 -> 0 (0.8 of a level rounds to 2 of 4).
        {5, 70, 0.5f},
        {5, 120, 0.0f},
    };
    for (Case const& c : cases)
    {
        graph.steps = c.steps;
        Send(E::kLeftDown, 5, c.y, E::kLeft);
        Send(E::kLeftUp, 5, c.y);
        EXPECT_FLOAT_EQ(values[0], c.value) << c.steps << " " << c.y;
    }
    // Rows exactly between two of three levels of 0..1 (a field 200 high): halves go to the
    // even level, 0.25 to 0 and 0.75 to 1.
    graph.valueMin = 0.0;
    graph.valueMax = 1.0;
    graph.steps = 3;
    editor.FieldRect = NRectT<int>(0, 0, 322, 200);
    Send(E::kLeftDown, 5, 150, E::kLeft);
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    Send(E::kMouseMove, 5, 50, E::kLeft);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    Send(E::kMouseMove, 5, 140, E::kLeft);
    EXPECT_FLOAT_EQ(values[0], 0.5f);
}

TEST_F(HarmonicsBarGraph, ACommandDragOfAHundredPixelsUpRaisesTheHeldBarByATenth)
{
    values[5] = 0.3f;
    EXPECT_EQ(Send(E::kLeftDown, 55, 150, E::kLeft | E::kCommand), 1);
    EXPECT_FLOAT_EQ(values[5], 0.3f);
    // One move of 100 pixels up, across to bar 9: only the held bar changes.
    EXPECT_EQ(Send(E::kMouseMove, 95, 50, E::kLeft | E::kCommand), 1);
    EXPECT_NEAR(values[5], 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(values[9], 0.125f);
    // Ten moves of 10 pixels, each measured from where the graph put the pointer back.
    for (int k = 0; k < 10; ++k)
        Send(E::kMouseMove, 140, graph.lastPos.y - 10, E::kLeft | E::kCommand);
    EXPECT_NEAR(values[5], 0.5f, 1e-6);
    // A sideways move is no change but is used.
    EXPECT_EQ(Send(E::kMouseMove, 200, graph.lastPos.y, E::kLeft | E::kCommand), 1);
    EXPECT_NEAR(values[5], 0.5f, 1e-6);
    // Limited at the top.
    Send(E::kMouseMove, 200, graph.lastPos.y - 1000, E::kLeft | E::kCommand);
    EXPECT_FLOAT_EQ(values[5], 1.0f);
    EXPECT_EQ(changes.items, (std::vector<int>(12, 5)));
}

TEST_F(HarmonicsBarGraph, ARightClickResetsOrOpensTheMenuAsTheSettingAndCommandSay)
{
    graph.defaultValue = 0.75;
    struct Case
    {
        int setting;
        int flags;
        bool resets;
    } const cases[] = {
        {1, 0, true},  {1, E::kCommand, false}, {1, E::kShift, true},   {1, E::kCommand | E::kShift, true},
        {0, 0, false}, {0, E::kCommand, true},  {0, E::kOption, false},
    };
    int menus = 0;
    wm.system.modalBody = [&](NControl& m) {
        menus += dynamic_cast<NMenu*>(&m) != nullptr ? 1 : 0;
        KeyTo(m, kEscape);
    };
    for (Case const& c : cases)
    {
        NWindowSwitches::RightClickDefault = uint8_t(c.setting);
        values[3] = 0.25f;
        menus = 0;
        changes.items.clear();
        EXPECT_EQ(Send(E::kRightDown, 35, 100, E::kRight | c.flags), 1);
        Send(E::kRightUp, 35, 100, c.flags);
        EXPECT_FLOAT_EQ(values[3], c.resets ? 0.75f : 0.25f) << c.setting << " " << c.flags;
        EXPECT_EQ(menus, c.resets ? 0 : 1) << c.setting << " " << c.flags;
        EXPECT_EQ(changes.items, c.resets ? std::vector<int>{3} : std::vector<int>{});
    }
    // Right-dragging with the setting on resets every bar a move crosses.
    NWindowSwitches::RightClickDefault = 1;
    values[4] = values[6] = 0.0f;
    Send(E::kRightDown, 45, 100, E::kRight);
    Send(E::kMouseMove, 65, 100, E::kRight);
    Send(E::kRightUp, 65, 100);
    EXPECT_FLOAT_EQ(values[4], 0.75f);
    EXPECT_FLOAT_EQ(values[6], 0.75f);
    wm.system.modalBody = nullptr;
}

TEST_F(HarmonicsBarGraph, TheMenuOffersHelpOnlyWithAHelpMessageAndItsDefaultResets)
{
    graph.defaultValue = 0.5;
    struct Case
    {
        char const* help;
        int key;
        std::vector<int64_t> ids;
        float value;
    } const cases[] = {
        {"", kEnter, {1}, 0.5f},
        {"", kEscape, {1}, 0.25f},
        {"Harmonic levels.", kEnter, {1, 2}, 0.5f},
    };
    for (Case const& c : cases)
    {
        editor.helpMessage = NStringT<60>(c.help);
        values[7] = 0.25f;
        std::vector<int64_t> ids;
        wm.system.modalBody = [&](NControl& m) {
            auto* const menu = dynamic_cast<NMenu*>(&m);
            ASSERT_NE(menu, nullptr);
            for (int i = 0; i < menu->GetCount(); ++i)
                ids.push_back(static_cast<NMenuItem*>(menu->GetItem(i))->id);
            // Down selects "Default value", the first row.
            KeyTo(m, kDown);
            KeyTo(m, c.key);
        };
        Send(E::kRightDown, 75, 100, E::kRight);
        Send(E::kRightUp, 75, 100);
        EXPECT_EQ(ids, c.ids) << c.help;
        EXPECT_FLOAT_EQ(values[7], c.value) << c.help << " " << c.key;
    }
    wm.system.modalBody = nullptr;
}

TEST_F(HarmonicsBarGraph, ACountOfZeroPaintsNothingAndTakesNoEvents)
{
    count = 0;
    Recorder drawer(style);
    graph.Paint(editor, drawer);
    EXPECT_TRUE(drawer.fills.empty());
    for (int type : {E::kLeftDown, E::kMouseMove, E::kRightDown, E::kRightDoubleClick, E::kLeftUp, E::kRightUp})
        EXPECT_EQ(Send(type, 25, 100, E::kLeft | E::kRight), 0) << type;
    EXPECT_FLOAT_EQ(values[0], 0.125f);
    EXPECT_TRUE(changes.items.empty());
}

TEST_F(HarmonicsBarGraph, AContactBeyondTheSixteenRecordsIsIgnored)
{
    // The neighbours of the records: a write past them would show here.
    graph.lastPos = NVector2DT<int>(-777, -888);
    for (int contact : {16, 17, 255, 1 << 30, -1, -(1 << 30)})
    {
        for (int type : {E::kLeftDown, E::kMouseMove, E::kRightDown, E::kLeftUp, E::kRightUp})
            EXPECT_EQ(Send(type, 25, 100, E::kLeft | E::kRight | E::kCommand, contact), 0) << contact << " " << type;
    }
    EXPECT_EQ(graph.lastPos, NVector2DT<int>(-777, -888));
    for (auto const& p : graph.pointers)
    {
        EXPECT_EQ(p.leftDown, 0);
        EXPECT_EQ(p.rightDown, 0);
        EXPECT_EQ(p.lockedBar, -1);
    }
    EXPECT_FLOAT_EQ(values[2], 0.125f);
    // Contact 15, the last record, edits; the loss of focus clears every record.
    EXPECT_EQ(Send(E::kLeftDown, 25, 100, E::kLeft, 15), 1);
    EXPECT_EQ(graph.pointers[15].leftDown, 1);
    EXPECT_FLOAT_EQ(values[2], Height(100));
    EXPECT_EQ(Send(E::kFocusLost, 0, 0, 0, 1 << 30), 0);
    EXPECT_EQ(graph.pointers[15].leftDown, 0);
}

TEST_F(HarmonicsBarGraph, TheCursorIsTheEditorsWhileIdleAndThePenWhileDrawing)
{
    EXPECT_EQ(graph.GetCursor(editor, NVector2DT<int>(25, 100), nullptr), -1);
    Send(E::kLeftDown, 25, 100, E::kLeft);
    EXPECT_EQ(graph.GetCursor(editor, NVector2DT<int>(25, 100), nullptr), int(NStdCursor::kPen));
    Send(E::kLeftUp, 25, 100);
    EXPECT_EQ(graph.GetCursor(editor, NVector2DT<int>(25, 100), nullptr), -1);
}

TEST_F(HarmonicsBarGraph, DefaultWritesTheDefaultAndAnnouncesIt)
{
    graph.defaultValue = 0.6;
    graph.Default(editor, 4);
    EXPECT_FLOAT_EQ(values[4], 0.6f);
    EXPECT_EQ(changes.items, std::vector<int>{4});
    graph.Default(editor, 32);
    graph.Default(editor, -1);
    EXPECT_EQ(changes.items, std::vector<int>{4});
}

// The columns the bars cover, from the fills of the bar colour.
std::set<int> BarColumns(Recorder const& drawer, NColor bar)
{
    std::set<int> columns;
    for (Recorder::Fill const& f : drawer.fills)
        if (f.c.r == bar.r && f.c.g == bar.g && f.c.b == bar.b)
            for (int x = f.r.left; x <= f.r.right; ++x)
                columns.insert(x);
    return columns;
}

TEST_F(HarmonicsBarGraph, OnePixelBarsLeaveNoGapAndWiderOnesOneFreePixel)
{
    // No octave blending: every bar in the plain bar colour.
    style.blue = NColor(0, 0, 255, 0);
    for (int i = 0; i < 256; ++i)
        values[i] = 1.0f;
    struct Case
    {
        int perBar;
        int bars;
    } const cases[] = {{1, 64}, {2, 40}, {3, 30}, {10, 12}};
    for (Case const& c : cases)
    {
        count = c.bars;
        // The plot is the field less one pixel each side: (right - left - 2) = bars x perBar.
        editor.FieldRect = NRectT<int>(0, 0, c.bars * c.perBar + 2, 201);
        Recorder drawer(style);
        graph.Paint(editor, drawer);
        std::set<int> const got = BarColumns(drawer, style.shape);
        std::set<int> want;
        for (int i = 0; i < c.bars; ++i)
        {
            int const p1 = 1 + i * c.perBar, p2 = 1 + (i + 1) * c.perBar;
            int const from = p2 - p1 < 2 ? p1 : p1 + 1, to = p2 - p1 < 2 ? p2 : p2 - 1;
            for (int x = from; x <= to && x <= c.bars * c.perBar + 1; ++x)
                want.insert(x);
        }
        EXPECT_EQ(got, want) << c.perBar;
        if (c.perBar == 1)
            EXPECT_EQ(int(got.size()), c.bars + 1) << "one-pixel bars cover the whole plot";
        else
            for (int i = 1; i < c.bars; ++i)
                EXPECT_EQ(got.count(1 + i * c.perBar), 0u) << "gap before bar " << i << " at " << c.perBar;
    }
    // Narrower than a pixel per bar: nothing painted, clicks still edit.
    count = 200;
    editor.FieldRect = NRectT<int>(0, 0, 150, 201);
    Recorder drawer(style);
    graph.Paint(editor, drawer);
    EXPECT_TRUE(drawer.fills.empty());
    EXPECT_EQ(Send(E::kLeftDown, 75, 100, E::kLeft), 1);
    EXPECT_FLOAT_EQ(values[100], Height(100));
}

TEST_F(HarmonicsBarGraph, BarsAndOctaveColumnsTakeTheColoursOfTheAlphaRules)
{
    graph.barFlags = 1; // the alpha pattern on
    values[0] = values[1] = values[2] = values[5] = 1.0f;
    Recorder drawer(style);
    graph.Paint(editor, drawer);
    NColor const s = style.shape, b = style.blue;
    int const a = (220 * s.a + 220) / 256;
    int const w = (70 * b.a + 70) / 256;
    NColor const octave(uint8_t(((255 - w) * s.r + w * b.r) / 256), uint8_t(((255 - w) * s.g + w * b.g) / 256),
                        uint8_t(((255 - w) * s.b + w * b.b) / 256), uint8_t(a));
    auto alpha = [&](int k) { return uint8_t((k * a + k) / 256); };
    struct Case
    {
        int bar;
        NColor colour;
    } const cases[] = {
        {0, NColor(octave.r, octave.g, octave.b, alpha(200))},
        {1, NColor(octave.r, octave.g, octave.b, alpha(180))},
        {2, NColor(s.r, s.g, s.b, alpha(100))},
        {5, NColor(s.r, s.g, s.b, alpha(80))},
    };
    for (Case const& c : cases)
    {
        int const left = 1 + 10 * c.bar + 1, right = 1 + 10 * (c.bar + 1) - 1;
        bool found = false;
        for (Recorder::Fill const& f : drawer.fills)
            if (f.r.left == left && f.r.right == right)
            {
                found = true;
                EXPECT_EQ(f.c, c.colour) << c.bar;
                // Value 1 over default 0: the whole plot height.
                EXPECT_EQ(f.r.top, 1) << c.bar;
                EXPECT_EQ(f.r.bottom, 200) << c.bar;
            }
        EXPECT_TRUE(found) << c.bar;
    }
    // Octave columns (0, 1, 3, 7, 15, 31) are washed in the accent at alpha 100/256.
    std::vector<int> columns;
    for (Recorder::Fill const& f : drawer.fills)
        if (f.c == NColor(b.r, b.g, b.b, uint8_t((100 * b.a + 100) / 256)))
        {
            EXPECT_EQ(f.r.top, 1);
            EXPECT_EQ(f.r.bottom, 200);
            columns.push_back((f.r.left - 1) / 10);
        }
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 3, 7, 15, 31}));
}

TEST_F(HarmonicsBarGraph, BarsStandFromTheDefaultValueEitherWay)
{
    graph.valueMin = -1.0;
    graph.valueMax = 1.0;
    values[2] = 0.5f;
    values[4] = -0.5f;
    Recorder drawer(style);
    graph.Paint(editor, drawer);
    // Pixels per value 200 / 2; the default 0 sits 100 up from the plot bottom (row 100).
    auto rows = [&](int bar) {
        for (Recorder::Fill const& f : drawer.fills)
            if (f.r.left == 1 + 10 * bar + 1 && f.r.right == 10 * bar + 10)
                return std::make_pair(f.r.top, f.r.bottom);
        return std::make_pair(0, -1);
    };
    EXPECT_EQ(rows(2), std::make_pair(200 - 150, 200 - 100));
    EXPECT_EQ(rows(4), std::make_pair(200 - 100, 200 - 50));
}

TEST_F(HarmonicsBarGraph, OctaveBarsAreLabelledAndTheirMasksRenderedOnce)
{
    NBitmap picture(NVector2DT<int>(400, 300));
    TestDrawer drawer(&picture, true);
    graph.Paint(editor, drawer);
    std::vector<std::pair<int, std::string>> labels;
    for (int i = 0; i < 32; ++i)
        if (auto* record = graph.labelMasks.Get(i))
        {
            labels.emplace_back(i, Narrow(record->text));
            EXPECT_GT(record->mask.GetWidth(), 0);
            // Vertical text: taller than wide.
            EXPECT_GT(record->mask.GetHeight(), record->mask.GetWidth()) << i;
        }
    EXPECT_EQ(labels,
              (std::vector<std::pair<int, std::string>>{
                  {0, "Fundamental"}, {1, "+1 oct"}, {3, "+2 oct"}, {7, "+3 oct"}, {15, "+4 oct"}, {31, "+5 oct"}}));
    EXPECT_EQ(graph.labelRenders, 6);
    NAlphaMask* const first = &graph.labelMasks.Get(7)->mask;
    graph.Paint(editor, drawer);
    graph.Paint(editor, drawer);
    EXPECT_EQ(graph.labelRenders, 6) << "a repaint renders no label again";
    EXPECT_EQ(&graph.labelMasks.Get(7)->mask, first);
    // 64 bars: one more octave, one more render.
    count = 64;
    editor.FieldRect = NRectT<int>(0, 0, 322, 201);
    graph.Paint(editor, drawer);
    EXPECT_EQ(graph.labelRenders, 7);
    EXPECT_EQ(Narrow(graph.labelMasks.Get(63)->text), "+6 oct");
}

// Records the texts a vertical-axis graph writes.
class TextRecorder : public Recorder
{
public:
    explicit TextRecorder(grapheditortest::ShapeStyle& s) : Recorder(s)
    {
        NFont::Init();
        texttest::LoadFont(font, grapheditortest::kRoboto, 14);
    }
    ~TextRecorder() override
    {
        font.Clear();
        NFont::Close();
    }
    NFont& GetFont(NStdFont::Enum) override { return font; }
    void AlignedTextOutCore(NFont&, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor,
                            NColorOp::Enum) override
    {
        texts.push_back(Narrow(text));
        rects.push_back(r);
        alignments.push_back(int(alignment.GetValue()));
    }
    std::vector<std::string> texts;
    std::vector<NRectT<int>> rects;
    std::vector<int> alignments;
    NFont font;
};

TEST_F(HarmonicsBarGraph, BarsAlongTheVerticalAxisRunDownAndWriteTheirLabels)
{
    graph.barFlags = 2;
    count = 8;
    // 8 bars over a plot 160 high (field 0..162): 20 pixels each, values grow to the right.
    editor.FieldRect = NRectT<int>(0, 0, 201, 162);
    values[0] = 1.0f;
    values[5] = 0.5f;
    TextRecorder drawer(style);
    graph.Paint(editor, drawer);
    EXPECT_EQ(drawer.texts, (std::vector<std::string>{"Fundamental", "+1 oct", "+2 oct", "+3 oct"}));
    EXPECT_EQ(drawer.alignments, (std::vector<int>{24, 24, 24, 24}));
    // The label of bar 3 lies in its row, shortened by 5 pixels at both value ends.
    EXPECT_EQ(drawer.rects[2], NRectT<int>(6, 61, 195, 81));
    bool bar5 = false;
    for (Recorder::Fill const& f : drawer.fills)
        if (f.r.top == 102 && f.r.bottom == 120)
        {
            bar5 = true;
            EXPECT_EQ(f.r.left, 1);
            EXPECT_EQ(f.r.right, 101);
        }
    EXPECT_TRUE(bar5);
    // The bar under the pointer counts from the top.
    EXPECT_EQ(graph.BarAt(editor, NVector2DT<int>(50, 5)), 0);
    EXPECT_EQ(graph.BarAt(editor, NVector2DT<int>(50, 150)), 7);
    Send(E::kLeftDown, 50, 150, E::kLeft);
    EXPECT_FLOAT_EQ(values[7], float(50.0 / 201.0));
}

// The harmonics graph at 32 bars in an editor of the built-in style, as the oscillator editor
// shows it (both flag bits), against the golden picture.
TEST(HarmonicsBarGraphPicture, ThirtyTwoBarsInAGraphEditorEqualTheGolden)
{
    NInstallBuiltInStylePackage();
    NRegisterContentPainter();
    std::string picture;
    NRectT<int> field;
    tooltest::TempFolder folder("zn_harmonics_bars");
    {
        guitest::ScriptedWindowManager wm(true);
        auto module = std::make_unique<NWindowsModule>();
        auto window = std::make_unique<NControl>(*module->desktop, NStringT<60>("HarmonicsBars"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Harmonics"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(480, 220));
        auto* editor = new NGraphEditor(*window, NStringT<60>("Editor"));
        window->SetClientLayout(editor);
        editor->MakePlain();
        float levels[32];
        for (int i = 0; i < 32; ++i)
            levels[i] = float(1.0 / (i + 1));
        int32_t n = 32;
        NHarmonicsBarGraph graph;
        graph.values = levels;
        graph.count = &n;
        graph.barFlags = 3;
        editor->AddGraph(graph, 0);
        window->Show();
        window->Invalidate();
        window->Update();
        picture = folder.File("harmonics_bars.png");
        NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
        EXPECT_EQ(graph.labelRenders, 6);
        field = editor->FieldRect;
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::string const head = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGBA')
)";
    tooltest::ToolResult const check =
        tooltest::RunPython(head + tooltest::kPythonGoldenTail,
                            {picture, zntest::SourceDir() + "/tests/gui/graphs/framework/pictures/harmonics_bars.png",
                             update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << check.output;
    // Independently of the golden: near the plot's top only the octave columns carry the
    // accent (bluer than the ground), and bar k + 1 stands 1 / (k + 1) of the plot high.
    tooltest::ToolResult const look =
        tooltest::RunPython(R"(import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
left, top, right, bottom = [int(v) for v in sys.argv[2:6]]
per = (right - left - 2) / 32.0
ground = img[top + 3, left + 1 + int(2.5 * per)]
accented = [i for i in range(32) if img[top + 3, left + 1 + int((i + 0.5) * per)][2] > ground[2] + 20]
if accented != [0, 1, 3, 7, 15, 31]:
    print('accented columns', accented); sys.exit(1)
h = bottom - top - 1
for k in (2, 4, 5):
    x = left + 1 + int((k + 0.5) * per)
    col = img[top + 1:bottom, x]
    filled = int((np.abs(col - ground).sum(axis=1) > 30).sum())
    if abs(filled - h / (k + 1)) > 2:
        print('bar', k, 'is', filled, 'high, want', h / (k + 1)); sys.exit(1)
print('ok')
)",
                            {picture, std::to_string(field.left), std::to_string(field.top),
                             std::to_string(field.right), std::to_string(field.bottom)});
    EXPECT_EQ(look.status, 0) << look.output;
}
} // namespace
