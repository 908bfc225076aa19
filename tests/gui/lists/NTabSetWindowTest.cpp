// The tab set inside a real window of the base style on the headless backend: the arrows
// at both ends of the side layouts through showing, switching modes and re-initialising;
// tab containers; pages popped out into windows of their own and put back; the window
// following the shown page; widths measured at a given height.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "graphics/NRenderingDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "gui/lists/NTabSet.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NButton.h"
#include "gui/widgets/NMeasuringDrawer.h"
#include "gui/widgets/NRepeaterButton.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
constexpr int kCtrl = 16;

// A window in the base style whose vertical layout holds the tab set and then its pages.
class TabSetWindow : public ::testing::Test
{
protected:
    TabSetWindow()
    {
        NInstallBuiltInStylePackage();
        style.Initialize(module);
        NRegisterContentPainter();
        NewWindow();
    }
    void NewWindow()
    {
        if (window != nullptr)
            window->Hide();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Tabs"));
        window->SetStyle(&style);
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Tabs"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        column = new NLayoutVertical(*window);
    }
    ~TabSetWindow() override
    {
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    NTabSet& Make(int fitAll, std::vector<char const*> const& texts)
    {
        tabs = new NTabSet(*window, NStringT<60>("tabs"), fitAll);
        tabs->layoutRatio = NVector2DT<int>(100, 0);
        for (char const* text : texts)
            tabs->AddButton(NContent(text, NSet<char>()), nullptr);
        column->Add(*tabs);
        return *tabs;
    }
    // A page of the given minimal client size for tab p, in the window's column.
    NControl& AddPage(int p, int w, int h)
    {
        auto* const page = new NControl(*window, NStringT<60>("page"));
        page->SetB(NControl::kAutoSaveState, false);
        page->SetB(NControl::kEnableSaveState, false);
        page->minimalClientSize = NVector2DT<int>(w, h);
        page->layoutRatio = NVector2DT<int>(0, 0);
        column->Add(*page);
        tabs->buttons[size_t(p)]->page = page;
        page->SetVisible(p == 0 ? 1 : 0);
        return *page;
    }
    int Metric(NStyleMetrics::Enum m) { return style.GetMetrics(m); }
    // A mouse event at a point of tab p, through the window.
    int Mouse(int type, int p, int flags = 0)
    {
        NRectT<int> const r = tabs->GetButtonRect(p);
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        e.flags = flags;
        e.x = tabs->originInWindow.x + (r.left + r.right) / 2;
        e.y = tabs->originInWindow.y + (r.top + r.bottom) / 2;
        return window->EventDispatcher(e);
    }
    void Click(int p, int flags = 0)
    {
        Mouse(E::kLeftDown, p, flags);
        Mouse(E::kLeftUp, p, flags);
    }

    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    NTexturedStyle style;
    std::unique_ptr<NControl> window;
    NLayoutVertical* column = nullptr;
    NTabSet* tabs = nullptr;
};

// Both arrows are measured and placed at the two ends with the tabs between them, however
// the tab set reached its scrolling mode; fitted or empty sets leave no room for them.
TEST_F(TabSetWindow, TheArrowsTakeBothEndsInEveryPath)
{
    struct Case
    {
        char const* name;
        int fitAll;
        bool unfitAfterShow;
        bool reinitialize;
        bool addedToShownWindow;
    } const cases[] = {
        {"scrolling from the start", 0, false, false, false},
        {"scrolling, window initialised again", 0, false, true, false},
        {"fitted, then scrolling", 1, true, false, false},
        {"fitted, then scrolling and initialised again", 1, true, true, false},
        {"made in a window already shown, initialised again", 0, false, true, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewWindow();
        if (c.addedToShownWindow)
            window->Show();
        NTabSet& t = Make(c.fitAll, {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"});
        if (c.addedToShownWindow)
            t.ActualiseSubControls();
        window->Show();
        if (c.unfitAfterShow)
        {
            t.SetFlag(NTabSet::kFitAllButtons, false);
            t.ActualiseSubControls();
        }
        if (c.reinitialize)
            window->ReInitialize();
        NRepeaterButton& left = *t.leftButton;
        NRepeaterButton& right = *t.rightButton;
        ASSERT_TRUE(left.IsVisible());
        ASSERT_TRUE(right.IsVisible());
        EXPECT_GT(left.minimalSize.x, 0);
        EXPECT_EQ(left.position.x, 0);
        EXPECT_EQ(left.size.x, left.minimalSize.x);
        EXPECT_EQ(right.size.x, right.minimalSize.x);
        EXPECT_EQ(right.position.x + right.size.x, t.size.x) << "the right arrow ends at the right edge";
        EXPECT_EQ(right.size.y, t.size.y);
        EXPECT_GT(t.clientRect.left, left.size.x - 1);
        EXPECT_LT(t.clientRect.right, right.position.x);
        EXPECT_LE(t.clientRect.left, t.clientRect.right);
        EXPECT_FALSE(left.IsEnabled()) << "the first tab is the leftmost";
        // Right follows the tab at (cr - L, cb): enabled while that is not the last tab.
        NRectT<int> const last = t.GetButtonRect(5);
        bool const lastAtEnd = last.left <= t.clientRect.right - Metric(NStyleMetrics::kTabSetLeftSize);
        EXPECT_EQ(right.IsEnabled(), !lastAtEnd);
    }
}

TEST_F(TabSetWindow, FittedAndEmptySetsMeasureNoArrows)
{
    NTabSet& t = Make(1, {"Alpha", "Beta"});
    window->Show();
    EXPECT_FALSE(t.leftButton->IsVisibleButMayBeEmpty());
    EXPECT_EQ(t.clientRect.left, 0);
    int w = 0, h = 0;
    t.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(t.minimalSize.x, w) << "the arrows add nothing to a fitted set";
    NewWindow();
    NTabSet& empty = Make(0, {});
    window->Show();
    EXPECT_EQ(empty.minimalSize, NVector2DT<int>(0, 0));
    EXPECT_FALSE(empty.leftButton->IsVisibleButMayBeEmpty());
    EXPECT_FALSE(empty.rightButton->IsVisibleButMayBeEmpty());
}
} // namespace
