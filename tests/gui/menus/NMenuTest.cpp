// Popup menus on the scripted window system: the row mark-up, columns for the screen's
// height, the keyboard, disabled items, submenus beside their rows, an opener that hears
// the end of the menu, and the control tree's right-click help menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSTML.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/menus/NParameterMenu.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NBothWindowSystems.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;

// Keeps one byte of each character, which is enough because the texts compared through it are
// ASCII.
std::string Narrow(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

// An application window with the plain style, and the menus opened over it.
struct MenuDesk
{
    // The painter is registered before any content is measured, and the window gets its 400 by 300
    // system window here so that menus have a parent to open over.
    MenuDesk()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        wm.system.MakeWindow(*window, NVector2DT<int>(400, 300));
    }
    // The members are still alive while the destructor body runs, so pending events can still
    // reach the window, the module and the manager. Tests declare their menus after the desk, so
    // those menus are already gone by then.
    ~MenuDesk() { NEventProcessor::Global.ExecuteEvents(); }

    // A menu of n items "Item i" with IDs 100 + i.
    std::unique_ptr<NMenu> Make(int n, char const* id = "menu")
    {
        // IDs start at 100, so a result ID names its row (101 is row 1) and cannot be mistaken for
        // the -1 of a menu that ended without a choice.
        auto menu = std::make_unique<NMenu>(*window, NStringT<60>(id));
        for (int i = 0; i < n; ++i)
            menu->GetList().Add(new NMenuItem(NStringT<60>(("Item " + std::to_string(i)).c_str()), NStringT<60>(),
                                              NStdIcon::Enum(-1), 100 + i));
        return menu;
    }

    // One key stroke: the same event is sent as key-down and then as key-up. The key-up is sent
    // even when the key-down has already ended or hidden the menu, so the control has to outlive
    // the whole call.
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

    // Compares whole lines over everything traced so far, so the answer depends on when it is
    // asked: a line found once says nothing about which key caused it.
    bool Traced(std::string const& line) const
    {
        for (std::string const& t : wm.system.trace)
            if (t == line)
                return true;
        return false;
    }

    // The order matters: the window is built from the module's desktop and is destroyed first,
    // then the module, and the manager last.
    guitest::ScriptedWindowManager wm;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
};

// Rows of one plain line each, so a row of 20 pixels holds them.
void OneLineRows(NMenu& menu)
{
    for (int i = 0; i < menu.GetCount(); ++i)
    {
        NContent& c = static_cast<NMenuItem*>(menu.GetItem(i))->content;
        // Replaces the two-text mark-up, which has a second paragraph even for an empty second
        // text, so that the row height comes from one line alone.
        c = NContent(NStringT<60>("Item"), NSet<char>());
        // A border would add to the measured height and could push the row above 20 pixels.
        c.Modify().SetBorderSize(0, 0);
    }
}

// A menu bar stand-in: a window that records what its menus send it.
struct Opener : NControl
{
    using NControl::NControl;
    int Event(NSystemEventParams const& e) override
    {
        // Key-ups are left out, so a forwarded key stroke counts as one event and the tests can
        // check exact event counts.
        if (e.type == E::kWindowActivated || e.type == E::kKeyDown)
            events.push_back(e);
        return 1;
    }
    std::vector<NSystemEventParams> events;
};

constexpr int kDown = 31, kUp = 30, kLeft = 28, kRight = 29, kReturn = 13, kEscape = 27;
} // namespace

