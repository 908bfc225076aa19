#pragma once

// The caption button "Enable": switches a bool and enables or disables a target control
// with it. Main thread.

#include "base/core/NTypeStorage.h"
#include "base/events/NEventParams.h"
#include "gui/core/NCaptionButton.h"
#include "params/values/NContent.h"

class NControl;

class NCaptionButtonEnable : public NCaptionButton
{
public:
    // Order 10, usable while the owner's sub-controls are disabled, content opaque. The
    // target (may be null) must outlive the button.
    NCaptionButtonEnable(NTypeStorage<char, char> switchedState, NControl* target, char subControlsOnly,
                         NContent const& buttonContent);

    void InitializeControl() override;
    // The on-screen button bound to the same state has switched it already.
    void OnClickHandler(NOnItemParams<NCaptionButton*>& params);

    NControl* target = nullptr;
    char subControlsOnly = 0;

private:
    // The state to the target: its sub-controls-enabled flag, or its enabled state.
    void ApplyState();
};
