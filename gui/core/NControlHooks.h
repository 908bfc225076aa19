#pragma once

// What the control tree asks of the message windows and menus above the core. Those
// areas register their functions at start-up; until then the answers below hold. Main
// thread.

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"

class NContent;
class NControl;

// One item of a popup menu run modally for a control.
struct NControlMenuItem
{
    NStringT<60> text;
    NStringT<60> secondText;
    NStdIcon::Enum icon = NStdIcon::Enum(0);
    int32_t identifier = 0;
};

struct NControlHooks
{
    // A yes/no question about the control's window; true for yes. None registered: yes.
    static inline bool (*askYesNo)(NControl& control, NStringT<60> const& question) = nullptr;
    // Runs a one-item popup menu modally at the position in the control; true when its
    // item was chosen. None registered: not chosen.
    static inline bool (*runPopupMenu)(NControl& control, NVector2DT<int> position,
                                       NControlMenuItem const& item) = nullptr;

    // Shows a message box with a title and a text for the control's window (the window
    // system's alerts go here, as it may not reach the message windows). None
    // registered: nothing is shown.
    static inline void (*showMessage)(NControl* control, NStringT<60> const& title, NStringT<60> const& text) = nullptr;

    // The error window and wait cursor of the caption's tools (structure dump, screenshot).
    // None registered: nothing is shown and the cursor stays.
    static inline void (*showError)(NControl& control, NContent const& content, NStringT<60> const& caption) = nullptr;
    static inline void (*setWaitCursor)(bool wait) = nullptr;

    static bool AskYesNo(NControl& control, NStringT<60> const& question)
    {
        return askYesNo == nullptr || askYesNo(control, question);
    }
    static void ShowMessage(NControl* control, NStringT<60> const& title, NStringT<60> const& text)
    {
        if (showMessage != nullptr)
            showMessage(control, title, text);
    }
    static bool RunPopupMenu(NControl& control, NVector2DT<int> position, NControlMenuItem const& item)
    {
        return runPopupMenu != nullptr && runPopupMenu(control, position, item);
    }
};

// The busy cursor for a scope, also when the scope raises.
struct NControlWaitCursor
{
    NControlWaitCursor()
    {
        if (NControlHooks::setWaitCursor != nullptr)
            NControlHooks::setWaitCursor(true);
    }
    ~NControlWaitCursor()
    {
        if (NControlHooks::setWaitCursor != nullptr)
            NControlHooks::setWaitCursor(false);
    }
    NControlWaitCursor(NControlWaitCursor const&) = delete;
    NControlWaitCursor& operator=(NControlWaitCursor const&) = delete;
};
