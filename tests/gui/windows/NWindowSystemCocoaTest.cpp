// The window system on the headless backend: screens and scales, window placement, the
// software presentation and screenshots, cursors and the pointer. Expected numbers are
// worked out by hand from the native conventions (points, y upwards from the bottom of
// the main screen) and the system's own figures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NCursor.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NNativeDisplay.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

using windowstest::Filled;
using windowstest::FillStyle;
using windowstest::Headless;
using windowstest::Module;
using windowstest::Screen;

// A window that counts the size changes the control tree reports (DPIChanged ends with one).
class Top : public NControl
{
public:
    // Only changes count: handing the size to the window system notes it unchanged too.
    void AfterChangeSize(NVector2DT<int> before, NVector2DT<int> after) override
    {
        if (!(before == after))
            ++sizeChanges;
    }
    int sizeChanges = 0;
};

// A window of the given size whose child fills a rectangle; laid out by hand.
struct Window
{
    Window(Headless& h, int w, int ht, NRectT<int> childRect = NRectT<int>(10, 10, 19, 19), bool embedded = false)
        : top(), child(nullptr)
    {
        module.style = &style;
        top.windowsModule = &module;
        top.id = S("win");
        top.size = NVector2DT<int>(w, ht);
        child = new Filled(top, NColor(200, 40, 30, 100), "child");
        child->position = NVector2DT<int>(childRect.left, childRect.top);
        child->size = NVector2DT<int>(childRect.right - childRect.left + 1, childRect.bottom - childRect.top + 1);
        top.position = NVector2DT<int>(100, 50);
        h.system.CreateWindowControl(top, S("caption"), 0, NVector2DT<int>(100, 50), top.size, embedded ? 1 : 0);
        // A window of the size given: neither measured nor centred.
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kMoveToScreenCenter, false);
        top.FirstInitialize();
        windowstest::LayOut(top);
    }
    NCocoaWindowDescriptor& D() { return *NWindowSystemCocoa::Find(top); }

    FillStyle style;
    Module module;
    Top top;
    Filled* child;
};

TEST(HeadlessWindowSystem, SystemScaleFromTheScreens)
{
    struct Case
    {
        char const* name;
        std::vector<NHeadlessScreen> screens;
        int main;
        bool hdpi;
        bool screenList;
        double scale;
        int sizeStep; // the manager's window size step afterwards
    };
    NHeadlessScreen mute = Screen(0, 0, 800, 600, 3.0);
    mute.answersScale = false;
    Case const cases[] = {
        {"factors 1 and 2, the first main",
         {Screen(0, 0, 1440, 900, 1), Screen(1440, 0, 1920, 1080, 2)},
         0,
         true,
         true,
         2.0,
         2},
        {"factors 1 and 2, the second main",
         {Screen(0, 0, 1440, 900, 1), Screen(1440, 0, 1920, 1080, 2)},
         1,
         true,
         true,
         2.0,
         2},
        {"high-DPI support off", {Screen(0, 0, 1440, 900, 2)}, 0, false, true, 1.0, 0},
        {"no screen list: the main factor rounded", {Screen(0, 0, 1440, 900, 1.6)}, 0, true, false, 2.0, 2},
        {"a screen that does not answer counts 1", {Screen(0, 0, 1440, 900, 1), mute}, 0, true, true, 1.0, 1},
        {"a factor 1.5 screen", {Screen(0, 0, 1440, 900, 1.5)}, 0, true, true, 1.5, 1},
    };
    for (Case const& k : cases)
    {
        Headless h({k.screens, k.main, k.hdpi, k.screenList});
        EXPECT_DOUBLE_EQ(h.system.GetSystemScale(), k.scale) << k.name;
        EXPECT_EQ(h.windowSizeStep, k.sizeStep) << k.name;
        EXPECT_EQ(h.system.EventSwitches(), 3) << k.name;
        EXPECT_EQ(h.system.EntryDepth(), 0) << k.name;
    }
}

