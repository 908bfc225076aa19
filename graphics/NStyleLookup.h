#pragma once

// What a style drawer asks of the style behind it. The GUI's style implements this; the
// graphics code knows controls only by pointer and reads them through the style.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "graphics/NControlState.h"

class NAlphaMask;
class NBitmap;
class NControl;
class NFont;

class NStyleLookup
{
public:
    virtual ~NStyleLookup() = default;

    virtual NAlphaMask& GetIcon(NStdIcon::Enum icon, NControl* control, NControlState::Set state) = 0;
    virtual NBitmap& GetBitmap(NStdBitmap::Enum bitmap, NControl* control, NControlState::Set state) = 0;
    virtual NFont& GetFont(NStdFont::Enum font, NControl* control, NControlState::Set state) = 0;
    virtual NColor GetColor(NStdColor::Enum color, NControl* control, NControlState::Set state) = 0;
    virtual NColor AdjustColor(NColor color, NControl* control, NControlState::Set state) = 0;
    // A length in standard units (or a plain number, by the metric).
    virtual int GetMetrics(NStyleMetrics::Enum metric) = 0;
    // Standard units to pixels on each axis.
    virtual int ConvertStandardX(int value) = 0;
    virtual int ConvertStandardY(int value) = 0;

    // What the drawer reads of the control it is built for.
    virtual NControlState::Set GetControlState(NControl& control) = 0;
    virtual NStdFont::Enum GetControlFont(NControl& control) = 0;
    virtual uint8_t GetTextShadowAlpha(NControl& control) = 0;
};
