// The colour editor's hexadecimal field. Until the edit field is available here the
// field is a plain control that keeps the text; OnHexChange takes its text when the
// owner confirms it.
#include "gui/widgets/NColorEditor.h"
#include "params/values/NContent.h"

namespace
{
class HexField : public NControl
{
public:
    HexField(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_) {}
    NStringT<60> text;
};
} // namespace

void NColorEditor::CreateHexField()
{
    auto* const edit = new HexField(*this, NStringT<60>("hex"));
    hexEdit = edit;
    CreateLabelForControl<NLabel>(NContent(NStringT<60>("Hex"), NSet<char>(char(24))), *edit);
}

NStringT<60> NColorEditor::GetHexText() const
{
    return hexEdit != nullptr ? static_cast<HexField*>(hexEdit)->text : NStringT<60>();
}

void NColorEditor::SetHexText(NStringT<60> const& text)
{
    if (hexEdit != nullptr)
        static_cast<HexField*>(hexEdit)->text = text;
}
