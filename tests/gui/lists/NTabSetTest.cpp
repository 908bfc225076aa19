// The tab set on the scripted window system: how the free width is shared, scrolling
// back from past the end, the arrows' enabled states and repeat timing on the virtual
// clock, clamped selection and state, the enable switches and the tab menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/lists/NTabSet.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NRepeaterButton.h"
#include "system/timers/NTimer.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using E = NSystemEventParams;
using widgettest::Place;

int64_t virtualNow = 0;
int64_t VirtualClock()
{
    return virtualNow;
}

// Tab borders 4 and 4, overlap 2: neighbouring tabs start 6 pixels plus a width apart.
class TabStyle : public widgettest::FontStyle
{
public:
    int GetMetrics(NStyleMetrics::Enum m) override
    {
        switch (m)
        {
        case NStyleMetrics::kTabSetLeftSize:
        case NStyleMetrics::kTabSetRightSize: return 4;
        case NStyleMetrics::kTabSetOverlapSize: return 2;
        default: return 0;
        }
    }
    // Solid grounds, so a test sees every pixel a tab covers.
    void PaintTabSetButton(NControl&, NDrawer& drawer, NRectT<int> r, char) override
    {
        drawer.FillRectangle(r, NColor(200, 0, 0, 255), NColorOp::Copy);
    }
};

struct Counter : NEventTarget
{
    ~Counter() override { Clear(); }
    void OnNotify(NOnNotifyParams&) { ++notified; }
    void OnItem(NOnItemParams<int>& p) { items.push_back(p.item); }
    void OnClick(NOnClickParams&) { clicks.push_back(virtualNow); }
    int notified = 0;
    std::vector<int> items;
    std::vector<int64_t> clicks;
};

class TabSet : public widgettest::WindowFixture
{
protected:
    TabSet()
    {
        NRegisterContentPainter();
        window->style = &style;
    }
    ~TabSet() override { window->style = nullptr; }
    // Tabs of the given extents, the set placed w x 20 at the window's origin.
    NTabSet& Make(int fitAll, std::vector<int> const& extents, int w)
    {
        auto* const t = new NTabSet(*window, "tabs", fitAll);
        for (int e : extents)
        {
            t->AddButton(NContent("tab", NSet<char>()), nullptr);
            t->buttons.back()->extent = e;
        }
        Place(*t, 0, 0, w, 20);
        return *t;
    }
    TabStyle style;
};

