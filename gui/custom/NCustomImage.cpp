#include "gui/custom/NCustomImage.h"

NCustomImage::NCustomImage(NControl& parent_, NStringT<60> const& name_) : NControl(parent_, name_)
{
}

NCustomImage::~NCustomImage() = default;

void NCustomImage::LoadCustomDefinition(NXmlItem&, NBitmapRepository*)
{
}

char NCustomImage::PaintBackground(NDrawer&)
{
    return 0;
}

NNeedle::NNeedle(NControl& parent_, NStringT<60> const& name_, NValue& value_)
    : NControlValue(parent_, name_, &value_, 0)
{
}

NNeedle::~NNeedle() = default;

void NNeedle::LoadCustomDefinition(NXmlItem&, NBitmapRepository*)
{
}

char NNeedle::PaintBackground(NDrawer&)
{
    return 0;
}

NCustomSet::NCustomSet(NControl& parent_, NStringT<60> const& name_, NParameter*) : NControl(parent_, name_)
{
}

NCustomSet::~NCustomSet() = default;

void NCustomSet::LoadCustomDefinition(NXmlItem&, NBitmapRepository*)
{
}

char NCustomSet::PaintBackground(NDrawer&)
{
    return 0;
}
