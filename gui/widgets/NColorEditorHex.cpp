// The colour editor's hexadecimal field: an edit field with its on-screen keyboard
// button whose confirmed text (Enter, or the keyboard window closing) runs OnHexChange,
// so a colour being typed is not taken at every keystroke.
#include "gui/widgets/NColorEditor.h"
#include "gui/widgets/NEdit.h"
#include "params/values/NContent.h"

void NColorEditor::CreateHexField()
{
    auto* const edit = new NEdit(*this, NStringT<60>("hex"), NStringT<60>(), 1);
    hexEdit = edit;
    CreateLabelForControl<NLabel>(NContent(NStringT<60>("Hex"), NSet<char>(char(24))), *edit);
    edit->OnEnter.Add(this, &NColorEditor::OnHexChange);
}

NStringT<60> NColorEditor::GetHexText() const
{
    return hexEdit != nullptr ? static_cast<NEdit*>(hexEdit)->GetText() : NStringT<60>();
}

void NColorEditor::SetHexText(NStringT<60> const& text)
{
    if (hexEdit != nullptr)
        static_cast<NEdit*>(hexEdit)->SetText(text);
}
