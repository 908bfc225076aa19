#pragma once

#include "base/core/NTagSet.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "params/parameters/NSystemEventParams.h"

// What a parameter needs of the control that edits it: the control's change
// and touch events, enabling, showing and the refresh handler. The editor
// layer's controls derive from it, so parameters never include the GUI.
// Main thread.
class NParameterControl : public NEventTarget
{
public:
    NParameterControl() = default;
    ~NParameterControl() override { Clear(); }

    virtual void SetEnabled(char enabled) { isEnabled = enabled != 0; }
    virtual void SetVisible(char visible) { isVisible = visible != 0; }
    // Refreshes the control from its parameter; counts refreshes until painting exists.
    virtual void OnPerformActualise(NOnNotifyParams&) { ++actualiseCount; }

    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnChange;
    NEvent<NOnSystemEventParams, NHandlerNoAdditionals> OnTouch;
    bool isEnabled = true;
    bool isVisible = true;
    int actualiseCount = 0;
    // The control's tags; the one that shows a parameter keeps it under
    // NParameter::kControlTag.
    NTagSet<4> tags;
};
