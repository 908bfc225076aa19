// Popup menus on the screen and in cascades: columns for the screen, placement at its
// edges, Escape and Left three levels down, the arrows an owner hears, dismissal by
// another window taking over or a press outside every window, the row the pointer led to on release, and hovering an open
// menu and painting it without allocating.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NContentPainter.h"
#include "gui/menus/NMenu.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NBothWindowSystems.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NXvfb.h"

namespace
{
using E = NSystemEventParams;
constexpr int kDown = 31, kLeft = 28, kRight = 29, kEscape = 27;

struct Desk
{
    explicit Desk(bool headless = false) : wm(headless)
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        wm.system.MakeWindow(*window, NVector2DT<int>(400, 300));
    }
    ~Desk() { NEventProcessor::Global.ExecuteEvents(); }

    // n one-line rows "<prefix>i" with IDs base + i.
    static void Fill(NMenu& menu, int n, int base, char const* prefix = "Item ")
    {
        for (int i = 0; i < n; ++i)
        {
            // A copied text: a string made from a char const* only points at it.
            std::string text = std::string(prefix) + std::to_string(i);
            auto* item = new NMenuItem(NContent(NStringT<60>(text.data()), NSet<char>()), base + i);
            item->content.Modify().SetBorderSize(0, 0);
            menu.GetList().Add(item);
        }
    }
    std::unique_ptr<NMenu> Make(int n, int base = 100, char const* prefix = "Item ")
    {
        auto menu = std::make_unique<NMenu>(*window, NStringT<60>("menu"));
        Fill(*menu, n, base, prefix);
        return menu;
    }
    // A sub-menu of n rows under the item at row, owned by the item.
    NMenu* Attach(NMenu& menu, int row, int n, int base, char const* name)
    {
        auto* sub = new NMenu(*window, NStringT<60>(name));
        Fill(*sub, n, base);
        NMenuItem& item = *menu.GetList()[row];
        item.submenu = sub;
        item.ownsSubmenu = true;
        return sub;
    }
    static void Key(NControl& menu, int key)
    {
        E e;
        e.type = E::kKeyDown;
        e.key = key;
        e.control = &menu;
        menu.EventDispatcher(e);
        e.type = E::kKeyUp;
        menu.EventDispatcher(e);
    }
    static void Mouse(NControl& menu, E::Type type, NVector2DT<int> p)
    {
        E e;
        e.type = type;
        e.control = &menu;
        e.SetPosition(p);
        menu.EventDispatcher(e);
    }
    static NVector2DT<int> Centre(NRectT<int> const& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    guitest::ScriptedWindowManager wm;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
};

// A menu bar stand-in: records the keys and closes its menus send it.
struct Owner : NControl
{
    using NControl::NControl;
    int Event(NSystemEventParams const& e) override
    {
        if (e.type == E::kWindowActivated || e.type == E::kKeyDown)
            events.push_back(e);
        return 1;
    }
    std::vector<NSystemEventParams> events;
};

// Which item's event ran; the sender is the item.
struct Recorder : NEventTarget
{
    void On(NOnNotifyParams& p) { id = static_cast<NMenuItem*>(p.sender)->id; }
    int64_t id = -2;
};
} // namespace