// The title's special characters are escaped, while the second text goes into the row as it is:
// "<i>x</i>" comes out unchanged.
TEST(NMenuTest, RowMarkupEscapesTheTextAndLeavesAnEmptyCellForNoIcon)
{
    struct Case
    {
        char const* text;
        char const* second;
        NStdIcon::Enum icon;
        char bold;
        char const* cell;
        char const* title;
    };
    Case const cases[] = {
        {"Open", "Ctrl+O", NStdIcon::kRight, 0, "<img icon=right align=center valign=center>", "Open"},
        {"a<b & \"c\"", "<i>x</i>", NStdIcon::kHelp, 0, "<img icon=help align=center valign=center>",
         "a&lt;b &amp; &quot;c&quot;"},
        {"Save", "", NStdIcon::Enum(-1), 0, "", "Save"},
        {"Bold", "", NStdIcon::Enum(-1), 1, "", "<b>Bold</b>"},
    };
    for (Case const& c : cases)
    {
        // The title stands in a bold pair in each row. The bold flag adds a second, closed pair
        // inside it, so "Bold" becomes "<b><b>Bold</b></b>".
        std::string const expected = std::string("<tr padding=0 cellspaces=0 height=100%><td valign=center "
                                                 "width=MaxStdIconSizeX fillalpha=50 padding=3><center>") +
                                     c.cell + "</center></td><td valign=center autosize=1><left><b>" + c.title +
                                     "</b><p><alpha value=128>" + c.second + "</td></tr>";
        EXPECT_EQ(Narrow(NSTML::GetMenuSTML(NStringT<60>(c.text), NStringT<60>(c.second), c.icon, c.bold)), expected)
            << c.text;
    }
}

TEST(NMenuTest, ALessThanSignInAnItemIsShownAsText)
{
    MenuDesk desk;
    auto menu = desk.Make(0);
    // The sign is text of the row: the row with it is wider than the row without it.
    auto* with = new NMenuItem(NStringT<60>("a<b"), NStringT<60>(), NStdIcon::Enum(-1), 1);
    // The baseline: the same letters without the sign. Were "<b" read as the start of a tag, the
    // first row would not come out wider than this one.
    auto* without = new NMenuItem(NStringT<60>("ab"), NStringT<60>(), NStdIcon::Enum(-1), 2);
    menu->GetList().Add(with);
    menu->GetList().Add(without);
    NListMeasuringDrawer drawer(*menu);
    int const w1 = NContentPainter::GetWidth(with->content, drawer.Get(), 100);
    int const w2 = NContentPainter::GetWidth(without->content, drawer.Get(), 100);
    EXPECT_GT(w1, w2);
}

TEST(NMenuTest, ItemsThatDoNotFitTheScreenHeightGoIntoColumns)
{
    // The height is the client height expected after measuring: rows per column, rounded up, times
    // 20. For 51 items in 2 columns that is 26 rows, or 520 pixels; 50 items fill the 1000 pixels
    // exactly and stay in one column.
    struct Case
    {
        int items;
        int screenHeight;
        int columns;
        int height;
    };
    // 1000 / 20 = 50 rows fit: 60 items make 2 columns of 30 rows. A screen lower than one
    // row holds one row per column.
    Case const cases[] = {
        {60, 1000, 2, 600}, {10, 1000, 1, 200}, {50, 1000, 1, 1000}, {51, 1000, 2, 520}, {120, 1000, 3, 800}};
    for (Case const& c : cases)
    {
        MenuDesk desk;
        // Rectangles include their right and bottom edges, so a screen 1000 pixels high ends at
        // 999.
        desk.wm.system.screen = NRectT<int>(0, 0, 1919, c.screenHeight - 1);
        auto menu = desk.Make(c.items);
        OneLineRows(*menu);
        menu->itemHeight = 20;
        NVector2DT<int> s;
        // Measuring also sets the menu's column count and row height, so the checks on them have
        // to come after this call.
        menu->GetMinimalClientAreaSize(s.x, s.y);
        ASSERT_EQ(menu->rowHeight, 20) << "one line of the plain style fits in 20 pixels";
        EXPECT_EQ(menu->columns, c.columns) << c.items;
        EXPECT_EQ(s.y, c.height) << c.items;
        // The columns are equally wide, so the total width divides by their number without a
        // remainder.
        EXPECT_EQ(s.x % c.columns, 0);
        // Rows fill each line across the columns first.
        NRectT<int> const last = menu->GetItemRect(c.items - 1);
        // With 60 items in 2 columns the last index is 59, and 59 / 2 = 29 puts its top at 580,
        // the last line of a menu 600 high.
        EXPECT_EQ(last.top, ((c.items - 1) / c.columns) * 20);
        // The row height is the list box's, in pixels, for its own geometry.
        EXPECT_EQ(menu->itemHeight, 20);
        EXPECT_NE(menu->baseFlags & NListBoxBaseFlags::PixelItemHeight, 0);
    }
}

