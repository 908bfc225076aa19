#include "gui/widgets/NKnob.h"

#include "params/values/NValue.h"

NKnob::NKnob(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue)
    : NControl(parent_, id_), value(value_), ownsValue(ownValue != 0)
{
    controlType = NControlType::kKnob;
    SetA(kShowsHover, true);
    layoutRatio = NVector2DT<int>(100, 0);
}

NKnob::~NKnob()
{
    if (ownsValue)
        delete value;
}

void NKnob::SetLabelContent(NContent const& content)
{
    label = content;
    Invalidate();
}
