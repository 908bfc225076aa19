#pragma once

// A selector, as far as styles read it today: its own colourise strength and alpha for
// the selector fill. The widgets fill in the rest.

#include <cstdint>

#include "gui/core/NControl.h"

// Main thread.
class NSelector : public NControl
{
public:
    NSelector(NControl& owner, NStringT<60> const& name) : NControl(owner, name) {}

    // Negative: the style's metric ("ValueButtonColorize", "ValueButtonAlpha") applies.
    int16_t colorizeStrength = -1;
    int16_t colorizeAlpha = -1;
};