TEST(NMenuTest, AScreenLowerThanOneRowHoldsNoRowSoTheMenuKeepsItsColumns)
{
    // No row fits: the quotient counts as 0 and the menu keeps the one column it has.
    MenuDesk desk;
    // The bottom edge 9 makes the screen 10 pixels high, and 10 / 20 is 0 in whole numbers.
    desk.wm.system.screen = NRectT<int>(0, 0, 1919, 9);
    auto menu = desk.Make(60);
    menu->itemHeight = 20;
    NVector2DT<int> s;
    menu->GetMinimalClientAreaSize(s.x, s.y);
    EXPECT_EQ(menu->columns, 1);
    // The rows keep their two-text content here, so the height is checked against the measured row
    // height and not against 20. The menu may be higher than the screen.
    EXPECT_EQ(s.y, 60 * menu->rowHeight);
}

// Tests on this fixture are parameterised and run once for each window system it is instantiated
// with at the end.
class NMenuLoops : public guitest::BothWindowSystems
{
};

TEST_P(NMenuLoops, KeyboardChoosesCancelsAndSkipsDisabledItems)
{
    struct Case
    {
        char const* name;
        std::vector<int> keys;
        int disabled; // index, -1 none
        NModalValue::Enum result;
        int64_t id;
    };
    // A menu opens with no current row, so the first Down lands on row 0 and the second on row 1,
    // giving ID 101. Up from no row goes to row 3, ID 103, and key 32 chooses it as Return does.
    // In the last case Down does not pass over the disabled row 0: otherwise Return would choose
    // 101.
    Case const cases[] = {
        {"escape", {kEscape}, -1, NModalValue::kCancel, -1},
        {"second", {kDown, kDown, kReturn}, -1, NModalValue::kOk, 101},
        {"up wraps to the last", {kUp, 32}, -1, NModalValue::kOk, 103},
        {"disabled does nothing", {kDown, kReturn, kEscape}, 0, NModalValue::kCancel, -1},
    };
    for (Case const& c : cases)
    {
        MenuDesk desk;
        auto menu = desk.Make(4);
        if (c.disabled >= 0)
            static_cast<NMenuItem*>(menu->GetItem(c.disabled))->SetEnabled(0);
        bool disabledEnded = false;
        // The body plays the user: it runs inside DoModal with the control whose loop it is, so it
        // has to be set before that call.
        desk.wm.system.modalBody = [&](NControl& m) {
            for (size_t k = 0; k < c.keys.size(); ++k)
            {
                // Looks at the trace after Return and before the closing Escape, to tell a loop
                // ended by the disabled row from one ended by Escape.
                if (c.disabled >= 0 && k + 1 == c.keys.size())
                    disabledEnded = desk.Traced("endmodal 1 menu");
                MenuDesk::Key(m, c.keys[k]);
            }
        };
        EXPECT_EQ(menu->DoModal(), c.result) << c.name;
        EXPECT_EQ(menu->resultID, c.id) << c.name;
        EXPECT_FALSE(disabledEnded) << c.name;
        EXPECT_TRUE(desk.Traced(std::string("endmodal ") + std::to_string(int(c.result)) + " menu")) << c.name;
        // A cancelled menu is checked by its ID of -1 alone; the selected item is compared where a
        // row was chosen.
        if (c.id >= 0)
        {
            ASSERT_NE(menu->selectedItem, nullptr);
            EXPECT_EQ(menu->selectedItem->id, c.id);
        }
    }
}

