#include "gui/widgets/NKnob.h"

#include "gui/widgets/NValueButton.h"
#include "params/values/NValue.h"

NKnob::NKnob(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue)
    : NControl(parent_, id_), dragStep(NVerticalDragStep(value_)), value(value_), ownsValue(ownValue != 0)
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
    // Our own copy: the alignment below must not change the caller's content.
    label = content;
    label.Modify().alignment = NSet<char>(char(25));
    Invalidate();
}
