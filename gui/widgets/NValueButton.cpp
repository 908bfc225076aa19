#include "gui/widgets/NValueButton.h"

#include "params/values/NValue.h"

int NVerticalDragStep(NValue const* value)
{
    int const n = value != nullptr ? value->GetAvailableValueCount() : 0;
    return n >= 1 && n <= 1000 ? 1000 / n : 1;
}

NValueButton::NValueButton(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue)
    : NControl(parent_, id_), dragStep(NVerticalDragStep(value_)), value(value_), ownsValue(ownValue != 0)
{
    controlType = NControlType::kValue;
    SetA(kShowsHover, true);
    layoutRatio.y = 0;
}

NValueButton::~NValueButton()
{
    if (ownsValue)
        delete value;
}
