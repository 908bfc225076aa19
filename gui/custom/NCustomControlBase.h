#pragma once

// What every control of the product editor shares: the font and text settings of the
// controls that draw text, the disabled alpha, the text shaping of value texts and the
// leader/follower link by which one control repaints with another. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "graphics/NFont.h"
#include "gui/widgets/NControlValueVerticalDragging.h"

class NXmlItem;
class NBitmapRepository;

// The font and text settings of a text-drawing control, read once from its item (and its
// font template) and the font itself, loaded at the editor's zoom on first use. Plain
// class, inherited beside the control base.
class NCustomControlWithFont
{
public:
    // Alignment bits of the text drawer.
    static constexpr uint8_t kLayoutLeft = 8;
    static constexpr uint8_t kLayoutCenter = 9;
    static constexpr uint8_t kLayoutRight = 10;

    NCustomControlWithFont();

    // Reads the settings from the control item, its font template (a sibling "font<name>"
    // named by "fonttemplate") and the defaults, then the disabled alpha.
    void LoadFontDefinition(NXmlItem& item);
    // Loads the font for the zoom when it is not loaded at that zoom yet (a font that is
    // not installed falls back to "Roboto"), then derives the spacing values. May raise
    // the font loader's NException.
    void UpdateFont(NVector2DT<double> zoom);

    bool spaceIsNewLine = false;
    bool upperCase = false;
    bool removeUnits = false;
    bool removeDecimals = false;
    NStringT<60> spaceChars;
    NStringT<60> fontName;
    double fontHeight = 20.0;
    double fontWidth = 0.0;
    bool fontBold = false;
    bool fontItalic = false;
    double spaceBetweenChars = 0.0;
    int32_t verticalShift = 0;
    int32_t verticalSpace = 0;
    NColor textColor;
    uint8_t textLayout = kLayoutCenter;
    NVector2DT<int> textShift;
    uint8_t disabledAlpha = 30;
    NVector2DT<double> lastZoom;
    NFont font;
    // Style loads UpdateFont has asked of the font loader (the fallback counts as one more).
    uint32_t fontLoadCount = 0;
};

// The disabled alpha of an item: 30, else its parent's "disabledalpha", else its own; low
// 8 bits.
uint8_t NLoadDisabledAlpha(NXmlItem& item);

class NUnitTextPostProcessing
{
public:
    // The text as the control shows it: " # " to one blank, '^' to a line break, then upper
    // case, space characters to line breaks, units and decimals removed as set.
    static NStringT<60> ProcessText(NCustomControlWithFont const& settings, NStringT<60> text);
};

// Base of the knob, button, switch and slider: a dragged value control with font settings
// whose repaint also repaints the control that follows it.
class NCustomControlWithFollow : public NControlValueVerticalDragging, public NCustomControlWithFont
{
public:
    NCustomControlWithFollow(NControl& parent, NStringT<60> const& name, NValue* value, char own);

    using NControl::Invalidate;
    // Itself, then the follower.
    void Invalidate(NRectT<int> const& r) override;

    // Not owned; set by the editor when an item follows the previous control.
    NCustomControlWithFollow* leader = nullptr;
    NCustomControlWithFollow* follower = nullptr;

private:
    // A chain linked into a ring must not repaint itself forever.
    bool invalidating = false;
};
