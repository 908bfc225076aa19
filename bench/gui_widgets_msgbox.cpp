// Message boxes on the headless window system with the window module's style: a question
// opened, run in the real modal loop (virtual clock) and answered by a click on "No" at its
// first heartbeat; a repaint of an open error box; the wait cursor switched on and off.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/menus/NWaitCursor.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnRunLoop.h"

namespace
{
// The headless window system on the virtual clock; each heartbeat runs the step.
class Manager : public NWindowManager
{
public:
    // The backend is reset and the clock made virtual before the window system starts. The
    // destructor unregisters the manager first, then restores the clock and clears the event
    // queue, so nothing left over reaches the next benchmark.
    Manager()
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnRunLoopUseVirtualClock(true, 0);
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    ~Manager() override
    {
        NWindowManager::Register(nullptr);
        zn::appkit::ZnRunLoopUseVirtualClock(false);
        zn::appkit::ZnMainEventQueue().Clear();
        NHeadlessBackend::Get().Reset();
    }
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    void OnTimer() override
    {
        // The step is empty except while a benchmark sets it, and calling an empty std::function
        // throws.
        if (step)
            step();
    }
    NWindowSystemCocoa system;
    std::function<void()> step;
};

struct Desk
{
    // Members are built in the order manager, module, window, and destroyed in reverse. The window
    // system is therefore registered before any control is made and outlives them all.
    Desk()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("app"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->minimalClientSize = NVector2DT<int>(400, 300);
        window->Show();
    }
    ~Desk() { window->Hide(); }
    Manager manager;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
};

void Click(NControl& window, NControl& button)
{
    // The button's centre in window coordinates: an origin of (100, 60) and a size of 80 x 24 give
    // (140, 72). Press and release both go through the window's dispatcher, as pointer input
    // would.
    NVector2DT<int> const p(button.originInWindow.x + button.size.x / 2, button.originInWindow.y + button.size.y / 2);
    for (int type : {int(NSystemEventParams::kLeftDown), int(NSystemEventParams::kLeftUp)})
    {
        NSystemEventParams e;
        e.control = &window;
        e.type = type;
        e.SetPosition(p);
        window.EventDispatcher(e);
    }
}

void BM_QuestionOpenedAndAnsweredNo(benchmark::State& state)
{
    Desk desk;
    // NShowYesNo does not return until the box is answered, so the click has to come from inside
    // its modal loop, through this heartbeat step.
    desk.manager.step = [&] {
        // A heartbeat may come when no box is open; indexing the empty list would then be invalid.
        if (desk.window->ownedWindows.GetCount() == 0)
            return;
        // The cast is unchecked. It holds because the question is the only window that this
        // benchmark opens with the desk's window as owner.
        auto* const box = static_cast<NMessageWindow*>(desk.window->ownedWindows[0]);
        Click(*box, *box->GetButton(1));
    };
    NContent const message("Delete the preset \"Warm pad\"?", NSet<char>(char(24)));
    int no = 0;
    for (auto _ : state)
        no += NShowYesNo(*desk.window, message, 0, NStringT<60>()) ? 0 : 1;
    // Cleared before the desk is torn down, so a later heartbeat clicks nothing.
    desk.manager.step = nullptr;
    if (no != int(state.iterations()))
        state.SkipWithError("a question was not answered No");
}
BENCHMARK(BM_QuestionOpenedAndAnsweredNo)->Unit(benchmark::kMicrosecond);

void BM_OpenErrorBoxRepaint(benchmark::State& state)
{
    Desk desk;
    NMessageWindow box(*desk.window, NContent("The preset could not be saved.", NSet<char>(char(24))), NStringT<60>(),
                       NMessageWindow::kError);
    box.Show();
    box.Invalidate();
    // The first paint happens here, outside the timed loop.
    box.Update();
    for (auto _ : state)
    {
        box.Invalidate();
        box.Update();
    }
    state.counters["width"] = box.size.x;
    state.counters["height"] = box.size.y;
    // Hidden while its owner still exists: the box is declared after the desk and so is destroyed
    // before it.
    box.Hide();
}
BENCHMARK(BM_OpenErrorBoxRepaint)->Unit(benchmark::kMicrosecond);

void BM_WaitCursorOnAndOff(benchmark::State& state)
{
    Desk desk;
    for (auto _ : state)
    {
        // Set and restored as a pair, so each iteration begins with the normal cursor.
        NWaitCursor::SetWait();
        NWaitCursor::SetNormal();
    }
}
BENCHMARK(BM_WaitCursorOnAndOff);
} // namespace