// The free width goes out in order: 7 over three tabs gives 7/3, then 5/2, then 3/1.
TEST_F(TabSet, FittedTabsShareTheFreeWidthInOrder)
{
    // Free = 85 - 3 * (6) - (10 + 20 + 30) = 7.
    NTabSet& t = Make(1, {10, 20, 30}, 86);
    std::vector<int> extra;
    for (int p = 0; p < 3; ++p)
    {
        NRectT<int> const r = t.GetButtonRect(p);
        extra.push_back(r.right - r.left - 8 - t.buttons[size_t(p)]->extent);
    }
    EXPECT_EQ(extra, (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(t.GetButtonRect(1).left, 6 + 2 + 10) << "the second tab overlaps the first by 2";
    EXPECT_EQ(t.DetectResizability(), 0);
    EXPECT_TRUE(t.HasHelpInfo());
}

// Scrolled past the end, the row comes back until the last tab ends at the right edge;
// the arrows are disabled at the ends and never go below an offset of 0.
TEST_F(TabSet, ScrollingPullsBackToTheLastTabAndTheArrowsStopAtTheEnds)
{
    NTabSet& t = Make(0, {30, 30, 30, 30, 30}, 100);
    EXPECT_EQ(t.DetectResizability(), 3);
    t.ActualiseSubControls();
    EXPECT_EQ(t.scrollOffset, 0);
    EXPECT_FALSE(t.leftButton->IsEnabled()) << "the first tab is the leftmost";
    EXPECT_TRUE(t.rightButton->IsEnabled());

    t.scrollOffset = 500;
    t.EnsureVisible(4);
    EXPECT_EQ(t.GetButtonRect(4).right, 99);
    EXPECT_EQ(t.scrollOffset, 4 * 36 + 37 - 99);
    EXPECT_TRUE(t.leftButton->IsEnabled());
    EXPECT_FALSE(t.rightButton->IsEnabled()) << "the last tab is the rightmost";

    NOnClickParams click;
    int const before = t.scrollOffset;
    t.OnRightButtonClick(click);
    EXPECT_EQ(t.scrollOffset, before) << "Right on the last tab does nothing";
    for (int i = 0; i < 10; ++i)
        t.OnLeftButtonClick(click);
    EXPECT_EQ(t.scrollOffset, 0);
    EXPECT_FALSE(t.leftButton->IsEnabled());
    t.OnRightButtonClick(click);
    EXPECT_GT(t.scrollOffset, 0);
}

// Positions are clamped: 7 of three selects tab 2, a stored -4 tab 0, and the keys stop
// at the ends.
TEST_F(TabSet, SelectionAndStateAreClamped)
{
    NTabSet& t = Make(1, {10, 20, 30}, 86);
    Counter changes;
    t.OnChange.Add(&changes, &Counter::OnNotify);
    t.SetSelected(NTypeStorage<int, int>(7), 1);
    EXPECT_EQ(t.GetSelected(), 2);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(changes.notified, 1);

    NXmlItem saved;
    t.SaveState(saved);
    NStringAndHashT<24> const key("selected");
    ASSERT_TRUE(saved.HasAttribute(key));
    EXPECT_EQ(saved.GetAttribute().GetInt32(), 2);

    NXmlItem stored;
    stored.SetAttribute(key, NVariant(int32_t(-4)));
    t.LoadState(stored);
    EXPECT_EQ(t.GetSelected(), 0);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(changes.notified, 1) << "a loaded state does not notify";

    NSystemEventParams key_;
    key_.type = E::kKeyDown;
    key_.key = 28;
    t.Event(key_);
    EXPECT_EQ(t.GetSelected(), 0) << "Left on the first tab stays";
    key_.key = 29;
    t.Event(key_);
    t.Event(key_);
    t.Event(key_);
    EXPECT_EQ(t.GetSelected(), 2) << "Right stops at the last";
}

// Without tabs: 0 x 0, both arrows hidden.
TEST_F(TabSet, WithoutTabsItMeasuresNothingAndHidesTheArrows)
{
    NTabSet& t = Make(0, {}, 100);
    int w = 5, h = 5;
    t.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    t.ActualiseSubControls();
    EXPECT_FALSE(t.leftButton->IsVisible());
    EXPECT_FALSE(t.rightButton->IsVisible());
}

// A switched-off tab shows its faded copy (80); the switch icon is 60 off and 255 on; a
// double-click switches the byte and queues both enable events.
TEST_F(TabSet, EnableSwitchesFadeAndDoubleClickQueuesBothEvents)
{
    NTabSet& t = Make(1, {40, 40}, 120);
    char enabled = 0;
    NTabSet::Button& b = *t.buttons[1];
    b.enableFlag = &enabled;
    EXPECT_EQ(b.fadedContent.GetData()->opacity, 80);
    EXPECT_EQ(b.fadedContent.GetData()->imageOpacity, 80);
    EXPECT_EQ(b.content.GetData()->opacity, 255) << "the client's content is untouched";

    t.ActualiseSubControls();
    ASSERT_NE(b.enableButton, nullptr);
    EXPECT_EQ(b.enableButton->content.GetData()->imageOpacity, 60);
    enabled = 1;
    t.ActualiseSubControls();
    EXPECT_EQ(b.enableButton->content.GetData()->imageOpacity, 255);
    enabled = 0;

    Counter onSet, onTab;
    t.OnEnableClick.Add(&onSet, &Counter::OnItem);
    b.enableEvent.Add(&onTab, &Counter::OnNotify);
    NRectT<int> const r = t.GetButtonRect(1);
    NSystemEventParams e;
    e.type = E::kLeftDoubleClick;
    e.x = r.left + 6;
    e.y = 5;
    t.Event(e);
    EXPECT_EQ(enabled, 1);
    EXPECT_TRUE(onSet.items.empty()) << "queued, not run at once";
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(onSet.items, std::vector<int>{1});
    EXPECT_EQ(onTab.notified, 1);
}

// Choosing the second row of the tab menu selects it and fires OnChange once.
TEST_F(TabSet, ChoosingInTheTabMenuFiresOnChangeOnce)
{
    NTabSet& t = Make(0, {30, 30, 30}, 200);
    Counter changes;
    t.OnChange.Add(&changes, &Counter::OnNotify);
    t.ContextMenu();
    ASSERT_NE(t.contextMenu, nullptr);
    ASSERT_EQ(t.contextMenu->GetList().GetCount(), 3);
    t.contextMenu->selectedIndex = 1;
    t.contextMenu->ExecuteSelected();
    // The menu's close runs first; the OnChange it queues runs on the next pass.
    NEventProcessor::Global.ExecuteEvents();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(t.GetSelected(), 1);
    EXPECT_EQ(changes.notified, 1);
}

// The arrows first repeat after 500 ms, then each interval is 0.9 of the last, never
// below 40 ms.
TEST_F(TabSet, ArrowsRepeatAfter500AndShrinkToAtLeast40)
{
    NTimer::SetClock(&VirtualClock);
    virtualNow = 0;
    NTabSet& t = Make(0, {30, 30, 30, 30, 30}, 100);
    Counter clicks;
    t.rightButton->OnClick.Add(&clicks, &Counter::OnClick);
    t.rightButton->Push(NVector2DT<int>(0, 0));
    NEventProcessor::Global.ExecuteEvents();
    std::vector<int64_t> expected{0};
    int delay = 500;
    while (expected.size() < 32)
    {
        expected.push_back(expected.back() + delay);
        delay = std::max(40, delay * 9 / 10);
    }
    while (virtualNow < expected.back())
    {
        ++virtualNow;
        NTimer::Pump();
        NEventProcessor::Global.ExecuteEvents();
    }
    t.rightButton->Unpush(NVector2DT<int>(-100, -100));
    NTimer::SetClock(nullptr);
    EXPECT_EQ(clicks.clicks, expected);
    EXPECT_EQ(expected[1], 500);
    EXPECT_EQ(expected[31] - expected[30], 40);
}
// "fitallbuttons" and one tab per "item" of "items", each without a page; a definition
// without "items" adds none.
TEST_F(TabSet, DefinitionReadsFitAllAndOneTabPerItem)
{
    NTabSet& t = Make(0, {}, 200);
    NXmlItem bare;
    bare.name = NStringT<60>("tabset");
    t.LoadDefinition(bare);
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_NE(bare.GetExistingSubItem(NStringT<60>("items")), nullptr) << "an empty list of tabs is made";

    NXmlItem definition;
    definition.name = NStringT<60>("tabset");
    definition.SetAttribute(NStringAndHashT<24>("fitallbuttons"), NVariant(int32_t(1)));
    NXmlItem* const items = definition.GetSubItem(NStringT<60>("items"));
    for (char const* text : {"One", "Two"})
        ASSERT_NE(items->GetSubItem(NStringT<60>("item"), NStringT<60>("text"), NVariant(NStringT<60>(text))), nullptr);
    t.LoadDefinition(definition);
    ASSERT_EQ(t.GetCount(), 2);
    EXPECT_TRUE(t.HasFlag(NTabSet::kFitAllButtons));
    EXPECT_EQ(t.DetectResizability(), 0);
    EXPECT_EQ(Narrow(t.buttons[1]->content.GetText()), "Two");
    EXPECT_EQ(t.buttons[1]->page, nullptr);
}

// Pages follow the selection; after the first pass, selecting, hovering and measuring
// the rectangles allocate nothing.
TEST_F(TabSet, PagesFollowTheSelectionAndRepeatsDoNotAllocate)
{
    auto* const t = new NTabSet(*window, "tabs", 1);
    NControl* pages[3];
    for (NControl*& page : pages)
    {
        page = new NControl(*window, "page");
        t->AddButton(NContent("tab", NSet<char>()), page);
        t->buttons.back()->extent = 20;
    }
    Place(*t, 0, 0, 120, 20);
    EXPECT_TRUE(pages[0]->IsVisibleButMayBeEmpty());
    EXPECT_FALSE(pages[1]->IsVisibleButMayBeEmpty());
    t->SetSelected(NTypeStorage<int, int>(2), 0);
    EXPECT_FALSE(pages[0]->IsVisibleButMayBeEmpty());
    EXPECT_TRUE(pages[2]->IsVisibleButMayBeEmpty());

    NSystemEventParams move;
    move.type = E::kMouseMove;
    move.y = 5;
    auto const pass = [&] {
        for (int p = 0; p < 3; ++p)
        {
            t->SetSelected(NTypeStorage<int, int>(p), 0);
            move.x = t->GetButtonRect(p).left + 3;
            t->Event(move);
        }
    };
    pass();
    NEventProcessor::Global.ExecuteEvents();
    int64_t count = 0;
    {
        zntest::AllocationScope scope;
        pass();
        count = scope.Count();
    }
    EXPECT_EQ(count, 0);
}
// The other fitted forms of the row, against their formulas for a client 0 .. 89 wide and
// 0 .. 19 high: equal widths share A = 89 - 8 - 6 * 2 = 69; vertical tabs split 20 rows.
TEST_F(TabSet, EqualAndVerticalTabsFollowTheirFormulas)
{
    NTabSet& t = Make(1, {10, 20, 30}, 90);
    struct Case
    {
        int flag;
        NRectT<int> rects[3];
    } const cases[] = {
        {NTabSet::kEqualWidths, {{0, 0, 31, 19}, {29, 0, 60, 19}, {58, 0, 89, 19}}},
        {NTabSet::kVertical, {{0, 0, 89, 6}, {0, 6, 89, 13}, {0, 13, 89, 20}}},
    };
    for (Case const& c : cases)
    {
        t.SetFlag(NTabSet::kEqualWidths, c.flag == NTabSet::kEqualWidths);
        t.SetFlag(NTabSet::kVertical, c.flag == NTabSet::kVertical);
        for (int p = 0; p < 3; ++p)
        {
            NRectT<int> const r = t.GetButtonRect(p);
            NRectT<int> const& e = c.rects[p];
            EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<int>{e.left, e.top, e.right, e.bottom}))
                << c.flag << " tab " << p;
        }
    }
}

