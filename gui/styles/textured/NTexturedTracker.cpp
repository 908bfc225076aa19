#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "gui/core/NControl.h"
#include "graphics/NDrawer.h"

double NTexturedStyle::GetTrackerRatio(NTracker&, int)
{
    return 0.0;
}

NRectT<int> NTexturedStyle::GetTrackerButtonArea(NTracker&)
{
    return NRectT<int>(0, 0, -1, -1);
}

NRectT<int> NTexturedStyle::GetVTrackerButtonArea(NVTracker&)
{
    return NRectT<int>(0, 0, -1, -1);
}

void NTexturedTrackerDescriptor::Clear()
{
}

void NTexturedTrackerDescriptor::Load(NXmlItem&, NTexturedStyle&)
{
}

void NTexturedTrackerDescriptor::GetValuePositionRange(NControl&, NRectT<int>&, NVector2DT<int>&, NRectT<int>& vb, int&,
                                                       int&, char)
{
    vb = NRectT<int>(0, 0, -1, -1);
}

bool NTexturedTrackerDescriptor::Paint(NControl&, NDrawer&, double, double, NRectT<int>, NControlState::Set, char)
{
    return true;
}