// Work areas in device pixels, top-down; the top bar is 25 points high.
TEST(HeadlessWindowSystem, WorkAreas)
{
    struct Case
    {
        char const* name;
        std::vector<NHeadlessScreen> screens;
        std::function<NRectT<int>(Headless&)> ask;
        NRectT<int> expected;
    };
    auto const one = std::vector<NHeadlessScreen>{Screen(0, 0, 1440, 900, 1)};
    auto const two = std::vector<NHeadlessScreen>{Screen(0, 0, 1440, 900, 1), Screen(1440, 0, 1920, 1080, 1)};
    auto const retina = std::vector<NHeadlessScreen>{Screen(0, 0, 1440, 900, 2)};
    NVector2DT<int> const inSecond(1500, 100);
    NVector2DT<int> const outside(-5000, -5000);
    Case const cases[] = {
        // Turned top-down, the fallback starts under the top bar (not at the bar's height
        // counted from the bottom).
        {"no point: the main work area", one, [](Headless& h) { return h.system.GetScreenRect(nullptr); },
         NRectT<int>(0, 25, 1439, 899)},
        {"a point outside every screen", two, [&](Headless& h) { return h.system.GetScreenRect(&outside); },
         NRectT<int>(0, 25, 1439, 899)},
        {"a point on the second screen", two, [&](Headless& h) { return h.system.GetScreenRect(&inSecond); },
         NRectT<int>(1440, -155, 3359, 899)},
        // The same edges as the panel's below: the last pixel column and row belong to it.
        {"scale 2", retina, [](Headless& h) { return h.system.GetScreenRect(nullptr); },
         NRectT<int>(0, 50, 2879, 1799)},
        {"scale 2, the last pixel of the screen", retina,
         [](Headless& h) {
             NVector2DT<int> const last(2879, 1799);
             return h.system.GetScreenRect(&last);
         },
         NRectT<int>(0, 50, 2879, 1799)},
        {"a control without a window", one,
         [](Headless& h) {
             NControl c;
             return h.system.GetControlScreenRect(c);
         },
         NRectT<int>(0, 25, 1439, 899)},
        {"a panel on the main screen at scale 2", retina,
         [](Headless& h) {
             Window w(h, 200, 100);
             return h.system.GetControlScreenRect(w.top);
         },
         NRectT<int>(0, 50, 2879, 1799)},
        {"a panel off every screen: the main fallback", one,
         [](Headless& h) {
             Window w(h, 200, 100);
             w.D().window->frame.x = 9000;
             return h.system.GetControlScreenRect(w.top);
         },
         NRectT<int>(0, 25, 1439, 899)},
        {"an embedded view: the main fallback", one,
         [](Headless& h) {
             Window w(h, 200, 100, NRectT<int>(10, 10, 19, 19), true);
             return h.system.GetControlScreenRect(w.top);
         },
         NRectT<int>(0, 25, 1439, 899)},
    };
    for (Case const& k : cases)
    {
        Headless h({k.screens});
        EXPECT_EQ(k.ask(h), k.expected) << k.name;
    }
}

TEST(HeadlessWindowSystem, Placement)
{
    struct Case
    {
        char const* name;
        double scale;
        std::function<void(Headless&, Window&)> act;
        NRectT<int> placement; // GetPositionAndSize afterwards
        NPointFrame frame;     // the panel's frame in points
        NVector2DT<int> size;  // the control's size: the frame's reaches it
    };
    Case const cases[] = {
        // Created at (100, 50) top-down, turned as SetPosition turns it: it reads back so.
        {"as created",
         1,
         [](Headless&, Window&) {},
         NRectT<int>(100, 50, 399, 249),
         NPointFrame{100, 650, 300, 200},
         {300, 200}},
        {"created at scale 2",
         2,
         [](Headless&, Window&) {},
         NRectT<int>(100, 50, 699, 449),
         NPointFrame{50, 675, 300, 200},
         {600, 400}},
        {"moved",
         1,
         [](Headless& h, Window& w) { h.system.SetPosition(w.top, NVector2DT<int>(100, 150)); },
         NRectT<int>(100, 150, 399, 349),
         NPointFrame{100, 550, 300, 200},
         {300, 200}},
        {"placed at scale 2",
         2,
         [](Headless& h, Window& w) { h.system.SetPositionAndSize(w.top, NRectT<int>(10, 20, 409, 319)); },
         NRectT<int>(10, 20, 409, 319),
         NPointFrame{5, 740, 200, 150},
         {400, 300}},
        {"maximised twice, then restored",
         1,
         [](Headless& h, Window& w) {
             h.system.SetPositionAndSize(w.top, NRectT<int>(10, 20, 409, 319));
             h.system.Maximize(w.top);
             h.system.SetPositionAndSize(w.top, NRectT<int>(0, 0, 99, 99));
             h.system.Maximize(w.top);
             h.system.UnMaximize(w.top);
         },
         NRectT<int>(10, 20, 409, 319),
         NPointFrame{10, 580, 400, 300},
         {400, 300}},
        {"maximised",
         1,
         [](Headless& h, Window& w) { h.system.Maximize(w.top); },
         NRectT<int>(0, 25, 1439, 899),
         NPointFrame{0, 0, 1440, 875},
         {1440, 875}},
        {"never maximised, un-maximised",
         1,
         [](Headless& h, Window& w) {
             h.system.SetPositionAndSize(w.top, NRectT<int>(10, 20, 409, 319));
             h.system.UnMaximize(w.top);
         },
         NRectT<int>(10, 20, 409, 319),
         NPointFrame{10, 580, 400, 300},
         {400, 300}},
        {"miniaturised, un-maximised",
         1,
         [](Headless& h, Window& w) {
             h.system.Minimize(w.top);
             h.system.UnMaximize(w.top);
         },
         NRectT<int>(100, 50, 399, 249),
         NPointFrame{100, 650, 300, 200},
         {300, 200}},
    };
    for (Case const& k : cases)
    {
        Headless h(k.scale);
        Window w(h, int(300 * k.scale), int(200 * k.scale));
        k.act(h, w);
        EXPECT_EQ(h.system.GetPositionAndSize(w.top), k.placement) << k.name;
        EXPECT_EQ(w.D().window->frame, k.frame) << k.name;
        EXPECT_EQ(w.top.size, k.size) << k.name;
        EXPECT_EQ(w.top.hitRect, NRectT<int>(0, 0, k.size.x - 1, k.size.y - 1)) << k.name;
        EXPECT_FALSE(h.system.IsMinimized(w.top)) << k.name;
        EXPECT_EQ(h.system.EntryDepth(), 0) << k.name;
    }
}

