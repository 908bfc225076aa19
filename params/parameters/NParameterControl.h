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

    // The control's own settings; the GUI's controls keep them in their flags.
    virtual void SetEnabled(char) {}
    // False when nothing changed.
    virtual bool SetVisible(char) { return false; }
    // Refreshes the control from its parameter.
    virtual void OnPerformActualise(NOnNotifyParams&) {}

    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnChange;
    NEvent<NOnSystemEventParams, NHandlerNoAdditionals> OnTouch;
    // The control's tags; the one that shows a parameter keeps it under
    // NParameter::kControlTag.
    NTagSet<16> tags;
};
