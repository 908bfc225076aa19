#pragma once

#include "params/parameters/NParameterControl.h"

// Least form of the GUI element base: what parameters talk to. The GUI
// framework core replaces it with the full control. Main thread.
class NControl : public NParameterControl
{
};
