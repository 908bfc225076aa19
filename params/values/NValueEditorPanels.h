#pragma once

class NEditTextDialog;

// The panels that value types add to the text-entry dialog (the tempo-sync
// and tap panel of a time, the piano keyboard of a frequency or a MIDI note).
// The editor layer registers how to make them; without it, values add none.
// Each maker builds its panel inside the dialog, whose control tree owns it.
// Main thread.
struct NValueEditorPanels
{
    void (*addTimePanel)(NEditTextDialog& dialog) = nullptr;
    void (*addFrequencyPiano)(NEditTextDialog& dialog, double lowestHz, double highestHz) = nullptr;
    void (*addMIDINotePiano)(NEditTextDialog& dialog) = nullptr;
};

// Main thread.
NValueEditorPanels& NGetValueEditorPanels() noexcept;
