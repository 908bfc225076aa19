// Repaint requests and the paint pass through a scripted window: pending rectangles,
// the window system's region, and a window of 30 flat controls against a picture PIL
// draws from the same tree, its golden copy, and what an X server shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/core/NOpenGLWindowDrawer.h"
#include "gui/core/NStyle.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/core/NBothWindowSystems.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFatalReports.h"
#include "tests/support/NTestData.h"

namespace
{
NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

std::string Source(std::string const& file)
{
    return zntest::SourceDir() + "/" + file;
}

// Fills each control with its type's colour; content is a 2-pixel inner frame in the
// shape colour.
NColor TypeColor(NControlType::Enum t)
{
    int const k = int(t);
    return NColor(uint8_t(40 + 37 * k % 200), uint8_t(200 - 23 * k % 180), uint8_t(90 + 53 * k % 160), 255);
}
NColor const kFrame(250, 250, 250, 255);

class FlatStyle : public guitest::StubStyle
{
public:
    // Collapsed controls keep the size the scene gives them.
    NVector2DT<int> GetCollapsedControlSize(NControl& c) override { return c.collapsedSize; }
    bool PaintBackground(NControl& c, NDrawer& d) override
    {
        NVector2DT<int> const s = c.GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), TypeColor(c.controlType), NColorOp::AlphaBlend);
        return true;
    }
    void PreparePainting(NControl&) override { ++prepared; }
    int prepared = 0;
};

class Module : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return style; }
    NStyle* style = nullptr;
};

// A control that paints its content frame, or far past its own rectangle, or fails.
class Painter : public NControl
{
public:
    enum Kind
    {
        kFramed,
        kOverdraw,
        kThrows
    };
    Painter(NControl& parent_, char const* name, Kind kind_ = kFramed) : NControl(parent_, S(name)), kind(kind_) {}
    void Paint(NDrawer& d) override
    {
        ++painted;
        NVector2DT<int> const s = GetEffectiveSize();
        if (kind == kThrows)
            throw std::runtime_error("paint failed");
        if (kind == kOverdraw)
            d.FillRectangle(NRectT<int>(-50, -50, s.x + 50, s.y + 50), kFrame, NColorOp::AlphaBlend);
        else
            for (int i = 0; i < 2; ++i)
                d.Rectangle(NRectT<int>(i, i, s.x - 1 - i, s.y - 1 - i), kFrame, NColorOp::AlphaBlend);
    }
    Kind kind;
    int painted = 0;
};

// What a layout would leave: position, size, origin in the window and the hit rectangle
// clipped to every ancestor's.
void Place(NControl& c, int x, int y, int w, int h)
{
    c.position = NVector2DT<int>(x, y);
    c.size = NVector2DT<int>(w, h);
}

void LayOut(NControl& c)
{
    NVector2DT<int> const s = c.GetEffectiveSize();
    if (c.IsTopLevel())
    {
        c.originInWindow = NVector2DT<int>();
        c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
    }
    else
    {
        NControl& p = *c.GetParent();
        NVector2DT<int> const corner = c.GetCorner();
        c.originInWindow = p.originInWindow + corner;
        NRectT<int> const r = c.GetRect();
        NRectT<int> const ph = p.hitRect;
        c.hitRect = NRectT<int>(std::max(r.left, ph.left) - corner.x, std::max(r.top, ph.top) - corner.y,
                                std::min(r.right, ph.right) - corner.x, std::min(r.bottom, ph.bottom) - corner.y);
    }
    for (int i = 0; i < c.GetSubControlCount(); ++i)
        LayOut(*c.GetSubControl(i));
}

struct Window
{
    explicit Window(int w = 100, int h = 80, bool full = false)
    {
        module.style = &style;
        top.windowsModule = &module;
        top.id = S("win");
        manager.system.MakeWindow(top, NVector2DT<int>(w, h), full);
    }
    // Lays out by hand and marks the window initialised.
    void Initialize()
    {
        top.FirstInitialize();
        LayOut(top);
        // The first initialisation asks for the whole window; the cases start with
        // nothing pending.
        top.pendingRepaint = top.systemInvalid = NRectT<int>(0, 0, -1, -1);
        top.pendingRepaintSet = top.systemInvalidSet = 0;
    }
    NBitmap& Buffer() { return manager.system.BackBuffer(top); }

