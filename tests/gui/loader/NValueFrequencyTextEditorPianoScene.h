#pragma once

// The typed-value window of a frequency value holding 1500 Hz, as a Shift-click on its
// knob opens it: the picture that the headless golden test and the X11 test share. The
// caret is hidden, so that its blinking shows nowhere.

#include <string>

#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"

namespace frequencyscene
{
inline constexpr char const* kGolden = "tests/gui/loader/pictures/frequency_panel.png";
inline constexpr double kHz = 1500.0;

// Ready for the picture: no caret, painted.
inline void Settle(NEditTextDialog& w)
{
    w.editor->caretShown = 0;
    w.Invalidate();
    w.Update();
}
} // namespace frequencyscene
