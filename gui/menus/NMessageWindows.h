#pragma once

// The one-call message boxes of the GUI: an error, an information and a yes/no question,
// each a message window over a control, run modally and destroyed before the call
// returns. While a box is open the forced cursor (the wait cursor) is lifted, and it comes
// back afterwards. Without a window system nothing can be shown: an information or error
// box returns at once and a question is not answered yes.

#include "base/strings/NString.h"
#include "gui/menus/NMessageDialogWindow.h"
#include "params/values/NContent.h"

class NControl;

// The message window the three functions run, knowing which box it is; main thread.
class NMessageWindow : public NMessageDialogWindow
{
public:
    enum Kind : int
    {
        kInfo = 0,
        kQuestion = 1,
        kError = 2,
    };

    // Main thread; allocates. The box's caption (the kind's default for an empty one),
    // symbol, buttons with their contents and modal values, default button and Escape rule.
    NMessageWindow(NControl& parent, NContent const& message, NStringT<60> const& caption, Kind kind,
                   bool yesIsDefault = false);
    ~NMessageWindow() override;

    // The caption shown for a given one: unchanged unless empty.
    static NStringT<60> CaptionFor(Kind kind, NStringT<60> const& caption);

    Kind kind;
    // The message as the caller gave it.
    NContent content;
};

// Main thread; block in the window system's modal loop.
void NShowInfo(NControl& control, NContent const& content, NStringT<60> const& caption);
// True only when the box closed with "Yes"; Escape does not close it.
bool NShowYesNo(NControl& control, NContent const& content, char yesIsDefault, NStringT<60> const& caption);
void NShowError(NControl& control, NContent const& content, NStringT<60> const& caption);

// Start-up: the control tree asks its yes/no questions, shows the structure dump's error
// and sets the wait cursor through these.
void NRegisterMessageWindows();