TEST(HeadlessWindowSystem, EmbeddedViewAndLifecycle)
{
    Headless h;
    Window w(h, 300, 200, NRectT<int>(10, 10, 19, 19), true);
    EXPECT_EQ(h.system.GetSystemHandle(w.top), nullptr) << "no panel for an embedded view";
    ASSERT_NE(h.system.GetSystemViewHandle(w.top), nullptr);
    h.system.SetPosition(w.top, NVector2DT<int>(40, 30));
    EXPECT_EQ(w.top.position, NVector2DT<int>(40, 30)) << "only stored";
    EXPECT_EQ(h.system.GetPositionAndSize(w.top), NRectT<int>(0, 0, 299, 199));
    // The host resizes the view: the control follows.
    h.system.SetPositionAndSize(w.top, NRectT<int>(0, 0, 399, 249));
    EXPECT_EQ(w.top.size, NVector2DT<int>(400, 250));
    EXPECT_EQ(h.system.GetPositionAndSize(w.top), NRectT<int>(0, 0, 399, 249));
    int host = 0;
    h.system.SetSystemParent(w.top, &host, nullptr);
    EXPECT_EQ(w.D().view->superview, &host);
    h.system.SetSystemParent(w.top, nullptr, nullptr);
    EXPECT_EQ(w.D().view->superview, nullptr) << "detached, the view kept";
    EXPECT_FALSE(h.system.IsVisible(w.top));
    EXPECT_EQ(NHeadlessBackend::Get().views.size(), 1u);
    h.system.DestroyWindowControl(w.top);
    EXPECT_EQ(NWindowSystemCocoa::Find(w.top), nullptr);
    EXPECT_TRUE(NHeadlessBackend::Get().views.empty());
    EXPECT_TRUE(NHeadlessBackend::Get().panels.empty());
    h.system.DestroyWindowControl(w.top); // nothing left to destroy
}

TEST(HeadlessWindowSystem, PanelShowHideAndCaption)
{
    Headless h;
    Window w(h, 300, 200);
    NHeadlessPanel& p = *w.D().window;
    EXPECT_EQ(p.level, 8);
    EXPECT_EQ(h.system.GetSystemHandle(w.top), &p);
    h.system.Show(w.top);
    EXPECT_TRUE(h.system.IsVisible(w.top));
    w.D().scaleFix = false;
    h.system.Hide(w.top);
    EXPECT_FALSE(h.system.IsVisible(w.top));
    EXPECT_TRUE(w.D().scaleFix) << "hiding sets the scale fix";
    w.top.captionText = S("Title");
    h.system.SetCaption(w.top);
    EXPECT_EQ(Narrow(p.title), "Title");
    EXPECT_EQ(Narrow(h.system.GetInfo()), "Mac OS X native cocoa window-system");
    EXPECT_EQ(h.system.GetCapabilities(), 3u);
}

// A borderless panel has no system drag: the control tree moves it.
TEST(HeadlessWindowSystem, ThePanelIsMovedByTheControlTree)
{
    Headless h;
    Window w(h, 300, 200);
    EXPECT_FALSE(h.system.StartWindowMoving(w.top));
    w.top.StartMove(NVector2DT<int>(5, 5));
    EXPECT_TRUE(w.top.HasB(NControl::kMoveRunning));
    EXPECT_EQ(w.top.position, NVector2DT<int>(100, 50)) << "read back as created";
    NHeadlessBackend::Get().pointer = NVector2DT<double>(125, 629); // (125, 270) top-down
    w.top.ProcessMouseMoveForResizeMove(NVector2DT<int>(30, 225));
    EXPECT_EQ(h.system.GetPositionAndSize(w.top), NRectT<int>(120, 265, 419, 464));
    w.top.FinishResizeMove(NVector2DT<int>());
}

// A menu's window is a pop-up panel, told at each showing (the hint it was made with is not
// asked); every panel is borderless.
TEST(HeadlessWindowSystem, AMenusWindowIsAPopupAtEachShowing)
{
    Headless h;
    Window w(h, 300, 200);
    NHeadlessPanel& p = *w.D().window;
    EXPECT_FALSE(p.popup);
    EXPECT_TRUE(p.borderless);
    w.top.controlType = NControlType::kMenu;
    EXPECT_FALSE(p.popup) << "until it shows";
    h.system.Show(w.top);
    EXPECT_TRUE(p.popup);
    h.system.Hide(w.top);
    w.top.controlType = NControlType::kWindow;
    h.system.Show(w.top);
    EXPECT_FALSE(p.popup);
    EXPECT_TRUE(p.borderless);
}