TEST_P(NMenuLoops, ASubmenuOpensBesideItsRowAndStaysOnTheScreen)
{
    struct Case
    {
        NVector2DT<int> mouse;
    };
    // The mouse moves closer to the bottom right corner from case to case. The expected positions
    // are worked out from the measured sizes, so they hold whatever the style makes of the rows.
    Case const cases[] = {{{100, 100}}, {{1700, 700}}, {{1900, 1060}}};
    for (Case const& c : cases)
    {
        MenuDesk desk;
        desk.wm.system.screenMouse = c.mouse;
        auto menu = desk.Make(6);
        auto* sub = new NMenu(*desk.window, NStringT<60>("sub"));
        for (int i = 0; i < 8; ++i)
            sub->GetList().Add(new NMenuItem(NStringT<60>("Sub entry"), NStringT<60>(), NStdIcon::Enum(-1), 200 + i));
        auto* opening = static_cast<NMenuItem*>(menu->GetItem(3));
        opening->submenu = sub;
        // The item now owns the submenu, so the test does not delete it. The pointer stays valid
        // after DoModal because the menu and its items live to the end of the loop body.
        opening->ownsSubmenu = true;
        NVector2DT<int> subPosition, menuPosition, menuSize;
        bool subShown = false;
        desk.wm.system.modalBody = [&](NControl& m) {
            auto& root = static_cast<NMenu&>(m);
            // Making the row current is enough to open its submenu; no key is needed.
            root.SetSelectedIndex(3);
            subShown = root.openSubmenu == sub && desk.wm.system.Get(*sub).visible;
            subPosition = sub->position;
            menuPosition = root.position;
            menuSize = root.GetEffectiveSize();
            // Into the submenu, down one, and choose.
            MenuDesk::Key(m, kRight);
            // Right moves the keyboard into the submenu without selecting a row there, so two
            // Downs reach row 1, ID 201. These keys go to the submenu itself, as it now has the
            // key.
            MenuDesk::Key(*sub, kDown);
            MenuDesk::Key(*sub, kDown);
            MenuDesk::Key(*sub, kReturn);
        };
        EXPECT_EQ(menu->DoModal(), NModalValue::kOk);
        // The choice made in the submenu ends the root menu's loop, and the root carries the
        // chosen ID.
        EXPECT_EQ(menu->resultID, 201);
        EXPECT_TRUE(subShown);
        EXPECT_FALSE(desk.wm.system.Get(*sub).visible) << "the chain is hidden when an item is chosen";
        // The right and bottom edges belong to the screen, hence the + 1 below: with a right edge
        // of 1919, a menu 200 wide starts at 1720 at the latest.
        NRectT<int> const screen = desk.wm.system.screen;
        NVector2DT<int> const subSize = sub->GetEffectiveSize();
        // The menu itself at the mouse, fitted into the screen.
        EXPECT_EQ(menuPosition.x, std::min(c.mouse.x, screen.right + 1 - menuSize.x));
        EXPECT_EQ(menuPosition.y, std::min(c.mouse.y, screen.bottom + 1 - menuSize.y));
        // The submenu right of the menu, level with row 3, moved left and up to fit.
        int const wantX = menuPosition.x + menuSize.x, wantY = menuPosition.y + 3 * menu->rowHeight;
        EXPECT_EQ(subPosition.x, std::min(wantX, screen.right + 1 - subSize.x));
        EXPECT_EQ(subPosition.y, std::min(wantY, screen.bottom + 1 - subSize.y));
        // The link to the parent lasts as long as the submenu is open.
        EXPECT_EQ(sub->parentMenu, nullptr);
    }
}

TEST_P(NMenuLoops, ADisabledItemOpensNoSubmenuAndLeftClosesTheSubmenu)
{
    MenuDesk desk;
    auto menu = desk.Make(3);
    auto* sub = new NMenu(*desk.window, NStringT<60>("sub"));
    sub->GetList().Add(new NMenuItem(NStringT<60>("x"), NStringT<60>(), NStdIcon::Enum(-1), 9));
    auto* item = static_cast<NMenuItem*>(menu->GetItem(1));
    item->submenu = sub;
    item->ownsSubmenu = true;
    desk.wm.system.modalBody = [&](NControl& m) {
        auto& root = static_cast<NMenu&>(m);
        // Disabled before it is selected, since selecting an enabled row with a submenu would open
        // it at once.
        item->SetEnabled(0);
        root.SetSelectedIndex(1);
        EXPECT_EQ(root.openSubmenu, nullptr);
        MenuDesk::Key(m, kReturn);
        EXPECT_EQ(root.openSubmenu, nullptr);
        item->SetEnabled(1);
        MenuDesk::Key(m, kReturn);
        EXPECT_EQ(root.openSubmenu, sub) << "choosing an item with a submenu opens it";
        // Left goes to the submenu and closes that alone. The root's loop goes on, so it still
        // takes the Escape that cancels it.
        MenuDesk::Key(*sub, kLeft);
        EXPECT_EQ(root.openSubmenu, nullptr);
        EXPECT_FALSE(desk.wm.system.Get(*sub).visible);
        MenuDesk::Key(m, kEscape);
    };
    EXPECT_EQ(menu->DoModal(), NModalValue::kCancel);
    EXPECT_EQ(menu->resultID, -1);
}

