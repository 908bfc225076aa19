// The menu bar on the scripted window system: where the items lie and what the bar
// measures, the painting order, the highlight under the mouse and the keys, the
// drop-downs opened, switched and finished, items without menus, the links between items
// and menus when either dies first, and the cursor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMenuBar.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/gui/menus/NMenuBarScene.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using E = NSystemEventParams;
using liststest::BarLog;
using widgettest::Place;
constexpr int kEnter = 13, kEscape = 27, kLeft = 28, kRight = 29, kDown = 31;

class MenuBar : public widgettest::WindowFixture
{
protected:
    MenuBar()
    {
        NRegisterContentPainter();
        window->style = &style;
    }
    ~MenuBar() override
    {
        NEventProcessor::Global.ExecuteEvents();
        delete bar;
        window->style = nullptr;
    }
    // A menu of n rows "Item i" with IDs 100 + i, made for the bar.
    NMenu* MakeMenu(int n)
    {
        auto* const menu = new NMenu(*bar, NStringT<60>("drop"));
        for (int i = 0; i < n; ++i)
            menu->GetList().Add(new NMenuItem(NStringT<60>(("Item " + std::to_string(i)).c_str()), NStringT<60>(),
                                              NStdIcon::Enum(-1), 100 + i));
        return menu;
    }
    // Items of the widths, each owning a menu of three rows when withMenus; the bar at
    // (10, 5) of the window, 200 x 20, the window at (100, 50) of the screen.
    NMenuBar& Make(std::vector<int> const& widths, bool withMenus)
    {
        images = std::make_unique<liststest::ItemImages>(widths);
        bar = new NMenuBar(*window, NStringT<60>("bar"));
        Place(*bar, 10, 5, 200, 20);
        window->position = NVector2DT<int>(100, 50);
        for (size_t i = 0; i < widths.size(); ++i)
            bar->AddItem(images->Content(i), withMenus ? MakeMenu(3) : nullptr, 1, 1);
        bar->ComputeItemSizes(0);
        bar->OnMenu.Add(&log, &BarLog::OnMenu);
        bar->OnChange.Add(&log, &BarLog::OnChange);
        return *bar;
    }
    // Window coordinates of the middle of an item.
    int ItemX(int index)
    {
        NRectT<int> const r = bar->GetItemRect(index);
        return bar->originInWindow.x + (r.left + r.right) / 2;
    }
    int Click(int index) { return Send(E::kLeftDown, ItemX(index), 15) + Send(E::kLeftUp, ItemX(index), 15); }
    bool Shown(NMenu* menu) { return menu != nullptr && wm.system.Get(*menu).visible; }
    static void MenuKey(NMenu& menu, int key)
    {
        E e;
        e.control = &menu;
        e.key = key;
        e.type = E::kKeyDown;
        menu.EventDispatcher(e);
        e.type = E::kKeyUp;
        menu.EventDispatcher(e);
    }
    int BarKey(int key)
    {
        E e;
        e.control = window;
        e.type = E::kKeyDown;
        e.key = key;
        return bar->Event(e);
    }
    NMenu* MenuOf(int index) { return bar->GetItem(index)->menu; }

    liststest::BarStyle style;
    std::unique_ptr<liststest::ItemImages> images;
    NMenuBar* bar = nullptr;
    BarLog log;
};

// Borders 4 and 4, overlap 2: items of 30, 40 and 50 start at 0, 36 and 82, the last
// ends at 139 and the bar needs 140 by the tallest item; the overlap goes to the left item.
TEST_F(MenuBar, ItemsStartWhereTheBordersAndOverlapPutThem)
{
    NMenuBar& b = Make({30, 40, 50}, false);
    std::vector<int> starts;
    for (int i = 0; i < 3; ++i)
        starts.push_back(b.GetItemRect(i).left);
    EXPECT_EQ(starts, (std::vector<int>{0, 36, 82}));
    EXPECT_EQ(b.GetItemRect(2).right, 139);
    EXPECT_EQ(b.GetItemRect(1).top, 0);
    EXPECT_EQ(b.GetItemRect(1).bottom, 19) << "an item spans the client height";
    EXPECT_EQ(b.GetItemRect(3).right, -1) << "no item past the end";
    int w = 0, h = 0;
    b.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 140);
    EXPECT_EQ(h, 12);

    struct Case
    {
        int x;
        int index;
    };
    for (Case const c :
         {Case{0, 0}, Case{37, 0}, Case{38, 1}, Case{83, 1}, Case{84, 2}, Case{139, 2}, Case{140, -1}, Case{-1, -1}})
        EXPECT_EQ(b.GetItemAtPos(c.x, 10), c.index) << "x " << c.x;
    EXPECT_EQ(b.GetItemAtPos(10, 20), -1) << "below the client area";
}

