// The selector: items tiling the client area in a row or a grid, selection by mouse and
// arrow keys with a queued OnChange, the bound value and outside integer, window state
// and the minimal size.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NListBox.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NSelector.h"
#include "params/values/NValueList.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;
using Index = NTypeStorage<int, int>;

// Key codes as the selector receives them in the event: 28 steps the selection down by one, 29 up
// by one.
constexpr int kLeftKey = 28, kRightKey = 29;

// Make cycles through these with i % 7, so an eighth item repeats "1/4". The value tests pass the
// array itself together with how many of its texts to use.
char const* const kTexts[] = {"1/4", "1/8", "1/16", "1/32", "1/64", "1/128", "1/256"};

// Counts OnChange calls. One instance serves every control of a test, so the count is a sum over
// selectors and check boxes.
struct Changes : NEventTarget
{
    ~Changes() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// A style that doubles standard units, to tell a converted size from a raw one.
struct DoublingStyle : NTexturedStyle
{
    int ConvertStandardX(int v) override { return 2 * v; }
    int ConvertStandardY(int v) override { return 2 * v; }
};

// A 300 x 200 window of the window module; selectors placed at (10, 10).
class SelectorTest : public ::testing::Test
{
protected:
    // The selectors need a parent window with a size before they can be placed. Its rectangles are
    // inclusive, so 300 by 200 pixels end at 299 and 199.
    SelectorTest()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("w"));
        wm.system.MakeWindow(*window, NVector2DT<int>(300, 200));
        wm.system.Get(*window).visible = true;
        window->hitRect = NRectT<int>(0, 0, 299, 199);
        window->clickRect = window->hitRect;
    }
    // Some tests leave an OnChange in the queue, for example after a key press. Running the queue
    // here delivers it while the window, its selectors and the counter still exist, as members are
    // destroyed only after this body.
    ~SelectorTest() override { NEventProcessor::Global.ExecuteEvents(); }

    // A selector of n text items of the given client size, laid out.
    NSelector& Make(int n, int width, int height, int fixedColumns = 0, NValue* value = nullptr)
    {
        // With a value the items come from the value and n is ignored, which is why those callers
        // pass 0.
        auto* s = new NSelector(*window, NStringT<60>("sel"), value, value != nullptr ? 1 : 0, 1);
        if (value == nullptr)
            for (int i = 0; i < n; ++i)
                s->AddItem(NContent(NStringT<60>(kTexts[i % 7]), NSet<char>(char(24))));
        if (fixedColumns > 0)
            s->SetFixedColumns(fixedColumns);
        s->SetA(NControl::kVisible, true);
        // Window coordinates are therefore control coordinates plus 10, the offset the tests write
        // out as 10 + x.
        s->originInWindow = NVector2DT<int>(10, 10);
        s->size = NVector2DT<int>(width, height);
        s->InitializeControl();
        s->hitRect = s->clickRect = NRectT<int>(0, 0, width - 1, height - 1);
        s->OnChange.Add(&changes, &Changes::On);
        return *s;
    }
    // Takes window coordinates and goes through the window's dispatcher, so a test using it also
    // covers the routing to the control under the pointer.
    int Send(int type, NVector2DT<int> at, int key = 0)
    {
        E e;
        e.control = window.get();
        e.type = type;
        e.SetPosition(at);
        e.key = key;
        return window->EventDispatcher(e);
    }
    // Hands the key straight to the selector, so no focus has to be set up first.
    int KeyDown(NSelector& s, int key)
    {
        E e;
        e.control = &s;
        e.type = E::kKeyDown;
        e.key = key;
        return s.Event(e);
    }
    // The changes queued so far, run now.
    int Heartbeat()
    {
        // Only calls made by this run of the queue are returned. A handler that had already run at
        // once shows in changes.count but not here.
        int const before = changes.count;
        NEventProcessor::Global.ExecuteEvents();
        return changes.count - before;
    }

    // The order matters for destruction, which runs from the bottom up: the counter goes first,
    // then the window, then the module whose desktop the window was built on, and the window
    // system last.
    guitest::ScriptedWindowManager wm;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    Changes changes;
};
} // namespace