TEST(NMenuCascadeTest, AHundredItemsOnAScreenOfThirtyRowsGetFourColumnsWhenTheyFit)
{
    // Rows wide enough that the columns, not the menu's least width, give its width, in
    // the base style with the built-in package's fonts.
    char const* const kLong = "A longer menu entry ";
    NInstallBuiltInStylePackage();
    Desk desk;
    NTexturedStyle style;
    style.Initialize(desk.module);
    auto measure = [&](int screenWidth, int& columns, NVector2DT<int>& s) {
        desk.wm.system.screen = NRectT<int>(0, 0, screenWidth - 1, 599);
        auto menu = desk.Make(100, 100, kLong);
        menu->SetStyle(&style);
        menu->itemHeight = 20;
        menu->GetMinimalClientAreaSize(s.x, s.y);
        columns = menu->columns;
        EXPECT_EQ(menu->rowHeight, 20);
        // A later sizing keeps the columns it has.
        NVector2DT<int> again;
        menu->GetMinimalClientAreaSize(again.x, again.y);
        EXPECT_EQ(menu->columns, columns) << screenWidth;
        EXPECT_EQ(again, s) << screenWidth;
    };
    // One cell's width, measured once on a wide screen.
    int columns = 0;
    NVector2DT<int> s;
    measure(1920, columns, s);
    ASSERT_EQ(columns, 4);
    int const cell = s.x / columns;
    ASSERT_GT(4 * cell, 100) << "wider than the menu's least width";
    struct Case
    {
        int screenWidth;
        int columns;
    };
    // 600 / 20 = 30 rows per screen: ceil(100 / 30) = 4 columns, on a screen just wide enough
    // too; a pixel less holds 3, and 2 cells' width holds 2.
    Case const cases[] = {{1920, 4}, {4 * cell, 4}, {4 * cell - 1, 3}, {3 * cell, 3}, {2 * cell + 1, 2}};
    for (Case const& c : cases)
    {
        measure(c.screenWidth, columns, s);
        EXPECT_EQ(columns, c.columns) << c.screenWidth;
        EXPECT_EQ(s.y, (100 + c.columns - 1) / c.columns * 20) << c.screenWidth;
        EXPECT_EQ(s.x, c.columns * cell) << c.screenWidth;
    }
}

TEST(NMenuCascadeTest, AMenuNearAnEdgeEndsAtItAndNeverPassesTheLeftOrTop)
{
    struct Case
    {
        char const* name;
        NVector2DT<int> at;
        int rows;
        // -1: the screen's far edge less the size; else this coordinate.
        int x, y;
    };
    Case const cases[] = {
        {"inside", {100, 50}, 3, 100, 50},       {"right edge", {790, 50}, 3, -1, 50},
        {"bottom edge", {100, 590}, 3, 100, -1}, {"corner", {799, 599}, 3, -1, -1},
        {"left and top", {-40, -30}, 3, 0, 0},   {"taller than the screen", {100, 300}, 80, 100, 0},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        desk.wm.system.screen = NRectT<int>(0, 0, 799, 599);
        auto menu = desk.Make(c.rows);
        menu->itemHeight = 20;
        // Taller than the screen: one column that the screen cannot hold.
        menu->singleColumn = c.rows > 30;
        menu->ShowMenu(c.at.x, c.at.y, nullptr);
        NVector2DT<int> const size = menu->GetEffectiveSize();
        int const wantX = c.x >= 0 ? c.x : 800 - size.x;
        int const wantY = c.y >= 0 ? c.y : 600 - size.y;
        EXPECT_EQ(menu->position, NVector2DT<int>(wantX, wantY)) << c.name;
        EXPECT_TRUE(desk.wm.system.Get(*menu).visible) << c.name;
    }
}

class NMenuCascade : public guitest::BothWindowSystems
{
};