// A content lower than the asked height that can wrap takes that height; an image cannot.
TEST_F(MenuBar, ItemsThatCanWrapTakeTheMinimalHeight)
{
    NMenuBar& b = Make({30}, false);
    NContent text("File", NSet<char>());
    text.Modify().SetBorderSize(0, 0);
    b.AddItem(text, nullptr, 0, 1);
    b.ComputeItemSizes(30);
    EXPECT_EQ(b.GetItem(0)->height, 10) << "an image keeps its height";
    EXPECT_EQ(b.GetItem(1)->height, 30);
    EXPECT_GT(b.GetItem(1)->width, 0);
    EXPECT_EQ(b.GetItem(1)->content.GetData()->alignment.GetValue(), char(NAlignment::kCenterCenter));
    EXPECT_EQ(text.GetData()->alignment.GetValue(), char(NAlignment::kLeftTop))
        << "the caller's content is not changed: the item's became its own";
}

TEST_F(MenuBar, AnEmptyBarMeasuresNothingPaintsNothingAndSelectsNothing)
{
    NMenuBar& b = Make({}, false);
    int w = 7, h = 9;
    b.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    widgettest::Canvas canvas(200, 20);
    b.Paint(canvas.drawer);
    EXPECT_EQ(canvas.CountOtherThan(NColor(255, 255, 255, 255)), 0);
    EXPECT_TRUE(style.painted.empty());
    for (int key : {kLeft, kRight, kEnter, 65})
        BarKey(key);
    b.SetSelected(0);
    EXPECT_EQ(b.GetSelected(), -1);
    EXPECT_EQ(b.GetItemAtPos(0, 10), -1);
}

// The highlighted item is painted last, whichever it is, so its ground covers the
// overlap with both neighbours.
TEST_F(MenuBar, TheSelectedItemIsPaintedLast)
{
    struct Case
    {
        int selected;
        std::vector<int> order;
    };
    NMenuBar& b = Make({30, 40, 50}, false);
    for (Case const& c : {Case{0, {36, 82, 0}}, Case{1, {0, 82, 36}}, Case{2, {0, 36, 82}}, Case{-1, {0, 36, 82}}})
    {
        b.selected = c.selected;
        style.painted.clear();
        widgettest::Canvas canvas(200, 20);
        b.Paint(canvas.drawer);
        std::vector<int> order;
        for (auto const& p : style.painted)
        {
            order.push_back(p.left);
            EXPECT_EQ(p.selected != 0, c.selected >= 0 && p.left == b.GetItemRect(c.selected).left);
        }
        EXPECT_EQ(order, c.order) << "selected " << c.selected;
        if (c.selected == 1)
        {
            // 36 and 37 lie in items 0 and 1, 82 and 83 in items 1 and 2.
            for (int x : {36, 37, 82, 83})
                EXPECT_EQ(canvas.bitmap.Pixel(x, 1).r, style.selectedFill.r) << "x " << x;
            EXPECT_EQ(canvas.bitmap.Pixel(35, 1).r, style.fill.r);
        }
    }
}

// A disabled item gets the disabled ground and opens nothing.
TEST_F(MenuBar, ADisabledItemIsPaintedDisabledAndNeverOpens)
{
    NMenuBar& b = Make({30, 40}, true);
    b.GetItem(1)->flags = NMenuBar::Item::kOwnsMenu;
    style.painted.clear();
    widgettest::Canvas canvas(200, 20);
    b.Paint(canvas.drawer);
    ASSERT_EQ(style.painted.size(), 2u);
    EXPECT_EQ(style.painted[0].enabled, 1);
    EXPECT_EQ(style.painted[1].enabled, 0);
    Click(1);
    EXPECT_EQ(b.GetSelected(), 1);
    EXPECT_FALSE(Shown(MenuOf(1)));
}

