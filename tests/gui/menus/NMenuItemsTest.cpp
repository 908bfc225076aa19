// Popup menu rows: the one-text row mark-up, rows read from a definition (icons, IDs,
// nested sub-menus), separators, and the combo edit's drop-down over its own row type.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSTML.h"
#include "gui/menus/NMenu.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NComboEdit.h"
#include "tests/base/xml/NXmlTextTestUtil.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NXvfb.h"

namespace
{
std::string Narrow(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

std::string Row(std::string const& cell, std::string const& text)
{
    return "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
           "padding=3><center>" +
           cell + "</center></td><td valign=center><left>" + text + "</td></tr>";
}

struct Desk
{
    explicit Desk(bool headless = false) : wm(headless)
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        wm.system.MakeWindow(*window, NVector2DT<int>(400, 300));
    }
    guitest::ScriptedWindowManager wm;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
};

// The mark-up a row's content was loaded from, read back as the width it paints: two
// contents from the same mark-up measure the same.
int Width(NMenu& menu, NContent const& content)
{
    NListMeasuringDrawer drawer(menu);
    return NContentPainter::GetWidth(content, drawer.Get(), 100);
}
} // namespace

TEST(NMenuItemsTest, AOneTextRowIsTheIconCellAndTheEscapedTextOpenedInBold)
{
    struct Case
    {
        char const* text;
        NStdIcon::Enum icon;
        char bold;
        char const* expected;
    };
    Case const cases[] = {
        {"Open", NStdIcon::Enum(-1), 0, ""},
        {"Open", NStdIcon::kRight, 0, "<img icon=right align=center valign=center>"},
        {"Check", NStdIcon::kCheckboxon, 0, "<img icon=checkboxon align=center valign=center>"},
        {"a<b", NStdIcon::Enum(-1), 0, ""},
        {"Bold & <x>", NStdIcon::kLeft, 1, "<img icon=left align=center valign=center>"},
    };
    std::string const texts[] = {"Open", "Open", "Check", "a&lt;b", "<b>Bold &amp; &lt;x&gt;"};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        Case const& c = cases[i];
        EXPECT_EQ(Narrow(NSTML::GetMenuSTML(NStringT<60>(c.text), c.icon, c.bold)), Row(c.expected, texts[i]))
            << c.text;
    }
    // The bold run has no closing tag: it ends with the cell.
    EXPECT_EQ(Narrow(NSTML::GetMenuSTML(NStringT<60>("B"), NStdIcon::Enum(-1), 1)).find("</b>"), std::string::npos);
}

TEST(NMenuItemsTest, AnItemOfOneTextShowsThatRowsMarkup)
{
    Desk desk;
    NMenu menu(*desk.window, NStringT<60>("m"));
    NMenuItem item(NStringT<60>("Open file"), NStdIcon::kHelp, 7, 0);
    EXPECT_EQ(item.id, 7);
    EXPECT_EQ(item.submenu, nullptr);
    EXPECT_TRUE(item.IsEnabled());
    EXPECT_EQ(item.GetCheck(), 0);
    EXPECT_TRUE(item.HasCheckBox());
    auto document = std::make_unique<NSTML>();
    document->Load(NSTML::GetMenuSTML(NStringT<60>("Open file"), NStdIcon::kHelp, 0));
    NContent same(document.release());
    same.Modify().SetBorderSize(0, 0);
    EXPECT_EQ(Width(menu, item.content), Width(menu, same));
    // Bold text is wider than plain text.
    NMenuItem bold(NStringT<60>("Open file"), NStdIcon::kHelp, 7, 1);
    EXPECT_GT(Width(menu, bold.content), Width(menu, item.content));
}

