#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "gui/core/NControl.h"
#include "graphics/NDrawer.h"

void NTexturedStyle::GetKnobMinimalClientAreaSize(NKnob& knob, int& width, int& height)
{
    NBaseStyle::GetKnobMinimalClientAreaSize(knob, width, height);
}

NTexturedStyle::RotatorDescriptor& NTexturedStyle::GetContextRotator(NControl&)
{
    return knobDescriptor;
}

void NTexturedRotatorDescriptor::Clear()
{
}

void NTexturedRotatorDescriptor::Load(NXmlItem&, NTexturedStyle&, char)
{
}

void NTexturedRotatorDescriptor::Paint(NTexturedStyle&, NDrawer&, NKnob&, char, NControlState::Set)
{
}

NRectT<int> NTexturedRotatorDescriptor::GetClientRect(NTexturedStyle&, NControl&)
{
    return NRectT<int>(0, 0, -1, -1);
}

void NTexturedRotatorDescriptor::GetKnobMinimalClientAreaSize(NTexturedStyle&, NKnob&, int&, int&)
{
}

int NTexturedRotatorDescriptor::GetFrameSize() const
{
    return 0;
}
