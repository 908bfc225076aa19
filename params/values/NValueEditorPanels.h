#pragma once

class NEditTextDialog;

// The panels that value types add to the text-entry dialog (the tempo-sync
// and tap panel of a time, the piano keyboard of a frequency). The editor
// layer registers how to make them; without it, values add none. Main thread.
struct NValueEditorPanels
{
    void (*addTimePanel)(NEditTextDialog& dialog) = nullptr;
    void (*addFrequencyPiano)(NEditTextDialog& dialog, double lowestHz, double highestHz) = nullptr;
};

// Main thread.
NValueEditorPanels& NGetValueEditorPanels() noexcept;
