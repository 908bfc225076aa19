#pragma once

// The small value control shown as a button, in the form the control tree uses today:
// bound to its value, dragged vertically by a step from the value's available values.
// The widgets add dragging, the value's text and painting.

#include <cstdint>

#include "base/strings/NString.h"
#include "gui/core/NControl.h"

class NValue;

// Drag units per value step of a vertically dragged value control: 1000 ÷ n for a value
// with n available values, 1 ≤ n ≤ 1000; 1 for finer or continuous values and for none.
int NVerticalDragStep(NValue const* value);

class NValueButton : public NControl
{
public:
    // Owns the value when ownValue is non-zero.
    NValueButton(NControl& parent, NStringT<60> const& id, NValue* value, char ownValue);
    ~NValueButton() override;
    NValueButton(NValueButton const&) = delete;
    NValueButton& operator=(NValueButton const&) = delete;

    NValue* GetValue() const noexcept { return value; }

    int32_t dragStep = 1;
    bool showsValueBar = true;

private:
    NValue* value;
    bool ownsValue;
};
