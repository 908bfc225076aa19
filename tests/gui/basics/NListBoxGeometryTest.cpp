// The list box's row height, geometry and Actualise in the base style on the headless
// backend: the row-height rule against the style's metrics and the font's line, the
// scroll bar of an empty list, scrolling a row into view, a deferred EnsureVisible, the
// current row made valid, and the current row's fill found exactly where the rectangle
// formulas put it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/basics/NListBoxScene.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"

namespace
{
using Box = NListBoxT<NListBoxStringList>;

// Gives 0 when the font has no processor. The caller asserts a value above 0, so that the height
// rule is not tested against a missing font.
int FontLine(NControl& c)
{
    NFont& f = c.GetFontObject();
    return f.processor != nullptr ? f.processor->lineHeight : 0;
}

// A row that colours itself: an opaque fill while selected.
struct FillRow : NListBoxStringItem
{
    using NListBoxStringItem::NListBoxStringItem;
    // Returning false leaves the colours to the list; true hands over the background. An opaque
    // colour for the selected state makes the full rectangle of the row visible in a pixel
    // comparison.
    bool GetColors(NListBox&, NListItemState::Set state, NRectT<int>&, NColor& background, NColor&) override
    {
        if ((state & NListItemState::Selected) == 0)
            return false;
        background = NColor(200, 30, 30, 255);
        return true;
    }
};

// The list's rows with a style: pixels of the base style.
struct Styled
{
    // Has to be created before the scene, which needs both the window manager and the installed
    // style.
    Styled() { NInstallBuiltInStylePackage(); }
    guitest::ScriptedWindowManager wm{true};
};

// Rows 0..n-1 with rows listed disabled, in a bare desktop (no style: the unscaled
// defaults, 14-pixel minimum).
struct Bare
{
    // The numbers in `disabled` are row indexes and must be below n, as each one is looked up and
    // used directly. Actualise() is left to the tests, so they can set flags and the current row
    // beforehand.
    explicit Bare(int n, std::initializer_list<int> disabled = {})
    {
        for (int i = 0; i < n; ++i)
        {
            // Copied: the text outlives the temporary it is made from.
            std::string text = std::to_string(i);
            list.GetList().Add(new NListBoxStringItem(NStringT<60>(text.data())));
        }
        for (int i : disabled)
            list.GetItem(i)->SetEnabled(0);
        // Above the 14-pixel minimum, so rows are exactly 20 high, and a client height of 40 shows
        // two of them. The offsets expected below follow from these two numbers.
        list.itemHeight = 20;
        list.size = NVector2DT<int>(90, 40);
    }
    NControl desktop;
    // Declared after the desktop so that it is destroyed before its parent.
    Box list{desktop, NStringT<60>("list")};
};
} // namespace

