#pragma once

// Sliders and progress bars: a track, a selection over the travelled part, an optional
// value button at the end and optional pointers.

#include <cstdint>

#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/keywords/NControlKeywords.h"
#include "gui/styles/textured/NTexturedPainter.h"

class NControl;
class NDrawer;
class NTexturedStyle;
class NXmlItem;

// Main thread.
struct NTexturedTrackerDescriptor
{
    // A ratio equal to it stands for a value that does not exist.
    static constexpr double NoValue = 1.7e308;

    void Clear();
    void Load(NXmlItem& item, NTexturedStyle& style);
    // r: the track in and out; vb the value button (empty without one).
    void GetValuePositionRange(NControl& control, NRectT<int>& r, NVector2DT<int>& pointer, NRectT<int>& vb,
                               int& start, int& end, char valueButton);
    // False when the control's own Paint has already run (its pointers are painted over it).
    bool Paint(NControl& control, NDrawer& drawer, double a, double b, NRectT<int> rectangle,
               NControlState::Set state, char valueButton);

    uint8_t vertical = 0;
    NTexturedControlPainter image;
    NTexturedControlPainter selector;
    NTexturedControlPainter valueButton;
    NTexturedControlPainter pointer;
    int32_t selectorOverlay = 0;
    int32_t borderSize = 0;
    int32_t valueBorderSize = 0;
    int32_t resizePointerX = 1;
    int32_t resizePointerY = 1;
    uint8_t enableValueButton = 0;
    uint8_t enablePointer = 0;
};