    guitest::ScriptedWindowManager manager;
    FlatStyle style;
    Module module;
    NControl top;
};

class ControlInvalidation : public guitest::BothWindowSystems
{
};
ZN_ON_BOTH_WINDOW_SYSTEMS(ControlInvalidation);
class ControlPainting : public guitest::BothWindowSystems
{
};
ZN_ON_BOTH_WINDOW_SYSTEMS(ControlPainting);

NRectT<int> const kEmpty(0, 0, -1, -1);

TEST_P(ControlInvalidation, PendingAndSystemRectangles)
{
    struct Case
    {
        char const* name;
        void (*act)(NControl& child, NControl& top);
        NRectT<int> pending;    // the child's, after the action
        NRectT<int> handedOver; // what PerformInvalidate gives the window system
    };
    Case const cases[] = {
        {"two rectangles become their bounding box",
         [](NControl& c, NControl&) {
             c.Invalidate(NRectT<int>(0, 0, 9, 9));
             c.Invalidate(NRectT<int>(20, 20, 29, 29));
         },
         NRectT<int>(0, 0, 29, 29), NRectT<int>(5, 5, 35, 35)},
        {"exclusive edges at the control's origin",
         [](NControl& c, NControl&) { c.Invalidate(NRectT<int>(0, 0, 9, 9)); }, NRectT<int>(0, 0, 9, 9),
         NRectT<int>(5, 5, 15, 15)},
        {"clipped to the hit rectangle", [](NControl& c, NControl&) { c.Invalidate(NRectT<int>(-10, -10, 100, 100)); },
         NRectT<int>(0, 0, 39, 29), NRectT<int>(5, 5, 45, 35)},
        {"hidden",
         [](NControl& c, NControl&) {
             c.SetA(NControl::kVisible, false);
             c.Invalidate(NRectT<int>(0, 0, 9, 9));
         },
         kEmpty, kEmpty},
        {"zero height",
         [](NControl& c, NControl&) {
             c.size.y = 0;
             c.Invalidate(NRectT<int>(0, 0, 9, 9));
         },
         kEmpty, kEmpty},
        {"under a hidden ancestor",
         [](NControl& c, NControl&) {
             c.GetParent()->SetA(NControl::kVisible, false);
             c.Invalidate(NRectT<int>(0, 0, 9, 9));
         },
         kEmpty, kEmpty},
        {"window not initialised",
         [](NControl& c, NControl& top) {
             top.SetA(NControl::kFirstInitialized, false);
             c.Invalidate(NRectT<int>(0, 0, 9, 9));
         },
         kEmpty, kEmpty},
        {"full repaint hands over the whole window",
         [](NControl& c, NControl& top) {
             top.SetA(NControl::kFullRepaint, true);
             c.Invalidate(NRectT<int>(0, 0, 9, 9));
         },
         kEmpty, NRectT<int>(0, 0, 99, 79)},
    };
    for (Case const& k : cases)
    {
        Window w;
        NControl* const panel = new NControl(w.top, S("panel"));
        NControl* const child = new NControl(*panel, S("child"));
        Place(*panel, 0, 0, 100, 80);
        Place(*child, 5, 5, 40, 30);
        w.Initialize();
        k.act(*child, w.top);
        EXPECT_EQ(child->pendingRepaint, k.pending) << k.name;
        w.top.PerformInvalidate();
        auto const& got = w.manager.system.invalidated;
        if (k.handedOver.right < 0)
            EXPECT_TRUE(got.empty()) << k.name;
        else
        {
            ASSERT_EQ(got.size(), 1u) << k.name;
            EXPECT_EQ(got[0], k.handedOver) << k.name;
        }
        w.top.PerformInvalidate();
        EXPECT_LE(got.size(), 1u) << k.name << ": handed over once";
    }
}

