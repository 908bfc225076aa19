// A knob dragged by a person: 1000 pointer moves dispatched through a window's control
// tree, each stepping the value and running OnChange, with the knob registered as the
// editor of a module's mix parameter behind the test host.

#include <benchmark/benchmark.h>

#include <memory>

#include "base/events/NEventProcessor.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NControl.h"
#include "gui/core/NCursor.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/widgets/NKnob.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "bench/gui_windows_fixture.h"
#include "modules/rotary/NRotaryPlugin.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "testhost/NTestHost.h"

namespace
{
using Manager = benchwindows::HeadlessManager;
using Module = benchwindows::FlatModule;

// A 300 x 200 headless window holding one knob at (10, 10), 120 x 40, bound to the
// rotary module's "Dry/Wet".
struct Setup
{
    Setup() : host(std::make_unique<NTestHost>(NTestHostCreatePlugin("Rotary")))
    {
        NPluginGlobalSwitches::PluginSleepOnSilence = false;
        host->SetSampleRate(48000.0);
        host->SetChannels(2, 2);
        host->Setup(false);
        auto* const rotary = dynamic_cast<NRotaryPlugin*>(host->plugin);
        top.windowsModule = &module;
        top.size = NVector2DT<int>(300, 200);
        knob = new NKnob(top, NStringT<60>("mix"), rotary->dryWet.GetValue(), 0);
        knob->position = NVector2DT<int>(10, 10);
        knob->size = NVector2DT<int>(120, 40);
        knob->originInWindow = knob->position;
        knob->hitRect = NRectT<int>(0, 0, 119, 39);
        knob->clickRect = knob->hitRect;
        rotary->dryWet.RegisterEditor(*knob);
        manager.system.CreateWindowControl(top, NStringT<60>("knobs"), 0, NVector2DT<int>(100, 80), top.size, 0);
        top.hitRect = NRectT<int>(0, 0, 299, 199);
        top.clickRect = top.hitRect;
        manager.system.Show(top);
    }
    ~Setup() { manager.system.DestroyWindowControl(top); }
    Setup(Setup const&) = delete;
    Setup& operator=(Setup const&) = delete;
    int Send(int type, int y)
    {
        NSystemEventParams e;
        e.control = &top;
        e.type = type;
        e.x = 20;
        e.y = y;
        return top.EventDispatcher(e);
    }

    std::unique_ptr<NTestHost> host;
    Manager manager;
    Module module;
    NControl top;
    NKnob* knob = nullptr;
};

// 1000 moves a pixel above or below the press point, where the pointer is held, between
// a press and its release;
// items are moves.
void BM_KnobDragThousandMoves(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
    {
        s.Send(NSystemEventParams::kLeftDown, 30);
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(s.Send(NSystemEventParams::kMouseMove, (i & 1) != 0 ? 31 : 29));
        s.Send(NSystemEventParams::kLeftUp, 30);
        NEventProcessor::Global.ExecuteEvents();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_KnobDragThousandMoves)->Unit(benchmark::kMicrosecond);

// The same drag with the knob on its own value and no parameter: the widget's share.
void BM_KnobDragThousandMovesUnbound(benchmark::State& state)
{
    Setup s;
    NValueNumber<double, double, 0, 0> own(NTypeStorage<double, double>(0.5), 0.0, 1.0);
    auto* const knob = new NKnob(s.top, NStringT<60>("own"), &own, 0);
    knob->position = NVector2DT<int>(10, 60);
    knob->size = NVector2DT<int>(120, 40);
    knob->originInWindow = knob->position;
    knob->hitRect = NRectT<int>(0, 0, 119, 39);
    knob->clickRect = knob->hitRect;
    for (auto _ : state)
    {
        s.Send(NSystemEventParams::kLeftDown, 80);
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(s.Send(NSystemEventParams::kMouseMove, (i & 1) != 0 ? 81 : 79));
        s.Send(NSystemEventParams::kLeftUp, 80);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    delete knob;
}
BENCHMARK(BM_KnobDragThousandMovesUnbound)->Unit(benchmark::kMicrosecond);
} // namespace
