#pragma once

// The tempo panel of the typed-value window of a time in milliseconds: a note length
// picked in the "Sync" selector writes its duration at the current tempo, and "Tap"
// writes the mean interval of a series of taps. The panel only rewrites the field's
// text; the window hands that back to the value when the user confirms. Main thread;
// building allocates.

#include <cstdint>
#include <functional>

#include "base/keywords/NModuleKeywords.h"
#include "gui/basics/NControlContent.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NValueEditorPanels.h"
#include "params/values/NValueList.h"

class NButton;
class NSelector;

// Notes per whole note of the straight lengths of NTempoSyncFromShortest, "1/128" to
// "32"; entry q serves names 3q + 1 .. 3q + 3 (triplet, straight, dotted).
inline constexpr double NTempoSyncFromShortestNotes[13] = {128.0, 64.0, 32.0, 16.0,  8.0,    4.0,    2.0,
                                                           1.0,   0.5,  0.25, 0.125, 0.0625, 0.03125};

class NValueTimeMSTextEditor : public NContainer
{
public:
    // The sync list: the names of NTempoSyncFromShortest after "Off".
    static constexpr int kSyncCount = NTempoSyncFromShortest::KeywordCount - 1;
    static constexpr int kSyncDefault = NTempoSyncFromShortest::k1_4 - 1;
    // Taps further apart than this start a new series; closer than the shortest, a tap
    // adds no interval.
    static constexpr int64_t kSeriesGapMs = 2000;
    static constexpr int64_t kShortestIntervalMs = 10;

    // Made in the dialog's extension area, which owns it.
    explicit NValueTimeMSTextEditor(NEditTextDialog& dialog);
    NValueTimeMSTextEditor(NValueTimeMSTextEditor const&) = delete;
    NValueTimeMSTextEditor& operator=(NValueTimeMSTextEditor const&) = delete;

    // Milliseconds of a sync entry at a tempo in beats per minute; negative when there
    // is none (no entry, or a tempo not above 0).
    static double SyncMilliseconds(int index, double tempoBPM);

    // The selector's change: the picked length at NMIDIState::GlobalTempo, four
    // decimals; nothing while no tempo is known or nothing is selected.
    void OnSyncChange(NOnNotifyParams& params);
    // A click on "Tap": the series' mean interval as "500 ms" from its second tap on.
    void OnTap(NOnClickParams& params);
    // One tap at a time on the clock; OnTap reads the clock and comes here.
    void Tap(int64_t nowMs);

    NEditTextDialog& dialog;
    NValueStaticStringList sync;
    NSelector* selector = nullptr;
    NButton* tapButton = nullptr;
    int64_t lastTap = 0;
    int64_t firstTap = 0;
    int32_t tapCount = 0;
    // Whether a tap has been seen: the first one always starts a series, whatever the
    // clock reads (0 included).
    bool tapped = false;
    // Milliseconds on a monotonic clock; tests put their own here.
    std::function<int64_t()> clock;
};

// Main thread, at editor set-up: lets time values add this panel.
void NRegisterValueTimeMSTextEditor();
