/*
 * Links a piano and the field of a typed-value window in both directions: the integer at the start
 * of the text picks the key, and a click on a key replaces the text with that note. The selection
 * is worked out from the text at construction and again after a state load, so the field decides
 * which key is shown.
 */
#include "gui/loader/NValueMIDINoteTextEditorPiano.h"

#include "gui/core/NLayout.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NPiano.h"
#include "params/values/NValueMIDINote.h"

NValueMIDINoteTextEditorPiano::NValueMIDINoteTextEditorPiano(NEditTextDialog& dialog_)
    : NContainer(dialog_.GetExtensionArea(), NStringT<60>("NoteToFrequency")), dialog(dialog_)
{
    piano = new NPiano(*this, NStringT<60>("Piano"), NPianoScrollMode::kZoomer);
    SetClientLayout(piano);
    piano->OnLeftClick.Add(this, &NValueMIDINoteTextEditorPiano::OnNoteChange);
    SelectPianoKey();
    (new NLayoutTop(dialog.GetExtensionArea()))->Add(*this);
    dialog.Initialize();
}

void NValueMIDINoteTextEditorPiano::SelectPianoKey()
{
    long long const note = NValueReadInteger(dialog.editor != nullptr ? dialog.editor->GetText() : NStringT<60>());
    // The limits apply while the note is still 64 bits wide, so a number beyond int's range ends
    // at 0 or 127 instead of being cut by the cast.
    int const key = note < 0 ? 0 : note > 127 ? 127 : int(note);
    piano->SetSelected(NTypeStorage<int, int>(key), 1);
    piano->SetFlag(NPiano::kEnsureSelectedVisible, true);
    piano->SetB(kEnableSaveState, false);
}

void NValueMIDINoteTextEditorPiano::OnNoteChange(NOnClickParams&)
{
    if (dialog.editor == nullptr)
        return;
    int const key = piano->selectedKey.Get();
    dialog.editor->SetText(NValueMIDINoteMinOff::NoteText(key));
}

void NValueMIDINoteTextEditorPiano::LoadState(NXmlItem& item)
{
    NContainer::LoadState(item);
    SelectPianoKey();
}

void NRegisterValueMIDINoteTextEditorPiano()
{
    NGetValueEditorPanels().addMIDINotePiano = [](NEditTextDialog& dialog) {
        new NValueMIDINoteTextEditorPiano(dialog);
    };
}
