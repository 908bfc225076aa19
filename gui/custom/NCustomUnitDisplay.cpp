// The unit display: loading its settings, and painting background, highlight bar and
// value text in that order.

#include "gui/custom/NCustomUnitDisplay.h"

#include <algorithm>
#include <cmath>

#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"
#include "graphics/NDrawer.h"
#include "gui/custom/NCustomKnobAttributes.h"
#include "params/parameters/NParameter.h"
#include "params/values/NValue.h"

using namespace customknob;

// The base drags the parameter's value, while painting asks the parameter itself for the text. It
// is held by reference, so it must outlive this control.
NCustomUnitDisplay::NCustomUnitDisplay(NControl& parent_, NStringT<60> const& name_, NParameter& parameter_)
    : NControlValueVerticalDragging(parent_, name_, parameter_.GetValue(), 0), parameter(parameter_)
{
    controlType = NControlType::kNobackground;
}

NCustomUnitDisplay::~NCustomUnitDisplay() = default;

void NCustomUnitDisplay::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    // The font comes first because the highlight colour below may be derived from the text colour.
    LoadFontDefinition(item);
    LoadImagePair(item, "image", repository, Colorization(&item), image, imageDisabled);
    corner = Vector(item, "corner", NVector2DT<int>(0, 0));
    // Without "hlcorner" the highlight follows the image's corner, so that one must be read before
    // it.
    highlightCorner = Vector(item, "hlcorner", corner);
    highlightOffset = Vector(item, "hloffset", NVector2DT<int>(0, 0));
    highlightBorder = Vector(item, "hlborder", NVector2DT<int>(0, 0));
    resize = Double(item, "resize", 1.0);
    bitmapAlpha = Byte(item, "bitmapalpha", 255);
    // The highlight is off unless "hl" is non-zero; alpha 0 is what makes PaintHighlight return
    // early.
    if (Int(item, "hl", 0) == 0)
        highlightColor.a = 0;
    else
    {
        if (Has(item, "hlcolor"))
            highlightColor = Color(item, "hlcolor", highlightColor);
        else
        {
            highlightColor = textColor;
            highlightColor.a = Alpha(Byte(item, "hlalpha", 52), textColor.a);
        }
        highlightRound = Int(item, "hlround", 0);
    }
    if (Has(item, "size"))
        SetSize(Vector(item, "size", NVector2DT<int>(0, 0)));
    else
        SetSize(BaseSize(image));
}

// Returns the scale at which the corners were really drawn, so the highlight's corners can match
// the image. Without a usable image that is resize times the horizontal zoom.
double NCustomUnitDisplay::PaintImage(NDrawer& drawer, int w, int h)
{
    double c = resize * zoom.x;
    if (!Present(image))
        return c;
    unsigned a = 255;
    NBitmapSet* set = &image;
    // A disabled control shows its disabled image unfaded; lacking one, the normal image is drawn
    // with the disabled alpha.
    if (!IsEnabled())
    {
        if (Present(imageDisabled))
            set = &imageDisabled;
        else
            a = disabledAlpha;
    }
    NVector2DT<int> const base = BaseSize(image);
    // With a corner the variant is taken at its scaled natural width and stretched while drawing;
    // without one it is requested at the control's width.
    NBitmap& v = corner.x != 0 ? set->GetBitmap(Nearest(base.x * c), 0) : set->GetBitmap(w, 1);
    int const vw = v.GetWidth(), vh = v.GetHeight();
    if (vw < 1 || vh < 1)
        return c;
    // The corner is converted to the variant's pixels: base width 100, variant width 150 and
    // corner 10 give 15. A base dimension of 0 gives 0 instead of a division by zero.
    NVector2DT<int> const scaledCorner(base.x != 0 ? int((long long)vw * corner.x / base.x) : 0,
                                       base.y != 0 ? int((long long)vh * corner.y / base.y) : 0);
    // Converts between base and variant scale. With base 100, variant 150 and c 1.5, the drawing
    // gets 2/3 * 1.5 = 1; if it reports 1 as used, dividing by d returns 1.5.
    double const d = double(std::max(base.x, 1)) / double(std::max(vw, 1));
    double const used = drawer.StretchBltWithCorners(
        NRectT<int>(0, 0, w - 1, h - 1), v, NRectT<int>(0, 0, vw - 1, vh - 1), scaledCorner, NSet<char>(), NSet<char>(),
        NSet<char>(), Alpha(a, bitmapAlpha), NColorOp::AlphaBlend, d * c);
    return used / d;
}

