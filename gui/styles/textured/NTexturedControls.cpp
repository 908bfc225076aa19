#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "gui/core/NControl.h"
#include "graphics/NDrawer.h"

int NTexturedStyle::ProcessScrollBarMouseEvent(NScrollBar&, NSystemEventParams const&)
{
    return 0;
}

NStdCursor::Enum NTexturedStyle::GetScrollBarCursor(NScrollBar&, NVector2DT<int> const&, NCursor**)
{
    return NStdCursor::kArrow;
}

bool NTexturedStyle::PaintCheckBox(NControl&, NDrawer&, NControlState::Set)
{
    return true;
}

void NTexturedStyle::PaintScrollBar(NControl&, NDrawer&, NControlState::Set)
{
}

void NTexturedButtonDescriptor::Clear()
{
}

void NTexturedButtonDescriptor::Load(NXmlItem&, NTexturedStyle&)
{
}

void NTexturedCheckBoxDescriptor::Clear()
{
}

void NTexturedCheckBoxDescriptor::Load(NXmlItem&, NTexturedStyle&, NControlType::Enum)
{
}

void NTexturedScrollBarDescriptor::Clear()
{
}

void NTexturedScrollBarDescriptor::Load(NXmlItem&, NTexturedStyle&)
{
}

void NTexturedTabSetDescriptor::Clear()
{
}

void NTexturedTabSetDescriptor::Load(NXmlItem&, NTexturedStyle&)
{
}
