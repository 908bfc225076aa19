// The tab set inside a real window of the textured style on the headless backend: the arrows
// at both ends of the side layouts through showing, switching modes and re-initialising;
// tab containers; pages popped out into windows of their own and put back; the window
// following the shown page; widths measured at a given height.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "graphics/NRenderingDrawer.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NMeasuringDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "gui/lists/NTabSet.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NRepeaterButton.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
constexpr int kCtrl = 16;

// A window in the textured style whose vertical layout holds the tab set and then its pages.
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
        if (window != nullptr)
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
    // The tab set's frame is 2 pixels each way: the package's "tabset" image borderx and
    // bordery; its client area, where the side layouts place the arrows, starts inside it.
    static constexpr int kFrame = 2;
    // An arrow is a button and keeps the buttons' default layout border of 2 each way (the
    // package's "button" image deflayoutborderx and deflayoutbordery) inside that area.
    static constexpr int kArrowMargin = 2;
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
        EXPECT_EQ(style.GetBorderSize(NControlType::kTabset, 0), NVector2DT<int>(kFrame, kFrame));
        EXPECT_EQ(style.GetDefaultLayoutBorder(left), NVector2DT<int>(kArrowMargin, kArrowMargin));
        // The arrows take both ends of the client area: the left one starts at the frame plus
        // its margin (2 + 2), the right one ends as far inside the right edge, and both span
        // the height less frame and margin above and below (a set 27 high: 27 - 2 * (2 + 2) = 19).
        EXPECT_EQ(left.position.x, kFrame + kArrowMargin);
        EXPECT_EQ(left.size.x, left.minimalSize.x);
        EXPECT_EQ(right.size.x, right.minimalSize.x);
        EXPECT_EQ(right.position.x + right.size.x, t.size.x - kFrame - kArrowMargin)
            << "the right arrow ends at the right end of the client area";
        EXPECT_EQ(right.size.y, t.size.y - 2 * (kFrame + kArrowMargin));
        EXPECT_EQ(left.size.y, right.size.y);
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
    // The tabs start right inside the frame: no arrow stands before them.
    EXPECT_EQ(t.clientRect.left, kFrame);
    int w = 0, h = 0;
    t.GetMinimalClientAreaSize(w, h);
    // The size is the tabs' width and the frame at both sides (w + 2 * 2), nothing more.
    EXPECT_EQ(t.minimalSize.x, w + 2 * kFrame) << "the arrows add nothing to a fitted set";
    NewWindow();
    NTabSet& empty = Make(0, {});
    window->Show();
    // No tabs measure 0 x 0: only the frame remains, 2 * 2 each way.
    EXPECT_EQ(empty.minimalSize, NVector2DT<int>(2 * kFrame, 2 * kFrame));
    EXPECT_FALSE(empty.leftButton->IsVisibleButMayBeEmpty());
    EXPECT_FALSE(empty.rightButton->IsVisibleButMayBeEmpty());
}
// Ctrl-click pops a tab's page out into a window of its own and back; closing the pop-up
// window puts it back; destroying the tab set puts it back; without AllowPopups nothing
// pops out; a fitted set pops out on a right click.
TEST_F(TabSetWindow, PagesPopOutAndComeBack)
{
    NTabSet& t = Make(1, {"Alpha", "Beta"});
    AddPage(0, 60, 30);
    NControl& page = AddPage(1, 80, 40);
    window->Show();
    EXPECT_FALSE(t.ShowTabPopup(1)) << "pop-outs are off by default";
    Click(1, kCtrl);
    EXPECT_EQ(page.GetParent(), window.get());
    EXPECT_EQ(t.GetSelected(), 0) << "a Ctrl-click does not select";

    t.SetFlag(NTabSet::kAllowPopups, true);
    EXPECT_FALSE(t.ShowTabPopup(5)) << "no such tab";
    Click(1, kCtrl);
    ASSERT_TRUE(t.buttons[1]->IsPoppedOut());
    EXPECT_EQ(page.GetParent(), nullptr);
    EXPECT_TRUE(page.HasA(NControl::kHasSystemWindow));
    EXPECT_EQ(Narrow(page.captionText), "Beta");
    EXPECT_EQ(t.GetSelected(), 0);
    t.SetSelected(NTypeStorage<int, int>(1), 1);
    EXPECT_EQ(t.GetSelected(), 0) << "selecting a popped-out tab only brings its window up";

    Click(1, kCtrl);
    EXPECT_FALSE(t.buttons[1]->IsPoppedOut());
    EXPECT_EQ(page.GetParent(), window.get());
    EXPECT_EQ(page.placingLayout, column) << "back in its layout";
    EXPECT_FALSE(page.HasA(NControl::kVisible)) << "hidden again: tab 0 is selected";

    ASSERT_TRUE(t.ShowTabPopup(1));
    page.Close();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_FALSE(t.buttons[1]->IsPoppedOut()) << "closing the window puts the page back";
    EXPECT_EQ(page.GetParent(), window.get());
    EXPECT_TRUE(t.buttons[1]->popup.hasWindowRect) << "the window's place is remembered";

    Mouse(E::kRightDown, 1);
    Mouse(E::kRightUp, 1);
    EXPECT_TRUE(t.buttons[1]->IsPoppedOut()) << "a fitted set pops out on a right click";
    delete tabs;
    tabs = nullptr;
    EXPECT_EQ(page.GetParent(), window.get()) << "the tab set gives the page back when it goes";
}