// A rectangle inside the pending one changes nothing, not even the window's.
TEST_P(ControlInvalidation, InsideThePendingRectangleNothingChanges)
{
    Window w;
    NControl* const child = new NControl(w.top, S("child"));
    Place(*child, 10, 10, 40, 30);
    w.Initialize();
    child->Invalidate(NRectT<int>(0, 0, 20, 20));
    EXPECT_EQ(w.top.pendingRepaint, NRectT<int>(10, 10, 30, 30));
    w.top.pendingRepaint = NRectT<int>(0, 0, 1, 1);
    EXPECT_FALSE(w.top.renderer->InvalidateControl(*child, NRectT<int>(2, 2, 5, 5)));
    EXPECT_EQ(w.top.pendingRepaint, NRectT<int>(0, 0, 1, 1));
}

// The repaint and refresh handlers that other objects' change events call.
TEST_P(ControlInvalidation, ChangeHandlersRepaintTheControl)
{
    Window w;
    NControl* const child = new NControl(w.top, S("child"));
    Place(*child, 10, 10, 40, 30);
    w.Initialize();
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> changed;
    changed.Add(child, &NControl::OnPerformInvalidate);
    changed.ExecuteImmediately(NOnNotifyParams(nullptr, 0));
    EXPECT_EQ(child->pendingRepaint, NRectT<int>(0, 0, 39, 29));
    child->pendingRepaint = kEmpty;
    child->pendingRepaintSet = 0;
    changed.Add(child, &NControl::OnPerformActualise);
    changed.ExecuteImmediately(NOnNotifyParams(nullptr, 0));
    EXPECT_EQ(child->pendingRepaint, NRectT<int>(0, 0, 39, 29)) << "the base refresh repaints";
}

// A tree of 30 controls: nested panels, overlapping siblings, a collapsed control, an
// "empty" one with painting children, a hidden one, and one that draws far past itself.
struct Scene
{
    Scene() : window(200, 150)
    {
        NControl& top = window.top;
        top.controlType = NControlType::kWindow;
        auto* const left = new Painter(top, "left");
        left->controlType = NControlType::kPanel;
        Place(*left, 4, 4, 92, 142);
        for (int i = 0; i < 10; ++i)
        {
            auto* const row = new Painter(*left, "row");
            row->controlType = NControlType::Enum(7 + i);
            Place(*row, 4, 4 + i * 14, 84 - 6 * i, 12);
        }
        auto* const right = new Painter(top, "right");
        right->controlType = NControlType::kDisplay;
        Place(*right, 100, 4, 96, 142);
        empty = new Painter(*right, "empty");
        empty->controlType = NControlType::kEmpty;
        Place(*empty, 6, 6, 84, 40);
        for (int i = 0; i < 4; ++i)
        {
            auto* const inner = new Painter(*empty, "inner");
            inner->controlType = NControlType::Enum(15 + i);
            Place(*inner, 4 + i * 20, 8, 16, 24);
        }
        collapsed = new Painter(*right, "collapsed");
        collapsed->controlType = NControlType::kButton;
        Place(*collapsed, 6, 52, 84, 30);
        collapsed->collapsedSize = NVector2DT<int>(60, 10);
        collapsed->SetCollapsed(NTypeStorage<char, char>(char(1)));
        hidden = new Painter(*right, "hidden");
        hidden->controlType = NControlType::kMenu;
        Place(*hidden, 6, 70, 84, 20);
        hidden->SetA(NControl::kVisible, false);
        overdraw = new Painter(*right, "overdraw", Painter::kOverdraw);
        overdraw->controlType = NControlType::kEdit;
        Place(*overdraw, 30, 96, 30, 20);
        // Siblings that overlap: the later one paints over the earlier.
        for (int i = 0; i < 9; ++i)
        {
            auto* const chip = new Painter(*right, "chip");
            chip->controlType = NControlType::Enum(1 + i);
            Place(*chip, 4 + i * 9, 122, 14, 14 + (i % 3));
        }
        window.Initialize();
        window.top.Invalidate();
    }
    Window window;
    Painter* empty = nullptr;
    Painter* collapsed = nullptr;
    Painter* hidden = nullptr;
    Painter* overdraw = nullptr;