TEST(NMenuItemsTest, ADefinitionGivesTextsIconsIDsAndNestedSubmenus)
{
    Desk desk;
    NXmlItem definition;
    textxml_test::Load(definition, R"(<menu itemheight="22">
  <item text="plain" id="4"/>
  <item text="unknown" icon="nosuchicon"/>
  <item text="empty" icon=""/>
  <item text="help" icon="help" id="-3"/>
  <item text="more">
    <item text="deeper">
      <item text="deepest" id="99"/>
    </item>
  </item>
  <other text="ignored"/>
</menu>)");
    NMenu menu(*desk.window, NStringT<60>("m"));
    menu.LoadDefinition(definition);
    ASSERT_EQ(menu.GetCount(), 5);
    struct Case
    {
        char const* text;
        NStdIcon::Enum icon;
        int64_t id;
    };
    Case const cases[] = {{"plain", NStdIcon::Enum(-1), 4},
                          {"unknown", NStdIcon::kLeft, 0},
                          {"empty", NStdIcon::kLeft, 0},
                          {"help", NStdIcon::kHelp, -3},
                          {"more", NStdIcon::Enum(-1), 0}};
    for (int i = 0; i < 5; ++i)
    {
        NMenuItem const& item = *menu.GetList()[i];
        NMenuItem expected(NStringT<60>(cases[i].text), cases[i].icon, 0, 0);
        EXPECT_EQ(item.id, cases[i].id) << cases[i].text;
        EXPECT_EQ(Width(menu, item.content), Width(menu, expected.content)) << cases[i].text;
        EXPECT_EQ(item.submenu != nullptr, i == 4) << cases[i].text;
    }

    // The sub-menus are menus owned by their items, two levels down.
    NMenuItem& more = *menu.GetList()[4];
    EXPECT_TRUE(more.ownsSubmenu);
    auto* const level2 = dynamic_cast<NMenu*>(more.submenu);
    ASSERT_NE(level2, nullptr);
    ASSERT_EQ(level2->GetCount(), 1);
    NMenuItem& deeper = *level2->GetList()[0];
    auto* const level3 = dynamic_cast<NMenu*>(deeper.submenu);
    ASSERT_NE(level3, nullptr);
    ASSERT_EQ(level3->GetCount(), 1);
    EXPECT_EQ(level3->GetList()[0]->id, 99);
    EXPECT_EQ(level3->GetList()[0]->submenu, nullptr);
    // The list box's own attributes are read first.
    EXPECT_EQ(menu.itemHeight, 22);
}

TEST(NMenuItemsTest, ASeparatorFollowsAnItemAsADisabledRow)
{
    Desk desk;
    struct Case
    {
        int itemsBefore;
        int countAfter;
    };
    Case const cases[] = {{0, 0}, {1, 2}, {3, 4}};
    for (Case const& c : cases)
    {
        NMenu menu(*desk.window, NStringT<60>("m"));
        for (int i = 0; i < c.itemsBefore; ++i)
            menu.GetList().Add(new NMenuItem(NStringT<60>("x"), NStdIcon::Enum(-1), i + 1, 0));
        menu.AddSeparator();
        ASSERT_EQ(menu.GetCount(), c.countAfter) << c.itemsBefore;
        if (c.countAfter == 0)
            continue;
        NMenuItem& separator = *menu.GetList()[c.countAfter - 1];
        EXPECT_FALSE(separator.IsEnabled());
        EXPECT_EQ(separator.id, 0);
        EXPECT_EQ(separator.submenu, nullptr);
        EXPECT_EQ(separator.content.GetData()->alignment.GetValue(), char(NAlignment::kLeftCenter));
        // Neither Enter nor a click chooses it.
        menu.selectedIndex = c.countAfter - 1;
        menu.ExecuteSelected();
        EXPECT_EQ(menu.resultID, -1);
        EXPECT_EQ(menu.selectedItem, nullptr);
        NSystemEventParams up;
        up.type = NSystemEventParams::kLeftUp;
        menu.OnItemClick(up, c.countAfter - 1);
        EXPECT_EQ(menu.resultID, -1);
    }
}

TEST(NMenuItemsTest, TheComboDropDownHoldsSuggestionRowsOfPlainText)
{
    Desk desk;
    NComboEdit edit(*desk.window, NStringT<60>("combo"), NStringT<60>("x"));
    NStringList list;
    list.Add(NStringT<60>("<b>bold?</b>"));
    list.Add(NStringT<60>("two"));
    edit.SetList(list);
    ASSERT_EQ(edit.menu.GetCount(), 2);
    NComboEdit::MenuItem* const first = edit.menu.GetList()[0];
    EXPECT_EQ(Narrow(first->suggestion), "<b>bold?</b>");
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(first->submenu, nullptr);
    // Shown as the text itself, never as mark-up.
    EXPECT_EQ(Narrow(first->content.GetData()->text), "<b>bold?</b>");
    EXPECT_EQ(first->content.GetData()->payload, nullptr);
}

namespace
{
// One row's pixels of a menu as the headless back buffer shows it at the screen's corner,
// as RGB rows.
struct Shown
{
    struct Row
    {
        int w = 0, h = 0;
        std::string rgb;
        // The pixels of a box inside the row, as RGB rows.
        std::string Box(NRectT<int> const& b) const
        {
            std::string out;
            for (int y = b.top; y <= b.bottom; ++y)
                out += rgb.substr(size_t(y * w + b.left) * 3, size_t(b.right - b.left + 1) * 3);
            return out;
        }
    };
    std::vector<Row> rows;
};

Shown Picture(NMenu& menu, NStyle& style)
{
    menu.SetStyle(&style);
    menu.ShowMenu(0, 0, nullptr);
    menu.Invalidate();
    menu.Update();
    NBitmap const& surface = NWindowSystemCocoa::Find(menu)->view->surface;
    Shown shown;
    for (int i = 0; i < menu.GetCount(); ++i)
    {
        NRectT<int> const r = menu.GetItemRect(i);
        Shown::Row row;
        row.w = r.right - r.left + 1;
        row.h = r.bottom - r.top + 1;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
            {
                auto const c = surface.Pixel(x, y);
                row.rgb += {char(c.r), char(c.g), char(c.b)};
            }
        shown.rows.push_back(std::move(row));
    }
    return shown;
}

Shown PictureOf(NControl& window, NStyle& style, std::vector<std::pair<char const*, NStdIcon::Enum>> const& rows)
{
    NMenu menu(window, NStringT<60>("m"));
    for (auto const& r : rows)
        menu.GetList().Add(new NMenuItem(NStringT<60>(r.first), r.second, 0, 0));
    return Picture(menu, style);
}

// The box of a row where two rows differ; empty (left > right) when they are the same.
NRectT<int> Difference(Shown::Row const& a, Shown::Row const& b)
{
    NRectT<int> box(a.w, a.h, -1, -1);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.rgb.compare(size_t(y * a.w + x) * 3, 3, b.rgb, size_t(y * a.w + x) * 3, 3) != 0)
                box = NRectT<int>(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                                  std::max(box.bottom, y));
    return box;
}

