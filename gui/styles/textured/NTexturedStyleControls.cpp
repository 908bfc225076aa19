#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "gui/core/NControl.h"
#include "graphics/NDrawer.h"

NVector2DT<int> NTexturedStyle::GetBorderSize(NControlType::Enum type, char inner)
{
    switch (type)
    {
    case NControlType::kDisplay:
    case NControlType::kEditor:
    case NControlType::kEdit:
    {
        int const b = ConvertStandardX(inner != 0 ? 2 : 1);
        return NVector2DT<int>(b, b);
    }
    default: return NVector2DT<int>(0, 0);
    }
}

bool NTexturedStyle::PaintBackground(NControl& control, NDrawer& drawer)
{
    int const type = control.controlType;
    NColor const fill = type >= 0 && type < NControlType::KeywordCount ? Fills[type] : NColor(0, 0, 0, 0);
    NVector2DT<int> const s = control.GetEffectiveSize();
    if (fill.a != 0 && s.x > 0 && s.y > 0)
        drawer.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), fill, NColorOp::Copy);
    return true;
}

void NTexturedStyle::SetupControlClientArea(NControl& control, NRectT<int>& area, NRectT<int>& client)
{
    NBaseStyle::SetupControlClientArea(control, area, client);
}

NVector2DT<int> NTexturedStyle::GetCollapsedControlSize(NControl& control)
{
    return NBaseStyle::GetCollapsedControlSize(control);
}

NVector2DT<int> NTexturedStyle::ClientAreaSizeToSize(NControl& control, NVector2DT<int> clientSize, int borderKind)
{
    return NBaseStyle::ClientAreaSizeToSize(control, clientSize, borderKind);
}

bool NTexturedStyle::Event(NControl& control, NSystemEventParams const& event)
{
    return NBaseStyle::Event(control, event);
}

void NTexturedStyle::PreparePainting(NControl& control)
{
    NBaseStyle::PreparePainting(control);
}

bool NTexturedStyle::IsInverted(NControl& control, NControlState::Set state)
{
    return NBaseStyle::IsInverted(control, state);
}

void NTexturedStyle::SetupControlInversion(NControl&)
{
}
