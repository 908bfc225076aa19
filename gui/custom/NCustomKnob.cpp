#include "gui/custom/NCustomKnob.h"

NCustomKnob::NCustomKnob(NControl& parent_, NStringT<60> const& name_, NValue* value_, char own)
    : NCustomControlWithFollow(parent_, name_, value_, own)
{
}

NCustomKnob::~NCustomKnob() = default;

void NCustomKnob::LoadCustomDefinition(NXmlItem&, NBitmapRepository*)
{
}

char NCustomKnob::PaintBackground(NDrawer&)
{
    return 0;
}

NCustomButton::NCustomButton(NControl& parent_, NStringT<60> const& name_, NValue* value_, char own)
    : NCustomKnob(parent_, name_, value_, own)
{
}

NCustomButton::~NCustomButton() = default;

void NCustomButton::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    NCustomKnob::LoadCustomDefinition(item, repository);
}
