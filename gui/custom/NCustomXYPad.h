#pragma once

// The product editor's XY pad: the framework pad over two macro controls, dressed with a
// background image, a handle image centred on the point and, for a circular pad, the
// pad's weighted lines. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NVector2DT.h"
#include "graphics/NBitmapRepository.h"
#include "gui/graphs/framework/NXYPad.h"

class NXmlItem;

class NCustomXYPad : public NXYPad
{
public:
    // Values not owned; 4 corners and no axis names until configured.
    NCustomXYPad(NControl& parent, NStringT<60> const& name, NValue* x, NValue* y);
    ~NCustomXYPad() override;

    // Nothing for 4; else a circular pad of n corners.
    void ConfigureCircularPad(int n);
    // Reads the item and loads the images; raises NException without a handle image or
    // without "size".
    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    // Draws nothing: Paint draws all.
    char PaintBackground(NDrawer& drawer) override;
    void Paint(NDrawer& drawer) override;
    // The base field less the inset, so the handle's centre stays inside.
    NRectT<int> GetFieldRect() override;
    // The editor's zoom instead of the style's standard conversion.
    int ScaleX(int n) override;

    NBitmapSet image;
    NBitmapSet imageDisabled;
    NBitmapSet imageBackground;
    NBitmapSet imageBackgroundDisabled;
    uint8_t disabledAlpha = 30;
    NVector2DT<double> zoom{1.0, 1.0};
    NColor backgroundColor{0, 0, 0, 0};
    NColor lineColor{0, 0, 0, 255};
    NVector2DT<int> corner;
    NVector2DT<int> border;
    NVector2DT<int> handleSize;
    double resize = 1.0;
    double resizeBackground = 1.0;
    bool coloredLines = true;
    bool paintLines = false;
    uint8_t bitmapAlpha = 255;
    uint8_t bitmapAlphaBackground = 255;
    // Recomputed at every painting.
    NVector2DT<int> fieldInset;
};
