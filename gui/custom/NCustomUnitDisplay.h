#pragma once

// The value text of a macro control's host parameter, over an optional stretched image
// with a highlight bar between the value's origin and the value. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NVector2DT.h"
#include "graphics/NBitmapRepository.h"
#include "gui/custom/NCustomControlBase.h"

class NParameter;

class NCustomUnitDisplay : public NControlValueVerticalDragging, public NCustomControlWithFont
{
public:
    NCustomUnitDisplay(NControl& parent, NStringT<60> const& name, NParameter& parameter);
    ~NCustomUnitDisplay() override;

    // Reads the font, images, corners, highlight and size; raises nothing of its own.
    virtual void LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository);
    // Background, highlight bar and text; nothing at all for an empty value text. Always
    // false: the framework paints no foreground.
    char PaintBackground(NDrawer& drawer) override;

    // The editor's drawing scale.
    NVector2DT<double> zoom{1.0, 1.0};

    NParameter& parameter;
    NBitmapSet image;
    NBitmapSet imageDisabled;
    NVector2DT<int> corner;
    NVector2DT<int> highlightCorner;
    NVector2DT<int> highlightBorder;
    NVector2DT<int> highlightOffset;
    double resize = 1.0;
    uint8_t bitmapAlpha = 255;
    // Alpha 0: no highlight.
    NColor highlightColor{0, 0, 0, 0};
    int32_t highlightRound = 0;

private:
    // The background; returns the highlight's corner scale.
    double PaintImage(NDrawer& drawer, int w, int h);
    void PaintHighlight(NDrawer& drawer, int w, int h, double c);
};
