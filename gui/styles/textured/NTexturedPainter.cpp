#include "gui/styles/textured/NTexturedPainter.h"

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "graphics/NDrawer.h"
#include "gui/styles/NTexturedStyle.h"

void NTexturedPainterLoadingDefaults::Load(NXmlItem&, NTexturedStyle&, NTexturedPainterLoadingDefaults const& defaults)
{
    *this = defaults;
}

NTexturedPainter::NTexturedPainter(NTexturedPainter const& other) : NTexturedLoadingDefaults(other)
{
    *this = other;
}

NTexturedPainter& NTexturedPainter::operator=(NTexturedPainter const& other)
{
    if (this == &other)
        return *this;
    NTexturedLoadingDefaults::operator=(other);
    valid = other.valid;
    firstImageSize = other.firstImageSize;
    valueReference = other.valueReference;
    arcStartReference = other.arcStartReference;
    arc = other.arc;
    rotation = other.rotation;
    angleMargin = other.angleMargin;
    return *this;
}

NTexturedPainter::~NTexturedPainter() = default;

int NTexturedPainter::Load(NXmlItem&, NTexturedStyle&, NTexturedLoadingDefaults const&, int)
{
    valid = 1;
    return 1;
}

void NTexturedPainter::Initialize(NTexturedStyle&)
{
    valid = 1;
}

void NTexturedPainter::Paint(NControl&, NDrawer&, NRectT<int>, unsigned char, char)
{
}

void NTexturedPainter::GetColors(NControl&, NColor& fillColor, NColor& borderColor) const
{
    fillColor = color;
    borderColor = rectangleColor;
}

bool NTexturedPainter::SetupInversion(NControl&)
{
    return false;
}

void NTexturedPainter::Empty()
{
    valid = 0;
}

NTexturedControlPainter::NTexturedControlPainter() = default;

NTexturedControlPainter::~NTexturedControlPainter() = default;

void NTexturedControlPainter::Load(NXmlItem&, NTexturedStyle&, int)
{
}

void NTexturedControlPainter::Paint(NControl&, NDrawer&, NRectT<int>, NControlState::Set, char)
{
}

NTexturedPainter& NTexturedControlPainter::Select(NControlState::Set, uint8_t& alphaOut)
{
    alphaOut = alphas[kNormal];
    return painters[kNormal];
}

void NTexturedControlPainter::Rotate()
{
}

void NTexturedControlPainter::Clear()
{
}