    static int Kind(NControl const& c)
    {
        auto const* const p = dynamic_cast<Painter const*>(&c);
        return p == nullptr ? -1 : p->kind == Painter::kOverdraw ? 1 : 0;
    }
    // The tree for the reference: one line per control, pre-order, with its depth.
    std::string Describe() const { return Describe(window.top, 0); }
    static std::string Describe(NControl const& c, int depth)
    {
        NVector2DT<int> const s = c.GetEffectiveSize();
        std::string line = std::to_string(depth) + " " + std::to_string(c.position.x) + " " +
                           std::to_string(c.position.y) + " " + std::to_string(s.x) + " " + std::to_string(s.y) + " " +
                           std::to_string(int(c.controlType)) + " " + (c.HasA(NControl::kVisible) ? "1" : "0") + " " +
                           (c.IsCollapsed() ? "1" : "0") + " " + std::to_string(Kind(c)) + "\n";
        for (int i = 0; i < c.GetSubControlCount(); ++i)
            line += Describe(*c.GetSubControl(i), depth + 1);
        return line;
    }
};

TEST_P(ControlPainting, OnePassPaintsEveryShownControlInsideItself)
{
    Scene scene;
    EXPECT_EQ(scene.window.top.GetSubControlTotalCount(), 29);
    scene.window.top.PerformPaintDispatch();
    NBitmap& b = scene.window.Buffer();

    // Around the overdrawing control nothing else paints: its colour stays in its box.
    NRectT<int> const box(100 + 30, 4 + 96, 100 + 30 + 29, 4 + 96 + 19);
    int outside = 0, inside = 0;
    for (int y = box.top - 4; y <= box.bottom + 4; ++y)
        for (int x = box.left - 10; x <= box.right + 10; ++x)
        {
            NColor const p = b.Pixel(x, y);
            bool const frame = p.r == kFrame.r && p.g == kFrame.g && p.b == kFrame.b;
            bool const in = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            (in ? inside : outside) += frame ? 1 : 0;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(inside, 30 * 20);
    EXPECT_EQ(scene.collapsed->painted, 0) << "a collapsed control shows its background only";
    EXPECT_EQ(scene.empty->painted, 0) << "an empty control paints nothing";
    EXPECT_EQ(scene.hidden->painted, 0);
    EXPECT_EQ(scene.overdraw->painted, 1);
}

// The picture against PIL's drawing of the same tree, and against the committed golden.
TEST_P(ControlPainting, TheWindowEqualsThePILReferenceAndTheGolden)
{
    Scene scene;
    scene.window.top.PerformPaintDispatch();
    NBitmap& b = scene.window.Buffer();
    std::string const dir = ::testing::TempDir();
    // One file per window system: both runs may go at once.
    std::string const v = GetParam() ? "_headless" : "_scripted";
    std::string const tree = dir + "/paint_tree" + v + ".txt", ours = dir + "/paint_ours" + v + ".png";
    {
        std::ofstream out(tree);
        out << scene.Describe();
    }
    b.SavePNG(NStringT<60>(ours.c_str()));
    std::string const golden = Source("tests/gui/core/pictures/control_paint.png");
    if (std::getenv("ZN_UPDATE_GOLDEN") != nullptr)
        b.SavePNG(NStringT<60>(golden.c_str()));
    std::string const script = Source("tests/gui/core/control_paint_reference.py");
    int const rc = std::system(("/usr/bin/python3 " + script + " " + tree + " " + ours + " " + golden).c_str());
    EXPECT_EQ(rc, 0);
}

// What a person sees: the same picture shown on a private X server and read back.
TEST_P(ControlPainting, TheXServerShowsThePicture)
{
    Scene scene;
    scene.window.top.PerformPaintDispatch();
    std::string const dir = ::testing::TempDir();
    std::string const v = GetParam() ? "_headless" : "_scripted";
    std::string const tree = dir + "/paint_tree_x" + v + ".txt", ours = dir + "/paint_ours_x" + v + ".png";
    // The capture's own files, apart from the other run's.
    std::string const shown = dir + "/paint_shown" + v;
    std::filesystem::create_directories(shown);
    {
        std::ofstream out(tree);
        out << scene.Describe();
    }
    scene.window.Buffer().SavePNG(NStringT<60>(ours.c_str()));
    std::string const script = Source("tests/gui/core/control_paint_reference.py");
    std::string const golden = Source("tests/gui/core/pictures/control_paint.png");
    int const rc = std::system(
        ("/usr/bin/python3 " + script + " " + tree + " " + ours + " " + golden + " --display " + shown).c_str());
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77)
        GTEST_SKIP() << "no X server tools";
    EXPECT_EQ(rc, 0);
}

