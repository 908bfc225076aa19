#include "gui/custom/NCustomUnitDisplay.h"

#include "params/parameters/NParameter.h"

NCustomUnitDisplay::NCustomUnitDisplay(NControl& parent_, NStringT<60> const& name_, NParameter& parameter)
    : NControlValueVerticalDragging(parent_, name_, parameter.GetValue(), 0)
{
}

NCustomUnitDisplay::~NCustomUnitDisplay() = default;

void NCustomUnitDisplay::LoadCustomDefinition(NXmlItem&, NBitmapRepository*)
{
}

char NCustomUnitDisplay::PaintBackground(NDrawer&)
{
    return 0;
}
