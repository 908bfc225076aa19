#include "gui/widgets/NVTracker.h"

#include "base/xml/NXmlItem.h"
#include "gui/core/NStyle.h"

NVTracker::NVTracker(NControl& parent_, NStringT<60> const& id_)
    : NControlValueVerticalDragging(parent_, id_, nullptr, 0)
{
    controlType = NControlType::kVtracker;
    SetA(kShowsHover, true);
    layoutRatio.x = 0;
    minimalClientSize.y = 80;
}

char NVTracker::IsTextArea(NVector2DT<int> const& point)
{
    NStyle* const s = GetWindowStyle();
    if (s == nullptr)
        return 0;
    NRectT<int> const r = s->GetVTrackerButtonArea(*this);
    return char(point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom);
}

void NVTracker::GetHelpInfo(NXmlItem& item)
{
    NControlValueVerticalDragging::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Vertical slider is used in special cases, where the value has vertical meaning. "
                                   "It's operated the same way as knobs and value buttons, mainly using vertical "
                                   "dragging."));
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Value button"));
}
