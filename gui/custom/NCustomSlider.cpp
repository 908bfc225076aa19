// The slider's loading (images, path, size rules) and its painting in layers: background
// colour, background picture, band, highlight over the band, shadow, handle.

#include "gui/custom/NCustomSlider.h"

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"
#include "graphics/NDrawer.h"
#include "gui/custom/NCustomKnobAttributes.h"
#include "params/values/NValue.h"

using namespace customknob;

namespace
{
// "x,y", else "x;y"; fields neither scan reaches stay 0.
NVector2DT<double> PathPoint(NStringT<60> const& text)
{
    // Both fields must be reached for the comma form to count, so "12,30" gives (12, 30) here and
    // "12;30" goes on to the second scan.
    NVector2DT<double> p(0.0, 0.0);
    NStringScanner comma(NStringT<60>("{0},{1}"), text);
    comma.arg(p.x).arg(p.y);
    if (comma.current >= 2)
        return p;
    // Cleared again because the failed comma scan may already have written x, and a field the
    // second scan doesn't reach has to read 0.
    p = NVector2DT<double>(0.0, 0.0);
    NStringScanner semicolon(NStringT<60>("{0};{1}"), text);
    semicolon.arg(p.x).arg(p.y);
    return p;
}

// An optional '-' and the decimal digits up to the first other character; none gives 0.
int32_t LeadingNumber(NStringT<60> const& text)
{
    int i = 0;
    bool const negative = text.GetLength() > 0 && text[0] == NChar('-');
    if (negative)
        i = 1;
    // Digits stop being added once n reaches 0x80000000, so a long run can't overflow the 64-bit
    // sum, and the clamp then brings it into int32 range: "-12px" gives -12, "99999999999" gives
    // 2147483647.
    long long n = 0;
    for (; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (n < 0x80000000LL)
            n = n * 10 + (text[i] - '0');
    n = negative ? -n : n;
    return int32_t(std::clamp(n, -0x80000000LL, 0x7FFFFFFFLL));
}

// Right and bottom are inclusive, as in the other rectangles here: a 100 x 20 bitmap gives (0, 0,
// 99, 19).
NRectT<int> Whole(NBitmap& b)
{
    return NRectT<int>(0, 0, b.GetWidth() - 1, b.GetHeight() - 1);
}

// The comparison is written so that a NaN fails it and becomes 0 instead of reaching the position
// arithmetic.
double Clamp01(double r) noexcept
{
    return r >= 0.0 ? (r <= 1.0 ? r : 1.0) : 0.0;
}
} // namespace

NCustomSlider::NCustomSlider(NControl& parent_, NStringT<60> const& name_, NValue* value_, char own)
    : NCustomControlWithFollow(parent_, name_, value_, own)
{
    controlType = NControlType::kNobackground;
    SetA(kShowsPressed, true);
    SetDragFlag(kHalfCoarse, true);
}

NCustomSlider::~NCustomSlider() = default;

// The order matters: the size attribute decides the default direction, the images must be loaded
// before the handle's size can be asked, and without "size" the control's own size comes from
// those images.
void NCustomSlider::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    NColorizationSettings front, back;
    NXmlItem* const colorizeFront = item.GetExistingSubItem(NStringT<60>("colorize"));
    NXmlItem* const colorizeBackground = item.GetExistingSubItem(NStringT<60>("colorizebg"));
    // One sub-item is enough to leave the item's own attributes unread; the side without a
    // sub-item then keeps default settings. With neither, the item itself supplies one setting for
    // both sides. Front colours the handle and its shadow, back the background and highlight.
    if (colorizeFront != nullptr || colorizeBackground != nullptr)
    {
        if (colorizeFront != nullptr)
        {
            NXmlStore store(colorizeFront, 0);
            front.Store(store);
        }
        if (colorizeBackground != nullptr)
        {
            NXmlStore store(colorizeBackground, 0);
            back.Store(store);
        }
    }
    else
    {
        NXmlStore store(&item, 0);
        front.Store(store);
        back = front;
    }

    bool const hasSize = Has(item, "size");
    NVector2DT<int> const given = hasSize ? Vector(item, "size", NVector2DT<int>(0, 0)) : NVector2DT<int>(1, 1);
    if (hasSize)
        SetSize(given);
    // Without "vertical" the shape decides: 120 x 20 is horizontal, 20 x 120 and a square are
    // vertical.
    vertical = Has(item, "vertical") ? Bool(item, "vertical") : given.x <= given.y;