// Cell edges are the rounded-down multiples of the exact cell size, so leftover pixels are spread
// instead of left at the end. For 103 pixels and five items the edges are 0, 20, 41, 61, 82 and
// 103, giving widths 20, 21, 20, 21, 21. Seven items in three columns need three rows, and a
// height of 61 puts the extra pixel in the last row. Four columns with two items still divide the
// width by four.
TEST_F(SelectorTest, ItemsTileTheClientAreaWithoutGaps)
{
    struct Case
    {
        char const* name;
        int count, columns, width, height;
        std::vector<NRectT<int>> rects; // relative to the client area's corner
    } const cases[] = {
        {"five in a row on 103",
         5,
         0,
         103,
         20,
         {{0, 0, 19, 19}, {20, 0, 40, 19}, {41, 0, 60, 19}, {61, 0, 81, 19}, {82, 0, 102, 19}}},
        {"seven in three columns",
         7,
         3,
         90,
         61,
         {{0, 0, 29, 19},
          {30, 0, 59, 19},
          {60, 0, 89, 19},
          {0, 20, 29, 39},
          {30, 20, 59, 39},
          {60, 20, 89, 39},
          {0, 40, 29, 60}}},
        {"one item", 1, 0, 7, 5, {{0, 0, 6, 4}}},
        {"more columns than items", 2, 4, 40, 10, {{0, 0, 9, 9}, {10, 0, 19, 9}}},
    };
    for (Case const& c : cases)
    {
        NSelector& s = Make(c.count, c.width, c.height, c.columns);
        NRectT<int> const client = s.clientRect;
        // The wanted rectangles assume a client area as large as the control, so this is settled
        // before any cell is compared.
        ASSERT_EQ(client.right - client.left + 1, c.width) << c.name;
        ASSERT_EQ(client.bottom - client.top + 1, c.height) << c.name;
        ASSERT_EQ(s.GetItemCount(), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            NRectT<int> const r = s.GetItem(i).rect;
            NRectT<int> const want = c.rects[size_t(i)];
            EXPECT_EQ(r, NRectT<int>(client.left + want.left, client.top + want.top, client.left + want.right,
                                     client.top + want.bottom))
                << c.name << " item " << i << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        }
        // Fixed columns give the selector an answer of its own, 3; without them it must agree with
        // the base class.
        EXPECT_EQ(s.DetectResizability(), c.columns > 0 ? 3 : s.NControl::DetectResizability()) << c.name;
        // Removes this case's selector so that the next one does not share the same spot in the
        // window.
        delete &s;
    }
}

TEST_F(SelectorTest, AClickSelectsTheItemUnderThePointerAndQueuesOnChange)
{
    NSelector& s = Make(5, 103, 20);
    // Item 3 spans 61 to 81 in the control.
    EXPECT_EQ(Send(E::kLeftDown, NVector2DT<int>(10 + 70, 15)), 1);
    // The press alone already selects, as the allocation test below relies on; the release only
    // completes the click.
    Send(E::kLeftUp, NVector2DT<int>(10 + 70, 15));
    EXPECT_EQ(s.GetSelected(), 3);
    EXPECT_EQ(s.hoverIndex, 3);
    EXPECT_EQ(changes.count, 0) << "queued, not run at once";
    EXPECT_EQ(Heartbeat(), 1);

    // The selected item again: nothing is queued.
    Send(E::kLeftDown, NVector2DT<int>(10 + 62, 15));
    // Control x 62 is another point of item 3, so this is a new position but the same selection.
    Send(E::kLeftUp, NVector2DT<int>(10 + 62, 15));
    EXPECT_EQ(s.GetSelected(), 3);
    EXPECT_EQ(Heartbeat(), 0);
    s.SetSelected(Index(3), 1);
    EXPECT_EQ(Heartbeat(), 0);
    // Programmatic selection without notify is silent.
    s.SetSelected(Index(0), 0);
    EXPECT_EQ(s.GetSelected(), 0);
    EXPECT_EQ(Heartbeat(), 0);
    // Out of range is clamped.
    s.SetSelected(Index(40), 1);
    // 40 becomes 4, the last index. As the selection was 0, this is a real change and queues one
    // OnChange.
    EXPECT_EQ(s.GetSelected(), 4);
    EXPECT_EQ(Heartbeat(), 1);
    s.SetSelected(Index(-3), 0);
    EXPECT_EQ(s.GetSelected(), 0);
}