// The arrows stop at the ends; from no highlight both go to the first item.
TEST_F(MenuBar, LeftAndRightStopAtTheEnds)
{
    struct Case
    {
        int from;
        int key;
        int to;
    };
    NMenuBar& b = Make({30, 40, 50}, false);
    for (Case const c : {Case{0, kLeft, 0}, Case{2, kRight, 2}, Case{0, kRight, 1}, Case{2, kLeft, 1},
                         Case{-1, kRight, 0}, Case{-1, kLeft, 0}})
    {
        b.selected = c.from;
        EXPECT_EQ(BarKey(c.key), 1);
        EXPECT_EQ(b.GetSelected(), c.to) << c.from << " " << c.key;
    }
}

// Outside menu mode the mouse only moves the highlight; each change queues OnChange.
TEST_F(MenuBar, HoveringMovesTheHighlightAndLeavingRemovesIt)
{
    NMenuBar& b = Make({30, 40, 50}, true);
    Send(E::kMouseMove, ItemX(0), 15);
    Send(E::kMouseMove, ItemX(0) + 1, 15);
    Send(E::kMouseMove, ItemX(2), 15);
    EXPECT_EQ(b.GetSelected(), 2);
    EXPECT_FALSE(Shown(MenuOf(0)) || Shown(MenuOf(2))) << "hovering opens nothing";
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(log.changes, 2);
    E leave;
    leave.type = E::kMouseLeave;
    b.Event(leave);
    EXPECT_EQ(b.GetSelected(), -1);
}

