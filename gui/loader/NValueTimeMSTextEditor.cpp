/*
 * Writes a time into the field of a typed-value window from two sources, a picked note length and
 * a series of taps. A selector change goes through SyncMilliseconds, which is plain arithmetic on
 * the index and the tempo. A click on the button reads the clock and hands the time to Tap, which
 * keeps the series in firstTap, lastTap and tapCount. Neither path writes when the dialog has no
 * editor.
 */
#include "gui/loader/NValueTimeMSTextEditor.h"

#include <atomic>
#include <cstdlib>

#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/loader/NMonotonicClock.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NSelector.h"
#include "plugin/core/NMIDIState.h"

// The names start one past "Off", so selector index 0 is already a real length and
// SyncMilliseconds can divide the index by three without an offset.
NValueTimeMSTextEditor::NValueTimeMSTextEditor(NEditTextDialog& dialog_)
    : NContainer(dialog_.GetExtensionArea(), NStringT<60>("NoteToFrequency")),
      dialog(dialog_),
      sync(NTempoSyncFromShortest::Names + 1, kSyncCount, NTypeStorage<int, int>(kSyncDefault)),
      clock([] { return NMonotonicMilliseconds(); })
{
    new NLayoutTop(*this);
    selector = new NSelector(*this, NStringT<60>("Sync"), &sync, 0, 1);
    selector->SetFixedColumns(3);
    selector->OnChange.Add(this, &NValueTimeMSTextEditor::OnSyncChange);
    CreateLabelForControl<NLabel>(NContent(NStringT<60>("Sync"), NSet<char>(char(24))), *selector);

    tapButton = new NButton(*this, NStringT<60>("Tap"), NContent(NStringT<60>("Tap"), NSet<char>(char(24))),
                            NButton::ClickHandler());
    tapButton->layoutRatio.x = 0;
    tapButton->minimalClientSize.x = 150;
    tapButton->SetFont(NStdFont::kLarge1);
    // Taps must leave the focus where it was, so that Return still confirms the window
    // instead of tapping once more.
    tapButton->SetA(kTabStop, false);
    tapButton->OnClick.Add(this, &NValueTimeMSTextEditor::OnTap);
    layouts[layouts.GetCount() - 1]->Add(*tapButton);

    (new NLayoutTop(dialog.GetExtensionArea()))->Add(*this);
    dialog.Initialize();
}

double NValueTimeMSTextEditor::SyncMilliseconds(int index, double tempoBPM)
{
    // The tempo test is negated so that NaN is turned away together with zero and negative tempos.
    if (index < 0 || index >= kSyncCount || !(tempoBPM > 0.0))
        return -1.0;
    int const q = index / 3;
    int const r = index - 3 * q;
    double const straight = NTempoSyncFromShortestNotes[q];
    double const notes = r == 0 ? straight * 1.5 : r == 1 ? straight : straight * 2.0 / 3.0;
    // A whole note is four beats, so it lasts 240000 / tempo ms. At 120 BPM index 16 (q = 5,
    // straight, 4 notes) gives 240000 / 480 = 500 ms; index 15, the triplet, gives about 333.33
    // and index 17, the dotted one, 750.
    return 240000.0 / (tempoBPM * notes);
}

void NValueTimeMSTextEditor::OnSyncChange(NOnNotifyParams&)
{
    int const index = selector != nullptr ? selector->GetSelected() : -1;
    if (index == -1)
        return;
    // Tempo 0 (a host without transport) would give an infinite time: written nowhere,
    // like a negative one.
    double const ms = SyncMilliseconds(index, NMIDIState::GlobalTempo.load(std::memory_order_relaxed));
    if (ms < 0.0 || dialog.editor == nullptr)
        return;
    NStringT<60> text;
    text.InitializeFloat(ms, 4);
    dialog.editor->SetText(text);
}

void NValueTimeMSTextEditor::OnTap(NOnClickParams&)
{
    // Calling an empty std::function would throw, so a cleared clock falls back to the monotonic
    // one.
    Tap(clock ? clock() : NMonotonicMilliseconds());
}

void NValueTimeMSTextEditor::Tap(int64_t nowMs)
{
    // Taken as an absolute value, so a clock that jumps back by more than the gap also starts a
    // new series.
    int64_t const distance = std::llabs(lastTap - nowMs);
    if (!tapped || distance > kSeriesGapMs)
    {
        tapped = true;
        firstTap = nowMs;
        tapCount = 0;
        lastTap = nowMs;
        return;
    }
    if (distance >= kShortestIntervalMs)
        ++tapCount;
    // Moves even for a tap too close to count, so the next distance is measured from the newest
    // tap.
    lastTap = nowMs;
    if (tapCount < 1 || dialog.editor == nullptr)
        return;
    NStringT<60> text;
    // The mean is the whole span over the counted intervals, cut to whole milliseconds: taps at
    // 1000, 1500 and 2001 give 1001 / 2 = 500.
    text.InitializeInt((nowMs - firstTap) / tapCount, 10, 0, NChar(' '));
    text << " ms";
    dialog.editor->SetText(text);
}

void NRegisterValueTimeMSTextEditor()
{
    NGetValueEditorPanels().addTimePanel = [](NEditTextDialog& dialog) { new NValueTimeMSTextEditor(dialog); };
}
