#pragma once

// The bar that shows how far a long operation has come: the window style paints the
// fill from GetRatio, the bar writes the rounded percentage over it. GUI thread only.

#include <cstdint>

#include "base/strings/NString.h"
#include "gui/core/NControl.h"

class NDrawer;
class NXmlItem;

class NProgressBar : public NControl
{
public:
    // Allocates. Range 0..100, value 0, created now.
    NProgressBar(NControl& parent, NStringT<60> const& id);

    // Allocates. "min", "max" and "value", each when present.
    void LoadDefinition(NXmlItem& item) override;
    // The size of "100%" in the control's font, so a short bar never cuts the text.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    int DetectResizability() override { return 1; }
    void Paint(NDrawer& drawer) override;
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }

    // Where value lies in the range, not limited to 0..1; 1 for an empty range.
    double GetRatio(double value) const noexcept;
    // The percentage the bar writes: "42%", "-5%". No allocation beyond the text.
    NStringT<60> GetPercentText() const;

    double minimum = 0.0;
    double maximum = 100.0;
    double value = 0.0;
    // Milliseconds of the system's absolute time when the bar was made.
    int64_t creationTimeMs = 0;
};