// Events go directly to the selector, so positions outside it arrive too. Control x 25 lies in
// item 1 (20 to 40), 90 in item 4 (82 to 102), and 200 is past the last edge at 102.
TEST_F(SelectorTest, HoverFollowsThePointerAndClearsWhenItLeaves)
{
    NSelector& s = Make(5, 103, 20);
    E e;
    e.control = &s;
    e.type = E::kMouseMove;
    e.SetPosition(NVector2DT<int>(10 + 25, 12));
    EXPECT_EQ(s.Event(e), 1);
    EXPECT_EQ(s.hoverIndex, 1);
    e.SetPosition(NVector2DT<int>(10 + 200, 12));
    s.Event(e);
    EXPECT_EQ(s.hoverIndex, -1) << "outside every item";
    e.SetPosition(NVector2DT<int>(10 + 90, 12));
    s.Event(e);
    EXPECT_EQ(s.hoverIndex, 4);
    // The event still carries the position over item 4, so the hover is cleared because of the
    // event type and not by a hit test.
    e.type = E::kMouseLeave;
    EXPECT_EQ(s.Event(e), 1);
    EXPECT_EQ(s.hoverIndex, -1);
    EXPECT_EQ(Heartbeat(), 0) << "hovering selects nothing";
}

TEST_F(SelectorTest, ArrowKeysStepAndAreConsumedAtTheEnds)
{
    NSelector& s = Make(4, 80, 20);
    // The steps run in order on one selector, each starting from the selection the previous one
    // left.
    struct Step
    {
        int key;
        int selected;
        int queued;
    } const steps[] = {
        {kLeftKey, 0, 0},                                                           // at the first: consumed, nothing
        {kRightKey, 1, 1}, {kRightKey, 2, 1}, {kRightKey, 3, 1}, {kRightKey, 3, 0}, // at the last
        {kLeftKey, 2, 1},
    };
    for (Step const& st : steps)
    {
        EXPECT_EQ(KeyDown(s, st.key), 1);
        EXPECT_EQ(s.GetSelected(), st.selected);
        EXPECT_EQ(Heartbeat(), st.queued) << st.key << " to " << st.selected;
    }
    // The release is consumed like the press but must not step, otherwise one keystroke would move
    // the selection twice.
    E up;
    up.control = &s;
    up.type = E::kKeyUp;
    up.key = kRightKey;
    EXPECT_EQ(s.Event(up), 1);
    EXPECT_EQ(s.GetSelected(), 2);
}

TEST_F(SelectorTest, TheSelectionBindsToAnOutsideIntegerAndBack)
{
    NSelector& s = Make(4, 80, 20);
    s.SetSelected(Index(2), 0);
    int outside = 9;
    // Binding clamps at once and writes back through the pointer: with four items the 9 turns into
    // 3.
    s.SetSelected(Index(&outside), 0);
    EXPECT_EQ(outside, 3) << "clamped into the bound integer";
    KeyDown(s, kLeftKey);
    EXPECT_EQ(outside, 2);
    // Ends the binding to the local variable, so the selector, which this test does not delete,
    // keeps no pointer to it after the test returns.
    s.SetSelected(Index(), 0);
    EXPECT_EQ(s.GetSelected(), 2) << "the own integer kept its value";
    KeyDown(s, kLeftKey);
    EXPECT_EQ(outside, 2) << "no longer bound";
    EXPECT_EQ(s.GetSelected(), 1);
}

TEST_F(SelectorTest, WindowStateKeepsTheSelectionClampedToTheItems)
{
    NSelector& s = Make(4, 80, 20);
    s.SetSelected(Index(2), 0);
    NXmlItem saved;
    EXPECT_TRUE(s.SaveState(saved));
    ASSERT_TRUE(saved.HasAttribute(Key("selected")));
    // GetAttribute takes no key: it reads the attribute that the HasAttribute call before it
    // found.
    EXPECT_EQ(saved.GetAttribute().GetInt32(), 2);

    // The selection goes from 2 to 3, 1, 0 and 3, so each load has to move it and none passes by
    // leaving it alone.
    struct Case
    {
        int stored;
        int selected;
    } const cases[] = {{9, 3}, {1, 1}, {-5, 0}, {3, 3}};
    for (Case const& c : cases)
    {
        NXmlItem item;
        item.SetAttribute(Key("selected"), NVariant(int32_t(c.stored)));
        s.LoadState(item);
        EXPECT_EQ(s.GetSelected(), c.selected) << c.stored;
    }
    EXPECT_EQ(Heartbeat(), 0) << "loading state queues nothing";
}

