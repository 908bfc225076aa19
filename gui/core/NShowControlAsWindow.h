#pragma once

// Shows a control of a window's tree as a window of its own and puts it back where it
// was: under its parent, in its layout at its old place, with its caption and control
// type. Main thread.

#include <cstdint>

#include "base/core/NRectT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"

class NControl;
class NLayout;

class NShowControlAsWindow
{
public:
    NShowControlAsWindow() = default;
    NShowControlAsWindow(NShowControlAsWindow const&) = delete;
    NShowControlAsWindow& operator=(NShowControlAsWindow const&) = delete;

    // The control leaves its parent and shows as a window owned by the owner's window (none
    // for the desktop), keeping its position and size or the rectangle an earlier Hide
    // remembered; an empty caption takes the control's caption text. A control already
    // shown is put back first. The parent must outlive the shown state. NException is
    // swallowed so a failed re-layout does not lose the control.
    void Show(NControl& control, NControl& owner, NStringT<60> const& caption);
    // Puts the shown control back and remembers its window rectangle; nothing when none
    // is shown.
    void Hide();

    NControl* control = nullptr;
    NControl* firstParent = nullptr;
    NLayout* layout = nullptr;
    int32_t layoutIndex = -1;
    bool wasClientLayoutChild = false;
    bool wasVisible = false;
    NCaptionType::Enum captionType = NCaptionType::kNone;
    NControlType::Enum controlType = NControlType::Enum(0);
    bool hasWindowRect = false;
    NRectT<int> windowRect{0, 0, -1, -1};

private:
    // The grid cell the control held; -1 in other layouts.
    int32_t gridCell = -1;
};