TEST(NListBoxGeometry, RowHeightFollowsTheStyleTheFontAndTheDefinition)
{
    Styled styled;
    liststest::ListBoxScene scene;
    NListBox& list = *scene.list;
    NStyle& style = *list.GetWindowStyle();
    int const line = FontLine(list), minimum = style.ConvertStandardY(14);
    ASSERT_GT(line, 0);
    struct Case
    {
        // An `expected` of -1 means that just a lower bound can be given, because the rows
        // themselves then decide the height.
        char const* name;
        int defined;
        bool pixels;
        int expected;
    };
    // 40 and 41 differ so that the two ways cannot be mixed up: the first goes through the style's
    // conversion, the second is taken as pixels. A defined height of 0 stands for "not defined".
    Case const cases[] = {
        {"the rows decide, at least the style's minimum", 0, false, -1},
        {"a defined height below the font line rises to it", 1, true, std::max(line, minimum)},
        {"a defined height below the minimum rises to it", 2, false, std::max(line, minimum)},
        {"a defined height above both, converted", 40, false, style.ConvertStandardY(40)},
        {"a defined height above both, in pixels", 41, true, 41},
    };
    for (Case const& c : cases)
    {
        list.itemHeight = c.defined;
        list.SetBaseFlag(NListBoxBaseFlags::PixelItemHeight, c.pixels);
        // Row height and check box size are worked out here, not when the fields are set, so every
        // change of a definition needs this call before it can be read back.
        list.Actualise();
        if (c.expected < 0)
            EXPECT_GE(list.rowHeight, std::max(line, minimum)) << c.name;
        else
            EXPECT_EQ(list.rowHeight, c.expected) << c.name;
        EXPECT_EQ(list.checkBoxSize, style.ConvertStandardX(8)) << c.name;
        EXPECT_EQ(list.checkBoxMargin, 4) << c.name;
        // The check box: margin in from the left, centred on the row.
        NRectT<int> const r = list.GetItemRect(3);
        NRectT<int> const box = list.GetCheckBoxRect(r);
        EXPECT_EQ(box.left, r.left + 4) << c.name;
        EXPECT_EQ(box.right - box.left + 1, list.checkBoxSize) << c.name;
        // The halves are cut separately, so the order of the terms matters: a box of 9 in a row of
        // 20 starts at -4 + 10 = 6, while (20 - 9) / 2 would give 5.
        EXPECT_EQ(box.top, r.top - list.checkBoxSize / 2 + list.rowHeight / 2) << c.name;
        // Minimal size: one check box with its margins by two rows.
        int w = 0, h = 0;
        list.GetMinimalClientAreaSize(w, h);
        // The 8 is the margin of 4 on both sides of the box.
        EXPECT_EQ(w, list.checkBoxSize + 8) << c.name;
        EXPECT_EQ(h, 2 * list.rowHeight) << c.name;
    }
    EXPECT_EQ(list.DetectResizability(), 3);
    EXPECT_FALSE(list.HasA(NControl::kUpperCaseText)) << "row texts keep their case";
}

