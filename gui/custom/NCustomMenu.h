#pragma once

// The product editor's menu control: a list value (a macro control's banks or steps)
// shown as text over an optional picture; a click opens the value-set menu, arrow zones at
// the ends (or above and below) step back and forward, and the wheel and arrow keys step.
// Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NVector2DT.h"
#include "graphics/NBitmapRepository.h"
#include "gui/custom/NCustomControlBase.h"
#include "gui/widgets/NControlValue.h"

class NCustomMenu : public NControlValue, public NCustomControlWithFont
{
public:
    // Which arrow zone a point lies in.
    enum Zone : int
    {
        kNoZone = 0,
        kLowerZone = 1,
        kUpperZone = 2,
    };

    NCustomMenu(NControl& parent, NStringT<60> const& name, NValue* value, char own);
    ~NCustomMenu() override;

    // Reads the item's font, images, size and arrows. Raises NException without an image
    // and without "size".
    void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    // Paints the menu; always 0.
    char PaintBackground(NDrawer& drawer) override;
    int Event(NSystemEventParams const& event) override;
    // The pointing hand over an arrow zone, the arrow elsewhere.
    int GetCursor(NVector2DT<int> point, NCursor** cursor) override;
    // The zone of a point relative to the control.
    Zone GetZone(NVector2DT<int> point) const;

    int32_t arrowWidth = 0;
    int32_t arrowHeight = 0;
    NBitmapSet image;
    NBitmapSet imageDisabled;
    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};
    NColor backgroundColor{0, 0, 0, 0};
    NVector2DT<int> corner;
    NVector2DT<int> contentCorner;
    double resize = 1.0;
    uint8_t bitmapAlpha = 255;
    bool showArrows = false;
    bool clickSwitches = false;
    bool hideCategory = false;
    NColor arrowColor{255, 255, 255, 255};
    NColor arrowFillColor{255, 255, 255, 255};
    int32_t arrowX = 0;
    int32_t arrowDrawnWidth = 0;
    int32_t arrowDrawnHalfHeight = 0;

private:
    // Moves by delta places through the available values, wrapping around.
    void StepAround(int delta);
    // Runs the change event when the value moved.
    void Changed(bool moved);
    // Only one value, and it offers its values in a menu.
    bool OffersValueSet() const;
    void PaintArrows(NDrawer& drawer, unsigned enabledAlpha, int w, int h);
};
