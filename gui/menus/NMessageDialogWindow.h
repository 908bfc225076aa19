#pragma once

// The message window: a message above a row of buttons, run modally by the functions
// that build it and destroyed when they return. Main thread.

#include <vector>

#include "base/strings/NString.h"
#include "gui/core/NWindowMenu.h"
#include "params/values/NContent.h"

class NButton;
class NLayout;
class NStatic;

class NMessageDialogWindow : public NWindow
{
public:
    // Main thread; allocates; raises what the window system raises. A window under the
    // window manager's root, owned by the parent's window, with the caption, the message
    // static "Info" and buttons "Button0" ... each ending the window with "ok" and an
    // empty text; the callers give them their contents and modal values. A default index
    // outside the buttons selects no default button. The icon is not shown.
    NMessageDialogWindow(NControl& parent, NStringT<60> const& caption, NContent message, NContent icon,
                         int buttonCount, int defaultButton);
    ~NMessageDialogWindow() override;

    // Null outside 0 .. count - 1.
    NButton* GetButton(int index) const noexcept
    {
        return index >= 0 && index < int(buttons.size()) ? buttons[size_t(index)] : nullptr;
    }
    int GetButtonCount() const noexcept { return int(buttons.size()); }

    // The widest the window grows for its message, in standard units.
    static constexpr int kMaxStandardWidth = 800;
    static constexpr int kMinimalMessageWidth = 150;

    NStatic* info = nullptr;
    // Owned as children of the window.
    std::vector<NButton*> buttons;
    NLayout* buttonRow = nullptr;
    // An empty bottom row kept for callers that add controls under the buttons.
    NLayout* secondRow = nullptr;
};

// Main thread; blocks in the modal loop. The message with three buttons showing the
// contents; the default index (0-based) also has the focus; an empty caption gives
// "Question". 1, 2 or 3 for the button pressed, 0 when the window was closed without one.
int NShowWindowWith3Buttons(NControl& parent, NContent const& message, NContent const& first, NContent const& second,
                            NContent const& third, int defaultButton, NStringT<60> const& caption);
