#pragma once

// The small value control shown as a button: dragged vertically like a knob, with the
// value bar on.

#include "base/strings/NString.h"
#include "gui/widgets/NControlValueVerticalDragging.h"

// Drag units per value step of a vertically dragged value control: 1000 / n for a value
// with n available values, 1 <= n <= 1000; 1 for finer or continuous values and for none.
// Any thread; never allocates.
int NVerticalDragStep(NValue const* value);

// Main thread.
class NValueButton : public NControlValueVerticalDragging
{
public:
    // Allocates; owns the value when ownValue is non-zero.
    NValueButton(NControl& parent, NStringT<60> const& id, NValue* value, char ownValue);
    ~NValueButton() override = default;
    NValueButton(NValueButton const&) = delete;
    NValueButton& operator=(NValueButton const&) = delete;

    int DetectResizability() override { return 1; }
    void GetHelpInfo(NXmlItem& item) override;
};