TEST_P(NMenuCascade, EscapeThreeLevelsDownClosesTheCascadeAndLeftClosesOneLevel)
{
    struct Case
    {
        int key;
        NModalValue::Enum result;
    };
    Case const cases[] = {{kEscape, NModalValue::kCancel}, {kLeft, NModalValue::kOk}};
    for (Case const& c : cases)
    {
        Desk desk;
        auto root = desk.Make(3);
        NMenu* const second = desk.Attach(*root, 1, 3, 200, "second");
        NMenu* const third = desk.Attach(*second, 2, 2, 300, "third");
        bool secondOpen = false, thirdOpen = false, thirdClosed = false, secondStays = false;
        desk.wm.system.modalBody = [&](NControl& m) {
            // Down to row 1, Right into the second level, down to row 2, Right again.
            Desk::Key(m, kDown);
            Desk::Key(m, kDown);
            Desk::Key(m, kRight);
            secondOpen = root->openSubmenu == second && desk.wm.system.Get(*second).visible;
            Desk::Key(*second, kDown);
            Desk::Key(*second, kDown);
            Desk::Key(*second, kDown);
            Desk::Key(*second, kRight);
            thirdOpen =
                second->openSubmenu == third && third->parentMenu == second && desk.wm.system.Get(*third).visible;
            Desk::Key(*third, c.key);
            if (c.key == kLeft)
            {
                thirdClosed = !desk.wm.system.Get(*third).visible && second->openSubmenu == nullptr &&
                              third->parentMenu == nullptr;
                secondStays = desk.wm.system.Get(*second).visible && root->openSubmenu == second;
                // Back in the second level: its row 0 is chosen.
                second->SetSelectedIndex(0);
                Desk::Key(*second, 13);
            }
        };
        EXPECT_EQ(root->DoModal(), c.result) << c.key;
        EXPECT_TRUE(secondOpen) << c.key;
        EXPECT_TRUE(thirdOpen) << c.key;
        EXPECT_FALSE(desk.wm.system.Get(*second).visible) << c.key;
        EXPECT_FALSE(desk.wm.system.Get(*third).visible) << c.key;
        if (c.key == kEscape)
            EXPECT_EQ(root->resultID, -1);
        else
        {
            EXPECT_TRUE(thirdClosed);
            EXPECT_TRUE(secondStays);
            EXPECT_EQ(root->resultID, 200);
        }
    }
}

TEST(NMenuCascadeTest, TheArrowsTheMenuCannotUseGoToItsOwner)
{
    struct Case
    {
        char const* name;
        int row;
        int key;
        bool resent;
        bool opensSub;
    };
    Case const cases[] = {
        {"right without a sub-menu", 0, kRight, true, false},
        {"right on a sub-menu", 1, kRight, false, true},
        {"left in the root", 0, kLeft, true, false},
        {"down moves onto the sub-menu's row", 0, kDown, false, true},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        Owner bar(*desk.module.desktop, NStringT<60>("bar"));
        desk.wm.system.MakeWindow(bar, NVector2DT<int>(300, 20));
        auto menu = desk.Make(3);
        NMenu* const sub = desk.Attach(*menu, 1, 2, 200, "sub");
        menu->ShowMenu(10, 30, &bar);
        menu->SetSelectedIndex(c.row);
        // Moving onto the row opened its sub-menu already; Right must keep it and not resend.
        if (c.row != 1)
        {
            EXPECT_EQ(menu->openSubmenu, nullptr) << c.name;
        }
        Desk::Key(*menu, c.key);
        NEventProcessor::Global.ExecuteEvents();
        bool const resent = !bar.events.empty() && bar.events.back().type == E::kKeyDown;
        EXPECT_EQ(resent, c.resent) << c.name;
        if (resent)
        {
            EXPECT_EQ(bar.events.back().key, c.key) << c.name;
        }
        EXPECT_EQ(menu->openSubmenu == sub && desk.wm.system.Get(*sub).visible, c.opensSub) << c.name;
        desk.wm.system.DestroyWindowControl(bar);
    }
}

