/*
 * Extends a vertically dragged value control with a label and with a text area beside the knob.
 * Label changes go through SetLabelContent, including the one read from a definition, so they all
 * get the same alignment and a repaint. The label is shared with painting and is copied in and out
 * under contentLock.
 */
#include "gui/widgets/NKnob.h"

#include "base/xml/NXmlItem.h"
#include "gui/core/NStyle.h"

NKnob::NKnob(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue)
    : NControlValueVerticalDragging(parent_, id_, value_, ownValue)
{
    // A fresh content with default data, so the style always has a label to read.
    label.Modify();
    controlType = NControlType::kKnob;
    SetA(kShowsHover, true);
    layoutRatio = NVector2DT<int>(100, 0);
}

NRotator::NRotator(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue)
    : NKnob(parent_, id_, value_, ownValue)
{
    // Runs after the NKnob constructor and so replaces the kKnob type set there.
    controlType = NControlType::kRotator;
    font = NStdFont::kLarge1;
}

void NKnob::LoadDefinition(NXmlItem& item)
{
    NControlValueVerticalDragging::LoadDefinition(item);
    static NStringAndHashT<24> const labelKey("label");
    // Without the attribute the current label stays as it is.
    if (item.HasAttribute(labelKey))
        SetLabelContent(NContent(item.GetAttribute(labelKey, NStringT<60>()), NSet<char>(char(24))));
}

void NKnob::GetMinimalClientAreaSize(int& width, int& height)
{
    NStyle* const s = GetWindowStyle();
    if (s == nullptr)
    {
        width = 0;
        height = 0;
        return;
    }
    s->GetKnobMinimalClientAreaSize(*this, width, height);
}

char NKnob::IsTextArea(NVector2DT<int> const& point)
{
    int const height = IsCollapsed() ? collapsedSize.y : size.y;
    NVector2DT<int> const shown = GetEffectiveSize();
    // The comparison is strict: for a control 120 wide and 40 high, x = 40 still belongs to the
    // knob and x = 41 to the text. A collapsed control is measured by its collapsed height.
    return char(point.x > height && point.x >= 0 && point.y >= 0 && point.x < shown.x && point.y < shown.y);
}

NContent NKnob::GetLabelContent()
{
    // The guard lives until the returned copy has been made.
    NContentLockGuard const hold(contentLock);
    return label;
}

void NKnob::SetLabelContent(NContent const& newLabel)
{
    {
        // A paint on another path may read the label meanwhile. Our own copy: the
        // alignment below must not change the caller's content.
        NContentLockGuard guard(contentLock);
        label = newLabel;
        label.Modify().alignment = NSet<char>(char(25));
    }
    // The lock is already released here, so a repaint can take it to read the label.
    Invalidate();
}

void NKnob::GetHelpInfo(NXmlItem& item)
{
    NControlValueVerticalDragging::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Knob simulates physical knobs used to edit various values."));
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Knob"));
}