// A press outside a pop-up's view (which a real display delivers only for a press in no
// window of ours) ends a modal pop-up that closes on deactivation, as a press on another
// window does, and goes no further; inside, or outside another window, it is a press.
TEST(HeadlessWindowSystem, APressOutsideAPopupEndsIt)
{
    struct Case
    {
        char const* name;
        bool menu;
        double x, y;
        bool ends;
    };
    Case const cases[] = {
        {"left of the pop-up", true, -10, 40, true},
        {"above the pop-up", true, 50, 85, true},
        {"inside the pop-up", true, 50, 40, false},
        {"outside a plain window", false, -10, 40, false},
    };
    for (Case const& c : cases)
    {
        Headless h;
        Window w(h, 100, 80, NRectT<int>(200, 200, 201, 201));
        if (c.menu)
            w.top.controlType = NControlType::kMenu;
        w.top.SetB(NControl::kCloseModalOnDeactivation, true);
        h.system.Show(w.top);
        w.top.SetA(NControl::kModal, true);
        w.top.modalResult = NModalValue::kNone;
        zn::appkit::ZnNativeEvent press;
        press.kind = zn::appkit::ZnEventKind::kLeftDown;
        press.view = w.D().view;
        press.x = c.x;
        press.y = c.y;
        press.clickCount = 1;
        press.heldButtons = 1;
        h.system.HandleNativeEvent(press);
        EXPECT_EQ(w.top.modalResult, c.ends ? NModalValue::kCancel : NModalValue::kNone) << c.name;
        EXPECT_EQ(h.system.IsVisible(w.top), !c.ends) << c.name;
        w.top.SetA(NControl::kModal, false);
    }
}

// --- the software presentation ---

TEST(HeadlessPresentation, InvalidationMarksViewPoints)
{
    struct Case
    {
        char const* name;
        double scale;
        bool fullRepaint;
        NRectT<int> rect;
        NPointFrame marked;
    };
    Case const cases[] = {
        {"integer scale 2", 2, false, NRectT<int>(10, 10, 19, 19), NPointFrame{5, 190, 5, 5}},
        // Rows 10 to 19 of 400 lie from 380 to 390 counted upwards.
        {"scale 1", 1, false, NRectT<int>(10, 10, 19, 19), NPointFrame{10, 380, 10, 10}},
        // Pixels 10 to 20 are points 6.67 to 13.33, rows 380 to 390 are 253.33 to 260:
        // rounded outwards.
        {"scale 1.5", 1.5, false, NRectT<int>(10, 10, 19, 19), NPointFrame{6, 253, 8, 7}},
        {"whole-window flag", 2, true, NRectT<int>(10, 10, 19, 19), NPointFrame{0, 0, 200, 400}},
    };
    for (Case const& k : cases)
    {
        Headless h(k.scale);
        Window w(h, 200, 400);
        w.D().view->needsDisplay = false;
        w.top.SetA(NControl::kFullRepaint, k.fullRepaint);
        h.system.Invalidate(w.top, k.rect);
        EXPECT_TRUE(w.D().view->needsDisplay) << k.name;
        EXPECT_EQ(w.D().view->dirty, k.marked) << k.name;
    }
}

// A real display's view of the presentation: the rectangles it is told to show.
struct PresentedRects : NNativeDisplay
{
    PresentedRects() { NHeadlessBackend::Get().display = this; }
    ~PresentedRects() override { NHeadlessBackend::Get().display = nullptr; }
    void ViewPresented(NHeadlessView&, NRectT<int> const& r) override { rects.push_back(r); }
    std::vector<NRectT<int>> rects;
};

bool AllOpaque(NBitmap const& b, NRectT<int> r)
{
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (b.Pixel(x, y).a != 255)
                return false;
    return true;
}

// The drawer paints straight into what the screen shows: a presentation sends and makes
// opaque the marked rectangle, and no pixel beside it.
TEST(HeadlessPresentation, OnlyTheMarkedAreaReachesTheScreen)
{
    struct Case
    {
        char const* scale;
        std::vector<NHeadlessScreen> screens;
        double windowScale;
    };
    // The last: system scale 2, the window on the screen of scale 1.
    Case const cases[] = {
        {"1", {Screen(0, 0, 1440, 900, 1)}, 1},
        {"1.5", {Screen(0, 0, 1440, 900, 1.5)}, 1.5},
        {"2", {Screen(0, 0, 1440, 900, 2)}, 2},
        {"2 and 1", {Screen(0, 0, 1440, 900, 1), Screen(1440, 0, 1000, 800, 2)}, 1},
    };
    for (Case const& k : cases)
    {
        auto const& scale = k.scale;
        Headless h({k.screens});
        PresentedRects shown;
        double const grow = h.system.GetSystemScale() / k.windowScale;
        Window w(h, int(200 * grow), int(400 * grow));
        h.system.UpdateDPIFactor(w.top);
        ASSERT_DOUBLE_EQ(w.D().scale, k.windowScale) << scale;
        ASSERT_EQ(w.top.size, NVector2DT<int>(200, 400)) << scale;
        windowstest::LayOut(w.top);
        w.top.Invalidate();
        w.top.Update();
        NBitmap& surface = w.D().view->surface;
        ASSERT_EQ(surface.GetSize(), NVector2DT<int>(200, 400));
        EXPECT_EQ(&w.D().Pixels(), &surface) << "one buffer per window";
        EXPECT_TRUE(w.D().backBuffer.IsEmpty()) << scale;
        ASSERT_FALSE(shown.rects.empty()) << scale;
        EXPECT_EQ(shown.rects.back(), NRectT<int>(0, 0, 199, 399)) << "first frame whole";
        EXPECT_TRUE(AllOpaque(surface, NRectT<int>(0, 0, 199, 399))) << scale;
        EXPECT_EQ(surface.Pixel(15, 15), NColor(200, 40, 30, 255)) << "the child, presented opaque";
        // Marks no presentation touches keep their alpha: only the child's rectangle is marked.
        for (NVector2DT<int> p : {NVector2DT<int>(5, 5), NVector2DT<int>(30, 30)})
            surface.Pixel(p.x, p.y) = NColor(1, 2, 3, 0);
        shown.rects.clear();
        w.child->color = NColor(0, 250, 0, 255);
        w.child->Invalidate();
        w.top.Update();
        EXPECT_EQ(w.child->painted, 2);
        ASSERT_EQ(shown.rects.size(), 1u) << scale;
        NRectT<int> const r = shown.rects[0];
        EXPECT_TRUE(r.left <= 10 && r.top <= 10 && r.right >= 19 && r.bottom >= 19) << scale << ": the child whole";
        // Rounded outwards through the window's points: a few pixels to spare at 1.5.
        EXPECT_TRUE(r.left >= 7 && r.top >= 7 && r.right <= 22 && r.bottom <= 22)
            << scale << ": " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
        EXPECT_EQ(surface.Pixel(15, 15), NColor(0, 250, 0, 255)) << scale;
        EXPECT_TRUE(AllOpaque(surface, r)) << scale;
        EXPECT_EQ(surface.Pixel(5, 5), NColor(1, 2, 3, 0)) << scale << ": outside kept";
        EXPECT_EQ(surface.Pixel(30, 30), NColor(1, 2, 3, 0)) << scale << ": outside kept";
    }
}