TEST_F(SelectorTest, ABoundValueGivesTheItemsAndFollowsTheSelection)
{
    auto* value = new NValueStaticStringList(kTexts, 5, Index());
    // Set before the selector is made, which must then start at this index instead of 0.
    value->SetAvailableValue(2);
    NSelector& s = Make(0, 100, 20, 0, value);
    ASSERT_EQ(s.GetItemCount(), 5);
    EXPECT_EQ(Narrow(s.GetItem(4).content.GetText()), "1/64");
    EXPECT_EQ(s.GetSelected(), 2) << "the value's index";
    KeyDown(s, kRightKey);
    EXPECT_EQ(value->GetIndex(), 3);
    EXPECT_EQ(Heartbeat(), 1);
    // A change of the value from outside comes in through Actualise, silently.
    value->SetAvailableValue(0);
    s.Actualise();
    EXPECT_EQ(s.GetSelected(), 0);
    EXPECT_EQ(Heartbeat(), 0);
    // "selected" in the state moves the value too.
    NXmlItem item;
    item.SetAttribute(Key("selected"), NVariant(int32_t(4)));
    s.LoadState(item);
    EXPECT_EQ(value->GetIndex(), 4);

    // A new value with reload replaces the items.
    auto* other = new NValueStaticStringList(kTexts, 7, Index());
    other->SetAvailableValue(6);
    // The old selection was 4 and the new value stands at 6. The selector has to adopt the 6;
    // writing its own index into the value would change the user's setting.
    s.SetValue(other, 1);
    EXPECT_EQ(s.GetItemCount(), 7);
    EXPECT_EQ(other->GetIndex(), 6) << "binding keeps the new value where it is";
    EXPECT_EQ(s.GetSelected(), 6);
    // Covers the state load above as well, since the queue was not run in between.
    EXPECT_EQ(Heartbeat(), 0);
}

TEST_F(SelectorTest, TheMinimalSizeIsSixteenStandardUnitsWithoutItems)
{
    NSelector& s = Make(0, 40, 40);
    // Starting at -1 shows that both outputs are really written.
    int w = -1, h = -1;
    s.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    DoublingStyle style;
    window->style = &style;
    s.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 32) << "through the window style's conversion";
    EXPECT_EQ(h, 32);
    // The style is a local and would be gone before the window, so the pointer is taken back here.
    window->style = nullptr;
    // No items: nothing laid out, the selection 0.
    s.SetSelected(Index(5), 0);
    EXPECT_EQ(s.GetSelected(), 0);
    // Even without items the key counts as handled, but there is nothing to step to and so nothing
    // is queued.
    EXPECT_EQ(KeyDown(s, kRightKey), 1);
    EXPECT_EQ(Heartbeat(), 0);
}

TEST_F(SelectorTest, ItemsMeasureAsTheirWidestContentPlusTheMargin)
{
    NSelector& s = Make(4, 80, 20);
    int widest = 0, tallest = 0;
    for (int i = 0; i < 4; ++i)
    {
        int w = 0, h = 0;
        NListMeasuringDrawer drawer(s);
        NContentPainter::GetSize(s.GetItem(i).content, drawer.Get(), w, h);
        widest = std::max(widest, w);
        tallest = std::max(tallest, h);
    }
    // If the texts measured as nothing, the formulas below would hold for the margin alone.
    ASSERT_GT(widest, 0);
    int w = 0, h = 0;
    s.GetMinimalClientAreaSize(w, h);
    // Every cell is as wide as the widest item plus 2, so the row needs four times that, not the
    // sum of the single widths.
    EXPECT_EQ(w, 4 * (widest + 2));
    EXPECT_EQ(h, tallest + 2);
    // Four items in three columns take two rows, the last one partly filled, and the height counts
    // both in full.
    s.SetFixedColumns(3);
    s.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 3 * (widest + 2));
    EXPECT_EQ(h, 2 * (tallest + 2));
}