void NCustomUnitDisplay::PaintHighlight(NDrawer& drawer, int w, int h, double c)
{
    if (value == nullptr || highlightColor.a == 0)
        return;
    int const cx = Nearest(c * highlightCorner.x), cy = Nearest(c * highlightCorner.y);
    int const ox = Nearest(zoom.x * highlightOffset.x), oy = Nearest(zoom.y * highlightOffset.y);
    int const bx = Nearest(zoom.x * highlightBorder.x), by = Nearest(zoom.y * highlightBorder.y);
    // Corners follow the image scale c, offset and border the zoom. Width 100, corner 10, border 2
    // and no offset give 12..87.
    int const left = Edge(0LL + ox + cx + bx), right = Edge(w - 1LL - cx + ox - bx);
    int const top = Edge(0LL + oy + cy + by), bottom = Edge(h - 1LL - cy + oy - by);
    double const o = value->GetOrigin(), r = value->GetRatioVisual();
    // Insets wider than the control put right before left; ordering the limits keeps the clamp
    // valid, as it requires low not above high.
    int const lo = std::min(left, right), hi = std::max(left, right);
    double const span = double(right) - double(left);
    // With the range 12..87, origin 0 and ratio 0.2 give a bar from 12 to 27. A ratio below the
    // origin puts b left of a, which the minimum and maximum below allow for.
    int const a = std::clamp(Edge(0LL + left + Nearest(o * span)), lo, hi);
    int const b = std::clamp(Edge(0LL + left + Nearest(r * span)), lo, hi);
    NColor colour = highlightColor;
    if (!IsEnabled())
        colour.a = Alpha(disabledAlpha, colour.a);
    NRectT<int> const bar(std::min(a, b), top, std::max(a, b), bottom);
    if (highlightRound == 0)
    {
        drawer.FillRectangle(bar, colour, NColorOp::AlphaBlend);
        return;
    }
    // The rounded shape is filled over the full range but clipped to the bar, so the rounding
    // belongs to the ends of the range and the edge at the value stays straight.
    NClipRect guard(drawer, bar, 1);
    if (guard.IsEmpty())
        return;
    drawer.FillRoundRectangle(NRectT<int>(left, top, right, bottom), Nearest(c * highlightRound), colour,
                              NColorOp::AlphaBlend);
}

char NCustomUnitDisplay::PaintBackground(NDrawer& drawer)
{
    NStringT<60> const text = parameter.GetParameterValueText();
    if (text.IsEmpty())
        return 0;
    int const w = size.x, h = size.y;
    // The image has to be painted before the highlight, which lies over it and needs the returned
    // corner scale.
    double const c = PaintImage(drawer, w, h);
    UpdateFont(zoom);
    NColor colour = textColor;
    if (!IsEnabled())
        colour.a = Alpha(disabledAlpha, colour.a);
    PaintHighlight(drawer, w, h, c);
    int const sx = Nearest(textShift.x * zoom.x), sy = Nearest(textShift.y * zoom.y);
    drawer.AlignedTextOut(NCustomControlWithFont::font, NRectT<int>(sx, sy, Edge(w - 1LL + sx), Edge(h - 1LL + sy)),
                          NUnitTextPostProcessing::ProcessText(*this, text), NSet<char>(textLayout), colour,
                          NColorOp::AlphaBlend);
    return 0;
}
