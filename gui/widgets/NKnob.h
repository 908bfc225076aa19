#pragma once

// The rotary knob with a label, in the form the control tree uses today: bound to its
// value, with the label content the style draws. The widgets add vertical dragging,
// text editing and the knob's measures.

#include <cstdint>

#include "base/strings/NString.h"
#include "gui/core/NControl.h"
#include "params/values/NContent.h"

class NValue;

class NKnob : public NControl
{
public:
    // Owns the value when ownValue is non-zero.
    NKnob(NControl& parent, NStringT<60> const& id, NValue* value, char ownValue);
    ~NKnob() override;
    NKnob(NKnob const&) = delete;
    NKnob& operator=(NKnob const&) = delete;

    NContent GetLabelContent() const { return label; }
    NContent& GetLabelContentRef() noexcept { return label; }
    // Takes an unshared copy aligned left and bottom (25) and repaints.
    void SetLabelContent(NContent const& content);
    NValue* GetValue() const noexcept { return value; }

    // Drag units per value step (NVerticalDragStep of the value).
    int32_t dragStep = 1;

private:
    NValue* value;
    bool ownsValue;
    NContent label;
};
