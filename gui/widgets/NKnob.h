#pragma once

// The rotary knob with a label: dragged vertically, and a click on its text area (right
// of the square the knob occupies) edits the value as text. The window's style draws
// knob, arc and text; the knob itself paints nothing.

#include "base/strings/NString.h"
#include "gui/widgets/NControlValueVerticalDragging.h"
#include "params/values/NContent.h"

// Main thread.
class NKnob : public NControlValueVerticalDragging
{
public:
    // Allocates; owns the value when ownValue is non-zero.
    NKnob(NControl& parent, NStringT<60> const& id, NValue* value, char ownValue);
    ~NKnob() override = default;
    NKnob(NKnob const&) = delete;
    NKnob& operator=(NKnob const&) = delete;

    // The value's definition, then "label" as a plain text label.
    void LoadDefinition(NXmlItem& item) override;
    // The window style's measure of the knob image.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    int DetectResizability() override { return 1; }
    void Paint(NDrawer&) override {}
    void GetHelpInfo(NXmlItem& item) override;
    NContent GetLabelContent() override;
    // Right of a square as wide as the control is high, borders included.
    char IsTextArea(NVector2DT<int> const& point) override;

    NContent& GetLabelContentRef() noexcept { return label; }
    // Takes an unshared copy aligned left and bottom (25) and repaints.
    void SetLabelContent(NContent const& newLabel);

private:
    NContent label;
};

// A knob painted in the style's rotator look, with the large label font.
class NRotator : public NKnob
{
public:
    // Allocates; owns the value when ownValue is non-zero.
    NRotator(NControl& parent, NStringT<60> const& id, NValue* value, char ownValue);
};