TEST(HeadlessPresentation, ResizingRecreatesTheBufferAndRepaintsAll)
{
    Headless h;
    PresentedRects shown;
    Window w(h, 100, 80, NRectT<int>(0, 0, 99, 79));
    w.top.Invalidate();
    w.top.Update();
    EXPECT_EQ(w.D().view->surface.GetSize(), NVector2DT<int>(100, 80));
    // Resized by the window system; the child is laid out by hand.
    h.system.SetPositionAndSize(w.top, NRectT<int>(100, 50, 219, 139));
    ASSERT_EQ(w.top.size, NVector2DT<int>(120, 90));
    w.child->size = NVector2DT<int>(120, 90);
    windowstest::LayOut(w.top);
    int const before = w.child->painted;
    shown.rects.clear();
    // A one-pixel system rectangle still repaints and presents everything.
    h.system.Invalidate(w.top, NRectT<int>(0, 0, 0, 0));
    h.system.Update(w.top);
    EXPECT_EQ(w.D().view->surface.GetSize(), NVector2DT<int>(120, 90));
    EXPECT_EQ(w.child->painted, before + 1);
    ASSERT_EQ(shown.rects.size(), 1u);
    EXPECT_EQ(shown.rects[0], NRectT<int>(0, 0, 119, 89)) << "the bottom row too";
    // The child's translucent colour, shown opaque.
    EXPECT_EQ(w.D().view->surface.Pixel(119, 89), NColor(200, 40, 30, 255));
    EXPECT_TRUE(AllOpaque(w.D().view->surface, NRectT<int>(0, 0, 119, 89)));
}

TEST(HeadlessPresentation, ScreenshotIsACopyOfTheShownPixels)
{
    Headless h;
    Window w(h, 64, 48);
    NBitmap shot;
    ASSERT_TRUE(h.system.GetScreenshot(w.top, shot));
    EXPECT_EQ(w.child->painted, 2) << "two forced repaints";
    ASSERT_EQ(shot.GetSize(), NVector2DT<int>(64, 48));
    NBitmap const& surface = w.D().view->surface;
    ASSERT_NE(shot.GetPixels(), surface.GetPixels()) << "the window paints on into its own buffer";
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(shot.Pixel(x, y), surface.Pixel(x, y)) << x << ", " << y;
    EXPECT_EQ(shot.Pixel(12, 12), NColor(200, 40, 30, 255));
    NControl stranger;
    EXPECT_FALSE(h.system.GetScreenshot(stranger, shot)) << "no window";
}

