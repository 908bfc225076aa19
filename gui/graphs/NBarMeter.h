#pragma once

// A bar meter, as far as styles read it today: a control whose shape colour the style
// tints. The graph editors fill in the rest.

#include "gui/core/NControl.h"

// Main thread.
class NBarMeter : public NControl
{
public:
    NBarMeter(NControl& owner, NStringT<60> const& name) : NControl(owner, name) {}
};
