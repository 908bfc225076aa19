#pragma once

// The piano panel of the typed-value window of a MIDI note: a key writes its note as
// "60 (C4)" into the window's field, and the key of the typed note is selected when the
// panel opens. The panel only rewrites the field's text; the window hands that back to
// the value when the user confirms. Main thread; building allocates.

#include "gui/basics/NControlContent.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NValueEditorPanels.h"

class NPiano;

class NValueMIDINoteTextEditorPiano : public NContainer
{
public:
    // Made in the dialog's extension area, which owns it.
    explicit NValueMIDINoteTextEditorPiano(NEditTextDialog& dialog);
    NValueMIDINoteTextEditorPiano(NValueMIDINoteTextEditorPiano const&) = delete;
    NValueMIDINoteTextEditorPiano& operator=(NValueMIDINoteTextEditorPiano const&) = delete;

    // Selects the key of the field's leading integer ("60 (C4)" is 60; "Off" and other
    // text 0), limited to 0..127 and scrolled into view; the piano keeps scrolling to it
    // at every initialisation and stays out of the saved state.
    void SelectPianoKey();
    // A released click on the piano: "{0} ({1})" with the key and its note name.
    void OnNoteChange(NOnClickParams& params);
    // The common state, then SelectPianoKey.
    void LoadState(NXmlItem& item) override;

    NEditTextDialog& dialog;
    NPiano* piano = nullptr;
};

// Main thread, at editor set-up: lets MIDI-note values add this panel.
void NRegisterValueMIDINoteTextEditorPiano();