TEST_P(NMenuCascade, AnotherWindowTakingOverDismissesTheMenuButItsOwnSubmenuDoesNot)
{
    struct Case
    {
        char const* name;
        int taker; // 0 the application window, 1 the sub-menu, 2 nothing named
        NModalValue::Enum result;
    };
    Case const cases[] = {
        {"another window", 0, NModalValue::kCancel},
        {"its own sub-menu", 1, NModalValue::kOk},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        auto menu = desk.Make(3);
        NMenu* const sub = desk.Attach(*menu, 2, 2, 200, "sub");
        bool stillOpen = false;
        desk.wm.system.modalBody = [&](NControl& m) {
            auto& root = static_cast<NMenu&>(m);
            root.SetSelectedIndex(2);
            NControl* const taker = c.taker == 0 ? desk.window.get() : static_cast<NControl*>(sub);
            desk.wm.system.activeWindow = taker;
            // What the window system says when a click moves the activation away.
            E e;
            e.type = E::kActivationChanged;
            e.control = &m;
            e.extraPointer = 0;
            e.extraValue = uint64_t(reinterpret_cast<uintptr_t>(taker));
            m.EventDispatcher(e);
            stillOpen = root.modalResult == NModalValue::kNone && desk.wm.system.Get(*sub).visible;
            if (stillOpen)
            {
                // Clicking a row of the sub-menu chooses it.
                NVector2DT<int> const p = Desk::Centre(sub->GetItemRect(1));
                Desk::Mouse(*sub, E::kMouseMove, p);
                Desk::Mouse(*sub, E::kLeftDown, p);
                Desk::Mouse(*sub, E::kLeftUp, p);
            }
        };
        EXPECT_EQ(menu->DoModal(), c.result) << c.name;
        EXPECT_EQ(stillOpen, c.taker == 1) << c.name;
        EXPECT_EQ(menu->resultID, c.taker == 1 ? 201 : -1) << c.name;
        EXPECT_FALSE(desk.wm.system.Get(*sub).visible) << c.name;
    }
}

// A press in no window of the program (the window system says the activation left it) ends
// the whole cascade, even told to the open sub-menu, which a window the system does not name
// leaves open.
TEST_P(NMenuCascade, APressOutsideEveryWindowDismissesTheWholeCascade)
{
    for (bool const left : {false, true})
    {
        Desk desk;
        auto menu = desk.Make(3);
        NMenu* const sub = desk.Attach(*menu, 2, 2, 200, "sub");
        bool opened = false;
        bool stillOpen = false;
        desk.wm.system.modalBody = [&](NControl& m) {
            auto& root = static_cast<NMenu&>(m);
            root.SetSelectedIndex(2);
            opened = root.openSubmenu == sub && desk.wm.system.Get(*sub).visible;
            desk.wm.system.activeWindow = nullptr;
            E e;
            e.type = E::kActivationChanged;
            e.control = sub;
            e.extraPointer = left ? E::kActivationLeftTheProgram : 0;
            sub->EventDispatcher(e);
            stillOpen = root.modalResult == NModalValue::kNone && desk.wm.system.Get(*sub).visible;
            if (stillOpen)
                Desk::Key(root, kEscape);
        };
        EXPECT_EQ(menu->DoModal(), NModalValue::kCancel) << left;
        EXPECT_TRUE(opened) << left;
        EXPECT_EQ(stillOpen, !left) << left;
        EXPECT_EQ(menu->resultID, -1) << left;
        EXPECT_FALSE(desk.wm.system.Get(*sub).visible) << left;
    }
}

TEST_P(NMenuCascade, ReleasingTheButtonChoosesTheRowThePointerLedTo)
{
    struct Case
    {
        int pressed;
        std::vector<int> path;
        int64_t id;
    };
    Case const cases[] = {{1, {2, 3}, 103}, {0, {}, 100}, {3, {2, 1, 0}, 100}, {4, {4}, 104}};
    for (Case const& c : cases)
    {
        Desk desk;
        auto menu = desk.Make(5);
        menu->itemHeight = 20;
        Recorder recorder;
        for (int i = 0; i < 5; ++i)
            menu->GetList()[i]->OnSelect.Add(&recorder, &Recorder::On);
        desk.wm.system.modalBody = [&](NControl& m) {
            auto& root = static_cast<NMenu&>(m);
            Desk::Mouse(m, E::kMouseMove, Desk::Centre(root.GetItemRect(c.pressed)));
            Desk::Mouse(m, E::kLeftDown, Desk::Centre(root.GetItemRect(c.pressed)));
            NVector2DT<int> at = Desk::Centre(root.GetItemRect(c.pressed));
            for (int row : c.path)
            {
                at = Desk::Centre(root.GetItemRect(row));
                Desk::Mouse(m, E::kMouseMove, at);
            }
            Desk::Mouse(m, E::kLeftUp, at);
        };
        EXPECT_EQ(menu->DoModalForID(), c.id);
        EXPECT_EQ(recorder.id, -2) << "the item's event waits for the next heartbeat";
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(recorder.id, c.id);
    }
}

