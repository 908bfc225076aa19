#include "gui/widgets/NValueButton.h"

#include "base/xml/NXmlItem.h"
#include "params/values/NValue.h"

int NVerticalDragStep(NValue const* value)
{
    int const n = value != nullptr ? value->GetAvailableValueCount() : 0;
    return n >= 1 && n <= 1000 ? 1000 / n : 1;
}

NValueButton::NValueButton(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue)
    : NControlValueVerticalDragging(parent_, id_, value_, ownValue)
{
    controlType = NControlType::kValue;
    SetA(kShowsHover, true);
    layoutRatio.y = 0;
    valueBar = 1;
    unitAlphaMetric = NStyleMetrics::kUnitAlphaValueButton;
    unitColorizeMetric = NStyleMetrics::kUnitColorizeValueButton;
}

void NValueButton::GetHelpInfo(NXmlItem& item)
{
    NControlValueVerticalDragging::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Value button is an alternative to the knobs and its main advantage is that it is "
                                   "very small. In some cases the button simply serves as a clickable item and a menu "
                                   "is shown when clicked. However the mouse wheel and other controls still do work."));
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Value button"));
}
