#pragma once

// The two-value pad: the first value is X, the second Y, edited together as one point
// of a square field with four corners or of a disc with N corners on its circle. Each
// corner gets a weight from the point, drawn as a line; the macro controls' XY mode
// applies the same weights without a pad. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NVector2DT.h"
#include "base/core/NXYPadGeometry.h"
#include "base/strings/NString.h"
#include "graphics/NAlphaMask.h"
#include "gui/widgets/NControlValue.h"
#include "params/values/NContent.h"

class NDrawer;
class NXmlItem;

class NXYPad : public NControlValue, public NXYPadGeometry
{
public:
    // Bits of padFlags.
    enum PadFlag : int
    {
        kDragging = 0,
        kLockX = 1,
        kLockY = 2,
        kShowValues = 3,
        kShowValueNames = 4,
        kShowAxisNames = 5,
        kAxisNamesOutside = 6,
        kShowCornerLabels = 7,
        kShowAxes = 8,
        kInvertY = 9,
        kCircular = 10,
    };

    // Main thread; allocates. Owns each value whose flag is non-zero.
    NXYPad(NControl& parent, NStringT<60> const& name, NStringT<60> xName, NValue* x, NStringT<60> yName, NValue* y,
           char ownX, char ownY, int cornerCount);
    ~NXYPad() override;

    void DeInitializeStyle() override;
    int DetectResizability() override;
    void Paint(NDrawer& drawer) override;
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    NStringT<60> GetValueName(char second) override;

    // The field: the client rectangle, less the room of outside axis names.
    virtual NRectT<int> GetFieldRect();
    // Standard pixels in the window style's scale.
    virtual int ScaleX(int n);
    // The quarter grid of a square pad, its outer lines just outside r.
    virtual void PaintSubAxes(NDrawer& drawer, NColor c, NRectT<int> const& r);

    // Equal counts keep the corners; any other recolours all of them on the hue wheel.
    void SetCornerCount(int n);
    int GetCornerCount() const noexcept { return CornerLabels.GetCount(); }
    // n corners with labels shown and values, names and axes hidden.
    void ConfigureCircularPad(int n);
    // Points the painted weights' exponent at one the owner keeps (a macro control's).
    void SetCircleRatioPower(double* power) noexcept { PowerSource = power != nullptr ? power : &Power; }

    // Screen ratios of the point: Y inverted when asked, held in the disc when circular.
    NVector2DT<double> GetScreenRatios() const;
    // The point's pixel position in the field; (-1, -1) without both values.
    NVector2DT<double> GetPointPos();
    // Draws the pad in c and returns the point's pixel position; (0, 0) and nothing drawn
    // without both values or with fewer than 3 corners.
    NVector2DT<int> PaintXYPad(NDrawer& drawer, NColor c, char useCornerColors, char drawPoint);

    bool HasPadFlag(int bit) const noexcept { return (padFlags >> bit & 1u) != 0; }
    void SetPadFlag(int bit, bool on) noexcept
    {
        padFlags = uint16_t(on ? padFlags | (1u << bit) : padFlags & ~(1u << bit));
    }

    static void CircularClamp(double& rx, double& ry) noexcept;

    NVector2DT<int> DragLast;
    double DragStartX = 0.0;
    double DragStartY = 0.0;
    NStringT<60> XName;
    NStringT<60> YName;
    NAlphaMask YNameMask;
    NList<NContent, 4> CornerLabels;
    NStaticList<NColor, 4> CornerColors;
    uint16_t padFlags = 0;
    NVector2DT<double> Reference;
    // The same default as the macro controls' exponent, so an unlinked pad draws the
    // weights they apply.
    double Power = 3.0;
    double* PowerSource = &Power;

private:
    // The Y value when p lies above-left of the field's diagonal from its top-right corner.
    char TargetIsY(NVector2DT<int> p);
    void DragStep(NSystemEventParams const& e, NVector2DT<int> p);
    int KeyDown(NSystemEventParams const& e);
    int KeyUp(NSystemEventParams const& e);
    bool TextEditHeld(NSystemEventParams const& e) const;
};
