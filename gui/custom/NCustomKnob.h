#pragma once

// The product editor's knob, drawn from skin images chosen, swept, rotated or cut by the
// value, and the button, a knob that fires a click instead of dragging. Main thread.

#include <cstdint>
#include <vector>

#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "graphics/NBitmapRepository.h"
#include "gui/custom/NCustomControlBase.h"

class NParameter;

class NCustomKnob : public NCustomControlWithFollow
{
public:
    NCustomKnob(NControl& parent, NStringT<60> const& name, NValue* value, char own);
    ~NCustomKnob() override;

    // Clears the dragging mark; after a drag the whole window repaints, so that texts
    // shown only while dragging (here and on followers) go away.
    void FinishDragging() override;
    // Reads the item's attributes, loads the images from the repository and sets the size.
    // Raises NException when the frame height cannot be found or does not divide the image.
    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    // True only without any image and without units text: the framework then paints the
    // standard value control.
    char PaintBackground(NDrawer& drawer) override;

    // The ratio shown (0..1) and the value's origin as a ratio.
    double GetShownRatio();
    double GetShownOrigin() const;
    bool HasAnyImage() const;

    // Set by the editor: the macro control's host parameter (not owned).
    NParameter* valueParameter = nullptr;
    // Set by the editor for meter-down macro controls, or by "fillerinverted".
    bool fillerInverted = false;
    // Set by the editor for trigger switches: the pressed state is shown, not the value.
    bool stateAsValue = false;
    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};

    NBitmapSet image;
    NBitmapSet imageDisabled;
    NBitmapSet imageArc;
    NBitmapSet imageArcDisabled;
    NBitmapSet imageRotated;
    NBitmapSet imageRotatedDisabled;
    NBitmapSet imageHighlight;
    NBitmapSet imageHighlightDisabled;
    uint8_t bitmapAlpha = 255;
    // Radians.
    double baseAngle = 40.0 * 0.017453292519943295;
    int32_t frameHeight = 0;
    int32_t frameCount = 2;
    // The switch and the preset-name control turn this off before loading.
    bool squareFrameDetectionAllowed = true;
    bool squareFrameDetectionActive = false;
    bool blend = false;
    bool alwaysShowArc = false;
    std::vector<int32_t> fillerX;
    std::vector<int32_t> fillerY;
    NVector2DT<int> corner;
    bool unitsInside = false;
    bool unitsInsideWhenDragging = false;
    uint8_t unitsDepthWhenNotDragging = 255;
    NColor unitsColor{255, 255, 255, 255};
    NColor unitsBackgroundColor{0, 0, 0, 0};
    NVector2DT<int> unitsBorder;

private:
    bool IsDraggingOrLeaderDragging() const;
    void PaintLayers(NDrawer& drawer, double r, double o, int w, int h);
    void PaintUnitsText(NDrawer& drawer, int w, int h);
};

// The click of a button: the button as sender and the position relative to the button.
using NCustomButtonClickParams = NOnItemParams<NVector2DT<int>>;

class NCustomButton : public NCustomKnob
{
public:
    NCustomButton(NControl& parent, NStringT<60> const& name, NValue* value, char own);
    ~NCustomButton() override;

    // The knob's, then the frame height is "height" or half the image: one frame up, one
    // pressed; the count stays.
    void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository) override;
    // A left press is taken and does nothing (no drag); a left release clicks.
    int Event(NSystemEventParams const& event) override;
    // The pointing hand everywhere.
    int GetCursor(NVector2DT<int> point, NCursor** cursor) override;
    char PaintBackground(NDrawer& drawer) override;
    // Queues OnClick on the global event processor; position relative to the button.
    virtual void Click(NVector2DT<int> at);

    NEvent<NCustomButtonClickParams, NHandlerNoAdditionals> OnClick;
};
