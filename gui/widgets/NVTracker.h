#pragma once

// The vertical slider: a vertically dragged value control whose handle is its text
// area. Only the layout loader makes it (a vertical-drag control without a value, then
// retyped).

#include "base/strings/NString.h"
#include "gui/widgets/NControlValueVerticalDragging.h"

// Main thread.
class NVTracker : public NControlValueVerticalDragging
{
public:
    // Allocates. The loader's form: no value, control type "vtracker", hover shown,
    // horizontal layout ratio 0 and a minimal client height of 80.
    NVTracker(NControl& parent, NStringT<60> const& id);
    ~NVTracker() override = default;
    NVTracker(NVTracker const&) = delete;
    NVTracker& operator=(NVTracker const&) = delete;

    int DetectResizability() override { return 1; }
    void GetHelpInfo(NXmlItem& item) override;
    // Inside the handle rectangle the window's style reports, borders included.
    char IsTextArea(NVector2DT<int> const& point) override;
};