TEST(NMenuCascadeTest, HoveringAndPaintingTheRowsOfAnOpenMenuAllocatesNothingAfterTheFirstPass)
{
    // The base style, whose current row shows: each paint changes the back buffer.
    NInstallBuiltInStylePackage();
    Desk desk(true);
    NTexturedStyle style;
    style.Initialize(desk.module);
    auto menu = desk.Make(12);
    menu->SetStyle(&style);
    menu->ShowMenu(10, 10, nullptr);
    NBitmap const& surface = NWindowSystemCocoa::Find(*menu)->view->surface;
    std::vector<std::string> pictures;
    auto pass = [&] {
        // The test window system records each invalidation; emptied, its record keeps the
        // room the earlier passes took, so its growth is not counted as the menu's.
        desk.wm.system.invalidated.clear();
        for (int i = 0; i < menu->GetCount(); ++i)
        {
            Desk::Mouse(*menu, E::kMouseMove, Desk::Centre(menu->GetItemRect(i)));
            NEventProcessor::Global.ExecuteEvents();
            menu->Invalidate();
            menu->Update();
        }
    };
    pass();
    pass();
    {
        zntest::AllocationScope counting;
        pass();
        EXPECT_EQ(counting.Count(), 0);
    }
    // The passes painted: the picture with the pointer on the first row differs from the one
    // on the last, and each row's picture comes back the same on the next pass.
    for (int i : {0, menu->GetCount() - 1, 0})
    {
        Desk::Mouse(*menu, E::kMouseMove, Desk::Centre(menu->GetItemRect(i)));
        NEventProcessor::Global.ExecuteEvents();
        menu->Invalidate();
        menu->Update();
        EXPECT_EQ(menu->selectedIndex, i);
        pictures.push_back(tooltest::Rgb(surface));
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_EQ(pictures[0], pictures[2]);
}

// A separator's rule crosses its row (the list box's and the rule's own insets left), one
// pixel high at the row's middle: not a dot where the rule's least width would put it.
TEST(NMenuCascadeTest, ASeparatorIsARuleAcrossItsRow)
{
    NInstallBuiltInStylePackage();
    Desk desk(true);
    NTexturedStyle style;
    style.Initialize(desk.module);
    auto menu = desk.Make(2, 100, "A longer item ");
    menu->AddSeparator();
    Desk::Fill(*menu, 1, 200);
    menu->SetStyle(&style);
    menu->ShowMenu(10, 10, nullptr);
    menu->Invalidate();
    menu->Update();
    NBitmap const& surface = NWindowSystemCocoa::Find(*menu)->view->surface;
    NRectT<int> const row = menu->GetItemRect(2);
    int const width = row.right - row.left + 1;
    ASSERT_GT(width, 60);
    // Per pixel row of the separator's row: how many pixels differ from the row's left end.
    int longest = 0, at = -1, lines = 0;
    for (int y = row.top; y <= row.bottom; ++y)
    {
        int n = 0;
        for (int x = row.left; x <= row.right; ++x)
        {
            NColor const a = surface.Pixel(x, y), b = surface.Pixel(row.left, y);
            n += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
        }
        lines += n > 0 ? 1 : 0;
        if (n > longest)
        {
            longest = n;
            at = y;
        }
    }
    // Inset by 2 on each side, then the rule's 6.
    EXPECT_GE(longest, width - 2 * (2 + 6) - 2) << "of " << width;
    EXPECT_EQ(lines, 1);
    EXPECT_LE(std::abs(at - (row.top + row.bottom) / 2), 1) << row.top << ".." << row.bottom;
}

ZN_ON_BOTH_WINDOW_SYSTEMS(NMenuCascade);
