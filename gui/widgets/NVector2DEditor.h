#pragma once

// A small circular control that sets a direction: a hand from the centre to the rim,
// turned towards the mouse by a left drag. The edited vector (x to the right, y
// downwards) is kept at length 1 whenever the control sets it; a zero vector stays zero.
// Held inline or bound to an outside variable. Main thread only.

#include "base/core/NTypeStorage.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"

class NVector2DEditor : public NControl
{
public:
    using Storage = NTypeStorage<NVector2DT<double>, NVector2DT<double> const&>;

    NVector2DEditor(NControl& parent, NStringT<60> const& id, Storage vector);
    ~NVector2DEditor() override = default;

    // "value": "x,y" or "x;y".
    void LoadDefinition(NXmlItem& item) override;
    // 64 x 64 standard units.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void Paint(NDrawer& drawer) override;
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    // A left press or drag turns the hand and raises OnChange (queued); no allocation
    // beyond the queued event.
    int Event(NSystemEventParams const& event) override;
    // Window state keys "x" and "y".
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // A vector that differs by 1e-10 or more replaces the stored one, normalised, and
    // repaints; the set flag is raised in any case. Runs no OnChange.
    void SetVector(NVector2DT<double> v);
    NVector2DT<double> GetVector() const { return vector.Get(); }

    Storage vector;
};
