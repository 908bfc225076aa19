// The window system on the headless backend: screens and scales, window placement, the
// software presentation and screenshots, cursors and the pointer. Expected numbers are
// worked out by hand from the native conventions (points, y upwards from the bottom of
// the main screen) and the system's own figures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NCursor.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

// A window manager over one headless window system, registered while it lives; the
// backend and the switches come back to their defaults.
class Headless : public NWindowManager
{
public:
    explicit Headless(std::vector<NHeadlessScreen> screens = {}, int main = 0, bool hdpi = true, bool screenList = true)
        : previous(NWindowManager::Get()), savedHDPI(NWindowSwitches::EnableHDPI)
    {
        NHeadlessBackend& b = NHeadlessBackend::Get();
        b.Reset();
        if (!screens.empty())
            b.screens = screens;
        b.mainScreen = main;
        b.hasScreenList = screenList;
        NWindowSwitches::EnableHDPI = hdpi ? 1 : 0;
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    ~Headless() override
    {
        NWindowManager::Register(previous);
        NWindowSwitches::EnableHDPI = savedHDPI;
        NHeadlessBackend::Get().Reset();
    }
    Headless(Headless const&) = delete;
    Headless& operator=(Headless const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }

    NWindowSystemCocoa system;

private:
    NWindowManager* previous;
    uint8_t savedHDPI;
};

NHeadlessScreen Screen(double x, double y, double w, double h, double scale)
{
    return NHeadlessScreen::Make(NPointFrame{x, y, w, h}, scale);
}

// Paints its whole rectangle in one colour, copied with its alpha.
class FillStyle : public guitest::StubStyle
{
public:
    bool PaintBackground(NControl&, NDrawer&) override { return true; }
};

class Filled : public NControl
{
public:
    Filled(NControl& parent_, char const* name, NColor color_) : NControl(parent_, S(name)), color(color_) {}
    void Paint(NDrawer& d) override
    {
        ++painted;
        NVector2DT<int> const s = GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), color, NColorOp::Copy);
    }
    NColor color;
    int painted = 0;
};

class Module : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return style; }
    NStyle* style = nullptr;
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
        child = new Filled(top, "child", NColor(200, 40, 30, 100));
        child->position = NVector2DT<int>(childRect.left, childRect.top);
        child->size = NVector2DT<int>(childRect.right - childRect.left + 1, childRect.bottom - childRect.top + 1);
        h.system.CreateWindowControl(top, S("caption"), 0, NVector2DT<int>(100, 50), top.size, embedded ? 1 : 0);
        top.FirstInitialize();
        LayOut(top);
    }
    static void LayOut(NControl& c)
    {
        NVector2DT<int> const s = c.GetEffectiveSize();
        if (!c.IsTopLevel())
            c.originInWindow = c.GetParent()->originInWindow + c.position;
        c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
        for (int i = 0; i < c.GetSubControlCount(); ++i)
            LayOut(*c.GetSubControl(i));
    }
    NCocoaWindowDescriptor& D() { return *NWindowSystemCocoa::Find(top); }

    FillStyle style;
    Module module;
    NControl top;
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
        Headless h(k.screens, k.main, k.hdpi, k.screenList);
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
        {"scale 2", retina, [](Headless& h) { return h.system.GetScreenRect(nullptr); },
         NRectT<int>(0, 50, 2878, 1798)},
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
        Headless h(k.screens);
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
    };
    Case const cases[] = {
        // Created from the position as given (not turned), read back turned.
        {"as created", 1, [](Headless&, Window&) {}, NRectT<int>(100, 650, 399, 849), NPointFrame{100, 50, 300, 200}},
        {"moved", 1, [](Headless& h, Window& w) { h.system.SetPosition(w.top, NVector2DT<int>(100, 50)); },
         NRectT<int>(100, 50, 399, 249), NPointFrame{100, 650, 300, 200}},
        {"placed at scale 2", 2,
         [](Headless& h, Window& w) { h.system.SetPositionAndSize(w.top, NRectT<int>(10, 20, 409, 319)); },
         NRectT<int>(10, 20, 409, 319), NPointFrame{5, 740, 200, 150}},
        {"maximised twice, then restored", 1,
         [](Headless& h, Window& w) {
             h.system.SetPositionAndSize(w.top, NRectT<int>(10, 20, 409, 319));
             h.system.Maximize(w.top);
             h.system.SetPositionAndSize(w.top, NRectT<int>(0, 0, 99, 99));
             h.system.Maximize(w.top);
             h.system.UnMaximize(w.top);
         },
         NRectT<int>(10, 20, 409, 319), NPointFrame{10, 580, 400, 300}},
        {"maximised", 1, [](Headless& h, Window& w) { h.system.Maximize(w.top); }, NRectT<int>(0, 25, 1439, 899),
         NPointFrame{0, 0, 1440, 875}},
        {"never maximised, un-maximised", 1,
         [](Headless& h, Window& w) {
             h.system.SetPositionAndSize(w.top, NRectT<int>(10, 20, 409, 319));
             h.system.UnMaximize(w.top);
         },
         NRectT<int>(10, 20, 409, 319), NPointFrame{10, 580, 400, 300}},
        {"miniaturised, un-maximised", 1,
         [](Headless& h, Window& w) {
             h.system.Minimize(w.top);
             h.system.UnMaximize(w.top);
         },
         NRectT<int>(100, 650, 399, 849), NPointFrame{100, 50, 300, 200}},
    };
    for (Case const& k : cases)
    {
        Headless h({Screen(0, 0, 1440, 900, k.scale)});
        Window w(h, int(300 * k.scale), int(200 * k.scale));
        k.act(h, w);
        EXPECT_EQ(h.system.GetPositionAndSize(w.top), k.placement) << k.name;
        EXPECT_EQ(w.D().window->frame, k.frame) << k.name;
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
        {"scale 1", 1, false, NRectT<int>(10, 10, 19, 19), NPointFrame{10, 381, 10, 10}},
        {"whole-window flag", 2, true, NRectT<int>(10, 10, 19, 19), NPointFrame{0, 0, 200, 400}},
    };
    for (Case const& k : cases)
    {
        Headless h({Screen(0, 0, 1440, 900, k.scale)});
        Window w(h, 200, 400);
        w.D().view->needsDisplay = false;
        w.top.SetA(NControl::kFullRepaint, k.fullRepaint);
        h.system.Invalidate(w.top, k.rect);
        EXPECT_TRUE(w.D().view->needsDisplay) << k.name;
        EXPECT_EQ(w.D().view->dirty, k.marked) << k.name;
    }
}