TEST(HeadlessPresentation, DrawerScalesAndStyleChange)
{
    Headless h(2.0);
    Window w(h, 200, 100);
    w.top.Invalidate();
    w.top.Update();
    NDrawer* const d = h.system.GetDrawer(w.top);
    ASSERT_EQ(d, &w.D().softwareDrawer);
    EXPECT_EQ(w.D().softwareDrawer.target, &w.D().view->surface);
    EXPECT_DOUBLE_EQ(h.system.GetDPIFactor(w.top), 2.0);
    EXPECT_DOUBLE_EQ(h.system.GetDPIFactorOfCurrentScreen(), 2.0);
    // Unchanged scale: the control is not called.
    int const changes = w.top.sizeChanges;
    h.system.UpdateDPIFactor(w.top);
    EXPECT_EQ(w.top.sizeChanges, changes);
    // The panel moves to a screen of scale 1: the frame change itself rescales.
    NHeadlessBackend::Get().screens.push_back(Screen(1440, 0, 1000, 800, 1));
    h.system.SetPosition(w.top, NVector2DT<int>(3000, 400));
    EXPECT_DOUBLE_EQ(w.D().scale, 1.0);
    EXPECT_EQ(w.top.size, NVector2DT<int>(100, 50));
    EXPECT_EQ(w.top.sizeChanges, changes + 1) << "DPIChanged once";
    EXPECT_FALSE(w.D().dpiChanging);
    h.system.UpdateDPIFactor(w.top);
    EXPECT_EQ(w.top.sizeChanges, changes + 1);
    NHeadlessBackend::Get().screens[0].answersScale = false;
    EXPECT_DOUBLE_EQ(h.system.GetDPIFactorOfCurrentScreen(), 1.0) << "a main screen that does not answer";
    NHeadlessBackend::Get().screens[0].answersScale = true;
    w.D().view->systemCursor = NHeadlessBackend::kIBeam;
    h.system.PrepareChangeStyle(w.top);
    EXPECT_EQ(w.D().view->systemCursor, NHeadlessBackend::kArrow);
    NWindowSwitches::EnableHDPI = 0;
    EXPECT_DOUBLE_EQ(h.system.GetDPIFactor(w.top), 2.0) << "the system scale without high-DPI support";
}

TEST(HeadlessPresentation, PresentingAllocatesNothingAfterTheFirstFrame)
{
    Headless h;
    Window w(h, 300, 200);
    w.top.Invalidate();
    w.top.Update();
    zntest::AllocationScope scope;
    for (int i = 0; i < 5; ++i)
    {
        w.child->Invalidate();
        w.top.Update();
        w.D().view->SetNeedsDisplay();
        w.top.Update();
        // The display cycle of a run-loop pass.
        w.child->Invalidate();
        w.top.PerformInvalidate();
        NHeadlessBackend::Get().DisplayAll();
    }
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_FALSE(w.D().view->needsDisplay);
}

// Windows shown by the display cycle: one closes another while it paints.
TEST(HeadlessPresentation, TheDisplayCycleSurvivesAWindowClosedWhilePainting)
{
    Headless h;
    Window a(h, 40, 40);
    auto b = std::make_unique<Window>(h, 40, 40);
    Window c(h, 40, 40);
    for (Window* w : {&a, b.get(), &c})
    {
        w->top.Invalidate();
        w->top.PerformInvalidate();
    }
    a.child->onPaint = [&] {
        if (NWindowSystemCocoa::Find(b->top) != nullptr)
            h.system.DestroyWindowControl(b->top);
    };
    NHeadlessBackend::Get().DisplayAll();
    EXPECT_EQ(a.child->painted, 1);
    EXPECT_EQ(b->child->painted, 0);
    EXPECT_EQ(c.child->painted, 1) << "the views after the closed one are still shown";
    EXPECT_EQ(NHeadlessBackend::Get().views.size(), 2u);
}

// The heartbeat marks; the end of the run loop's pass shows it, inside a modal loop too.
TEST(HeadlessPresentation, AHeartbeatRepaintReachesTheScreenInsideDoModal)
{
    struct Beating : Headless
    {
        void OnTimer() override
        {
            if (onBeat)
                onBeat();
        }
        std::function<void()> onBeat;
    } h;
    zn::appkit::ZnRunLoopUseVirtualClock(true, 0);
    Window w(h, 60, 40);
    w.top.Invalidate();
    w.top.Update();
    int beats = 0;
    NColor seen;
    h.onBeat = [&] {
        ++beats;
        if (beats == 1)
        {
            w.child->color = NColor(0, 250, 0, 255);
            w.child->Invalidate();
        }
        // As the window manager's heartbeat passes the collected rectangles on.
        w.top.PerformInvalidate();
        if (beats == 2)
        {
            seen = w.D().view->surface.Pixel(15, 15);
            h.system.EndModal(w.top, NModalValue::kOk);
        }
    };
    h.system.DoModal(w.top);
    zn::appkit::ZnRunLoopUseVirtualClock(false);
    EXPECT_EQ(seen, NColor(0, 250, 0, 255));
    EXPECT_FALSE(w.D().view->needsDisplay);
}

// --- cursors and the pointer ---