// With a display order, dragging the pressed tab over another moves it there at once,
// reports (from, to) and selects it.
TEST_F(TabSet, DraggingATabReordersTheDisplayAndReportsTheMove)
{
    NTabSet& t = Make(1, {20, 20, 20}, 90);
    std::vector<int32_t> order{0, 1, 2};
    t.displayOrder = &order;
    struct Moves : NEventTarget
    {
        ~Moves() override { Clear(); }
        void On(NOnItemParams<NVector2DT<int>>& p) { seen.push_back(p.item.x * 10 + p.item.y); }
        std::vector<int> seen;
    } moves;
    t.OnMove.Add(&moves, &Moves::On);
    NSystemEventParams e;
    e.type = E::kLeftDown;
    e.x = t.GetButtonRect(0).left + 3;
    e.y = 5;
    t.Event(e);
    e.type = E::kMouseMove;
    e.x = t.GetButtonRect(2).left + 5;
    t.Event(e);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(moves.seen, std::vector<int>{2}) << "(0, 2), run at once";
    EXPECT_EQ(t.GetSelected(), 2);
    EXPECT_EQ(t.GetButton(2), t.buttons[0].get());
    e.type = E::kLeftUp;
    t.Event(e);
    EXPECT_EQ(t.dragIndex, -1);
}

