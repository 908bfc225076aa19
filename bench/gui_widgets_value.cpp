// A vertical-drag value control bound to a continuous parameter as its editor: the cost
// from an input event through the window's dispatch to the control's change event and
// the parameter's update, for a drag move, a wheel notch and an arrow key. Each reports
// its heap calls per event ("allocs/op").
#include <benchmark/benchmark.h>

#include "base/events/NEventProcessor.h"
#include "bench/support/NBenchAllocations.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NControlValueVerticalDragging.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueNumber.h"

namespace
{
using E = NSystemEventParams;

class LinearValue : public NValueNumber<double, double, 0, 0>
{
public:
    LinearValue() : NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(50.0), 0.0, 100.0) {}
};

struct Setup
{
    Setup()
    {
        window.SetA(NControl::kDesktop, false);
        window.hitRect = NRectT<int>(0, 0, 199, 99);
        knob = new NControlValueVerticalDragging(window, "gain", parameter.GetValue(), 0);
        knob->hitRect = NRectT<int>(0, 0, 49, 49);
        knob->clickRect = knob->hitRect;
        parameter.RegisterEditor(*knob);
        NEventProcessor::Global.ExecuteEvents();
    }
    ~Setup() { NEventProcessor::Global.ExecuteEvents(); }
    int Send(int type, int x, int y, int flags = 0, int key = 0, int wheel = 0)
    {
        E e;
        e.control = &window;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        e.key = key;
        e.wheel = wheel;
        return type >= E::kKeyDown ? knob->EventDispatcher(e) : window.EventDispatcher(e);
    }

    NParameterDoubleT<LinearValue> parameter;
    NControl window;
    NControlValueVerticalDragging* knob = nullptr;
};

// One fine drag step per move, up and down in turn, so the value never reaches a limit.
void BM_DragMoveToChange(benchmark::State& state)
{
    Setup s;
    s.Send(E::kLeftDown, 20, 20);
    int y = 20;
    int n = 0;
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        y = (n++ & 1) != 0 ? 20 : 19;
        benchmark::DoNotOptimize(s.Send(E::kMouseMove, 20, y, E::kCommand));
        if ((n & 255) == 0)
            NEventProcessor::Global.ExecuteEvents();
    }
    CountAllocations(state, before);
    s.Send(E::kLeftUp, 20, y);
}
BENCHMARK(BM_DragMoveToChange);

// A drag move too short for a step of a ten-value control: no change event.
void BM_DragMoveWithoutStep(benchmark::State& state)
{
    Setup s;
    s.knob->stepDivisor = 100;
    s.Send(E::kLeftDown, 20, 20);
    int n = 0;
    long long const before = gAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Send(E::kMouseMove, 20, (n++ & 1) != 0 ? 20 : 19));
    CountAllocations(state, before);
    s.Send(E::kLeftUp, 20, 20);
}
BENCHMARK(BM_DragMoveWithoutStep);

void BM_WheelNotchToChange(benchmark::State& state)
{
    Setup s;
    int n = 0;
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s.Send(E::kWheel, 20, 20, 0, 0, (n++ & 1) != 0 ? 120 : -120));
        if ((n & 255) == 0)
            NEventProcessor::Global.ExecuteEvents();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_WheelNotchToChange);

void BM_ArrowKeyToChange(benchmark::State& state)
{
    Setup s;
    int n = 0;
    long long const before = gAllocations.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s.Send(E::kKeyDown, 20, 20, 0, (n++ & 1) != 0 ? 30 : 31));
        if ((n & 255) == 0)
            NEventProcessor::Global.ExecuteEvents();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_ArrowKeyToChange);
} // namespace
