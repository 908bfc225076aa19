// Controls: a paint pass of a window of 200 flat controls into a 1000 x 700 back
// buffer, a repaint of one dirty control, merging invalidations, and events dispatched
// through a window of 500 controls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/NBenchStyle.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NKeyboardShortcut.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
class FlatStyle : public NBenchStyle
{
public:
    bool PaintBackground(NControl& c, NDrawer& d) override
    {
        NVector2DT<int> const s = c.GetEffectiveSize();
        int const k = int(c.controlType);
        d.FillRectangle(
            NRectT<int>(0, 0, s.x - 1, s.y - 1),
            NColor(uint8_t(40 + 37 * k % 200), uint8_t(200 - 23 * k % 180), uint8_t(90 + 53 * k % 160), 255),
            NColorOp::AlphaBlend);
        return true;
    }
};

class Module : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return &style; }
    FlatStyle style;
};

class BackBufferSystem : public NWindowSystem
{
public:
    NDrawer* GetDrawer(NControl&) override { return &drawer; }
    NBitmap buffer{NVector2DT<int>(1000, 700)};
    NDrawerToNBitmap drawer{&buffer};
};

class Manager : public NWindowManager
{
public:
    Manager() { NWindowManager::Register(this); }
    ~Manager() override { NWindowManager::Register(nullptr); }
    NWindowSystem* GetWindowSystem() override { return &system; }
    BackBufferSystem system;
};

// 20 panels of 9 controls in a 1000 x 700 window, laid out by hand.
struct Window
{
    Window()
    {
        top.windowsModule = &module;
        top.size = NVector2DT<int>(1000, 700);
        top.SetA(NControl::kHasSystemWindow, true);
        top.renderer = new NRenderer_ToWindow;
        for (int p = 0; p < 20; ++p)
        {
            auto* const panel = new NControl(top, NStringT<60>("panel"));
            panel->controlType = NControlType::kPanel;
            Place(*panel, NVector2DT<int>(10 + (p % 5) * 196, 10 + (p / 5) * 172), NVector2DT<int>(190, 166), top);
            for (int i = 0; i < 9; ++i)
            {
                auto* const c = new NControl(*panel, NStringT<60>("c"));
                c->controlType = NControlType::Enum(7 + i);
                Place(*c, NVector2DT<int>(6 + (i % 3) * 60, 6 + (i / 3) * 52), NVector2DT<int>(56, 48), *panel);
                last = c;
            }
        }
        top.hitRect = NRectT<int>(0, 0, 999, 699);
        top.FirstInitialize();
    }
    static void Place(NControl& c, NVector2DT<int> p, NVector2DT<int> s, NControl& parent)
    {
        c.position = p;
        c.size = s;
        c.originInWindow = parent.originInWindow + p;
        c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
    }
    Manager manager;
    Module module;
    NControl top;
    NControl* last = nullptr;
};

void BM_PaintPassOf200Controls(benchmark::State& state)
{
    Window w;
    for (auto _ : state)
    {
        w.top.Invalidate();
        w.top.PerformPaintDispatch();
    }
    state.counters["controls"] = double(w.top.GetSubControlTotalCount() + 1);
}
BENCHMARK(BM_PaintPassOf200Controls)->Unit(benchmark::kMillisecond);

void BM_RepaintOfOneDirtyControl(benchmark::State& state)
{
    Window w;
    for (auto _ : state)
    {
        w.last->Invalidate();
        w.top.PerformPaintDispatch();
    }
}
BENCHMARK(BM_RepaintOfOneDirtyControl)->Unit(benchmark::kMicrosecond);

void BM_InvalidationMerging(benchmark::State& state)
{
    Window w;
    int i = 0;
    for (auto _ : state)
    {
        w.last->Invalidate(NRectT<int>(i % 40, i % 30, i % 40 + 8, i % 30 + 8));
        if ((++i & 63) == 0)
            w.top.PerformPaintDispatch();
    }
}
BENCHMARK(BM_InvalidationMerging);
// 500 controls: 25 panels of 19, each control hit-testable and a tab stop; the window
// has a shortcut of its own. Positions and hit rectangles are set by hand.
struct DispatchWindow
{
    struct Sink : NEventTarget
    {
        void On(NOnKeyboardShortcutParams&) { ++runs; }
        int runs = 0;
    };

    DispatchWindow()
    {
        top.windowsModule = &module;
        top.size = NVector2DT<int>(1000, 700);
        top.hitRect = NRectT<int>(0, 0, 999, 699);
        top.clickRect = top.hitRect;
        for (int p = 0; p < 25; ++p)
        {
            auto* const panel = new NControl(top, NStringT<60>("panel"));
            Window::Place(*panel, NVector2DT<int>(8 + (p % 5) * 198, 8 + (p / 5) * 138), NVector2DT<int>(190, 130),
                          top);
            panel->clickRect = panel->hitRect;
            for (int i = 0; i < 19; ++i)
            {
                auto* const c = new NControl(*panel, NStringT<60>("c"));
                Window::Place(*c, NVector2DT<int>(4 + (i % 5) * 37, 4 + (i / 5) * 31), NVector2DT<int>(34, 28), *panel);
                c->clickRect = c->hitRect;
                last = c;
            }
        }
        top.FirstInitialize();
        last->SetFocus();
        top.OnKeyboardShortcut.Add(&sink, &Sink::On, NKeyboardShortcut(75, 16, 0, 0, 1));
    }
    int Send(int type, int x, int y, int flags = 0, int key = 0)
    {
        NSystemEventParams e;
        e.control = &top;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        e.key = key;
        return top.EventDispatcher(e);
    }
    Module module;
    NControl top;
    NControl* last = nullptr;
    Sink sink;
};

// A move over the last panel's controls: hit testing down two levels and hover changes.
void BM_DispatchMouseMove(benchmark::State& state)
{
    DispatchWindow w;
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(w.Send(NSystemEventParams::kMouseMove, 800 + (i % 180), 560 + (i % 120)));
        ++i;
    }
    state.counters["controls"] = double(w.top.GetSubControlTotalCount() + 1);
}
BENCHMARK(BM_DispatchMouseMove);

// A press and its release on a control: focus, capture, the pressed bit and the queued click.
void BM_DispatchClick(benchmark::State& state)
{
    DispatchWindow w;
    for (auto _ : state)
    {
        w.Send(NSystemEventParams::kLeftDown, 820, 575, 1);
        w.Send(NSystemEventParams::kLeftUp, 820, 575, 1);
        NEventProcessor::Global.ExecuteEvents();
    }
}
BENCHMARK(BM_DispatchClick);

// A key down the focus path that no control takes, then the window's shortcut matched on
// the way back and run from the queue.
void BM_DispatchShortcut(benchmark::State& state)
{
    DispatchWindow w;
    for (auto _ : state)
    {
        w.Send(NSystemEventParams::kKeyDown, 10, 10, 16, 75);
        NEventProcessor::Global.ExecuteEvents();
    }
    state.counters["runs"] = double(w.sink.runs);
}
BENCHMARK(BM_DispatchShortcut);
} // namespace
