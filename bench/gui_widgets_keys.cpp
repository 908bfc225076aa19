// The on-screen keyboard and the piano: a paint of the 128-key piano at zoom 1 and 16
// into a 1200 x 80 picture, and a key press on the on-screen keyboard from the button's
// click to the character event at the target edit field.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/basics/NButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKeyboardControl.h"
#include "gui/widgets/NPiano.h"

namespace
{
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

void BM_PianoPaint(benchmark::State& state)
{
    Desk desk;
    auto* const piano = new NPiano(*desk.window, NStringT<60>("piano"), NPianoScrollMode::kArrows);
    piano->zoom.Get() = int(state.range(0));
    piano->size = NVector2DT<int>(1200, 80);
    piano->clientRect = NRectT<int>(0, 0, 1199, 79);
    piano->hitRect = piano->clientRect;
    NBitmap picture(NVector2DT<int>(1200, 80));
    NDrawerToNBitmap drawer(&picture);
    for (auto _ : state)
    {
        piano->Paint(drawer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PianoPaint)->Arg(1)->Arg(16);

// Counts the characters that arrive and keeps its text, so every press decides the case
// against the same text.
class CountingEdit : public NEdit
{
public:
    explicit CountingEdit(NControl& parent_) : NEdit(parent_, NStringT<60>("edit"), NStringT<60>("Hello. "), 0) {}
    int Event(NSystemEventParams const& event) override
    {
        characters += event.type == NSystemEventParams::kCharacter;
        return 1;
    }
    long characters = 0;
};

void BM_KeyboardPressToCharacter(benchmark::State& state)
{
    Desk desk;
    auto* const keyboard = new NKeyboardControl(*desk.window, NStringT<60>("Keyboard"), nullptr, 0);
    NControl holder;
    CountingEdit edit(holder);
    edit.textCursorPos = 7;
    keyboard->target = &edit;
    NButton* key = nullptr;
    // "W" of the first letter row.
    NControl* const letters = keyboard->GetSubControl(0);
    NControl* const row = letters->GetSubControl(0);
    key = dynamic_cast<NButton*>(row->GetSubControl(1));
    if (key == nullptr)
    {
        state.SkipWithError("no key");
        return;
    }
    for (auto _ : state)
    {
        key->Click(NVector2DT<int>());
        NEventProcessor::Global.ExecuteEvents();
    }
    keyboard->target = nullptr;
    if (edit.characters != long(state.iterations()))
        state.SkipWithError("a press did not reach the target");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyboardPressToCharacter);
} // namespace