// The help names the control and gives its four lines.
TEST_F(TabSet, HelpNamesTheTabSetAndItsFourLines)
{
    NTabSet& t = Make(0, {10}, 90);
    NXmlItem help;
    t.GetHelpInfo(help);
    EXPECT_EQ(Narrow(help.GetExistingAttribute(NControl::HelpInfoControlName).GetString()), "Tab-set");
    EXPECT_EQ(help.GetSubItemCountRecursive(NStringT<60>("controlitem")), 4);
}
// A key press goes to the selected page's shortcut first, with the tab set as sender;
// its release is consumed; a key the page has no shortcut for is left alone.
TEST_F(TabSet, KeysGoToTheSelectedPagesShortcutsFirst)
{
    auto* const t = new NTabSet(*window, "tabs", 1);
    NControl* const first = new NControl(*window, "first");
    NControl* const second = new NControl(*window, "second");
    t->AddButton(NContent("a", NSet<char>()), first);
    t->AddButton(NContent("b", NSet<char>()), second);
    struct Shortcuts : NEventTarget
    {
        ~Shortcuts() override { Clear(); }
        void On(NOnKeyboardShortcutParams& p) { senders.push_back(p.control); }
        std::vector<NControl*> senders;
    } onFirst, onSecond;
    first->OnKeyboardShortcut.Add(&onFirst, &Shortcuts::On, NKeyboardShortcut(75, 0, 0, 0, 0));
    second->OnKeyboardShortcut.Add(&onSecond, &Shortcuts::On, NKeyboardShortcut(75, 0, 0, 0, 0));
    t->SetSelected(NTypeStorage<int, int>(1), 0);
    NSystemEventParams e;
    e.type = E::kKeyDown;
    e.key = 75;
    EXPECT_EQ(t->PreEvent(t, e), 1);
    e.type = E::kKeyUp;
    EXPECT_EQ(t->PreEvent(t, e), 1);
    e.type = E::kKeyDown;
    e.key = 76;
    EXPECT_EQ(t->PreEvent(t, e), 0);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(onFirst.senders.empty()) << "the hidden page hears nothing";
    EXPECT_EQ(onSecond.senders, std::vector<NControl*>{t});
    first->OnKeyboardShortcut.Delete(&onFirst);
    second->OnKeyboardShortcut.Delete(&onSecond);
}
// Clicking a tab's "Enable" switch flips the client's byte through the button and
// reports the tab's display position on both events.
TEST_F(TabSet, TheEnableSwitchFlipsTheByteAndReportsItsTab)
{
    NTabSet& t = Make(1, {40, 40, 40}, 160);
    char enabled = 1;
    t.buttons[2]->enableFlag = &enabled;
    t.ActualiseSubControls();
    NButton* const sw = t.buttons[2]->enableButton;
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(Narrow(sw->id), "Enable");
    EXPECT_TRUE(sw->IsVisibleButMayBeEmpty());
    // The switch sits in the tab's container, which ends R = 4 pixels inside the tab.
    NControl* const box = t.buttons[2]->container;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(sw->GetParent(), box);
    EXPECT_EQ(Narrow(box->id), "TabContainer");
    EXPECT_EQ(box->controlType, NControlType::kEmpty);
    EXPECT_EQ(sw->controlType, NControlType::kNobackground);
    NRectT<int> const tab = t.GetButtonRect(2);
    EXPECT_EQ(box->position.x, tab.right - (4 + box->minimalSize.x));
    EXPECT_EQ(box->size.x, box->minimalSize.x + 1);
    EXPECT_EQ(box->size.y, tab.bottom - tab.top + 1);
    EXPECT_GE(sw->position.x, 0);
    EXPECT_LE(box->position.x + sw->position.x + sw->size.x - 1, tab.right) << "the switch lies inside its tab";
    Counter onSet, onTab;
    t.OnEnableClick.Add(&onSet, &Counter::OnItem);
    t.buttons[2]->enableEvent.Add(&onTab, &Counter::OnNotify);
    sw->Click(NVector2DT<int>(sw->position.x + 1, 2));
    NEventProcessor::Global.ExecuteEvents();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(onSet.items, std::vector<int>{2});
    EXPECT_EQ(onTab.notified, 1);
    EXPECT_EQ(sw->content.GetData()->imageOpacity, 60) << "the icon follows the byte";
}
// The fitted row's last tab ends at cr + O and vertical tabs at cb + 1, past the client
// area; painting clips them to the row, so nothing is painted outside the client.
TEST_F(TabSet, TabsReachingPastTheClientArePaintedInsideIt)
{
    struct Case
    {
        char const* name;
        int flag;
        NRectT<int> client;
    } const cases[] = {
        {"fitted, overlap 2", -1, {10, 0, 89, 19}},
        {"equal widths", NTabSet::kEqualWidths, {10, 0, 89, 19}},
        {"vertical", NTabSet::kVertical, {0, 4, 99, 15}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NTabSet& t = Make(1, {10, 20, 30}, 100);
        if (c.flag >= 0)
            t.SetFlag(c.flag, true);
        t.clientRect = c.client;
        NRectT<int> const last = t.GetButtonRect(2);
        if (c.flag == NTabSet::kVertical)
        {
            EXPECT_EQ(last.bottom, c.client.bottom + 1);
        }
        else if (c.flag < 0)
        {
            EXPECT_EQ(last.right, c.client.right + 2) << "cr + O";
        }
        widgettest::Canvas canvas(100, 20);
        t.Paint(canvas.drawer);
        int outside = 0, inside = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x)
            {
                bool const painted = canvas.bitmap.Pixel(x, y).g != 255;
                bool const inClient = c.flag == NTabSet::kVertical ? y >= c.client.top && y <= c.client.bottom
                                                                   : x >= c.client.left && x <= c.client.right;
                (inClient ? inside : outside) += painted ? 1 : 0;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0);
        delete &t;
    }
}

