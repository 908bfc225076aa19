#include "gui/custom/NCustomText.h"

NCustomText::NCustomText(NControl& parent_, NStringT<60> const& name_) : NControl(parent_, name_)
{
}

NCustomText::~NCustomText() = default;

void NCustomText::LoadCustomDefinition(NXmlItem&, NBitmapRepository*)
{
}

char NCustomText::PaintBackground(NDrawer&)
{
    return 0;
}
