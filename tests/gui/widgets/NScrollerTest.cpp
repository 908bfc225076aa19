// The scroller: bar ranges and the container's size and offset for containers larger
// and smaller than the client area, scrolling off, the wheel with and without the plain
// wheel flag; the viewer's fitted size for short and tall texts, also on a screen lower
// than two pixels; the viewer window's caption and buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/events/NEventProcessor.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/basics/NButton.h"
#include "gui/windows/NHeadlessBackend.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/widgets/NViewsScene.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
using V = NVector2DT<int>;

int Width(NRectT<int> const& r)
{
    return r.right - r.left + 1;
}
int Height(NRectT<int> const& r)
{
    return r.bottom - r.top + 1;
}

// A scroller placed by hand in a base-style window; the container holds one filler.
struct ScrollerRig : viewstest::StyledWindow
{
    // The window's name is short: the scripted window system's trace lines then fit a
    // string's own room and tracing allocates nothing.
    ScrollerRig(int orientations, V needed) : viewstest::StyledWindow("S")
    {
        scroller =
            new NScroller(*window, NStringT<60>("scroller"), NOrientation::Set(orientations), NControlType::kPanel);
        NControl& filler = viewstest::Filler(*scroller->container, "filler", needed.x, needed.y);
        scroller->container->SetClientLayout(&filler);
        window->Show();
    }
    // Sizes the scroller so that its client area (what the bars leave) is w x h.
    void FitClient(int w, int h)
    {
        // The window holds the scroller whole, so that the pointer finds it.
        window->size = V(w + 100, h + 100);
        window->InitializeControl();
        scroller->position = V(0, 0);
        scroller->size = V(w, h);
        scroller->InitializeAllControls();
        V const bars(scroller->size.x - Width(scroller->clientRect), scroller->size.y - Height(scroller->clientRect));
        scroller->size = V(w + bars.x, h + bars.y);
        scroller->InitializeAllControls();
    }
    int Wheel(int delta, uint8_t modifiers)
    {
        E e;
        e.control = window.get();
        e.type = E::kWheel;
        e.wheel = delta;
        e.flags = modifiers;
        // Over the container's filler: the event goes down to it and, unhandled there,
        // comes back up to the scroller.
        V const at = scroller->originInWindow + V(20, 20);
        e.SetPosition(at);
        wm.system.windowMouse = at;
        return window->EventDispatcher(e);
    }

    guitest::ScriptedWindowManager wm{true};
    NScroller* scroller = nullptr;
};
} // namespace

