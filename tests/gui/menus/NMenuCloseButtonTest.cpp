// The menu's Close button: a bottom strip below the rows with a margin of 8 above it, so
// the rows keep exactly the room they measured and none is covered, in one column and in
// several.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/menus/NMenu.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NScriptedWindowSystem.h"

TEST(NMenuCloseButton, TheButtonSitsBelowTheRowsAndCoversNone)
{
    for (int items : {5, 60})
    {
        SCOPED_TRACE(items);
        guitest::ScriptedWindowManager wm(true);
        NWindowsModule module;
        NRegisterContentPainter();
        NMenu menu(*module.desktop, NStringT<60>("menu"));
        for (int i = 0; i < items; ++i)
            menu.GetList().Add(new NMenuItem(NStringT<60>(("Item " + std::to_string(i)).c_str()), NStringT<60>(),
                                             NStdIcon::Enum(-1), i));
        menu.ShowMenu(20, 20, nullptr);

        NButton& close = *menu.closeButton;
        ASSERT_NE(close.placingLayout, nullptr);
        ASSERT_TRUE(close.IsVisible());
        NRectT<int> const rows = menu.clientRect;
        NRectT<int> const button = close.GetRect();
        // The rows get what they measured: whole rows, no more, no less.
        int const perColumn = (items + menu.columns - 1) / menu.columns;
        EXPECT_EQ(rows.bottom - rows.top + 1, perColumn * menu.rowHeight);
        for (int i = 0; i < items; ++i)
        {
            NRectT<int> const r = menu.GetItemRect(i);
            ASSERT_LE(r.bottom, rows.bottom) << i;
            ASSERT_LT(r.bottom + 8, button.top) << i;
        }
        // Across the whole width, inside the menu, and as high as a preset button.
        EXPECT_EQ(button.left, rows.left);
        EXPECT_EQ(button.right, rows.right);
        EXPECT_LE(button.bottom, menu.size.y - 1);
        EXPECT_GE(button.bottom - button.top + 1, NButton::kPresetMinimalClientHeight);
        menu.Hide();
    }
}