    LoadImagePair(item, "image", repository, front, image, imageDisabled);
    LoadImagePair(item, "imageshadow", repository, front, imageShadow, imageShadowDisabled);
    LoadImagePair(item, "imagebg", repository, back, imageBackground, imageBackgroundDisabled);
    LoadImagePair(item, "imagehighlight", repository, back, imageHighlight, imageHighlightDisabled);

    // These attributes are read only when a track picture exists. Otherwise the members keep their
    // zero defaults, and "border" and "start" have no effect on the handle or a plain colour band.
    if (Present(imageBackground) || Present(imageHighlight))
    {
        backgroundInset = Vector(item, "bgsmaller", NVector2DT<int>(0, 0));
        backgroundShift = Vector(item, "bgshift", NVector2DT<int>(0, 0));
        border = Int(item, "border", 0);
        backgroundCorner = Vector(item, "bgcorner", NVector2DT<int>(0, 0));
        start = Int(item, "start", 0);
        if (Present(imageHighlight))
            highlightAlpha = Byte(item, "highlightalpha", 255);
    }

    subpixel = Byte(item, "subpixel", 1) != 0;
    shadowAlpha = Byte(item, "shadowalpha", 128);
    disabledAlpha = NLoadDisabledAlpha(item);
    bitmapAlpha = Byte(item, "bitmapalpha", 255);
    backgroundBitmapAlpha = Byte(item, "bitmapalphabg", 255);
    if (Has(item, "color"))
        bandColor = NColor::ParseString(Text(item, "color"));
    if (Has(item, "colorbg"))
        backgroundColor = NColor::ParseString(Text(item, "colorbg"));

    NVector2DT<int> const handleSize = BaseSize(image);
    if (hasSize)
    {
        // A path needs "size" too; "pos0" alone is ignored. The points give the handle's centre in
        // definition pixels, and the half size is cut to whole pixels, so a handle 25 wide gives
        // 12.
        if (Has(item, "pos0"))
        {
            pathMode = true;
            path0 = PathPoint(Text(item, "pos0"));
            path1 = PathPoint(Text(item, "pos1"));
            path2 = PathPoint(Text(item, "pos2"));
            handleHalfSize = NVector2DT<double>(double(handleSize.x / 2), double(handleSize.y / 2));
        }
    }
    else
    {
        vertical = Has(item, "vertical") ? Bool(item, "vertical") : true;
        if (!Present(image))
            throw NException(NStringT<60>(), NStringT<60>("Slider requires size if there are no images."), 0);
        // A background picture sets the whole size. Without one the handle gives the extent across
        // the track and "height" or "width" the extent along it.
        if (Present(imageBackground))
            SetSize(BaseSize(imageBackground));
        else if (vertical)
        {
            int32_t const height = item.GetExistingAttribute(Key("height")).GetInt32();
            SetSize(NVector2DT<int>(handleSize.x, height));
        }
        else
            SetSize(NVector2DT<int>(LeadingNumber(Text(item, "width")), handleSize.y));
    }

    // Dragging turns horizontal only when "verticaldragging" is present and 0; the slider's own
    // direction plays no part.
    SetDragFlag(kHorizontalDrag, Has(item, "verticaldragging") && Int(item, "verticaldragging", 1) == 0);
}

