#pragma once

// Button kinds on the push button: the repeater that keeps clicking while held, and the
// button that shows a bold title over an explanatory line. Main thread.

#include <cstdint>

#include "base/strings/NString.h"
#include "gui/basics/NButton.h"
#include "system/timers/NTimer.h"

// Clicks once when pressed, then again after the initial delay and at intervals that
// shrink by a tenth each time down to the minimum, until released. The timer ticks on
// the main event loop, so repeats never overlap with event handling.
class NRepeaterButton : public NButton, public NTimer
{
public:
    static constexpr int32_t kInitialDelay = 500;
    static constexpr int32_t kMinimumInterval = 40;

    // As the push button with content and click handler; the timer stopped.
    NRepeaterButton(NControl& parent, NStringT<60> const& id, NContent const& content, ClickHandler onClick);

    void InitializeControl() override;
    // Click at once and start repeating; true.
    bool Push(NVector2DT<int> const& at) override;
    // Stops repeating; a repeater never clicks on release.
    void Unpush(NVector2DT<int> const& at) override;
    void PushKey(NVector2DT<int> const& at) override;
    void UnpushKey(NVector2DT<int> const& at) override;
    // One repeat at the pointer's place in the window ((0, 0) without a system window),
    // then the next interval. Allocates (the timer restarts).
    void OnTimer() override;

    int32_t currentInterval = 0;
    int32_t minimumInterval = kMinimumInterval;
    int32_t initialDelay = kInitialDelay;

private:
    void StartRepeating(NVector2DT<int> const& at);
};

// A button whose content is "<p><b>title</b><p>info", left-centred.
class NButtonWithInfo : public NButton
{
public:
    NButtonWithInfo(NControl& parent, NStringT<60> const& id, NStringT<60> const& title, NStringT<60> const& info);
};