TEST(NMenuTest, AnOpenerHearsTheEndAndTakesTheArrowsOfTheRootMenu)
{
    MenuDesk desk;
    Opener bar(*desk.module.desktop, NStringT<60>("bar"));
    desk.wm.system.MakeWindow(bar, NVector2DT<int>(300, 20));
    auto menu = desk.Make(3);

    // With an opener the call returns at once, so the keys are sent from the test itself and not
    // from a modal body.
    menu->ShowMenu(10, 30, &bar);
    EXPECT_TRUE(desk.wm.system.Get(*menu).visible);
    EXPECT_EQ(menu->position, NVector2DT<int>(10, 30));
    MenuDesk::Key(*menu, kLeft);
    MenuDesk::Key(*menu, kRight);
    MenuDesk::Key(*menu, kEscape);
    // Both arrows and one end event. Escape is not passed on as a key: it would have been recorded
    // as a fourth event.
    ASSERT_EQ(bar.events.size(), 3u);
    EXPECT_EQ(bar.events[0].key, kLeft);
    EXPECT_EQ(bar.events[1].key, kRight);
    EXPECT_EQ(bar.events[2].type, E::kWindowActivated);
    EXPECT_EQ(bar.events[2].control, menu.get());
    // Cast to NControl first, because the event carries the address of that base as a number and a
    // receiver can turn it back only into the same type.
    EXPECT_EQ(bar.events[2].extraPointer, uint64_t(reinterpret_cast<uintptr_t>(static_cast<NControl*>(menu.get()))));
    EXPECT_EQ(bar.events[2].extraValue, uint64_t(NModalValue::kCancel)) << "the event carries the result";
    EXPECT_EQ(menu->resultID, -1);

    bar.events.clear();
    menu->ShowMenu(10, 30, &bar);
    MenuDesk::Key(*menu, kDown);
    MenuDesk::Key(*menu, kReturn);
    // Down and Return are handled by the menu and not forwarded, so the end event is the single
    // one recorded.
    ASSERT_EQ(bar.events.size(), 1u);
    EXPECT_EQ(bar.events[0].type, E::kWindowActivated);
    EXPECT_EQ(bar.events[0].extraValue, uint64_t(NModalValue::kOk));
    EXPECT_EQ(menu->resultID, 100);
    EXPECT_FALSE(desk.Traced("endmodal 1 menu")) << "no modal loop runs for an opener";
    desk.wm.system.DestroyWindowControl(bar);
}

