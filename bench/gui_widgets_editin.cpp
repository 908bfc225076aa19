// The text field's picture and caret: a paint of a 400 x 300 multi-line field holding
// 10 000 characters (wrapped, and scrolled to its middle without wrap), with a selection
// and the caret; one caret blink on the timer queue, which repaints the field and
// updates its headless window at once.
#include <benchmark/benchmark.h>

#include "base/events/NEventProcessor.h"
#include "bench/gui_edit_fixture.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NEdit.h"
#include "system/timers/NTimer.h"

namespace
{
constexpr int kTextLength = 10000;

using editbench::FontStyle;

NStringT<60> LongText()
{
    return editbench::LongText(kTextLength);
}

int64_t virtualNow = 0;
int64_t VirtualClock()
{
    return virtualNow;
}

// A 400 x 300 headless window holding the field, its caret timer on a virtual clock.
struct Field
{
    explicit Field(bool wrap)
    {
        NTimer::SetClock(&VirtualClock);
        top.windowsModule = &module;
        top.style = &style;
        top.size = NVector2DT<int>(400, 300);
        manager.system.CreateWindowControl(top, NStringT<60>("edit"), 0, NVector2DT<int>(), top.size, 0);
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kMoveToScreenCenter, false);
        edit = new NEditMultiLine(top, NStringT<60>("edit"), LongText());
        edit->SetWrapLines(wrap ? 1 : 0);
        top.FirstInitialize();
        top.size = NVector2DT<int>(400, 300);
        top.hitRect = top.clickRect = top.clientRect = NRectT<int>(0, 0, 399, 299);
        edit->position = NVector2DT<int>(0, 0);
        edit->size = top.size;
        edit->originInWindow = NVector2DT<int>();
        edit->hitRect = edit->clickRect = edit->clientRect = NRectT<int>(0, 0, 399, 299);
        edit->ActualiseLineList();
        edit->SetSelection(kTextLength / 2 - 300, kTextLength / 2);
        edit->SetTextCursorPos(kTextLength / 2);
        edit->EnsureTextCursorVisible();
        edit->SetFocus();
        edit->caretShown = 1;
    }
    ~Field()
    {
        NEventProcessor::Global.ExecuteEvents();
        delete edit;
        manager.system.DestroyWindowControl(top);
        NTimer::SetClock(nullptr);
    }
    FontStyle style;
    benchwindows::HeadlessManager manager;
    benchwindows::FlatModule module;
    NControl top;
    NEdit* edit = nullptr;
};

// One paint of the field's text area: every visible line drawn, the selection inverted
// and the caret.
void BM_EditPaintLongText(benchmark::State& state)
{
    Field f(state.range(0) != 0);
    NBitmap bitmap(NVector2DT<int>(400, 300));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(f.edit, &f.style, &bitmap);
    for (auto _ : state)
    {
        f.edit->Paint(drawer);
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(f.edit->lines.GetCount());
    state.counters["first"] = double(f.edit->firstVisibleLine);
}
BENCHMARK(BM_EditPaintLongText)->Arg(1)->Arg(0)->ArgName("wrap")->Unit(benchmark::kMicrosecond);

// One caret blink: the timer queue's tick, the caret flipped, the field invalidated and
// the window repainted and presented at once.
void BM_EditCaretBlink(benchmark::State& state)
{
    Field f(true);
    for (auto _ : state)
    {
        virtualNow += 200;
        benchmark::DoNotOptimize(NTimer::Pump());
    }
    state.counters["shown"] = double(f.edit->caretShown);
}
BENCHMARK(BM_EditCaretBlink)->Unit(benchmark::kMicrosecond);
} // namespace