TEST_P(ControlPainting, OnlyWhatWasInvalidatedIsRepaintedAndHiddenPendingIsDropped)
{
    Scene scene;
    Window& w = scene.window;
    w.top.PerformPaintDispatch();
    int const before = scene.overdraw->painted;
    // A pending rectangle on a control that is then hidden goes with the pass.
    scene.hidden->SetA(NControl::kVisible, true);
    scene.hidden->Invalidate(NRectT<int>(0, 0, 5, 5));
    scene.hidden->SetA(NControl::kVisible, false);
    EXPECT_EQ(scene.hidden->pendingRepaintSet, 1);
    scene.overdraw->Invalidate(NRectT<int>(0, 0, 3, 3));
    w.top.PerformPaintDispatch();
    EXPECT_EQ(scene.hidden->pendingRepaintSet, 0);
    EXPECT_EQ(scene.hidden->pendingRepaint, kEmpty);
    EXPECT_EQ(scene.overdraw->painted, before + 1);
    EXPECT_EQ(scene.collapsed->painted, 0);
    // Nothing pending: a pass paints nothing.
    int const prepared = w.style.prepared;
    w.top.PerformPaintDispatch();
    EXPECT_EQ(scene.overdraw->painted, before + 1);
    EXPECT_GT(w.style.prepared, prepared) << "shown controls are still visited";
}

// Each control's drawer lives on the stack: invalidating and painting allocate nothing
// (handing the region to the window system is the platform's business).
TEST_P(ControlPainting, APassAllocatesNothing)
{
    Scene scene;
    scene.window.top.PerformPaintDispatch();
    zntest::AllocationScope scope;
    for (int i = 0; i < 3; ++i)
    {
        scene.window.top.Invalidate();
        scene.overdraw->Invalidate(NRectT<int>(0, 0, 5, 5));
        scene.window.top.PerformPaintDispatch();
    }
    EXPECT_EQ(scope.Count(), 0);
}

TEST_P(ControlPainting, AForeignFailureEndsThePassAndIsReported)
{
    Window w(60, 40, true);
    auto* const first = new Painter(w.top, "first", Painter::kThrows);
    auto* const second = new Painter(w.top, "second");
    Place(*first, 0, 0, 20, 20);
    Place(*second, 30, 0, 20, 20);
    w.Initialize();
    tooltest::FatalReports reports;
    w.top.PerformPaintDispatch();
    EXPECT_EQ(first->painted, 1);
    EXPECT_EQ(second->painted, 0) << "the pass ended";
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0], "SYSTEM EXCEPTION! NControl::PerformPaintDispatch");
}
// The first OpenGL frame gives the window a fresh renderer, binds the drawer to it with
// its limits read, and asks for whole repaints; only a frame-buffer drawer rebinds.
TEST_P(ControlPainting, TheFirstOpenGLFrameRenewsTheRendererAndRepaintsWhole)
{
    struct Drawer : NOpenGLWindowDrawer
    {
        void SetControl(NControl& w) override { calls.push_back("control " + Narrow(w.id)); }
        void ReleaseTextures() override { calls.push_back("release"); }
        void ReadTextureLimits() override { calls.push_back("limits"); }
        bool DrawsThroughFrameBuffer() const override { return frameBuffer; }
        void BindDefaultFrameBuffer() override { calls.push_back("bind 0"); }
        bool frameBuffer = false;
        std::vector<std::string> calls;
    };
    for (bool const frameBuffer : {false, true})
    {
        Window w(60, 40, false);
        auto* const child = new Painter(w.top, "child");
        Place(*child, 0, 0, 20, 20);
        w.Initialize();
        NRenderer_ToWindow const* const before = w.top.renderer;
        Drawer drawer;
        drawer.frameBuffer = frameBuffer;
        w.top.InitializeOpenGL(drawer);
        ASSERT_NE(w.top.renderer, nullptr);
        EXPECT_NE(w.top.renderer, before) << "the old one is deleted (the sanitizer run checks)";
        EXPECT_EQ(w.top.renderer->propagateToWindow, 1);
        std::vector<std::string> expected = {"control win", "release", "limits"};
        if (frameBuffer)
            expected.push_back("bind 0");
        EXPECT_EQ(drawer.calls, expected);
        EXPECT_TRUE(w.top.HasA(NControl::kFullRepaint));
        // Whole repaints: a pass paints every shown control though none asked.
        int const painted = child->painted;
        w.top.PerformPaintDispatch();
        EXPECT_EQ(child->painted, painted + 1);
    }
}
// Update paints what is pending only in an initialised window with a system window.
TEST_P(ControlPainting, UpdateNeedsAnInitialisedSystemWindow)
{
    struct Case
    {
        char const* name;
        bool initialised, systemWindow;
        std::vector<std::string> trace;
    };
    Case const cases[] = {
        {"both", true, true, {"invalidate win", "update win"}},
        {"not initialised", false, true, {}},
        {"no system window", true, false, {}},
    };
    for (Case const& k : cases)
    {
        Window w;
        NControl* const child = new NControl(w.top, S("child"));
        Place(*child, 10, 10, 20, 20);
        w.Initialize();
        child->Invalidate();
        w.top.SetA(NControl::kFirstInitialized, k.initialised);
        w.top.SetA(NControl::kHasSystemWindow, k.systemWindow);
        w.manager.system.trace.clear();
        child->Update();
        EXPECT_EQ(w.manager.system.trace, k.trace) << k.name;
        w.top.SetA(NControl::kHasSystemWindow, true);
    }
}

