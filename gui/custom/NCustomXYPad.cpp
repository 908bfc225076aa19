// The product XY pad: loading its skin attributes and painting background, lines and
// handle over the framework pad.

#include "gui/custom/NCustomXYPad.h"

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"
#include "graphics/NDrawer.h"
#include "gui/custom/NCustomControlBase.h"
#include "gui/custom/NCustomKnobAttributes.h"

using namespace customknob;

namespace
{
// "x,y", else "x;y"; fields not reached stay 0.
NVector2DT<int> ScanPair(NStringT<60> const& text)
{
    NVector2DT<int> v;
    NStringScanner comma(NStringT<60>("{0},{1}"), text);
    comma.arg(v.x).arg(v.y);
    if (comma.current >= 2)
        return v;
    // Drops a first number that the comma pattern may have stored before it failed, so "12;8" is
    // read afresh by the second pattern.
    v = NVector2DT<int>();
    NStringScanner semicolon(NStringT<60>("{0};{1}"), text);
    semicolon.arg(v.x).arg(v.y);
    return v;
}

NRectT<int> Whole(NBitmap& b)
{
    // Rectangles are inclusive, so a bitmap 20 wide spans 0..19.
    return NRectT<int>(0, 0, b.GetWidth() - 1, b.GetHeight() - 1);
}
} // namespace

NCustomXYPad::NCustomXYPad(NControl& parent_, NStringT<60> const& name_, NValue* x, NValue* y)
    : NXYPad(parent_, name_, NStringT<60>(), x, NStringT<60>(), y, 0, 0, 4)
{
    controlType = NControlType::kNobackground;
    SetA(kShowsPressed, true);
    // The skin has no axis names: a circular pad that the editor did not configure would
    // otherwise print "= value" lines over the skin.
    SetPadFlag(kShowValues, false);
    SetPadFlag(kShowValueNames, false);
}

NCustomXYPad::~NCustomXYPad() = default;

// A count of 4 leaves the pad as it is, including a circular flag set earlier. For other counts
// the flag is set before the base configures the pad.
void NCustomXYPad::ConfigureCircularPad(int n)
{
    if (n == 4)
        return;
    SetPadFlag(kCircular, true);
    NXYPad::ConfigureCircularPad(n);
}

void NCustomXYPad::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    LoadImagePair(item, "image", repository, Colorization(&item), image, imageDisabled);
    // The handle image is required, while the background image may be absent. The exception leaves
    // the remaining attributes unread.
    if (!Present(image))
        throw NException(NStringT<60>(), NStringT<60>("No images are available for an XY pad."), 0);
    // The background takes its colorization from its own "colorizebg" child, so it can be tinted
    // apart from the handle.
    LoadImagePair(item, "imagebg", repository, Colorization(item.GetSubItem(NStringT<60>("colorizebg"))),
                  imageBackground, imageBackgroundDisabled);
    corner = Vector(item, "corner", NVector2DT<int>(0, 0));
    disabledAlpha = NLoadDisabledAlpha(item);
    if (Has(item, "border"))
        border = ScanPair(Text(item, "border"));
    if (Has(item, "colorbg"))
        backgroundColor = NColor::ParseString(Text(item, "colorbg"));
    if (Has(item, "colorlines"))
        lineColor = NColor::ParseString(Text(item, "colorlines"));
    // One number serves both axes. It affects the inset of the field, not the drawn handle, whose
    // size comes from the image.
    if (Has(item, "handlesize"))
    {
        int32_t const n = Int(item, "handlesize", 0);
        handleSize = NVector2DT<int>(n, n);
    }
    else
        handleSize = BaseSize(image);
    resize = Double(item, "resize", 1.0);
    resizeBackground = Double(item, "resizebg", 1.0);
    // An absent "circle" leaves the flag as it was; when present, just its lowest bit counts, so 2
    // turns the flag off.
    if (Has(item, "circle"))
        SetPadFlag(kCircular, (Byte(item, "circle", 0) & 1u) != 0);
    coloredLines = Byte(item, "coloredlines", 1) != 0;
    paintLines = Byte(item, "paintlines", 0) != 0;
    bitmapAlpha = Byte(item, "bitmapalpha", 255);
    bitmapAlphaBackground = Byte(item, "bitmapalphabg", 255);
    size = ScanPair(item.GetExistingAttribute(NStringAndHashT<24>(NStringT<60>("size"))).GetString());
}

// Draws nothing and returns true, leaving the whole picture to Paint.
char NCustomXYPad::PaintBackground(NDrawer&)
{
    return 1;
}