TEST(HeadlessCursors, NativeCursorsAndFallbacks)
{
    Headless h;
    Window w(h, 100, 100);
    NHeadlessView& view = *w.D().view;
    NCursor image;
    image.image = std::make_unique<NBitmap>(NVector2DT<int>(32, 32));
    image.image->resolutionFactor = 2;
    image.hotSpotX = 16;
    image.hotSpotY = 16;
    h.system.SetMouseCursor(*w.child, image, NStdCursor::Enum(0));
    ASSERT_NE(view.cursor, nullptr);
    auto const* native = static_cast<NHeadlessCursor const*>(view.cursor);
    EXPECT_EQ(native->sizeInPoints, NVector2DT<int>(16, 16));
    EXPECT_EQ(native->hotSpot, NVector2DT<int>(8, 8));
    h.system.SetMouseCursor(*w.child, image, NStdCursor::Enum(3));
    EXPECT_EQ(view.cursor, native) << "made once per style cursor";

    struct Case
    {
        int standard;
        int shown;
    };
    Case const cases[] = {{5, NHeadlessBackend::kClosedHand},
                          {2, NHeadlessBackend::kCrosshair},
                          {3, NHeadlessBackend::kIBeam},
                          {4, NHeadlessBackend::kPointingHand},
                          {10, NHeadlessBackend::kResizeLeftRight},
                          {11, NHeadlessBackend::kResizeUpDown},
                          {12, NHeadlessBackend::kResizeLeftRight},
                          {15, NHeadlessBackend::kArrow},
                          {20, NHeadlessBackend::kPointingHand}}; // 20 changes nothing
    NCursor blank;
    for (Case const& k : cases)
    {
        view.systemCursor = NHeadlessBackend::kPointingHand;
        view.cursor = nullptr;
        h.system.SetMouseCursor(*w.child, blank, NStdCursor::Enum(k.standard));
        EXPECT_EQ(view.systemCursor, k.shown) << k.standard;
        EXPECT_EQ(view.cursor, nullptr) << k.standard;
    }
}