// In the base style the switch has its icon's size; the container sits at the tab's
// right end inside the right border, and a second button follows a 6 x 6 spacer.
TEST_F(TabSetWindow, ContainersSitAtTheTabsRightEnd)
{
    NTabSet& t = Make(0, {"Alpha", "Beta"});
    char on = 1;
    t.buttons[1]->enableFlag = &on;
    window->Show();
    NTabSet::Button& b = *t.buttons[1];
    ASSERT_NE(b.container, nullptr);
    ASSERT_NE(b.enableButton, nullptr);
    NControl& box = *b.container;
    int const R = Metric(NStyleMetrics::kTabSetRightSize);
    int const L = Metric(NStyleMetrics::kTabSetLeftSize);
    EXPECT_GT(box.minimalSize.x, 0);
    NRectT<int> const r = t.GetButtonRect(1);
    EXPECT_EQ(box.position.x + t.clientRect.left, r.right - (R + box.minimalSize.x));
    EXPECT_EQ(box.size, NVector2DT<int>(box.minimalSize.x + 1, r.bottom - r.top + 1));
    EXPECT_TRUE(b.enableButton->IsVisible());
    int const G = style.ConvertStandardX(NTabSet::kContainerGap);
    EXPECT_EQ(r.right - r.left + 1, L + R + b.extent + G + box.minimalSize.x) << "the tab widens by G and the box";
    int const oneButton = box.minimalSize.x;

    auto* const extra =
        new NButton(*window, NStringT<60>("More"), NContent("+", NSet<char>()), NButton::ClickHandler());
    t.AddTabContainerButton(b, *extra, 1);
    EXPECT_EQ(extra->GetParent(), &box);
    EXPECT_EQ(extra->controlType, NControlType::kNobackground);
    ASSERT_EQ(box.GetSubControlCount(), 3) << "switch, spacer, button";
    NControl& spacer = *box.GetSubControl(1);
    EXPECT_EQ(spacer.minimalClientSize, NVector2DT<int>(6, 6));
    EXPECT_EQ(spacer.controlType, NControlType::kEmpty) << "a gap paints nothing";
    window->ReInitialize();
    EXPECT_GE(box.minimalSize.x, oneButton + style.ConvertStandardX(6) + extra->minimalSize.x);
    EXPECT_GE(extra->position.x, b.enableButton->position.x + b.enableButton->size.x + style.ConvertStandardX(6));
}

// Measured at a height of two lines, text that may break takes the width of its longest
// word; single-line text keeps its width.
TEST_F(TabSetWindow, TextTabsNarrowToAGivenHeight)
{
    NTabSet& t = Make(0, {});
    t.AddButton(NContent("Alpha Beta", NSet<char>()), nullptr);
    window->Show();
    NMeasuringDrawer measuring(t);
    int w1 = 0, h1 = 0;
    NContentPainter::GetSize(t.buttons[0]->content, measuring.Get(), w1, h1);
    int const given = 2 * h1 + 4;
    int w = 0, h = given;
    t.GetMinimalClientAreaSize(w, h);
    int const narrow = NContentPainter::GetWidth(t.buttons[0]->content, measuring.Get(), given);
    int const L = Metric(NStyleMetrics::kTabSetLeftSize), R = Metric(NStyleMetrics::kTabSetRightSize);
    EXPECT_LT(narrow, w1);
    EXPECT_EQ(w, L + R + narrow);
    EXPECT_EQ(h, given);

    NContent single("Alpha Beta", NSet<char>());
    single.Modify().textFlags = NSet<char>(char(NTextFlags::SingleLine));
    t.buttons[0]->content = single;
    w = 0;
    h = given;
    t.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, L + R + w1);
}