TEST_F(SelectorTest, TheDefinitionAddsOneItemPerItemElement)
{
    NSelector s(*window, NStringT<60>("def"));
    NXmlItem item;
    item.name = NStringT<60>("selector");
    char const* const texts[] = {"Off", "Slow", "Fast"};
    for (int i = 0; i < 3; ++i)
    {
        // Appended: no "item" with that "n" yet.
        NXmlItem* child = item.GetSubItem(NStringT<60>("item"), NStringT<60>("n"), NVariant(int32_t(i)));
        child->value = NVariant(NStringT<60>(texts[i]));
        // The foreign element sits between the first and second item. It must be skipped without
        // taking an index, so "Slow" is still item 1.
        if (i == 0)
            item.GetSubItem(NStringT<60>("other"))->value = NVariant(NStringT<60>("not an item"));
    }
    s.LoadDefinition(item);
    ASSERT_EQ(s.GetItemCount(), 3);
    EXPECT_EQ(Narrow(s.GetItem(1).content.GetText()), "Slow");
    EXPECT_EQ(s.GetItem(1).content.GetData()->alignment.GetValue(), 0) << "centred";
    EXPECT_EQ(s.GetCursor(NVector2DT<int>(), nullptr), NStdCursor::kLink);
    EXPECT_EQ(s.controlType, NControlType::kSelector);
}

// After the first pick and the first toggle, neither a selector pick by mouse (with its
// queued OnChange run) nor a check-box toggle in a group allocates.
TEST_F(SelectorTest, PicksAndGroupTogglesAllocateNothingAfterTheFirst)
{
    // Eight items on 400 pixels are 50 wide each, so pick aims at the middle of a cell with item *
    // 50 + 25.
    NSelector& s = Make(8, 400, 24);
    NCheckBoxGroup group;
    NCheckBox* boxes[4];
    for (int i = 0; i < 4; ++i)
    {
        boxes[i] = new NCheckBox(*window, NStringT<60>("box"), NContent(), NTypeStorage<char, char>(char(i == 0)));
        boxes[i]->OnChange.Add(&changes, &Changes::On);
        group.Add(*boxes[i]);
    }
    E press;
    press.control = &s;
    press.type = E::kLeftDown;
    press.y = 10 + 12;
    // Runs the queue as part of each pick, so that queuing and delivering OnChange both fall
    // inside the measured scope. The event is reused and only its x changes.
    auto pick = [&](int item) {
        press.x = 10 + item * 50 + 25;
        s.Event(press);
        NEventProcessor::Global.ExecuteEvents();
    };
    // The warm-up leaves item 2 selected and box 1 checked. The loop begins with item 5 and box 0,
    // so each of its picks and clicks is a real change.
    pick(2);
    boxes[1]->Click(NVector2DT<int>());
    int const before = changes.count;
    {
        zntest::AllocationScope scope;
        for (int k = 0; k < 20; ++k)
        {
            pick(k % 2 == 0 ? 5 : 2);
            boxes[k % 4]->Click(NVector2DT<int>());
        }
        EXPECT_EQ(scope.Count(), 0);
    }
    // Twenty picks and twenty toggles. The box that loses its check in a toggle adds no call, or
    // the sum would be higher.
    EXPECT_EQ(changes.count - before, 40) << "every pick and toggle reached OnChange";
    // The last round has k = 19, and 19 % 4 is 3.
    EXPECT_EQ(group.current, boxes[3]);
}

TEST_F(SelectorTest, ARightClickResetsTheValueAndSelectsItsIndex)
{
    auto* value = new NValueStaticStringList(kTexts, 4, Index());
    value->defaultIndex = 1;
    value->SetAvailableValue(3);
    NSelector& s = Make(0, 80, 20, 0, value);
    ASSERT_EQ(s.GetSelected(), 3);
    // No position is set: the outcome depends on the value's default index and not on an item
    // under the pointer.
    E e;
    e.control = &s;
    e.type = E::kRightUp;
    e.flags = E::kCommand; // with the global setting off: Command resets
    EXPECT_EQ(s.Event(e), 1);
    EXPECT_EQ(value->GetIndex(), 1);
    EXPECT_EQ(s.GetSelected(), 1);
    EXPECT_EQ(changes.count, 1) << "the reset's OnChange runs at once";
    // The reset's Actualise already moved the selection, so the selection queues no
    // second OnChange.
    EXPECT_EQ(Heartbeat(), 0);
    // Already at the default: nothing changes and nothing is queued.
    EXPECT_EQ(s.Event(e), 1);
    EXPECT_EQ(s.GetSelected(), 1);
    EXPECT_EQ(Heartbeat(), 0);
    EXPECT_EQ(value->GetIndex(), 1);
}