TEST_P(NMenuLoops, TheMouseSelectsByHoverChoosesOnReleaseAndShowsTheLinkCursor)
{
    MenuDesk desk;
    auto menu = desk.Make(5);
    menu->itemHeight = 20;
    desk.wm.system.modalBody = [&](NControl& m) {
        auto& root = static_cast<NMenu&>(m);
        NRectT<int> const r = root.GetItemRect(2);
        NVector2DT<int> const inside((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_EQ(root.GetCursor(inside, nullptr), NStdCursor::kLink);
        EXPECT_EQ(root.GetCursor(NVector2DT<int>(-5, -5), nullptr), NStdCursor::kNo);
        E e;
        e.control = &m;
        e.type = E::kMouseMove;
        e.SetPosition(inside);
        // The position stays in the event for the press and release below; only the type changes.
        // The move alone makes row 2 current, and the release chooses it as ID 102.
        root.Event(e);
        EXPECT_EQ(root.selectedIndex, 2);
        e.type = E::kLeftDown;
        root.Event(e);
        e.type = E::kLeftUp;
        root.Event(e);
    };
    EXPECT_EQ(menu->DoModal(), NModalValue::kOk);
    EXPECT_EQ(menu->resultID, 102);
}

TEST_P(NMenuLoops, TheRightClickHelpMenuRunsThroughARealMenu)
{
    MenuDesk desk;
    // Installs the hook through which a control's right click runs a real menu. It is cleared at
    // the end so that later tests do not inherit it.
    NRegisterMenus();
    auto* knob = new NControl(*desk.window, NStringT<60>("knob"));
    knob->helpMessage = NStringT<60>("Turns the gain.");
    knob->hitRect = NRectT<int>(0, 0, 19, 19);
    std::vector<std::string> shown;
    // Runs twice: for the popup menu, and then for the help window that the chosen entry opens.
    // The cast tells the two apart.
    desk.wm.system.modalBody = [&](NControl& m) {
        if (auto* const menu = dynamic_cast<NMenu*>(&m))
        {
            shown.push_back("menu");
            ASSERT_EQ(menu->GetCount(), 1);
            MenuDesk::Key(m, kDown);
            MenuDesk::Key(m, kReturn);
            return;
        }
        // The chosen entry opens the help window over the knob's window.
        auto* const help = dynamic_cast<NMessageWindow*>(&m);
        // A failed assertion leaves this lambda and not the test; the comparison of the shown
        // windows below then fails too, as the caption was not recorded.
        ASSERT_NE(help, nullptr);
        shown.push_back(Narrow(help->GetCaptionText()));
        MenuDesk::Key(m, 27);
    };
    E e;
    e.type = E::kRightUp;
    e.control = knob;
    knob->Event(e);
    EXPECT_EQ(shown, (std::vector<std::string>{"menu", "Help"}));
    NControlHooks::runPopupMenu = nullptr;
}

TEST_P(NMenuLoops, AParameterMenuShowsTheCoreEntriesAndHandsTheChoiceBack)
{
    MenuDesk desk;
    NTestPlugin plugin;
    int const cutoff = plugin.GetParameterIndex(plugin.cutoff);
    // Moves the value away before the menu runs, so that the check for the default value shows the
    // effect of the chosen entry.
    plugin.cutoff.SetParameterEdited(0.9);
    std::vector<std::string> rows;
    std::vector<bool> enabled;
    desk.wm.system.modalBody = [&](NControl& m) {
        auto& menu = static_cast<NMenu&>(m);
        for (int i = 0; i < menu.GetCount(); ++i)
        {
            auto* item = static_cast<NMenuItem*>(menu.GetItem(i));
            rows.push_back(std::to_string(item->id));
            enabled.push_back(item->IsEnabled());
        }
        // Past the disabled separator nothing is chosen; the first row is "Default value".
        MenuDesk::Key(m, kDown);
        // The second Down stops on the separator, where Return does nothing; had it been skipped,
        // Return would have chosen the entry with ID 2. Up goes back to row 0 for the real choice.
        MenuDesk::Key(m, kDown);
        MenuDesk::Key(m, kReturn);
        MenuDesk::Key(m, kUp);
        MenuDesk::Key(m, kReturn);
    };
    EXPECT_TRUE(NRunParameterMenu(*desk.window, plugin, cutoff));
    EXPECT_EQ(rows, std::vector<std::string>({"1", "-1", "2"}));
    EXPECT_EQ(enabled, std::vector<bool>({true, false, true}));
    EXPECT_DOUBLE_EQ(plugin.cutoff.GetParameterEdited(), plugin.cutoff.GetParameterDefaultValue());
    EXPECT_FALSE(NRunParameterMenu(*desk.window, plugin, 999)) << "no entries, no menu";

    // The rows' texts are the core's.
    NList<NAudioPlugin::NPluginMenuItem, 0> entries;
    plugin.GetParameterRClickMenu(cutoff, entries);
    NMenu menu(*desk.window, NStringT<60>("m"));
    // Fills a menu that is not shown, so that its rows can be measured against one built by hand.
    // The ID of the hand-made item plays no part in the width.
    NFillParameterMenu(menu, entries);
    NListMeasuringDrawer drawer(menu);
    auto* first = static_cast<NMenuItem*>(menu.GetItem(0));
    NMenuItem same(NStringT<60>("Default value"), NStringT<60>(), NStdIcon::Enum(-1), 0);
    EXPECT_EQ(NContentPainter::GetWidth(first->content, drawer.Get(), 100),
              NContentPainter::GetWidth(same.content, drawer.Get(), 100));
}

// Without an instantiation the parameterised tests above would have no window system to run on.
ZN_ON_BOTH_WINDOW_SYSTEMS(NMenuLoops);
