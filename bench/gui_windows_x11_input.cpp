// One X event of a view turned into a native record (the translation alone) and into a
// dispatched record (the translation and the editor view's translation into a control of
// a 200 x 100 headless window): a pointer move, a press and release, a key down and up.
#include <benchmark/benchmark.h>

#include <X11/keysym.h>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Input.h"
#include "bench/gui_windows_fixture.h"

namespace
{
struct Setup
{
    Setup()
    {
        NHeadlessBackend::Get().Reset();
        manager.system.Initialize(manager);
        top.size = NVector2DT<int>(200, 100);
        manager.system.CreateWindowControl(top, NStringT<60>(), 0, NVector2DT<int>(), top.size, 0);
        top.FirstInitialize();
        top.hitRect = NRectT<int>(0, 0, 199, 99);
        keymap.Assign(8, 2, {XK_a, XK_A, XK_KP_End, XK_KP_1});
        geometry.view = NWindowSystemCocoa::Find(top)->view;
        geometry.heightPixels = 100;
        geometry.keymap = &keymap;
    }
    ~Setup() { manager.system.DestroyWindowControl(top); }
    Setup(Setup const&) = delete;
    Setup& operator=(Setup const&) = delete;

    // Translates and, when asked, dispatches; the held buttons go to the button query as
    // the backend hands them on.
    bool Deliver(XEvent const& e, bool dispatch)
    {
        zn::appkit::ZnNativeEvent out;
        if (!NX11TranslateEvent(e, geometry, state, out))
            return false;
        if (!dispatch)
            return out.x > 0;
        NHeadlessBackend::Get().pressedButtons = state.pressedButtons;
        return manager.system.HandleNativeEvent(out);
    }

    benchwindows::Manager manager;
    NControl top;
    NX11Keymap keymap;
    NX11ViewGeometry geometry;
    NX11InputState state;
};

XEvent Motion(int x, int y)
{
    XEvent e{};
    e.type = MotionNotify;
    e.xmotion.x = x;
    e.xmotion.y = y;
    return e;
}

XEvent Button(int type, int x, int y, Time t)
{
    XEvent e{};
    e.type = type;
    e.xbutton.button = Button1;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.time = t;
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    return e;
}

XEvent Key(int type, unsigned keycode)
{
    XEvent e{};
    e.type = type;
    e.xkey.keycode = keycode;
    e.xkey.x = 20;
    e.xkey.y = 30;
    return e;
}

void BM_Move(benchmark::State& state, bool dispatch)
{
    Setup s;
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s.Deliver(Motion(i & 127, 40), dispatch));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Move, translated, false);
BENCHMARK_CAPTURE(BM_Move, dispatched, true);

// Two events an iteration; presses a second apart, so none counts as a double click.
void BM_Click(benchmark::State& state, bool dispatch)
{
    Setup s;
    Time t = 0;
    for (auto _ : state)
    {
        t += 1000;
        benchmark::DoNotOptimize(s.Deliver(Button(ButtonPress, 20, 30, t), dispatch));
        benchmark::DoNotOptimize(s.Deliver(Button(ButtonRelease, 20, 30, t), dispatch));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK_CAPTURE(BM_Click, translated, false);
BENCHMARK_CAPTURE(BM_Click, dispatched, true);

// A letter (character, then key down) and a keypad digit, each down and up.
void BM_Keys(benchmark::State& state, bool dispatch)
{
    Setup s;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s.Deliver(Key(KeyPress, 8), dispatch));
        benchmark::DoNotOptimize(s.Deliver(Key(KeyRelease, 8), dispatch));
        benchmark::DoNotOptimize(s.Deliver(Key(KeyPress, 9), dispatch));
        benchmark::DoNotOptimize(s.Deliver(Key(KeyRelease, 9), dispatch));
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK_CAPTURE(BM_Keys, translated, false);
BENCHMARK_CAPTURE(BM_Keys, dispatched, true);
} // namespace
