#pragma once

// The on-screen keyboard: rows of buttons for typing into an edit field with the mouse.
// It leaves out the rows its character filter cannot accept, disables single keys the
// filter refuses, and turns each key press into the system events the edit would get
// from the real keyboard. GUI thread only.

#include <cstdint>

#include "base/strings/NCharFilter.h"
#include "base/strings/NString.h"
#include "graphics/NAlphaMask.h"
#include "gui/core/NControl.h"
#include "params/values/NContent.h"

class NButton;
class NLayout;

class NKeyboardControl : public NControl
{
public:
    // The character mask of a keyboard without a filter: letters, digits, decimal signs
    // and other characters.
    static constexpr int kAllCharacters = 0x17;
    // Sizes of the embedded icons.
    static constexpr int kEnterIconWidth = 24;
    static constexpr int kEnterIconHeight = 12;
    static constexpr int kBackspaceIconWidth = 20;
    static constexpr int kBackspaceIconHeight = 5;

    // Allocates. Builds every key; filter may be null (everything accepted, nothing
    // disabled) and is not kept. tabAndEnter adds the Tab and Enter keys (multi-line
    // edits) and puts the owner area below the keys instead of above them.
    NKeyboardControl(NControl& parent, NStringT<60> const& id, NCharFilter::Interface* filter, char tabAndEnter);
    NKeyboardControl(NKeyboardControl const&) = delete;
    NKeyboardControl& operator=(NKeyboardControl const&) = delete;
    // The target is never deleted here.
    ~NKeyboardControl() override;

    // Allocates. One row of character keys in container's last layout, indented by x1
    // and x2 standard units; keys the filter refuses are disabled.
    void CreateButtonLine(NControl& container, NStringT<60> characters, NCharFilter::Interface* filter, int x1, int x2);

    // Click handlers of the keys; they send to the target synchronously and allocate
    // nothing of their own. A character key sends a character event, lowered unless the
    // text before the insertion point starts a sentence.
    void OnPressCharacter(NOnClickParams& params);
    // Backspace, Delete, Tab and Enter: a key-down and key-up pair (Tab with Command).
    void OnPressKey(NOnClickParams& params);

    // The character a key sends for c with the target's text and insertion point: c
    // unchanged at the start of a sentence, else an upper-case letter lowered. No
    // allocation.
    static int32_t CaseForInsertion(int32_t c, NStringT<60> const& text, int insertAt);

    // The key code or character a key carries under tag 0; 0 for a control without it.
    static int32_t GetKeyCode(NControl const& key);
    static void SetKeyCode(NControl& key, int32_t code);

    NAlphaMask enterIcon;
    NAlphaMask backspaceIcon;
    // Where the owner puts its own controls (the edit line) and those below the keys (the
    // Close button); owned by the keyboard's layouts.
    NLayout* ownerArea = nullptr;
    NLayout* lowerArea = nullptr;
    // The edit that receives the typed text; set and cleared by the owner, not owned.
    NControl* target = nullptr;

private:
    // Position and buttons of the pointer as the window system reports them.
    NSystemEventParams MakeEvent(int32_t type);
    NButton* CreateSpecialKey(NControl& container, NStringT<60> const& id, NContent const& content, int32_t code);
};
