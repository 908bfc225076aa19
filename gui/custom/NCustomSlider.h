#pragma once

// The product editor's slider: a handle picture moved by the value along a straight track
// or a path of three points, over an optional background, with a band (colour or
// highlight picture) from the value's origin to the value. Dragged like a knob, at half
// its rate. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "graphics/NBitmapRepository.h"
#include "gui/custom/NCustomControlBase.h"

class NCustomSlider : public NCustomControlWithFollow
{
public:
    NCustomSlider(NControl& parent, NStringT<60> const& name, NValue* value, char own);
    ~NCustomSlider() override;

    // Reads the item, loads the images and sets the size. Raises NException without "size"
    // and without a handle image, or (vertical) without "height".
    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    // The handle's rectangle for the current value, in pixels of the control.
    NRectT<double> GetSliderRect();
    // Paints every layer; always 0, so no standard value foreground follows.
    char PaintBackground(NDrawer& drawer) override;

    NBitmapSet image;
    NBitmapSet imageDisabled;
    NBitmapSet imageShadow;
    NBitmapSet imageShadowDisabled;
    NBitmapSet imageBackground;
    NBitmapSet imageBackgroundDisabled;
    NBitmapSet imageHighlight;
    NBitmapSet imageHighlightDisabled;
    bool pathMode = false;
    bool vertical = false;
    bool subpixel = true;
    NVector2DT<double> path0;
    NVector2DT<double> path1;
    NVector2DT<double> path2;
    NVector2DT<double> handleHalfSize;
    NColor bandColor{0, 0, 0, 0};
    NColor backgroundColor{0, 0, 0, 0};
    NVector2DT<int> backgroundInset;
    NVector2DT<int> backgroundShift;
    int32_t border = 0;
    NVector2DT<int> backgroundCorner;
    int32_t start = 0;
    uint8_t shadowAlpha = 128;
    uint8_t highlightAlpha = 255;
    uint8_t bitmapAlpha = 255;
    uint8_t backgroundBitmapAlpha = 255;
    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};

private:
    // The background or highlight picture stretched into the background rectangle; returns
    // the corner scale the drawer used, back in definition pixels.
    double PaintTrackPicture(NDrawer& drawer, NBitmapSet& normal, NBitmapSet& disabled, NRectT<int> const& area,
                             bool overBand);
    // The shadow or handle picture drawn into the handle rectangle.
    void PaintHandlePicture(NDrawer& drawer, NBitmapSet& normal, NBitmapSet& disabled, NRectT<double> const& k,
                            int width, unsigned ownAlpha);
};
