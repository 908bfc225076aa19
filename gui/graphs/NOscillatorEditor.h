#pragma once

// The oscillator editor that layout documents create ("signalgeneratoreditor"). For now
// the least body: a control of type "display" that reads its element through the common
// reader and paints nothing of its own. Its mode panels, shape selectors and harmonics
// land with the oscillator editor's own code. Main thread.

#include "base/strings/NString.h"
#include "gui/core/NControl.h"

class NOscillatorEditor : public NControl
{
public:
    NOscillatorEditor(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_)
    {
        controlType = NControlType::kDisplay;
    }
    int DetectResizability() override { return 3; }
    bool HasHelpInfo() override { return true; }
};