bool SameOpaque(NBitmap& a, NBitmap& b, NRectT<int> r)
{
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
        {
            NColor const p = a.Pixel(x, y);
            NColor const q = b.Pixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || q.a != 255)
                return false;
        }
    return true;
}

TEST(HeadlessPresentation, OnlyTheMarkedAreaReachesTheScreen)
{
    for (double scale : {1.0, 2.0})
    {
        Headless h({Screen(0, 0, 1440, 900, scale)});
        Window w(h, 200, 400);
        w.top.Invalidate();
        w.top.Update();
        NBitmap& surface = w.D().view->surface;
        ASSERT_EQ(surface.GetSize(), NVector2DT<int>(200, 400));
        EXPECT_TRUE(SameOpaque(w.D().backBuffer, surface, NRectT<int>(0, 0, 199, 399))) << "first frame whole";
        EXPECT_EQ(surface.Pixel(15, 15), NColor(200, 40, 30, 255)) << "the child, presented opaque";
        // The back buffer changes everywhere; only the child's rectangle is marked.
        w.D().backBuffer.Fill(NColor(1, 2, 3, 255));
        w.child->color = NColor(0, 250, 0, 255);
        w.child->Invalidate();
        w.top.Update();
        EXPECT_EQ(w.child->painted, 2);
        EXPECT_TRUE(SameOpaque(w.D().backBuffer, surface, NRectT<int>(10, 10, 19, 19))) << scale;
        EXPECT_NE(surface.Pixel(9, 9), NColor(1, 2, 3, 255)) << scale << ": outside kept";
        EXPECT_NE(surface.Pixel(20, 20), NColor(1, 2, 3, 255)) << scale << ": outside kept";
    }
}

TEST(HeadlessPresentation, ResizingRecreatesTheBackBufferAndRepaintsAll)
{
    Headless h;
    Window w(h, 100, 80, NRectT<int>(0, 0, 99, 79));
    w.top.Invalidate();
    w.top.Update();
    EXPECT_EQ(w.D().backBuffer.GetSize(), NVector2DT<int>(100, 80));
    w.top.size = NVector2DT<int>(120, 90);
    w.child->size = NVector2DT<int>(120, 90);
    Window::LayOut(w.top);
    int const before = w.child->painted;
    // A one-pixel system rectangle still repaints and presents everything.
    h.system.Invalidate(w.top, NRectT<int>(0, 0, 0, 0));
    h.system.Update(w.top);
    EXPECT_EQ(w.D().backBuffer.GetSize(), NVector2DT<int>(120, 90));
    EXPECT_EQ(w.child->painted, before + 1);
    EXPECT_EQ(w.D().backBuffer.Pixel(119, 89), NColor(200, 40, 30, 100));
    EXPECT_TRUE(SameOpaque(w.D().backBuffer, w.D().view->surface, NRectT<int>(0, 0, 119, 89))) << "the bottom row too";
}