NRectT<double> NCustomSlider::GetSliderRect()
{
    double const r = value != nullptr ? Clamp01(value->GetRatioVisual()) : 0.0;
    NVector2DT<int> const handle = BaseSize(image);
    double const w = size.x, h = size.y;
    if (pathMode)
    {
        // Each of the two segments takes half of the value range, whatever its length: r = 0.25
        // gives t = 0.5, midway between path0 and path1, and r = 0.5 lies exactly on path1.
        double const t = 2.0 * r;
        NVector2DT<double> const p =
            t <= 1.0 ? NVector2DT<double>(path0.x * (1.0 - t) + path1.x * t, path0.y * (1.0 - t) + path1.y * t)
                     : NVector2DT<double>(path1.x * (2.0 - t) + path2.x * (t - 1.0),
                                          path1.y * (2.0 - t) + path2.y * (t - 1.0));
        double const left = zoom.x * (p.x - handleHalfSize.x);
        double const top = zoom.y * (p.y - handleHalfSize.y);
        return NRectT<double>(left, top, left + Nearest(zoom.x * handle.x), top + Nearest(zoom.y * handle.y));
    }
    if (!vertical)
    {
        // The handle is scaled to fill the control's height, and its travel is the width less
        // handle and both borders. A 20 x 40 handle in a 200 x 20 control becomes 10 wide; with no
        // border, r = 0.5 puts it at 95 to 104.
        double const b = Nearest(zoom.x * border);
        double const hw = handle.y != 0 ? double((long long)handle.x * size.y / handle.y) : 0.0;
        double const left = b + r * (w - (hw + 2.0 * b));
        return NRectT<double>(left, 0.0, left + hw - 1.0, h - 1.0);
    }
    double const b = Nearest(zoom.y * border);
    double const hh = handle.x != 0 ? double((long long)handle.y * size.x / handle.x) : 0.0;
    // Measured up from the lower edge, so ratio 0 is at the bottom. In a 20 x 200 control with a
    // 20 x 30 handle and no border, r = 0 covers rows 170 to 199 and r = 1 rows 0 to 29.
    double const bottom = (h - 1.0) - (b + r * (h - (hh + 2.0 * b)));
    return NRectT<double>(0.0, bottom - hh + 1.0, w - 1.0, bottom);
}

// Serves the background and the highlight alike, in the same area, so the two pictures line up. A
// disabled control uses its own picture at full strength, or the normal one at disabledAlpha.
double NCustomSlider::PaintTrackPicture(NDrawer& drawer, NBitmapSet& normal, NBitmapSet& disabled,
                                        NRectT<int> const& area, bool overBand)
{
    unsigned a = 255;
    NBitmapSet* chosen = &normal;
    if (!IsEnabled())
    {
        if (Present(disabled))
            chosen = &disabled;
        else
            a = disabledAlpha;
    }
    // The disabled picture is drawn at the size of the normal one.
    NVector2DT<int> const base = BaseSize(normal);
    // With corners the bitmap is fetched at its zoomed definition width, not the control's,
    // because the corners keep their scale while the rest is stretched.
    NBitmap& v =
        backgroundCorner.x != 0 ? chosen->GetBitmap(Nearest(base.x * zoom.x), 0) : chosen->GetBitmap(size.x, 1);
    int const vw = v.GetWidth(), vh = v.GetHeight();
    if (vw < 1 || vh < 1)
        return 1.0;
    // Definition pixels per bitmap pixel: a picture defined 100 wide and fetched 200 wide gives
    // 0.5, and a corner of 10 becomes 20 bitmap pixels. Dividing the drawer's scale by d at the
    // end turns it back into screen pixels per definition pixel.
    double const d = double(std::max(base.x, 1)) / double(std::max(vw, 1));
    NVector2DT<int> const corner(base.x != 0 ? int((long long)vw * backgroundCorner.x / base.x) : 0,
                                 base.y != 0 ? int((long long)vh * backgroundCorner.y / base.y) : 0);
    unsigned const own = overBand ? Alpha(highlightAlpha, a) : a;
    double const scale =
        drawer.StretchBltWithCorners(area, v, Whole(v), corner, NSet<char>(), NSet<char>(), NSet<char>(),
                                     Alpha(own, backgroundBitmapAlpha), NColorOp::AlphaBlend, d * zoom.x);
    return scale / d;
}

void NCustomSlider::PaintHandlePicture(NDrawer& drawer, NBitmapSet& normal, NBitmapSet& disabled,
                                       NRectT<double> const& k, int width, unsigned ownAlpha)
{
    unsigned a = 255;
    NBitmapSet* chosen = &normal;
    if (!IsEnabled())
    {
        if (Present(disabled))
            chosen = &disabled;
        else
            a = disabledAlpha;
    }
    NBitmap& v = chosen->GetBitmap(width, 1);
    if (v.GetWidth() < 1 || v.GetHeight() < 1)
        return;
    uint8_t const alpha = Alpha(Alpha(ownAlpha, a), bitmapAlpha);
    // With subpixel the fractional rectangle goes to the drawer, so the handle can move by less
    // than a pixel; otherwise each edge is rounded by itself.
    if (subpixel)
        drawer.StretchBltF(k, v, Whole(v), alpha, NColorOp::AlphaBlend);
    else
        drawer.StretchBlt(NRectT<int>(Nearest(k.left), Nearest(k.top), Nearest(k.right), Nearest(k.bottom)), v,
                          Whole(v), alpha, NColorOp::AlphaBlend);
}