// The drawer a control paints with carries the style's text-shadow alpha only when the
// control asks for text shadows.
TEST_P(ControlPainting, TextShadowAlphaFollowsTheFlag)
{
    class ShadowStyle : public FlatStyle
    {
    public:
        uint8_t GetTextShadowAlpha(NControl&) override { return 77; }
    };
    class ShadowNoting : public NControl
    {
    public:
        using NControl::NControl;
        void Paint(NDrawer& d) override { seen.push_back(d.textShadowAlpha); }
        std::vector<int> seen;
    };
    for (bool shadow : {true, false})
    {
        ShadowStyle style;
        Window w;
        w.module.style = &style;
        auto* const c = new ShadowNoting(w.top, S("c"));
        Place(*c, 0, 0, 20, 20);
        c->SetA(NControl::kTextShadow, shadow);
        w.Initialize();
        c->Invalidate();
        w.top.PerformPaintDispatch();
        int const expected = shadow ? 77 : 0;
        EXPECT_EQ(c->seen, std::vector<int>{expected}) << shadow;
        NDrawer* const d = w.top.renderer->GetControlDrawer(*c);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(int(d->textShadowAlpha), expected) << shadow;
        w.top.renderer->ReleaseControlDrawer(*c, *d);
    }
}

// A rectangle that misses the hit rectangle leaves nothing to repaint and nothing for
// the window system, and does not spoil what a later request hands over.
TEST_P(ControlInvalidation, ARectangleOutsideTheControlHandsNothingOver)
{
    Window w;
    NControl* const child = new NControl(w.top, S("child"));
    Place(*child, 10, 10, 20, 20);
    w.Initialize();
    child->Invalidate(NRectT<int>(30, 30, 40, 40));
    EXPECT_EQ(child->pendingRepaint, kEmpty);
    w.top.PerformInvalidate();
    EXPECT_TRUE(w.manager.system.invalidated.empty());

    child->Invalidate(NRectT<int>(30, 30, 40, 40));
    child->Invalidate(NRectT<int>(0, 0, 4, 4));
    child->Invalidate(NRectT<int>(-9, -9, -1, -1));
    w.top.PerformInvalidate();
    ASSERT_EQ(w.manager.system.invalidated.size(), 1u);
    EXPECT_EQ(w.manager.system.invalidated[0], NRectT<int>(10, 10, 15, 15));
}
} // namespace
