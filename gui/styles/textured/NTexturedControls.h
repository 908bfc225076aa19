#pragma once

// The small descriptors of the textured style: push buttons, check boxes and radio
// buttons, scroll bars, tab sets and menu bars, and the check marks of list and tree items.

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "base/keywords/NControlKeywords.h"
#include "graphics/NAlphaMask.h"
#include "gui/styles/textured/NTexturedPainter.h"

class NTexturedStyle;
class NXmlItem;

// Main thread, all of them.
struct NTexturedButtonDescriptor
{
    void Clear();
    void Load(NXmlItem& item, NTexturedStyle& style);

    NTexturedControlPainter image;
    int32_t contentMoveX = 0;
    int32_t contentMoveY = 0;
};

struct NTexturedCheckBoxDescriptor
{
    void Clear();
    // The control type has no effect.
    void Load(NXmlItem& item, NTexturedStyle& style, NControlType::Enum type);

    NTexturedControlPainter image;
    NTexturedControlPainter on;
    NTexturedControlPainter off;
    NTexturedControlPainter grayed;
    int32_t contentSpace = 2;
};

struct NTexturedScrollBarDescriptor
{
    void Clear();
    void Load(NXmlItem& item, NTexturedStyle& style);

    NTexturedControlPainter image;
    NTexturedControlPainter locator;
    NTexturedControlPainter imageDark;
    NTexturedControlPainter locatorDark;
    NVector2DT<int> arrowSize = NVector2DT<int>(16, 16);
    NVector2DT<int> locatorMinimum = NVector2DT<int>(16, 16);
    int32_t scrollBarSize = 12;
};

struct NTexturedTabSetDescriptor
{
    void Clear();
    void Load(NXmlItem& item, NTexturedStyle& style);

    NTexturedControlPainter image;
    NTexturedControlPainter item;
    NTexturedControlPainter selectedItem;
};

struct NTexturedControlCheckBoxDescriptor
{
    NAlphaMask on;
    NAlphaMask off;
    NAlphaMask grayed;
    uint8_t alpha = 255;
};