// A click opens the item's drop-down below it; moving along the bar switches it; a second
// click on the open item closes it and keeps the highlight.
TEST_F(MenuBar, MovingAcrossTheBarSwitchesDropDowns)
{
    NMenuBar& b = Make({30, 40, 50}, true);
    Click(0);
    EXPECT_TRUE(b.IsInMenuMode());
    ASSERT_TRUE(Shown(MenuOf(0)));
    EXPECT_EQ(MenuOf(0)->position, NVector2DT<int>(100 + 10 + 0, 50 + 5 + 20));
    EXPECT_EQ(MenuOf(0)->opener, &b);

    Send(E::kMouseMove, ItemX(1), 15);
    EXPECT_FALSE(Shown(MenuOf(0)));
    ASSERT_TRUE(Shown(MenuOf(1)));
    EXPECT_EQ(MenuOf(1)->position, NVector2DT<int>(100 + 10 + 36, 50 + 5 + 20))
        << "the drop-down's top-left corner touches the item's bottom-left corner";

    // Wiggling over the open item keeps the drop-down's current row.
    MenuKey(*MenuOf(1), kDown);
    int const row = MenuOf(1)->selectedIndex;
    Send(E::kMouseMove, ItemX(1) + 2, 15);
    EXPECT_EQ(MenuOf(1)->selectedIndex, row);

    E leave;
    leave.type = E::kMouseLeave;
    b.Event(leave);
    EXPECT_EQ(b.GetSelected(), 1) << "in menu mode leaving the bar keeps the highlight";

    Click(1);
    EXPECT_FALSE(b.IsInMenuMode());
    EXPECT_FALSE(Shown(MenuOf(1)));
    EXPECT_EQ(b.GetSelected(), 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(log.menus.empty());
}

// Choosing fires OnMenu once with that menu and item and removes the highlight; Escape
// fires nothing and keeps it. Both end menu mode and hide the drop-down.
TEST_F(MenuBar, ADropDownEndsWithAChoiceOrEscape)
{
    struct Case
    {
        char const* name;
        std::vector<int> keys;
        int menus;
        int selectedAfter;
    };
    for (Case const& c : {Case{"choice", {kDown, kDown, kEnter}, 1, -1}, Case{"escape", {kDown, kEscape}, 0, 1}})
    {
        log.menus.clear();
        delete bar;
        NMenuBar& b = Make({30, 40, 50}, true);
        Send(E::kMouseMove, ItemX(1), 15);
        Click(1);
        NMenu* const menu = MenuOf(1);
        ASSERT_TRUE(Shown(menu)) << c.name;
        for (int key : c.keys)
            MenuKey(*menu, key);
        EXPECT_FALSE(Shown(menu)) << c.name;
        EXPECT_FALSE(b.IsInMenuMode()) << c.name;
        EXPECT_EQ(b.GetSelected(), c.selectedAfter) << c.name;
        EXPECT_TRUE(log.menus.empty()) << "queued, not run at once";
        NEventProcessor::Global.ExecuteEvents();
        ASSERT_EQ(int(log.menus.size()), c.menus) << c.name;
        if (c.menus == 1)
        {
            EXPECT_EQ(log.menus[0].sender, static_cast<NControl*>(&b));
            EXPECT_EQ(log.menus[0].menu, menu);
            EXPECT_EQ(log.menus[0].item, static_cast<NEventTarget*>(menu->GetList()[1]));
        }
        EXPECT_TRUE(Traced("activate w")) << c.name;
    }
}

// A click on another window takes the activation from the open drop-down: the drop-down
// closes, nothing is chosen, the highlight goes and the other window keeps the activation.
TEST_F(MenuBar, AClickOnAnotherWindowClosesTheDropDown)
{
    NMenuBar& b = Make({30, 40, 50}, true);
    auto other = std::make_unique<NControl>(desktop, NStringT<60>("other"));
    other->SetB(NControl::kAutoSaveState, false);
    other->SetB(NControl::kEnableSaveState, false);
    wm.system.MakeWindow(*other, NVector2DT<int>(50, 50));
    Send(E::kMouseMove, ItemX(1), 15);
    Click(1);
    NMenu* const menu = MenuOf(1);
    ASSERT_TRUE(Shown(menu));
    wm.system.trace.clear();
    wm.system.activeWindow = other.get();
    E e;
    e.type = E::kActivationChanged;
    e.control = menu;
    e.extraPointer = 0;
    e.extraValue = uint64_t(reinterpret_cast<uintptr_t>(other.get()));
    menu->EventDispatcher(e);
    EXPECT_FALSE(Shown(menu));
    EXPECT_FALSE(b.IsInMenuMode());
    EXPECT_EQ(b.GetSelected(), -1);
    EXPECT_FALSE(Traced("activate w")) << "the other window keeps the activation";
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(log.menus.empty());
    wm.system.activeWindow = nullptr;
}

// Left and Right that the drop-down does not use come back to the bar, which opens the
// neighbour's drop-down.
TEST_F(MenuBar, ArrowsInADropDownMoveTheBar)
{
    NMenuBar& b = Make({30, 40, 50}, true);
    Click(1);
    MenuKey(*MenuOf(1), kRight);
    EXPECT_EQ(b.GetSelected(), 2);
    EXPECT_TRUE(Shown(MenuOf(2)));
    EXPECT_FALSE(Shown(MenuOf(1)));
    MenuKey(*MenuOf(2), kRight);
    EXPECT_EQ(b.GetSelected(), 2) << "no wrapping";
    MenuKey(*MenuOf(2), kLeft);
    MenuKey(*MenuOf(1), kLeft);
    EXPECT_EQ(b.GetSelected(), 0);
    EXPECT_TRUE(Shown(MenuOf(0)));
}

// Enter opens the highlighted item's drop-down; focus highlights the first item and its
// loss removes the highlight.
TEST_F(MenuBar, EnterAndFocus)
{
    NMenuBar& b = Make({30, 40}, true);
    E focus;
    focus.type = E::kFocusReceived;
    b.Event(focus);
    EXPECT_EQ(b.GetSelected(), 0);
    EXPECT_FALSE(Shown(MenuOf(0)));
    EXPECT_EQ(BarKey(kEnter), 1);
    EXPECT_TRUE(b.IsInMenuMode());
    EXPECT_TRUE(Shown(MenuOf(0)));
    // The focus the drop-down itself takes is no loss.
    focus.type = E::kFocusLost;
    wm.system.activeWindow = MenuOf(0);
    b.Event(focus);
    EXPECT_EQ(b.GetSelected(), 0);
    EXPECT_TRUE(Shown(MenuOf(0)));
    wm.system.activeWindow = nullptr;
    b.Event(focus);
    EXPECT_EQ(b.GetSelected(), -1);
    EXPECT_FALSE(Shown(MenuOf(0)));

    b.selected = -1;
    BarKey(65);
    EXPECT_EQ(b.GetSelected(), 0) << "any other key highlights the first item";
}

// An item without a menu is a button: its click and OnMenu without a menu, then no
// highlight and no menu mode.
TEST_F(MenuBar, AnItemWithoutAMenuFiresItsClickAndOnMenu)
{
    NMenuBar& b = Make({30, 40}, true);
    NMenuBar::Item& button = b.AddItem(images->Content(0), nullptr, 0, 1);
    button.OnClick.Add(&log, &BarLog::OnClick);
    b.ComputeItemSizes(0);
    Send(E::kMouseMove, ItemX(2), 15);
    Click(2);
    EXPECT_EQ(b.GetSelected(), -1);
    EXPECT_FALSE(b.IsInMenuMode());
    NEventProcessor::Global.ExecuteEvents();
    ASSERT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.clicks[0], static_cast<NEventTarget*>(&button));
    ASSERT_EQ(log.menus.size(), 1u);
    EXPECT_EQ(log.menus[0].menu, nullptr);
    EXPECT_EQ(log.menus[0].item, static_cast<NEventTarget*>(&button));

    // A disabled button fires nothing (it used to fire its click and OnMenu like an
    // enabled one).
    button.flags = 0;
    Click(2);
    EXPECT_FALSE(b.IsInMenuMode());
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(log.clicks.size(), 1u);
    EXPECT_EQ(log.menus.size(), 1u);
}

