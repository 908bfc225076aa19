#pragma once

// Rotary controls: knob image, centre image, pointer, arc, background and value button,
// with the geometry of the knob square and the look of its name and value texts.

#include <cstdint>

#include "base/core/NRectT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "gui/styles/textured/NTexturedPainter.h"

class NControl;
class NDrawer;
class NKnob;
class NTexturedStyle;
class NXmlItem;

// Main thread. value and origin are scratch fields shared by every knob using the
// descriptor: painting writes them before its painters read them.
struct NTexturedRotatorDescriptor
{
    NTexturedRotatorDescriptor() = default;
    NTexturedRotatorDescriptor(NTexturedRotatorDescriptor const&) = delete;
    NTexturedRotatorDescriptor& operator=(NTexturedRotatorDescriptor const&) = delete;

    void Clear();
    void Load(NXmlItem& item, NTexturedStyle& style, char isRotator);
    void Paint(NTexturedStyle& style, NDrawer& drawer, NKnob& knob, char unused, NControlState::Set state);
    NRectT<int> GetClientRect(NTexturedStyle& style, NControl& control);
    void GetKnobMinimalClientAreaSize(NTexturedStyle& style, NKnob& knob, int& width, int& height);
    // The side of the knob square before size conversion; 0 without images.
    int GetFrameSize() const;

    uint8_t enabled = 0;
    NTexturedControlPainter image;
    NTexturedControlPainter imageCenter;
    NTexturedControlPainter pointer;
    NTexturedControlPainter arc;
    NTexturedControlPainter background;
    NTexturedControlPainter valueButton;
    double angleMargin = 0.7853981633974483;
    double pointerRatio = 0.5;
    int32_t valueButtonOffsetX = 0;
    int32_t valueButtonOffsetY = 0;
    uint8_t hasCenterImage = 0;
    uint8_t hasArc = 0;
    uint8_t hasBackground = 0;
    uint8_t enableValueButton = 0;
    uint8_t enablePointer = 0;
    uint8_t enableMultiImage = 0;
    uint8_t centerText = 1;
    uint8_t upperCaseName = 1;
    double value = 0.0;
    double origin = 0.0;
    NStdFont::Enum labelFont = NStdFont::Enum(1);
    NStdFont::Enum valueFont = NStdFont::Enum(0);
    NTexturedColorizationSettings labelColorization;
    NTexturedColorizationSettings valueColorization;
    uint8_t valueAlpha = 255;
    int32_t valueLightness = 0;
};
