#pragma once

#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "params/parameters/NSystemEventParams.h"

// Least form of the GUI element base that parameters talk to: its change and
// touch events, enabling, showing and the refresh handler. The GUI framework
// core replaces it with the full control. Main thread.
class NControl : public NEventTarget
{
public:
    NControl() = default;
    ~NControl() override { Clear(); }

    virtual void SetEnabled(char enabled) { isEnabled = enabled != 0; }
    virtual void SetVisible(char visible) { isVisible = visible != 0; }
    // Refreshes the control from its parameter; counts refreshes until painting exists.
    virtual void OnPerformActualise(NOnNotifyParams&) { ++actualiseCount; }

    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnChange;
    NEvent<NOnSystemEventParams, NHandlerNoAdditionals> OnTouch;
    bool isEnabled = true;
    bool isVisible = true;
    int actualiseCount = 0;
};