// Shrinks the framework's field on both sides by the inset that Paint last computed: 0..199 with
// an inset of 12 becomes 12..187.
NRectT<int> NCustomXYPad::GetFieldRect()
{
    NRectT<int> const r = NXYPad::GetFieldRect();
    return NRectT<int>(r.left + fieldInset.x, r.top + fieldInset.y, r.right - fieldInset.x, r.bottom - fieldInset.y);
}

int NCustomXYPad::ScaleX(int n)
{
    return Nearest(zoom.x * n);
}

// Paints from back to front: background colour, background image, lines, handle. The inset is
// worked out in between, before the point's position is needed.
void NCustomXYPad::Paint(NDrawer& drawer)
{
    int const w = size.x, h = size.y;
    bool const enabled = IsEnabled();
    unsigned const a = enabled ? 255u : disabledAlpha;
    NRectT<int> const whole(0, 0, w - 1, h - 1);
    if (backgroundColor.a != 0)
    {
        NColor c = backgroundColor;
        c.a = Alpha(a, backgroundColor.a);
        drawer.FillRectangle(whole, c, NColorOp::AlphaBlend);
    }
    // The set drawn and its alpha before the bitmap alpha.
    auto const choose = [&](NBitmapSet& normal, NBitmapSet& disabled, unsigned& alpha) -> NBitmapSet& {
        alpha = 255;
        if (enabled)
            return normal;
        if (Present(disabled))
            return disabled;
        alpha = disabledAlpha;
        return normal;
    };
    if (Present(imageBackground))
    {
        unsigned a1 = 255;
        NBitmapSet& set = choose(imageBackground, imageBackgroundDisabled, a1);
        NVector2DT<int> const g = BaseSize(imageBackground);
        // With a corner the variant keeps its own scaled width, so the corners can stay
        // unstretched; otherwise it is requested at the pad's width. The base size comes from the
        // normal set even when the disabled one is drawn.
        NBitmap& v = corner.x != 0 ? set.GetBitmap(Nearest(g.x * resizeBackground * zoom.x), 0) : set.GetBitmap(w, 1);
        int const vw = v.GetWidth(), vh = v.GetHeight();
        // Moves the corner into the variant's pixels: corner 10 on a base width of 200 becomes 15
        // when the variant is 300 wide. A base dimension of 0 yields 0.
        NVector2DT<int> const fixed(g.x != 0 ? vw * corner.x / g.x : 0, g.y != 0 ? vh * corner.y / g.y : 0);
        if (vw > 0 && vh > 0)
            drawer.StretchBltWithCorners(whole, v, Whole(v), fixed, NSet<char>(), NSet<char>(), NSet<char>(),
                                         Alpha(a1, bitmapAlphaBackground), NColorOp::AlphaBlend,
                                         resizeBackground * zoom.x * std::max(g.x, 1) / std::max(vw, 1));
    }
    NVector2DT<int> const b = BaseSize(image);
    // Zoom is rounded before resize is applied: base 15 at zoom 1.25 gives 19, and resize 0.8 then
    // gives 15.
    int const hw = Nearest(resize * Nearest(zoom.x * b.x));
    int const hh = Nearest(resize * Nearest(zoom.y * b.y));
    int const sw = Nearest(resize * Nearest(zoom.x * handleSize.x));
    int const sh = Nearest(resize * Nearest(zoom.y * handleSize.y));
    // Border plus half the handle size, rounded up, leaves room for the handle at the field's
    // edge: a border of 6 and a size of 25 after scaling give 19. It must be set before the
    // position is asked for below, because GetFieldRect uses it.
    fieldInset = NVector2DT<int>(Nearest(zoom.x * border.x) + (sw + 1) / 2, Nearest(zoom.y * border.y) + (sh + 1) / 2);

    NVector2DT<int> p;
    // PaintXYPad draws the lines and also returns the handle's position; without lines the
    // position is asked for and cut to whole pixels.
    if (HasPadFlag(kCircular) && paintLines)
        p = PaintXYPad(drawer, lineColor, coloredLines ? 1 : 0, 0);
    else
    {
        NVector2DT<double> const at = GetPointPos();
        p = NVector2DT<int>(int(at.x), int(at.y));
    }
    if (Present(image) && hw > 0 && hh > 0)
    {
        unsigned a2 = 255;
        // choose also fills a2, so it has to run before a2 is used in the drawing call.
        NBitmap& v = choose(image, imageDisabled, a2).GetBitmap(hw, 1);
        // Centres the handle on the point: x 50 with width 20 covers 40..59.
        int const left = p.x - hw / 2, top = p.y - hh / 2;
        if (v.GetWidth() > 0 && v.GetHeight() > 0)
            drawer.StretchBlt(NRectT<int>(left, top, left + hw - 1, top + hh - 1), v, Whole(v), Alpha(a2, bitmapAlpha),
                              NColorOp::AlphaBlend);
    }
}