TEST(Scroller, TheBarsAndTheContainerFollowTheContainersNeed)
{
    struct Case
    {
        char const* name;
        int orientations;
        V needed;
        int scrollTo;
        // Vertical bar: maximum and page; container size and offset.
        int vMaximum, vPage;
        bool hVisible;
        V containerSize, containerOffset;
    } const cases[] = {
        // The filler is a "control": its 800 rows of client gain the package's control
        // border 3 on each side and its default layout border 2 on each side, so the
        // container needs 800 + 2 x 3 + 2 x 2 = 810 rows.
        {"tall container, vertical", 2, V(300, 800), 150, 810, 200, false, V(300, 810), V(0, -150)},
        // The full size: 0..100 with a page of 100.
        {"small container", 3, V(100, 100), 0, 100, 100, true, V(300, 200), V(0, 0)},
        // The position is kept inside the range: at most maximum - page + 1 = 810 - 200 + 1.
        {"scrolled past the end", 2, V(300, 800), 700, 810, 200, false, V(300, 810), V(0, -611)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScrollerRig rig(c.orientations, c.needed);
        rig.FitClient(300, 200);
        NScroller& s = *rig.scroller;
        ASSERT_EQ(Width(s.clientRect), 300);
        ASSERT_EQ(Height(s.clientRect), 200);
        s.vScrollBar->SetPosition(c.scrollTo, 1);
        EXPECT_TRUE(s.vScrollBar->HasA(NControl::kVisible));
        EXPECT_EQ(s.hScrollBar->HasA(NControl::kVisible), c.hVisible);
        // The bars are 12 across: the package's scrollbarsize, as wide as its track images.
        EXPECT_EQ(s.vScrollBar->size.x, 12);
        if (c.hVisible)
        {
            EXPECT_EQ(s.hScrollBar->size.y, 12);
        }
        EXPECT_EQ(s.vScrollBar->minimum, 0);
        EXPECT_EQ(s.vScrollBar->maximum, c.vMaximum);
        EXPECT_EQ(s.vScrollBar->pageSize, c.vPage);
        EXPECT_EQ(s.container->size, c.containerSize);
        EXPECT_EQ(s.container->offset, c.containerOffset);
        // The container's window origin moves with the offset.
        EXPECT_EQ(s.container->originInWindow.y, s.originInWindow.y + s.clientRect.top + c.containerOffset.y);
    }
}

TEST(Scroller, WithScrollingOffTheContainerFillsTheClientArea)
{
    ScrollerRig rig(3, V(500, 500));
    NScroller& s = *rig.scroller;
    s.SetScrollerFlag(NScroller::kScrolling, false);
    rig.FitClient(300, 200);
    EXPECT_FALSE(s.vScrollBar->HasA(NControl::kVisible));
    EXPECT_FALSE(s.hScrollBar->HasA(NControl::kVisible));
    EXPECT_EQ(s.clientLayoutChild, s.container);
    EXPECT_EQ(s.container->offset, V(0, 0));
    EXPECT_EQ(s.container->size, V(300, 200));
}

TEST(Scroller, ThePlainWheelScrollsOnlyWithTheFlagOrAModifier)
{
    struct Case
    {
        char const* name;
        bool plainWheel;
        uint8_t modifiers;
        bool scrolls;
    } const cases[] = {
        {"plain wheel, flag clear", false, 0, false},     {"Shift", false, NSystemEvent::kShift, true},
        {"Command", false, NSystemEvent::kCommand, true}, {"Option", false, NSystemEvent::kOption, true},
        {"plain wheel, flag set", true, 0, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScrollerRig rig(2, V(300, 800));
        rig.scroller->SetScrollerFlag(NScroller::kPlainWheel, c.plainWheel);
        rig.FitClient(300, 200);
        rig.scroller->vScrollBar->SetPosition(100, 1);
        int const offsetBefore = rig.scroller->container->offset.y;
        // One notch down.
        rig.Wheel(-120, c.modifiers);
        int const moved = rig.scroller->vScrollBar->position - 100;
        EXPECT_EQ(moved != 0, c.scrolls);
        if (c.scrolls)
        {
            EXPECT_EQ(moved, rig.scroller->vScrollBar->GetStep());
            // The bar's change lays the scroller out again at once.
            EXPECT_EQ(rig.scroller->container->offset.y, offsetBefore - moved);
        }
    }
}

TEST(Scroller, TheDefinitionShowsAndHidesTheBarsUntilTheNextLayout)
{
    guitest::ScriptedWindowManager wm(true);
    viewstest::StyledWindow w;
    auto* const s = new NScroller(*w.window, NStringT<60>("scroller"), NOrientation::Set(3), NControlType::kPanel);
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("hscrollbar"), NVariant(int8_t(0)));
    item.SetAttribute(NStringAndHashT<24>("vscrollbar"), NVariant(int8_t(1)));
    s->LoadDefinition(item);
    EXPECT_FALSE(s->hScrollBar->HasA(NControl::kVisible));
    EXPECT_TRUE(s->vScrollBar->HasA(NControl::kVisible));
    EXPECT_EQ(s->DetectResizability(), 3);
    EXPECT_FALSE(s->HasA(NControl::kTabStop));
    EXPECT_EQ(Narrow(s->container->id), "ScrollerContainer");
    EXPECT_EQ(Narrow(s->hScrollBar->id), "hscrollbar");
    EXPECT_EQ(Narrow(s->vScrollBar->id), "vscrollbar");
    // The layout shows the bars of the scrolled directions again.
    w.window->Show();
    EXPECT_TRUE(s->hScrollBar->HasA(NControl::kVisible));
}

TEST(Scroller, RepeatedWheelStepsAllocateNothing)
{
    ScrollerRig rig(2, V(300, 4000));
    rig.scroller->SetScrollerFlag(NScroller::kPlainWheel, true);
    rig.FitClient(300, 200);
    rig.Wheel(-120, 0);
    // The scripted window system's own records are no part of the scroller.
    rig.wm.system.trace.reserve(rig.wm.system.trace.size() + 1000);
    rig.wm.system.invalidated.reserve(rig.wm.system.invalidated.size() + 1000);
    zntest::AllocationScope scope;
    for (int i = 0; i < 10; ++i)
        rig.Wheel(-120, 0);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_GT(rig.scroller->vScrollBar->position, 10 * rig.scroller->vScrollBar->GetStep());
}

namespace
{
// A viewer of the text fitted on a headless screen of the size, and what the text
// measures with the viewer's style: the plain size and the height and occupied width
// when wrapped at a width.
struct ViewerRig : viewstest::StyledWindow
{
    ViewerRig(std::string const& text, NPointFrame screen)
    {
        NHeadlessBackend::Get().screens = {NHeadlessScreen::Make(screen, 1.0, 0.0)};
        std::string copy = text;
        // Copied: a string made from constant text would keep the pointer.
        viewer = new NViewer(*window, NStringT<60>("viewer"), NContent(NStringT<60>(copy.data()), NSet<char>(24)), 1);
        // The drawer the viewer measured with: its window renderer's.
        if (window->renderer != nullptr)
            drawer = window->renderer->GetControlDrawer(*viewer);
    }
    ~ViewerRig()
    {
        if (drawer != nullptr)
            window->renderer->ReleaseControlDrawer(*viewer, *drawer);
    }
    V Plain()
    {
        EXPECT_NE(drawer, nullptr);
        V s;
        NContentPainter::GetSize(viewer->text->content, *drawer, s.x, s.y);
        return s;
    }
    V WrappedAt(int width)
    {
        int occupied = 0;
        int const h = NContentPainter::GetHeight(viewer->text->content, *drawer, width, &occupied);
        return V(occupied, h);
    }

    guitest::ScriptedWindowManager wm{true};
    NViewer* viewer = nullptr;
    NDrawer* drawer = nullptr;
};

std::string Repeat(char const* words, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += words;
    return s;
}
} // namespace

TEST(Viewer, AShortTextWrapsInTheProportionsOfHalfTheScreen)
{
    ViewerRig rig(Repeat("A short text of a few words. ", 4), NPointFrame{0, 0, 1920, 1080});
    NViewer& v = *rig.viewer;
    int const w0 = 960, h0 = 540;
    V const plain = rig.Plain();
    ASSERT_LE(plain.x, w0) << "the text is narrower than half the screen";
    int const wrap = std::min(w0, int(std::sqrt(double(w0) * plain.x * plain.y / h0)));
    V const expected = rig.WrappedAt(wrap);
    EXPECT_EQ(v.minimalClientSize, expected);
    EXPECT_EQ(v.text->minimalClientSize, expected);
    EXPECT_LT(expected.x, plain.x) << "wrapped onto more than one line";
    EXPECT_TRUE(v.ScrollsVertically());
    EXPECT_FALSE(v.ScrollsHorizontally());
    EXPECT_TRUE(v.HasScrollerFlag(NScroller::kPlainWheel));
    EXPECT_EQ(v.text->content.GetData()->textFlags.GetValue() & 16, 0) << "flag 16 cleared";
    EXPECT_EQ(Narrow(v.text->id), "static");
    EXPECT_EQ(v.text->layoutRatio, V(100, 100));
    EXPECT_TRUE(v.text->HasA(NControl::kPlastic));
    EXPECT_FALSE(v.text->HasA(NControlContent::kContentPaint));
    EXPECT_EQ(v.container->clientLayoutChild, v.text);
}

TEST(Viewer, ATallTextTakesHalfTheScreenHeightAndScrolls)
{
    ViewerRig rig(Repeat("Many words make a tall text that does not fit. ", 400), NPointFrame{0, 0, 1920, 1080});
    NViewer& v = *rig.viewer;
    V const atHalf = rig.WrappedAt(960);
    ASSERT_GT(atHalf.y, 540);
    EXPECT_EQ(v.minimalClientSize, V(atHalf.x, 540));

    // Laid out at that size, the container is taller than the client and the bar scrolls.
    v.position = V(0, 0);
    v.size = V(atHalf.x + 60, 540);
    rig.window->Show();
    v.InitializeAllControls();
    EXPECT_TRUE(v.vScrollBar->IsNeeded());
    EXPECT_GT(v.vScrollBar->maximum, v.vScrollBar->pageSize);
}

TEST(Viewer, AScreenLowerThanTwoPixelsStillGivesAFiniteSize)
{
    // Half of a 1-pixel height is 0; the viewer divides by at least 1.
    ViewerRig rig("Some words on a screen that is one pixel high.", NPointFrame{0, 0, 1920, 1});
    V const expected = rig.WrappedAt(960);
    EXPECT_EQ(rig.viewer->minimalClientSize, expected);
    EXPECT_GT(expected.x, 0);
    EXPECT_GT(expected.y, 0);
}

TEST(ViewerWindow, AnEmptyCaptionShowsInformationAndTheButtonsFollowTheArgument)
{
    struct Case
    {
        char const* caption;
        char okCancel;
        char const* shown;
        int buttons;
    } const cases[] = {
        {"", 0, "Information", 1},
        {"Details", 1, "Details", 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.shown);
        guitest::ScriptedWindowManager wm(true);
        viewstest::StyledWindow owner;
        auto* const w = new NViewerWindow(*owner.window, NStringT<60>("info"), NContent("Text", NSet<char>(24)),
                                          NStringT<60>(c.caption), c.okCancel, NContent(), NContent());
        EXPECT_EQ(Narrow(w->GetCaptionText()), c.shown);
        EXPECT_TRUE(w->IsTopLevel());
        EXPECT_EQ(w->ownerWindow, owner.window.get());
        EXPECT_EQ(w->clientLayoutChild, w->viewer);
        EXPECT_EQ(w->viewer->controlType, NControlType::kNobackground);
        EXPECT_EQ(Narrow(w->viewer->id), "viewer");
        int buttons = 0;
        for (int i = 0; i < w->GetSubControlCount(); ++i)
            buttons += dynamic_cast<NButton*>(w->GetSubControl(i)) != nullptr ? 1 : 0;
        EXPECT_EQ(buttons, c.buttons);
        delete w;
    }
}
