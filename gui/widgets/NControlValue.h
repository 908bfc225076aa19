#pragma once

// A control that shows and edits a value, as far as styles read it today: its own
// colourise strength and alpha for the value-button fill. The widgets fill in the rest.

#include <cstdint>

#include "gui/core/NControl.h"

// Main thread.
class NControlValue : public NControl
{
public:
    NControlValue(NControl& owner, NStringT<60> const& name) : NControl(owner, name) {}

    // Negative: the style's metric ("ValueButtonColorize", "ValueButtonAlpha") applies.
    int16_t colorizeStrength = -1;
    int16_t colorizeAlpha = -1;
};