TEST_F(MenuBar, TheCursorIsALinkOverEnabledItems)
{
    NMenuBar& b = Make({30, 40, 50}, false);
    b.GetItem(2)->flags = 0;
    NCursor* cursor = nullptr;
    EXPECT_EQ(b.GetCursor(NVector2DT<int>(10, 10), &cursor), int(NStdCursor::kLink));
    EXPECT_EQ(b.GetCursor(NVector2DT<int>(100, 10), &cursor), b.NControl::GetCursor(NVector2DT<int>(100, 10), &cursor));
    EXPECT_EQ(b.GetCursor(NVector2DT<int>(180, 10), &cursor), b.NControl::GetCursor(NVector2DT<int>(180, 10), &cursor));
}

// An item that does not own its menu loses it when the menu goes first; an item that goes
// first takes its corrector out of the menu, so the menu's end writes into no dead item.
TEST_F(MenuBar, ItemsAndMenusMayDieInEitherOrder)
{
    auto count = [](NMenu& m) {
        int n = 0;
        for (auto const& slot : m.tags.slots)
            n += slot.tag == NMenuBar::Item::kCorrectorTag;
        return n;
    };
    NMenuBar& b = Make({}, false);
    NMenu* const first = MakeMenu(2);
    NMenuBar::Item& item = b.AddItem(NContent(), first, 0, 1);
    EXPECT_EQ(count(*first), 1);
    delete first;
    EXPECT_EQ(item.menu, nullptr);

    NMenu* const second = MakeMenu(2);
    auto loose = std::make_unique<NMenuBar::Item>(NContent(), second, 0, 1);
    EXPECT_EQ(count(*second), 1);
    loose.reset();
    EXPECT_EQ(count(*second), 0);
    delete second;

    // An owned menu goes with its item; the corrector clears the link on the way.
    auto owner = std::make_unique<NMenuBar::Item>(NContent(), MakeMenu(1), 1, 1);
    owner.reset();
}

// A full tag set refuses the corrector with a clear error instead of leaving the item
// unguarded.
TEST_F(MenuBar, AMenuWithoutAFreeTagIsRefused)
{
    Make({}, false);
    NMenu* const menu = MakeMenu(1);
    std::vector<int> taken;
    for (int i = 0; i < 16; ++i)
        if (menu->tags.slots[i].tag == -1)
        {
            menu->tags.slots[i].tag = 77;
            taken.push_back(i);
        }
    EXPECT_THROW(NMenuBar::Item(NContent(), menu, 0, 1), NException);
    for (int i : taken)
        menu->tags.slots[i].tag = -1;
    delete menu;
}