// The icon cell's ground shades from top to bottom: without a shape in it, every pixel row
// of the box is one colour.
bool Shapeless(std::string const& rgb, int width)
{
    for (size_t i = 0; i + 3 <= rgb.size(); i += 3)
        if (rgb.compare(i, 3, rgb, i / 3 / size_t(width) * size_t(width) * 3, 3) != 0)
            return false;
    return true;
}
} // namespace

TEST(NMenuItemsTest, ADefinitionItemWithoutAnIconShowsNoneAndAnUnknownOrEmptyNameShowsLeft)
{
    // The textured style with the built-in package's icons, so that an icon puts pixels on the row.
    NInstallBuiltInStylePackage();
    Desk desk(true);
    NTexturedStyle style;
    style.Initialize(desk.module);
    NXmlItem definition;
    textxml_test::Load(definition, R"(<menu>
  <item text="same"/>
  <item text="same" icon="nosuchicon"/>
  <item text="same" icon=""/>
  <item text="same" icon="help"/>
</menu>)");
    NMenu menu(*desk.window, NStringT<60>("m"));
    menu.LoadDefinition(definition);
    Shown const loaded = Picture(menu, style);
    ASSERT_EQ(loaded.rows.size(), 4u);
    // The menu's body image shades from top to bottom over the whole menu, so two rows only
    // compare pixel for pixel at the same place: every picture below is a menu of four rows
    // and rows are compared at the same index.
    // The same text with no icon, "left", "left" and "help": the icons the definition asks
    // for, row by row.
    Shown const built = PictureOf(*desk.window, style,
                                  {{"same", NStdIcon::Enum(-1)},
                                   {"same", NStdIcon::kLeft},
                                   {"same", NStdIcon::kLeft},
                                   {"same", NStdIcon::kHelp}});
    // The same rows without any icon, and with "right" in the second row.
    Shown const plain = PictureOf(*desk.window, style,
                                  {{"same", NStdIcon::Enum(-1)},
                                   {"same", NStdIcon::Enum(-1)},
                                   {"same", NStdIcon::Enum(-1)},
                                   {"same", NStdIcon::Enum(-1)}});
    Shown const right = PictureOf(*desk.window, style,
                                  {{"same", NStdIcon::Enum(-1)},
                                   {"same", NStdIcon::kRight},
                                   {"same", NStdIcon::Enum(-1)},
                                   {"same", NStdIcon::Enum(-1)}});
    // Where "left" differs from no icon in the second row is the icon's box, in the row's
    // first cell.
    NRectT<int> const icon = Difference(plain.rows[1], built.rows[1]);
    ASSERT_LE(icon.left, icon.right) << "the icon \"left\" paints nothing";
    EXPECT_LT(icon.right, built.rows[1].w / 2) << "the icon stands in the first cell";
    EXPECT_GE(icon.right - icon.left, 3);
    int const width = icon.right - icon.left + 1;
    // No icon: the box holds no shape. "left" is a shape there, unlike "right" in it.
    EXPECT_TRUE(Shapeless(plain.rows[1].Box(icon), width));
    EXPECT_FALSE(Shapeless(built.rows[1].Box(icon), width));
    EXPECT_NE(built.rows[1].Box(icon), right.rows[1].Box(icon));

    struct Case
    {
        char const* name;
        int row;
    };
    // The definition's rows: no icon, an unknown name and an empty one (both "left"), "help".
    Case const cases[] = {{"without icon", 0}, {"unknown name", 1}, {"empty name", 2}, {"help", 3}};
    for (Case const& c : cases)
    {
        EXPECT_EQ(loaded.rows[size_t(c.row)].rgb, built.rows[size_t(c.row)].rgb) << c.name;
        EXPECT_EQ(Shapeless(loaded.rows[size_t(c.row)].Box(icon), width), c.row == 0) << c.name;
    }
}