// Display positions go through the order list: entries outside the tab list are clamped
// to it, and positions past a short list fall back to the insertion order.
TEST_F(TabSet, DisplayOrderEntriesAreClampedAndAShortListFallsBack)
{
    NTabSet& t = Make(1, {10, 20, 30}, 100);
    struct Case
    {
        std::vector<int32_t> order;
        int expected[3];
    } const cases[] = {
        {{2, 0, 1}, {2, 0, 1}},
        {{0, 7, -3}, {0, 2, 0}},
        {{1}, {1, 1, 2}},
        {{}, {0, 1, 2}},
    };
    for (Case const& c : cases)
    {
        std::vector<int32_t> order = c.order;
        t.displayOrder = &order;
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(t.GetButton(p), t.buttons[size_t(c.expected[p])].get()) << "position " << p;
        EXPECT_EQ(t.GetButton(3), nullptr);
        EXPECT_EQ(t.GetButton(-1), nullptr);
        t.displayOrder = nullptr;
    }
}
// With another control type the row gets a faint shape ground, the selected tab a shape
// fill, and its content (and its container's buttons) paint with inverted colours.
TEST_F(TabSet, AnotherLookFillsTheSelectedTabAndInvertsItsContent)
{
    struct Recording : NTabSet
    {
        using NTabSet::NTabSet;
        void PaintItemContent(NDrawer& drawer, int at, NRectT<int> rect, NControlState::Set state) override
        {
            inverted.push_back(HasA(kPaintColorInversion));
            NTabSet::PaintItemContent(drawer, at, rect, state);
        }
        std::vector<bool> inverted;
    };
    auto* const t = new Recording(*window, "tabs", 1);
    for (int e : {20, 20, 20})
    {
        t->AddButton(NContent("", NSet<char>()), nullptr);
        t->buttons.back()->extent = e;
    }
    Place(*t, 0, 0, 90, 20);
    t->controlType = NControlType::kPanel;
    t->SetSelected(NTypeStorage<int, int>(1), 0);
    auto* const extra = new NButton(*t, NStringT<60>("More"), NContent("+", NSet<char>()), NButton::ClickHandler());
    t->AddTabContainerButton(*t->buttons[1], *extra, 0);
    widgettest::Canvas canvas(90, 20);
    t->Paint(canvas.drawer);
    EXPECT_EQ(t->inverted, (std::vector<bool>{false, false, true})) << "the selected tab is painted last";
    EXPECT_FALSE(t->HasA(NControl::kPaintColorInversion)) << "and the flag is cleared after it";
    EXPECT_TRUE(extra->HasA(NControl::kPaintColorInversion)) << "the selected tab's button follows";
    NRectT<int> const r = t->GetButtonRect(1);
    NColor const inside = canvas.bitmap.Pixel((r.left + r.right) / 2, 10);
    EXPECT_EQ(inside.b, 200) << "the shape colour fills the selected tab";
    NColor const ground = canvas.bitmap.Pixel(t->GetButtonRect(0).left + 2, 10);
    EXPECT_NE(ground.r, 255) << "the faint ground covers the row";
    EXPECT_NE(ground.b, 200);
}
} // namespace