// Destroying the bar with a drop-down open that it does not own leaves that menu hidden
// and without a dead opener.
TEST_F(MenuBar, DestroyingTheBarReleasesAnOpenMenuItDoesNotOwn)
{
    Make({}, false);
    NMenu* const menu = MakeMenu(2);
    images = std::make_unique<liststest::ItemImages>(std::vector<int>{30});
    bar->AddItem(images->Content(0), menu, 0, 1);
    bar->ComputeItemSizes(0);
    Click(0);
    ASSERT_TRUE(Shown(menu));
    delete bar;
    bar = nullptr;
    EXPECT_FALSE(Shown(menu));
    EXPECT_EQ(menu->opener, nullptr);
    MenuKey(*menu, kEscape);
    delete menu;
}

// Hovering along the bar and painting allocates nothing after the first pass.
TEST_F(MenuBar, HoveringAlongTheBarAllocatesNothing)
{
    Make({30, 40, 50}, true);
    window->SetA(NControl::kFirstInitialized, true);
    auto pass = [&] {
        for (int x = 0; x < 160; x += 3)
        {
            Send(E::kMouseMove, bar->originInWindow.x + x, 15);
            window->Invalidate();
            window->PerformPaintDispatch();
            NEventProcessor::Global.ExecuteEvents();
        }
    };
    pass();
    pass();
    style.painted.clear();
    style.painted.reserve(10000);
    int64_t allocations = 0;
    {
        zntest::AllocationScope scope;
        pass();
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(style.painted.size(), 100u) << "every pass paints the items";
}

// A "menubar" element built through the vocabulary's creator: one item per child "item", a
// drop-down owned by the item where the child has rows of its own, rows and sub-menus read
// by the menu's rules. (A creator of the bar's own here would be a second definition of the
// vocabulary's.)
TEST_F(MenuBar, ABarIsBuiltFromItsDefinition)
{
    loadertest::ScopedTestLoader scoped(&loadertest::MakeVocabularyLoader);
    int const before = window->GetSubControlCount();
    window->LoadDefinition(*loadertest::ParseXml(
        R"(<w><menubar id="bar"><item text="File"><item text="Open" id="7"/><item text="Recent" id="8">)"
        R"(<item text="One" id="9"/></item></item><item text="Help"/><item text="Quit"></item></menubar></w>)"));
    ASSERT_EQ(window->GetSubControlCount(), before + 1);
    auto* const loaded = dynamic_cast<NMenuBar*>(window->GetSubControl(before));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loadertest::Utf8(loaded->id), "bar");
    EXPECT_EQ(loaded->controlType, NControlType::kMenubar);
    EXPECT_EQ(loaded->layoutRatio.y, 0);
    EXPECT_EQ(loaded->GetSelected(), -1);
    ASSERT_EQ(loaded->GetCount(), 3);
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i)
    {
        texts.push_back(loadertest::Utf8(loaded->GetItem(i)->content.GetText()));
        EXPECT_TRUE(loaded->GetItem(i)->IsEnabled());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"File", "Help", "Quit"}));
    EXPECT_EQ(loaded->GetItem(1)->menu, nullptr);
    EXPECT_EQ(loaded->GetItem(2)->menu, nullptr) << "an element without rows makes a button";
    NMenu* const file = loaded->GetItem(0)->menu;
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(loaded->GetItem(0)->OwnsMenu());
    ASSERT_EQ(file->GetList().GetCount(), 2);
    EXPECT_EQ(file->GetList()[0]->id, 7);
    EXPECT_EQ(file->GetList()[1]->id, 8);
    EXPECT_EQ(file->GetList()[0]->submenu, nullptr);
    auto* const recent = dynamic_cast<NMenu*>(file->GetList()[1]->submenu);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(file->GetList()[1]->ownsSubmenu);
    ASSERT_EQ(recent->GetList().GetCount(), 1);
    EXPECT_EQ(recent->GetList()[0]->id, 9);
    delete loaded;
}
} // namespace
