// Selection widgets: a selector pick by mouse, from the press to the queued OnChange run
// by the heartbeat, and a check-box toggle in a radio group of eight with its OnChange.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NSelector.h"

namespace
{
struct Listener : NEventTarget
{
    ~Listener() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    long count = 0;
};

// A window under a desktop, without a window system.
struct Desk
{
    Desk()
    {
        desktop.SetA(NControl::kDesktop, true);
        window = std::make_unique<NControl>(desktop, NStringT<60>("w"));
    }
    NControl desktop;
    std::unique_ptr<NControl> window;
};

// Eight items in a 400 x 24 row; presses alternate between items 2 and 5.
void BM_SelectorPickByMouse(benchmark::State& state)
{
    Desk desk;
    auto* selector = new NSelector(*desk.window, NStringT<60>("sel"));
    for (int i = 0; i < 8; ++i)
        selector->AddItem(NContent(NStringT<60>("item"), NSet<char>(char(24))));
    selector->SetA(NControl::kVisible, true);
    selector->size = NVector2DT<int>(400, 24);
    selector->InitializeControl();
    Listener listener;
    selector->OnChange.Add(&listener, &Listener::On);
    NSystemEventParams press;
    press.control = selector;
    press.type = NSystemEventParams::kLeftDown;
    press.y = 12;
    int const xs[2] = {2 * 50 + 25, 5 * 50 + 25};
    int k = 0;
    for (auto _ : state)
    {
        press.x = xs[k];
        k ^= 1;
        benchmark::DoNotOptimize(selector->Event(press));
        NEventProcessor::Global.ExecuteEvents();
    }
    if (listener.count != long(state.iterations()))
        state.SkipWithError("a pick did not reach OnChange");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectorPickByMouse);

// Each click checks the next box of the group and unchecks the one before.
void BM_CheckBoxToggleInGroup(benchmark::State& state)
{
    Desk desk;
    NCheckBoxGroup group;
    NCheckBox* boxes[8];
    Listener listener;
    for (int i = 0; i < 8; ++i)
    {
        boxes[i] = new NCheckBox(*desk.window, NStringT<60>("box"), NContent(), NTypeStorage<char, char>(char(i == 0)));
        boxes[i]->OnChange.Add(&listener, &Listener::On);
        group.Add(*boxes[i]);
    }
    int k = 0;
    for (auto _ : state)
    {
        k = (k + 1) & 7;
        boxes[k]->Click(NVector2DT<int>());
        benchmark::DoNotOptimize(group.current);
    }
    if (listener.count != long(state.iterations()) || group.current != boxes[k])
        state.SkipWithError("the group did not follow the clicks");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckBoxToggleInGroup);
} // namespace