TEST(HeadlessPresentation, ScreenshotIsTheBackBufferOpaque)
{
    Headless h;
    Window w(h, 64, 48);
    NBitmap shot;
    ASSERT_TRUE(h.system.GetScreenshot(w.top, shot));
    EXPECT_EQ(w.child->painted, 2) << "two forced repaints";
    ASSERT_EQ(shot.GetSize(), NVector2DT<int>(64, 48));
    EXPECT_EQ(w.D().backBuffer.Pixel(12, 12).a, 100) << "the back buffer keeps its alpha";
    EXPECT_TRUE(SameOpaque(w.D().backBuffer, shot, NRectT<int>(0, 0, 63, 47)));
    NControl stranger;
    EXPECT_FALSE(h.system.GetScreenshot(stranger, shot)) << "no window";
}

TEST(HeadlessPresentation, DrawerScalesAndStyleChange)
{
    Headless h({Screen(0, 0, 1440, 900, 2)});
    Window w(h, 200, 100);
    w.top.Invalidate();
    w.top.Update();
    NDrawer* const d = h.system.GetDrawer(w.top);
    ASSERT_EQ(d, &w.D().softwareDrawer);
    EXPECT_EQ(w.D().softwareDrawer.target, &w.D().backBuffer);
    EXPECT_DOUBLE_EQ(h.system.GetDPIFactor(w.top), 2.0);
    EXPECT_DOUBLE_EQ(h.system.GetDPIFactorOfCurrentScreen(), 2.0);
    // Unchanged scale: the control is not called (its size stays).
    h.system.UpdateDPIFactor(w.top);
    EXPECT_EQ(w.top.size, NVector2DT<int>(200, 100));
    // The panel moves to a screen of scale 1: the control follows.
    NHeadlessBackend::Get().screens.push_back(Screen(1440, 0, 1000, 800, 1));
    w.D().window->frame.x = 1500;
    h.system.UpdateDPIFactor(w.top);
    EXPECT_DOUBLE_EQ(w.D().scale, 1.0);
    EXPECT_EQ(w.top.size, NVector2DT<int>(100, 50));
    EXPECT_FALSE(w.D().dpiChanging);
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
    }
    EXPECT_EQ(scope.Count(), 0);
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
    b.pendingMouseMoves = 3;
    EXPECT_TRUE(h.system.SetWindowMouseCursorPos(w.top, NVector2DT<int>()));
    EXPECT_EQ(b.pointer, NVector2DT<double>(300, 400)) << "warped back";
    EXPECT_EQ(b.pendingMouseMoves, 0) << "the warp's motion dropped";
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
    Case const cases[] = {
        // The bottom edge is the last row (height - 1), not one row below the control.
        {"bottom-left corner", 1, {100, 50}, {100, 849}, {0, 199}},
        {"top-left pixel", 1, {100, 249}, {100, 650}, {0, 0}},
        {"inside", 1, {150.7, 120.2}, {151, 779}, {50, 129}},
        {"scale 2", 2, {51, 26}, {102, 1746}, {2, 397}},
        {"far outside", 1, {20200, 120}, {20200, 779}, {0, 0}},
    };
    for (Case const& k : cases)
    {
        Headless h({Screen(0, 0, 1440, 900, k.scale)});
        Window w(h, int(300 * k.scale), int(200 * k.scale));
        NHeadlessBackend::Get().pointer = k.pointer;
        EXPECT_EQ(h.system.GetMouseCursorPos(), k.screen) << k.name;
        EXPECT_EQ(h.system.GetWindowMouseCursorPos(w.top), k.window) << k.name;
    }
    EXPECT_EQ(NWindowSystemCocoa::ViewPointToPixel({0, 0}, 1, 10), NVector2DT<int>(0, 9));
    EXPECT_EQ(NWindowSystemCocoa::ViewPointToPixel({0, 9.5}, 1, 10), NVector2DT<int>(0, 0));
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
