// Buttons: one repeat of a held repeater on the timer queue (the tick, the click queued
// and run, the timer restarted), and a button's press and release through its window.
#include <benchmark/benchmark.h>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NRepeaterButton.h"
#include "system/timers/NTimer.h"

namespace
{
int64_t virtualNow = 0;
int64_t VirtualClock()
{
    return virtualNow;
}

struct Counter : NEventTarget
{
    ~Counter() override { Clear(); }
    void On(NOnClickParams&) { ++clicks; }
    int64_t clicks = 0;
};

// The repeater held down: each iteration moves the clock to its next repeat.
void BM_RepeaterRepeat(benchmark::State& state)
{
    NTimer::SetClock(&VirtualClock);
    virtualNow = 0;
    {
        NControl desktop;
        desktop.SetA(NControl::kDesktop, true);
        auto* const window = new NControl(desktop, NStringT<60>("w"));
        auto* const button =
            new NRepeaterButton(*window, NStringT<60>("more"), NContent(">", NSet<char>()), NButton::ClickHandler());
        Counter counter;
        button->OnClick.Add(&counter, &Counter::On);
        button->Push(NVector2DT<int>(1, 1));
        for (auto _ : state)
        {
            virtualNow += button->currentInterval;
            NTimer::Pump();
            NEventProcessor::Global.ExecuteEvents();
        }
        button->Unpush(NVector2DT<int>(1, 1));
        state.counters["clicks"] = double(counter.clicks);
        delete window;
    }
    NTimer::SetClock(nullptr);
}
BENCHMARK(BM_RepeaterRepeat);

// A press and a release of a plain button, its click queued and run.
void BM_ButtonPressRelease(benchmark::State& state)
{
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    auto* const window = new NControl(desktop, NStringT<60>("w"));
    auto* const button =
        new NButton(*window, NStringT<60>("b"), NContent("Apply", NSet<char>()), NButton::ClickHandler());
    button->size = NVector2DT<int>(80, 24);
    button->clientRect = NRectT<int>(0, 0, 79, 23);
    Counter counter;
    button->OnClick.Add(&counter, &Counter::On);
    NSystemEventParams e;
    e.control = window;
    e.x = 10;
    e.y = 10;
    for (auto _ : state)
    {
        e.type = NSystemEventParams::kLeftDown;
        button->Event(e);
        e.type = NSystemEventParams::kLeftUp;
        button->Event(e);
        NEventProcessor::Global.ExecuteEvents();
    }
    state.counters["clicks"] = double(counter.clicks);
    delete window;
}
BENCHMARK(BM_ButtonPressRelease);
} // namespace