TEST(NListBoxGeometry, ActualiseAndEnsureVisibleFollowTheRules)
{
    // Each rule builds its own list inside a function, so no state passes from one case to the
    // next.
    struct Case
    {
        char const* name;
        std::function<void()> check;
    };
    Case const cases[] = {
        {"an empty list keeps row 0 and a page of 1 with maximum -1",
         [] {
             Bare b(0);
             b.list.current.Get() = 3;
             b.list.Actualise();
             EXPECT_EQ(b.list.GetSelected(), 0);
             NScrollBar& bar = *b.list.verticalScrollBar;
             EXPECT_EQ(bar.pageSize, 1);
             // The maximum is the last pixel of all the rows: 0 * 20 - 1 = -1. The current row 3,
             // which does not exist, falls back to 0.
             EXPECT_EQ(bar.maximum, -1);
             EXPECT_EQ(bar.position, 0);
             EXPECT_TRUE(!bar.IsEnabled() || !bar.IsVisible()) << "hidden or disabled";
             // With no rows there is none left unselected, so the answer is yes.
             EXPECT_TRUE(b.list.IsSelectedAll());
         }},
        {"a list without a provider disables its bar",
         [] {
             NControl desktop;
             NListBox list(desktop, NStringT<60>("l"));
             list.Actualise();
             EXPECT_EQ(list.verticalScrollBar->maximum, 1);
             EXPECT_FALSE(list.verticalScrollBar->IsEnabled());
         }},
        {"rows taller than the client enable the bar: page = client height",
         [] {
             Bare b(5);
             b.list.Actualise();
             NScrollBar& bar = *b.list.verticalScrollBar;
             // 5 rows * 20 - 1 = 99. That is more than the page of 40, so the bar is needed.
             EXPECT_EQ(bar.maximum, 99);
             EXPECT_EQ(bar.pageSize, 40);
             EXPECT_TRUE(bar.IsNeeded() && bar.IsEnabled());
         }},
        {"a current row past the end becomes the last",
         [] {
             Bare b(5);
             b.list.current.Get() = 9;
             b.list.Actualise();
             EXPECT_EQ(b.list.GetSelected(), 4);
         }},
        {"SkipDisabled moves a disabled current row to the next enabled one",
         [] {
             // Row 1 is current and disabled, and so is row 2; the search goes on past both and
             // ends at 3.
             Bare b(5, {1, 2});
             b.list.SetFlag(NListBoxFlags::SkipDisabled, true);
             b.list.current.Get() = 1;
             b.list.Actualise();
             EXPECT_EQ(b.list.GetSelected(), 3);
         }},
        {"SkipDisabled with no enabled row after it takes the last row",
         [] {
             // After row 3 there is just row 4, disabled too. The last row is taken all the same,
             // so SkipDisabled does not promise that the current row is enabled.
             Bare b(5, {3, 4});
             b.list.SetFlag(NListBoxFlags::SkipDisabled, true);
             b.list.current.Get() = 3;
             b.list.Actualise();
             EXPECT_EQ(b.list.GetSelected(), 4);
         }},
        {"KeepOneMarked marks the current row when none is marked",
         [] {
             Bare b(5);
             b.list.SetFlag(NListBoxFlags::MultiSelect, true);
             b.list.current.Get() = 2;
             b.list.Actualise();
             EXPECT_TRUE(b.list.GetItem(2)->IsSelected());
             // Moves the mark from the current row to row 4 without changing the current row. The
             // next Actualise() must not mark row 2 again.
             b.list.GetItem(2)->SetSelected(0);
             b.list.GetItem(4)->SetSelected(1);
             b.list.Actualise();
             EXPECT_FALSE(b.list.GetItem(2)->IsSelected()) << "a marked row elsewhere is enough";
         }},
        {"EnsureVisible(5) before the first Actualise shows row 5 once the height is known",
         [] {
             Bare b(8);
             // No row height is known yet, so the request is just remembered: the offset stays 0
             // until Actualise() carries it out and sets the pending row back to -1.
             b.list.EnsureVisible(5);
             EXPECT_EQ(b.list.pendingVisible, 5);
             EXPECT_EQ(b.list.scrollOffset, 0);
             b.list.Actualise();
             EXPECT_EQ(b.list.pendingVisible, -1);
             NRectT<int> const r = b.list.GetItemRect(5);
             EXPECT_EQ(r.top, 20) << "rows of 20 in 40 pixels: row 5 ends on the page's last pixel";
             EXPECT_EQ(r.bottom, 39);
             // Row 5 covers 100..119; for its last pixel to end a page of 40, the page must start
             // at 119 - 40 + 1 = 80.
             EXPECT_EQ(b.list.scrollOffset, 80);
         }},
        {"a row whose bottom edge is at position + page stays; one pixel more scrolls by one",
         [] {
             Bare b(8);
             b.list.Actualise();
             // Row 3 covers 60..79; a page of 40 from 40 shows 40..79.
             b.list.verticalScrollBar->SetPosition(40, 0);
             b.list.EnsureVisible(3);
             EXPECT_EQ(b.list.scrollOffset, 40);
             // A page from 39 shows 39..78 and cuts off pixel 79, the last of row 3. One pixel of
             // scrolling is enough.
             b.list.verticalScrollBar->SetPosition(39, 0);
             b.list.EnsureVisible(3);
             EXPECT_EQ(b.list.scrollOffset, 40) << "scrolled down: the row ends on the page's last pixel";
             // Row 1 covers 20..39 and lies above the page from 40, so here the top edge counts
             // and the offset becomes 20.
             b.list.EnsureVisible(1);
             EXPECT_EQ(b.list.scrollOffset, 20) << "scrolled up: the row starts the page";
         }},
        {"the column width is the client width over the columns, or the fixed one",
         [] {
             Bare b(6);
             b.list.columns = 3;
             b.list.Actualise();
             EXPECT_EQ(b.list.columnPixels, 30);
             EXPECT_EQ(b.list.GetItemRect(4).left, 30);
             EXPECT_EQ(b.list.GetItemRect(4).top, 20);
             EXPECT_EQ(b.list.verticalScrollBar->maximum, 39) << "two lines of rows";
             b.list.SetColumnWidth(25);
             b.list.Actualise();
             EXPECT_EQ(b.list.GetItemRect(4).left, 25);
             EXPECT_EQ(b.list.GetItemRect(4).right, 49);
             EXPECT_EQ(b.list.GetItemAtPos(NVector2DT<int>(60, 25)), 5);
         }},
        {"a column count computed from the widest row",
         [] {
             Bare b(6);
             b.list.size = NVector2DT<int>(300, 40);
             b.list.SetFlag(NListBoxFlags::ComputeColumnCount, true);
             b.list.Actualise();
             // The exact count depends on how wide the font makes the texts, so it is just
             // bounded: at least one column, and no more columns than rows.
             EXPECT_GE(b.list.columns, 1);
             EXPECT_LE(b.list.columns, 6);
             Bare one(1);
             // Starts from 4 so that the result of 1 shows the count was computed again and not
             // left as it was.
             one.list.columns = 4;
             one.list.SetFlag(NListBoxFlags::ComputeColumnCount, true);
             one.list.Actualise();
             EXPECT_EQ(one.list.columns, 1) << "fewer than two rows: one column";
         }},
    };
    for (Case const& c : cases)
    {
        // Adds the rule's name to any failure inside the function, which has no other way to tell
        // which case it belongs to.
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(NListBoxGeometry, TheCurrentRowsFillLiesExactlyAtItsRectangle)
{
    Styled styled;
    liststest::ListBoxSceneT<FillRow> scene;
    NListBox& list = *scene.list;
    list.SetBaseFlag(NListBoxBaseFlags::ItemChecks, false);
    // With two columns row 5 lies in the second column of the third line, so the test covers the
    // horizontal and the vertical offset together.
    list.columns = 2;
    list.Actualise();
    list.SetSelected(NTypeStorage<int, int>(5), 0);
    NCocoaWindowDescriptor* const window = NWindowSystemCocoa::Find(*scene.window);
    ASSERT_TRUE(window != nullptr && window->view != nullptr);

    // Row 5 of two columns: line 2, column 1, from the client rectangle and the scroll.
    NRectT<int> const client = list.clientRect;
    // Worked out from the client rectangle instead of GetItemRect(), so that the list's own
    // formula is not tested against itself.
    int const w = (client.right - client.left + 1) / 2, h = list.rowHeight, p = list.scrollOffset;
    NRectT<int> const expected = scene.InWindow(
        NRectT<int>(client.left + w, client.top + 2 * h - p, client.left + 2 * w - 1, client.top + 3 * h - p - 1));
    ASSERT_EQ(scene.InWindow(list.GetItemRect(5)).left, expected.left);

    scene.Paint();
    // Must be a copy: the second Paint() draws over the same surface, which `plain` below refers
    // to directly. With two references there would be no difference to find.
    NBitmap shown(window->view->surface);
    // The same window without the current row's highlight: what differs is the fill.
    list.selectedIndex = -1;
    scene.Paint();
    NBitmap const& plain = window->view->surface;
    ASSERT_EQ(shown.GetWidth(), plain.GetWidth());
    // Starts inside out, so the first differing pixel sets all four edges. If the pictures are
    // equal it stays like this and the checks at the end fail.
    NRectT<int> differs(1 << 30, 1 << 30, -1, -1);
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
        {
            NColor const a = shown.Pixel(x, y), b = plain.Pixel(x, y);
            // Alpha is left out; what counts is the colour that shows.
            if (a.r != b.r || a.g != b.g || a.b != b.b)
            {
                differs.left = std::min(differs.left, x);
                differs.top = std::min(differs.top, y);
                differs.right = std::max(differs.right, x);
                differs.bottom = std::max(differs.bottom, y);
            }
        }
    // The edges are inclusive and must match to the pixel. Since this is the box around all
    // differences, a pixel that changed anywhere outside the row would widen it and fail as well.
    EXPECT_EQ(differs.left, expected.left);
    EXPECT_EQ(differs.top, expected.top);
    EXPECT_EQ(differs.right, expected.right);
    EXPECT_EQ(differs.bottom, expected.bottom);
}
