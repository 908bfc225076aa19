/*
 * Mouse and key presses share one path that clicks and starts the timer; each tick clicks again
 * and restarts it with a shorter interval held in currentInterval, and either kind of release
 * stops it.
 */
#include "gui/widgets/NRepeaterButton.h"

#include <algorithm>

#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

NRepeaterButton::NRepeaterButton(NControl& parent_, NStringT<60> const& id_, NContent const& content_,
                                 ClickHandler onClick)
    : NButton(parent_, id_, content_, onClick)
{
}

void NRepeaterButton::StartRepeating(NVector2DT<int> const& at)
{
    Click(at);
    // Each press begins again at the initial delay, so the speed reached in an earlier hold is not
    // carried over.
    currentInterval = initialDelay;
    Start(currentInterval);
}

bool NRepeaterButton::Push(NVector2DT<int> const& at)
{
    StartRepeating(at);
    return true;
}

void NRepeaterButton::PushKey(NVector2DT<int> const& at)
{
    StartRepeating(at);
}

void NRepeaterButton::Unpush(NVector2DT<int> const&)
{
    Stop();
}

void NRepeaterButton::UnpushKey(NVector2DT<int> const&)
{
    Stop();
}

void NRepeaterButton::InitializeControl()
{
    NButton::InitializeControl();
    // Initialising again also ends a repeat that is still running.
    Stop();
}

void NRepeaterButton::OnTimer()
{
    NVector2DT<int> at;
    NControl* const top = GetTopLevel();
    if (top != nullptr && top->HasA(kHasSystemWindow))
        if (NWindowSystem* const system = NWindowManager::System())
            at = system->GetWindowMouseCursorPos(*top);
    Click(at);
    // The product is truncated: 500 is followed by 450, 405 and 364, until minimumInterval takes
    // over.
    currentInterval = std::max(minimumInterval, int32_t(double(currentInterval) * 0.9));
    Start(currentInterval);
}

NButtonWithInfo::NButtonWithInfo(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& title,
                                 NStringT<60> const& info)
    : NButton(parent_, id_, NContent(), ClickHandler())
{
    SetInfoContent("<p><b>{0}</b><p>{1}", title, info);
}
