// The text field: a keystroke typed into a 10 000-character multi-line field (the lines
// are split again from scratch after every change), with and without wrap; selecting the
// whole text and copying it to the clipboard.
#include <benchmark/benchmark.h>

#include "base/events/NEventProcessor.h"
#include "bench/gui_edit_fixture.h"
#include "gui/core/NClipboard.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NEdit.h"

namespace
{
constexpr int kTextLength = 10000;
constexpr int kResetEvery = 256;

using editbench::FontStyle;

NStringT<60> LongText()
{
    return editbench::LongText(kTextLength);
}

struct Field
{
    explicit Field(bool wrap)
    {
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, NStringT<60>("w"));
        window->style = &style;
        edit = new NEditMultiLine(*window, NStringT<60>("edit"), LongText());
        edit->SetWrapLines(wrap ? 1 : 0);
        edit->position = NVector2DT<int>(0, 0);
        edit->size = NVector2DT<int>(400, 300);
        edit->clientRect = NRectT<int>(0, 0, 399, 299);
        edit->ActualiseLineList();
    }
    ~Field()
    {
        NEventProcessor::Global.ExecuteEvents();
        delete window;
    }
    FontStyle style;
    NControl desktop;
    NControl* window = nullptr;
    NEdit* edit = nullptr;
};

// One typed character in the middle of the text: insertion, the full split, the caret
// kept visible and the queued OnChange run. The text goes back to its length every 256
// keys, outside the timing.
void BM_EditTypeIntoLongText(benchmark::State& state)
{
    Field f(state.range(0) != 0);
    NStringT<60> const original = f.edit->GetText();
    int typed = 0;
    for (auto _ : state)
    {
        if (typed == kResetEvery)
        {
            state.PauseTiming();
            f.edit->SetText(original);
            f.edit->SetTextCursorPos(kTextLength / 2);
            typed = 0;
            state.ResumeTiming();
        }
        if (typed == 0)
            f.edit->SetTextCursorPos(kTextLength / 2);
        f.edit->InsertCharacter(NChar(uint16_t('x')));
        NEventProcessor::Global.ExecuteEvents();
        ++typed;
    }
    state.counters["lines"] = double(f.edit->lines.GetCount());
}
BENCHMARK(BM_EditTypeIntoLongText)->Arg(1)->Arg(0)->ArgName("wrap")->Unit(benchmark::kMicrosecond);

// Select all and copy: the selection range and the whole text handed to the clipboard.
void BM_EditSelectAllAndCopy(benchmark::State& state)
{
    Field f(true);
    for (auto _ : state)
    {
        f.edit->SetSelection(0, 2147483647);
        int first = 0, last = 0;
        f.edit->GetSelection(first, last);
        benchmark::DoNotOptimize(last);
        f.edit->CopySelection();
    }
    state.counters["copied"] = double(NClipboard::Get().GetLength());
}
BENCHMARK(BM_EditSelectAllAndCopy)->Unit(benchmark::kMicrosecond);
} // namespace
