#pragma once

// The input event as the window system hands it to a window's control tree. It is the
// event the host faces read (NSystemEvent: type, window position, button and modifier
// flags), extended with what the tree needs, so a face, a parameter's touch handler and
// a control read one object with the same numbers. Main thread; copied when re-sent.

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "plugin/core/NSystemEvent.h"

class NControl;

struct NSystemEventParams : NSystemEvent
{
    enum Type : int32_t
    {
        kConsumed = -1,
        kLeftDown = 0,
        kRightDown = 1,
        kMiddleDown = 2,
        kLeftUp = 3,
        kRightUp = 4,
        kMiddleUp = 5,
        kLeftDoubleClick = 6,
        kRightDoubleClick = 7,
        kMiddleDoubleClick = 8,
        kMouseMove = 9,
        kWheel = 10,
        kMouseEnter = 11,
        kMouseLeave = 12,
        kKeyDown = 13,
        kKeyUp = 14,
        kCharacter = 15,
        kFocusReceived = 16,
        kFocusLost = 17,
        kActivationChanged = 18,
        kHidden = 19,
        kWindowActivated = 21,
    };

    NVector2DT<int> GetPosition() const noexcept { return NVector2DT<int>(x, y); }
    void SetPosition(NVector2DT<int> p) noexcept
    {
        x = p.x;
        y = p.y;
    }
    // Presses, releases, double clicks, moves and the wheel: the events positions are
    // converted for when re-sent to another window.
    bool IsMouseKind() const noexcept { return type >= kLeftDown && type < kKeyDown; }

    // The control the event was made for: the window's top-level control for events of
    // the window system.
    NControl* control = nullptr;
    // Key code of key events.
    int32_t key = 0;
    // The typed character of a character event.
    int32_t character = 0;
    // Vertical wheel delta x 120, truncated; never 0 in a wheel event.
    int32_t wheel = 0;
    // The pointer: 0 for the mouse, 1 to 15 for touch contacts. The X11 and headless
    // backends deliver the mouse only.
    int32_t contact = 0;
    // 0 from the window system. Non-zero: a left press moves no focus and takes no
    // capture; above 0: hover tracking is skipped.
    int32_t redispatchCount = 0;
    // Activation events: byte 0 is 1 for activated; menus put their control here.
    uint64_t extraPointer = 0;
    // Set in a deactivation's extraPointer when the activation went to no window of ours
    // (a press outside all of them while a pop-up is shown): every menu of a chain closes.
    static constexpr uint64_t kActivationLeftTheProgram = 0x100;
    // Activation events: the window that becomes active; menu notifications: 1.
    uint64_t extraValue = 0;
};