TEST(HeadlessCursors, PointerLockForRelativeDrags)
{
    Headless h;
    Window w(h, 100, 100);
    NHeadlessBackend& b = NHeadlessBackend::Get();
    b.pointer = NVector2DT<double>(300, 400);
    h.system.SetMouseCapture(w.top, 0);
    EXPECT_EQ(b.cursorHideCount, 0) << "no lock: visibility unchanged";
    EXPECT_FALSE(h.system.SetWindowMouseCursorPos(w.top, NVector2DT<int>()));
    EXPECT_EQ(b.cursorHideCount, 1) << "the first call only hides";
    EXPECT_EQ(b.warps, 0);
    b.pointer = NVector2DT<double>(310, 395);
    zn::appkit::ZnEventQueue& queue = zn::appkit::ZnMainEventQueue();
    queue.Clear();
    for (auto kind : {zn::appkit::ZnEventKind::kMoved, zn::appkit::ZnEventKind::kKeyDown,
                      zn::appkit::ZnEventKind::kMoved, zn::appkit::ZnEventKind::kLeftDragged,
                      zn::appkit::ZnEventKind::kRightDragged, zn::appkit::ZnEventKind::kOtherDragged})
    {
        zn::appkit::ZnNativeEvent e;
        e.kind = kind;
        queue.Push(e);
    }
    EXPECT_TRUE(h.system.SetWindowMouseCursorPos(w.top, NVector2DT<int>()));
    EXPECT_EQ(b.pointer, NVector2DT<double>(300, 400)) << "warped back";
    ASSERT_EQ(queue.Count(), 1u) << "the warp's motion dropped, moves and drags";
    zn::appkit::ZnNativeEvent left;
    queue.Pop(left);
    EXPECT_EQ(left.kind, zn::appkit::ZnEventKind::kKeyDown);
    EXPECT_TRUE(b.pointerAttached);
    b.pointer = NVector2DT<double>(320, 390);
    b.warpsFail = true;
    EXPECT_FALSE(h.system.SetWindowMouseCursorPos(w.top, NVector2DT<int>()));
    EXPECT_EQ(b.pointer, NVector2DT<double>(320, 390));
    EXPECT_TRUE(b.pointerAttached);
    NWindowSwitches::ForceEnableTabletMode = 1;
    h.system.SetMouseCapture(w.top, 0);
    EXPECT_EQ(NWindowSwitches::ForceEnableTabletMode, 2);
    NWindowSwitches::ForceEnableTabletMode = 0;
    EXPECT_EQ(b.cursorHideCount, 0) << "the lock ends, the cursor shows";
    h.system.SetMouseCapture(w.top, 0);
    EXPECT_EQ(b.cursorHideCount, 0);

    // A lock that begins at the screen point (0, 0) is a lock like any other.
    b.warpsFail = false;
    b.pointer = NVector2DT<double>(0, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(h.system.SetWindowMouseCursorPos(w.top, NVector2DT<int>()));
    EXPECT_EQ(b.cursorHideCount, 1) << "hidden once";
    b.pointer = NVector2DT<double>(4, 4);
    EXPECT_TRUE(h.system.SetWindowMouseCursorPos(w.top, NVector2DT<int>()));
    EXPECT_EQ(b.pointer, NVector2DT<double>(0, 0)) << "held at (0, 0)";
    h.system.SetMouseCapture(w.top, 0);
    EXPECT_EQ(b.cursorHideCount, 0) << "shown again";
}

TEST(HeadlessCursors, PointerPositions)
{
    struct Case
    {
        char const* name;
        double scale;
        NVector2DT<double> pointer; // system points
        NVector2DT<int> screen;     // GetMouseCursorPos
        NVector2DT<int> window;     // GetWindowMouseCursorPos; the panel's frame is at (100, 50) / scale
    };
    // The panel, created at (100, 50) top-down, has its bottom-left corner at (100, 650)
    // at scale 1 and at (50, 675) at scale 2. Both answers name the pixel the point lies in,
    // so the screen's is the window's plus the window's origin, (100, 50) in device pixels
    // (a menu opened at the screen's pixel lands where the window's pixel is).
    Case const cases[] = {
        // The bottom edge is the last row (height - 1), not one row below the control.
        {"bottom-left corner", 1, {100, 650}, {100, 249}, {0, 199}},
        {"top-left pixel", 1, {100, 849.2}, {100, 50}, {0, 0}},
        {"inside", 1, {150.7, 720.2}, {150, 179}, {50, 129}},
        {"scale 2", 2, {51, 676}, {102, 447}, {2, 397}},
        // A pixel's centre, where rounding took every other pixel to the next one.
        {"scale 2, an odd pixel", 2, {51.75, 676.75}, {103, 446}, {3, 396}},
        {"far outside", 1, {20200, 720}, {20200, 179}, {0, 0}},
    };
    for (Case const& k : cases)
    {
        Headless h(k.scale);
        Window w(h, int(300 * k.scale), int(200 * k.scale));
        NHeadlessBackend::Get().pointer = k.pointer;
        EXPECT_EQ(h.system.GetMouseCursorPos(), k.screen) << k.name;
        EXPECT_EQ(h.system.GetWindowMouseCursorPos(w.top), k.window) << k.name;
        if (k.pointer.x < 1000)
        {
            EXPECT_EQ(h.system.GetMouseCursorPos(), k.window + NVector2DT<int>(100, 50)) << k.name;
        }
    }
}

// Every pixel of the edge is reachable, and points just outside fall outside.
TEST(HeadlessCursors, ViewPointsToPixels)
{
    struct Case
    {
        double scale;
        NVector2DT<double> point; // view points, y upwards
        NVector2DT<int> pixel;    // of a 400 x 400 pixel view
    };
    Case const cases[] = {
        {1, {0, 0}, {0, 399}},
        {1, {399.9, 399.9}, {399, 0}},
        {1, {0, 399.5}, {0, 0}},
        {1, {-0.25, -0.25}, {-1, 400}},
        {1, {400, 400}, {400, -1}},
        {2, {0, 0}, {0, 399}},
        {2, {0.25, 0.25}, {0, 399}},
        {2, {0.5, 0.5}, {1, 398}},
        {2, {199.75, 199.75}, {399, 0}},
        {2, {199.75, 0.1}, {399, 399}},
        {2, {0.1, 199.75}, {0, 0}},
        {2, {-0.1, 100}, {-1, 199}},
        {2, {100, -0.1}, {200, 400}},
        {2, {200, 200}, {400, -1}},
        // A far-off or broken pointer is held within 2^24 pixels, so the control tree's
        // drag arithmetic cannot overflow.
        {1, {1e12, -1e12}, {16777216, 399 + 16777216}},
        {1, {-1e12, 1e12}, {-16777216, 399 - 16777216}},
        {1, {std::nan(""), std::nan("")}, {0, 399}},
    };
    for (Case const& k : cases)
        EXPECT_EQ(NWindowSystemCocoa::ViewPointToPixel(k.point, k.scale, 400), k.pixel)
            << k.scale << " (" << k.point.x << ", " << k.point.y << ")";
}

// An embedded view has no panel: the pointer is measured from the view's own place on
// the screen, not from the control's top-down position.
TEST(HeadlessCursors, AnEmbeddedViewMeasuresFromItsScreenOrigin)
{
    struct Case
    {
        double scale;
        NVector2DT<double> origin;
        NVector2DT<double> pointer;
        NVector2DT<int> window;
    };
    Case const cases[] = {
        {1, {200, 300}, {250.5, 310.2}, {50, 189}},
        {1, {200, 300}, {200, 499.5}, {0, 0}},
        {2, {200, 300}, {250.5, 310.2}, {101, 379}},
    };
    for (Case const& k : cases)
    {
        Headless h(k.scale);
        Window w(h, int(300 * k.scale), int(200 * k.scale), NRectT<int>(10, 10, 19, 19), true);
        w.top.position = NVector2DT<int>(40, 30);
        w.D().view->screenOrigin = k.origin;
        NHeadlessBackend::Get().pointer = k.pointer;
        EXPECT_EQ(h.system.GetWindowMouseCursorPos(w.top), k.window) << k.scale;
    }
}

TEST(HeadlessCursors, ButtonsAndModifiers)
{
    Headless h;
    NHeadlessBackend& b = NHeadlessBackend::Get();
    struct Case
    {
        int buttons;
        int modifiers;
        int flags;
    };
    // Ctrl is Command and a Ctrl+left press stays a left press.
    Case const cases[] = {{1, 0, 1},
                          {2, 0, 4},
                          {4, 0, 2},
                          {7, 0, 7},
                          {1, NHeadlessBackend::kCtrl, 1 | 16},
                          {0, NHeadlessBackend::kAlt, 32},
                          {0, NHeadlessBackend::kShift, 64},
                          {0, NHeadlessBackend::kCtrl | NHeadlessBackend::kAlt | NHeadlessBackend::kShift, 112}};
    for (Case const& k : cases)
    {
        b.pressedButtons = k.buttons;
        b.modifiers = k.modifiers;
        EXPECT_EQ(h.system.GetButtons(), k.flags) << k.buttons << " " << k.modifiers;
    }
}
} // namespace
