/*
 * Turns note numbers into display text and back, with one shared text for the numbers below 0.
 * Reading tests for that text first and hands the rest to NValueNumber; stored values, ratios and
 * menu entries are all shown through NoteText.
 */
#include "params/values/NValueMIDINote.h"

#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "params/values/NContent.h"
#include "params/values/NValueEditorPanels.h"

namespace
{
NStringT<60> const& OffText()
{
    // Built on the first call, so it doesn't depend on the initialisation order of other static
    // objects; the returned reference stays valid between calls.
    static NStringT<60> const text("Off");
    return text;
}
} // namespace

NStringT<60> NValueMIDINoteMinOff::NoteText(int note)
{
    if (note < 0)
        return OffText();
    return NStringT<60>::Format("{0} ({1})").arg((long long)note).arg(NNoteToString(note)).GetString();
}

NStringT<60> NValueMIDINoteMinOff::GetText_() const
{
    return NoteText(*value);
}

bool NValueMIDINoteMinOff::SetText_(NStringT<60> const& text)
{
    // The text this value shows for off is no number: it reads as off, not as note 0.
    if (NValueIsEndText(text, OffText()))
        return StoreNumber(-1);
    return NValueNumber::SetText_(text);
}

NStringT<60> NValueMIDINoteMinOff::GetRatioText(double ratio) const
{
    return NoteText(RatioToValue(ratio));
}

double NValueMIDINoteMinOff::ParseRatioText(NStringT<60> const& text) const
{
    if (NValueIsEndText(text, OffText()))
        return ValueToRatio(-1.0);
    return NValueNumber::ParseRatioText(text);
}

NContent NValueMIDINoteMinOff::GetAvailableValueContent(int index) const
{
    // Widened before the addition, so a large index cannot overflow int. With minimum -1, index 0
    // is off and index 61 is note 60.
    long long const note = (long long)minimum + index;
    return NContent(NoteText(note < 0 || note > 127 ? -1 : int(note)), NSet<char>(char(24)));
}

void NValueMIDINoteMinOff::CustomizeTextEditor(NEditTextDialog& dialog)
{
    // The dialog's control tree takes ownership of the panel.
    if (auto add = NGetValueEditorPanels().addMIDINotePiano)
        add(dialog);
}
