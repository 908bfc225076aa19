// Input through the whole headless path into a styled 1000 x 700 window of 20 panels of
// 9 controls: native events queued, the view's translation, the control tree's dispatch
// with hover, capture, focus and activation, and the invalidation they cause. Each kind
// reports its heap calls per event ("allocs/op").
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/NBenchAllocations.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NControl.h"
#include "gui/core/NCursor.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "bench/gui_windows_fixture.h"

namespace
{
namespace ak = zn::appkit;

using Manager = benchwindows::HeadlessManager;
using Module = benchwindows::FlatModule;

// Everything one run needs: Send relies on the tree, the system window and the view that the
// constructor prepares, in that order. The destructor body takes down the system window while top
// is still alive.
struct Setup
{
    Setup()
    {
        top.windowsModule = &module;
        top.size = NVector2DT<int>(1000, 700);
        for (int p = 0; p < 20; ++p)
        {
            auto* const panel = new NControl(top, NStringT<60>("panel"));
            // A panel must be placed before its controls, since their window origins add to its
            // own. Panel 7 lands at (10 + 2 * 196, 10 + 1 * 172) = (402, 182), and its control 4,
            // at (66, 58) inside it, starts at (468, 240) in the window.
            Place(*panel, NVector2DT<int>(10 + (p % 5) * 196, 10 + (p / 5) * 172), NVector2DT<int>(190, 166), top);
            for (int i = 0; i < 9; ++i)
            {
                auto* const c = new NControl(*panel, NStringT<60>("c"));
                c->SetA(NControl::kTabStop, true);
                c->SetA(NControl::kShowsHover, true);
                Place(*c, NVector2DT<int>(6 + (i % 3) * 60, 6 + (i / 3) * 52), NVector2DT<int>(56, 48), *panel);
            }
        }
        manager.system.CreateWindowControl(top, NStringT<60>("input"), 0, NVector2DT<int>(100, 80), top.size, 0);
        top.FirstInitialize();
        top.hitRect = NRectT<int>(0, 0, 999, 699);
        top.SetA(NControl::kCloseOnEscape, false);
        manager.system.Show(top);
        // Paints the whole window once up front, so that this cost does not fall on the first
        // event sent.
        top.Invalidate();
        top.Update();
        view = NWindowSystemCocoa::Find(top)->view;
    }
    ~Setup() { manager.system.DestroyWindowControl(top); }
    Setup(Setup const&) = delete;
    Setup& operator=(Setup const&) = delete;
    static void Place(NControl& c, NVector2DT<int> p, NVector2DT<int> s, NControl& parent)
    {
        c.position = p;
        c.size = s;
        c.originInWindow = parent.originInWindow + p;
        // Edges are inclusive: a 56 x 48 control gets (0, 0, 55, 47).
        c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
    }
    // One event at a window pixel, handled as a run-loop pass does.
    void Send(ak::ZnEventKind kind, int x, int y, int held, int clicks = 0, char16_t c = 0, double wheel = 0)
    {
        ak::ZnNativeEvent e;
        e.kind = kind;
        e.view = view;
        e.x = x;
        // Callers count y from the top, native events from the bottom: y = 30 becomes 669. The 699
        // is the window height less one and must change with it.
        e.y = 699 - y;
        e.clickCount = clicks;
        e.heldButtons = int8_t(held);
        e.scrollDeltaY = wheel;
        e.characters[0] = c;
        e.characterCount = c != 0 ? 1 : 0;
        // Order matters: the pump dispatches the queued event, and only then are the invalidations
        // it caused carried out and displayed.
        ak::ZnMainEventQueue().Push(e);
        manager.system.PumpEvents();
        top.PerformInvalidate();
        NHeadlessBackend::Get().DisplayAll();
    }

    // Members die in reverse order, so top goes before the module it points to and the manager
    // that made its window.
    Manager manager;
    Module module;
    NControl top;
    NHeadlessView* view = nullptr;
};

enum Kind
{
    kMove,
    kPressRelease,
    kDoubleClick,
    kWheel,
    kTypedKey,
    kTab
};

void BM_Input(benchmark::State& state, Kind kind)
{
    using K = ak::ZnEventKind;
    Setup s;
    int events = 0;
    int i = 0;
    // Presses alternate between two controls of different panels: the focus moves each time.
    auto const step = [&] {
        // Odd steps hit (30, 30), in panel 0's first control, which starts at (16, 16); even steps
        // hit (226, 200), in panel 6's, which starts at (212, 188).
        int const x = (i & 1) != 0 ? 30 : 226;
        int const y = (i & 1) != 0 ? 30 : 200;
        switch (kind)
        {
        // The path stays within x 20 to 919 and y 20 to 619, inside the window, and crosses
        // controls and the gaps between them.
        case kMove: s.Send(K::kMoved, 20 + (i % 900), 20 + (i % 600), 0); return 1;
        case kPressRelease:
            s.Send(K::kLeftDown, x, y, 1, 1);
            s.Send(K::kLeftUp, x, y, 0, 1);
            return 2;
        case kDoubleClick:
            s.Send(K::kLeftDown, x, y, 1, 2);
            s.Send(K::kLeftUp, x, y, 0, 2);
            return 2;
        case kWheel: s.Send(K::kScroll, 40, 40, 0, 0, 0, (i & 1) != 0 ? 1.0 : -1.0); return 1;
        case kTypedKey:
            s.Send(K::kKeyDown, 40, 40, 0, 0, u'a');
            s.Send(K::kKeyUp, 40, 40, 0, 0, u'a');
            return 2;
        case kTab:
            s.Send(K::kKeyDown, 40, 40, 0, 0, char16_t(9));
            s.Send(K::kKeyUp, 40, 40, 0, 0, char16_t(9));
            return 2;
        }
        return 0;
    };
    // The first of each: whatever a first use makes is made.
    step();
    // Moves on the alternation, so the first timed press lands on the other control.
    ++i;
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        events += step();
        ++i;
    }
    // Divides by native events, not iterations: 6 heap calls in one press and release count as 3.
    // The fallback to 1 avoids dividing by zero.
    state.counters["allocs/op"] = double(gAllocations.load() - before) / double(events > 0 ? events : 1);
    state.SetItemsProcessed(events);
}
// Each kind runs with a Setup of its own, so no focus or hover carries over from another.
BENCHMARK_CAPTURE(BM_Input, move, kMove);
BENCHMARK_CAPTURE(BM_Input, press_release, kPressRelease);
BENCHMARK_CAPTURE(BM_Input, double_click, kDoubleClick);
BENCHMARK_CAPTURE(BM_Input, wheel, kWheel);
BENCHMARK_CAPTURE(BM_Input, typed_key, kTypedKey);
BENCHMARK_CAPTURE(BM_Input, tab, kTab);
} // namespace
