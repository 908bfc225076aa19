#pragma once

// The piano panel of the typed-value window of a frequency: a key writes its note's
// frequency at the chosen tuning into the window's field, the octave buttons halve or
// double the typed frequency, and the key of the typed frequency is selected when the
// panel opens. The panel only rewrites the field's text; the window hands that back to
// the value when the user confirms. Main thread; building allocates.

#include "gui/basics/NControlContent.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NValueEditorPanels.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"

class NPiano;
class NValueButton;

class NValueFrequencyTextEditorPiano : public NContainer
{
public:
    // Made in the dialog's extension area, which owns it; lowestHz and highestHz are the
    // edited value's range (callers add the panel only when it reaches into 20..20000 Hz).
    NValueFrequencyTextEditorPiano(NEditTextDialog& dialog, double lowestHz, double highestHz);
    ~NValueFrequencyTextEditorPiano() override;
    NValueFrequencyTextEditorPiano(NValueFrequencyTextEditorPiano const&) = delete;
    NValueFrequencyTextEditorPiano& operator=(NValueFrequencyTextEditorPiano const&) = delete;

    // The field's frequency in Hz: its number (a decimal comma reads as a point), times
    // 1000 when it names kHz in any case, limited to 1e-5..20000. Unreadable text reads
    // as 1e-5. The value's own range plays no part.
    double GetFrequency() const;
    // The key of a frequency at a tuning: round(69 + 12 log2(f / tuning)), halves to
    // even, limited to 0..127.
    static int KeyOfFrequency(double frequencyHz, double tuningHz);

    // A released click on the piano: the selected key's frequency, four decimals.
    void OnNoteChange(NOnClickParams& params);
    // "Octave down" / "Octave up" (tag 0 is -1 / +1): the field's frequency halved or
    // doubled, four decimals; the piano's selection stays.
    void OnOctaveChange(NOnClickParams& params);
    // The common state, then the key of the field's frequency again.
    void LoadState(NXmlItem& item) override;

    NEditTextDialog& dialog;
    double minimum;
    double maximum;
    NPiano* piano = nullptr;
    // The frequency of MIDI note 69.
    NValueScaleLogT<NValueFrequencyLinear> tuning;
    // The row's controls live in the extension area beside the panel; null once gone.
    NValueButton* tuningButton = nullptr;

private:
    // Selects the key of the field's frequency, scrolled into view, and keeps the piano
    // scrolling to it at every initialisation and out of the saved state.
    void SelectKeyOfText();
    void WriteFrequency(double frequencyHz);
    void OnTuningButtonDestroyed(NOnNotifyParams& params);
};

// Main thread, at editor set-up: lets frequency values add this panel.
void NRegisterValueFrequencyTextEditorPiano();