char NCustomSlider::PaintBackground(NDrawer& drawer)
{
    int const w = size.x, h = size.y;
    if (w < 1 || h < 1 || !IsVisibleButMayBeEmpty())
        return 0;
    unsigned const enabledAlpha = IsEnabled() ? 255u : disabledAlpha;
    double const r = value != nullptr ? Clamp01(value->GetRatioVisual()) : 0.5;
    double const o = value != nullptr ? Clamp01(value->GetOrigin()) : 0.0;
    // The band runs between origin and value in either direction: origin 0.5 and value 0.25 give
    // 0.25 to 0.5.
    double const lo = std::min(r, o), hi = std::max(r, o);

    if (backgroundColor.a != 0)
    {
        NColor c = backgroundColor;
        c.a = Alpha(enabledAlpha, backgroundColor.a);
        drawer.FillRectangle(NRectT<int>(0, 0, w - 1, h - 1), c, NColorOp::AlphaBlend);
    }

    NVector2DT<int> const inset(Nearest(zoom.x * backgroundInset.x), Nearest(zoom.y * backgroundInset.y));
    NVector2DT<int> const shift(Nearest(zoom.x * backgroundShift.x), Nearest(zoom.y * backgroundShift.y));
    // The inset shrinks both sides while the shift moves them together: width 100, inset 4 and
    // shift 2 give 6 to 97. The sums are made in long long so that they can't overflow int.
    NRectT<int> const g(Edge((long long)inset.x + shift.x), Edge((long long)inset.y + shift.y),
                        Edge((long long)w - 1 - inset.x + shift.x), Edge((long long)h - 1 - inset.y + shift.y));

    // The background has to be painted before the band is computed, since its corner scale
    // converts start to screen pixels; without that picture the scale stays 1.
    double cornerScale = 1.0;
    if (Present(imageBackground))
        cornerScale = PaintTrackPicture(drawer, imageBackground, imageBackgroundDisabled, g, false);

    int const s = Nearest(cornerScale * start);
    NRectT<int> band;
    if (!vertical)
    {
        // start is kept free at both ends. With g from 0 to 100 and s = 10 the length is 80, so lo
        // = 0 and hi = 0.5 give a band from 10 to 50.
        long long const length = (long long)g.right - ((long long)g.left + 2LL * s);
        band = NRectT<int>(Edge(g.left + (long long)s + Nearest(lo * double(length))), g.top,
                           Edge(g.left + (long long)s + Nearest(hi * double(length))), g.bottom);
    }
    else
    {
        // Counted from the bottom, so hi gives the top edge: g from 0 to 100, s = 10, lo = 0.25
        // and hi = 0.75 give 30 to 70.
        long long const length = (long long)g.bottom - ((long long)g.top + 2LL * s);
        band = NRectT<int>(g.left, Edge(g.bottom - (long long)s - Nearest(hi * double(length))), g.right,
                           Edge(g.bottom - (long long)s - Nearest(lo * double(length))));
    }
    if (bandColor.a != 0)
    {
        NColor c = bandColor;
        c.a = Alpha(enabledAlpha, bandColor.a);
        drawer.FillRectangle(band, c, NColorOp::AlphaBlend);
    }

    // With inclusive edges even an empty range leaves a band one pixel thick, so the highlight is
    // left out when the value sits at its origin.
    if (Present(imageHighlight) && std::fabs(r - o) >= 0.001)
    {
        // The highlight is drawn over the full track area and cut to the band, so a moving value
        // uncovers more of a fixed picture instead of stretching it.
        NClipRect clip(drawer, band, 1);
        if (!clip.IsEmpty())
            PaintTrackPicture(drawer, imageHighlight, imageHighlightDisabled, g, true);
    }

    // Without a handle picture the shadow is not painted either.
    if (!Present(image))
        return 0;
    NRectT<double> const k = GetSliderRect();
    int const handleWidth = Nearest(k.right - k.left);
    // The shadow comes first so the handle covers it. It uses the handle's own rectangle, so any
    // visible offset must be part of the shadow picture.
    if (Present(imageShadow))
        PaintHandlePicture(drawer, imageShadow, imageShadowDisabled, k, handleWidth, shadowAlpha);
    PaintHandlePicture(drawer, image, imageDisabled, k, handleWidth, 255);
    return 0;
}
