/*
 * Keeps a target control's enabled state in step with the button's switched state. The state is
 * applied at construction, at each initialization and after each click, and a null target turns
 * all three into no-ops.
 */
#include "gui/widgets/NCaptionButtonEnable.h"

#include "gui/core/NControl.h"

NCaptionButtonEnable::NCaptionButtonEnable(NTypeStorage<char, char> switchedState, NControl* target_,
                                           char subControlsOnly_, NContent const& buttonContent)
    : NCaptionButton(NStringT<60>("Enable"), buttonContent, 1, switchedState),
      target(target_),
      subControlsOnly(subControlsOnly_)
{
    flags = (flags & ~kDisabledWithOwner) | kOpaqueContent;
    order = 10;
    if (target != nullptr)
        ApplyState();
    OnClick.Add(this, &NCaptionButtonEnable::OnClickHandler);
}

void NCaptionButtonEnable::ApplyState()
{
    // Needs a non-null target, which each caller checks first. The state is only read here, never
    // toggled.
    char const s = GetState();
    if (subControlsOnly != 0)
        target->SetB(NControl::kSubControlsEnabled, s != 0);
    else
        target->SetEnabled(s);
}

void NCaptionButtonEnable::InitializeControl()
{
    if (target != nullptr)
        ApplyState();
}

void NCaptionButtonEnable::OnClickHandler(NOnItemParams<NCaptionButton*>&)
{
    if (target == nullptr)
        return;
    ApplyState();
    target->Initialize();
}