// A window that shrinks to its content follows the shown page, larger for the larger page
// and back again for the smaller; so does any window of a tab set with ResizeWindow; other
// windows keep their size.
TEST_F(TabSetWindow, TheWindowFollowsTheShownPageWhenItAdaptsOrIsAsked)
{
    struct Case
    {
        char const* name;
        bool shrinks;
        bool resizeWindow;
        bool follows;
    } const cases[] = {
        {"shrinking window", true, false, true},
        {"ResizeWindow", false, true, true},
        {"both", true, true, true},
        {"neither", false, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewWindow();
        window->SetA(NControl::kShrinkHeight, c.shrinks);
        NTabSet& t = Make(1, {"Small", "Large"});
        t.SetFlag(NTabSet::kResizeWindow, c.resizeWindow);
        AddPage(0, 60, 30);
        AddPage(1, 120, 90);
        window->Show();
        int const small = window->size.y;
        t.SetSelected(NTypeStorage<int, int>(1), 0);
        if (c.follows)
        {
            EXPECT_GE(window->size.y, small + style.ConvertStandardY(60)) << "the large page fits";
        }
        else
        {
            EXPECT_EQ(window->size.y, small);
        }
        t.SetSelected(NTypeStorage<int, int>(0), 0);
        EXPECT_EQ(window->size.y, small) << "back to the small page's size";
    }
}

// The tab set's initialisation lays out the controls of every page, shown or not.
TEST_F(TabSetWindow, InitialisingTheTabSetInitialisesEveryPage)
{
    struct Page : NControl
    {
        using NControl::NControl;
        void InitializeControl() override
        {
            ++initialised;
            NControl::InitializeControl();
        }
        int initialised = 0;
    };
    NTabSet& t = Make(1, {"One", "Two"});
    Page* pages[2];
    for (int p = 0; p < 2; ++p)
    {
        pages[p] = new Page(*window, NStringT<60>("page"));
        pages[p]->SetB(NControl::kAutoSaveState, false);
        column->Add(*pages[p]);
        t.buttons[size_t(p)]->page = pages[p];
    }
    pages[1]->SetVisible(0);
    window->Show();
    int const before[2] = {pages[0]->initialised, pages[1]->initialised};
    t.InitializeControl();
    EXPECT_GT(pages[0]->initialised, before[0]);
    EXPECT_GT(pages[1]->initialised, before[1]) << "the hidden page too";
}

// Clicking between tabs with switches and hovering over them allocate nothing once each
// has been done.
TEST_F(TabSetWindow, RepeatedClicksAndHoverDoNotAllocate)
{
    NTabSet& t = Make(0, {"Alpha", "Beta", "Gamma"});
    char on[3] = {1, 0, 1};
    for (int p = 0; p < 3; ++p)
        t.buttons[size_t(p)]->enableFlag = &on[p];
    window->Show();
    auto const pass = [&] {
        for (int p = 0; p < 3; ++p)
        {
            Click(p);
            Mouse(E::kMouseMove, (p + 1) % 3);
            // The main loop runs the queued OnChange between two clicks.
            NEventProcessor::Global.ExecuteEvents();
        }
        window->Invalidate();
        window->Update();
    };
    pass();
    NEventProcessor::Global.ExecuteEvents();
    // The scripted window system's own records grow; not the tab set's doing.
    wm.system.trace.reserve(wm.system.trace.size() + 4096);
    wm.system.invalidated.reserve(wm.system.invalidated.size() + 4096);
    int64_t count = 0;
    {
        zntest::AllocationScope scope;
        pass();
        count = scope.Count();
    }
    EXPECT_EQ(count, 0);
}
// A window destroyed while one of its pages is popped out destroys the page with its other
// controls, whether the page came from the window itself or from a panel in it; the
// pop-up window goes with it.
TEST_F(TabSetWindow, DestroyingTheWindowTakesAPoppedOutPageAlong)
{
    for (bool inPanel : {false, true})
    {
        SCOPED_TRACE(inPanel ? "page in a panel" : "page in the window");
        NewWindow();
        NTabSet& t = Make(1, {"Alpha", "Beta"});
        t.SetFlag(NTabSet::kAllowPopups, true);
        NControl* holder = window.get();
        if (inPanel)
        {
            holder = new NControl(*window, NStringT<60>("panel"));
            (new NLayoutVertical(*holder))->Add(*new NControl(*holder, NStringT<60>("first")));
            column->Add(*holder);
        }
        auto* const page = new NControl(*holder, NStringT<60>("page"));
        page->SetB(NControl::kAutoSaveState, false);
        page->minimalClientSize = NVector2DT<int>(80, 40);
        holder->layouts[0]->Add(*page);
        t.buttons[1]->page = page;
        struct Gone : NEventTarget
        {
            ~Gone() override { Clear(); }
            void On(NOnNotifyParams&) { ++count; }
            int count = 0;
        } gone;
        page->OnDestroy.Add(&gone, &Gone::On);
        window->Show();
        ASSERT_TRUE(t.ShowTabPopup(1));
        ASSERT_EQ(page->GetParent(), nullptr);
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(gone.count, 1) << "the page went with the window";
    }
}
} // namespace
