/*
 * Reads textured painters from XML and draws them: an image picked by the size it needs, then an
 * optional rectangle, both tinted by the style and by the control's own colour.
 * NTexturedControlPainter::Load turns the control element's attributes into defaults, from which
 * each state and then each image inherits. At paint time Select maps the control state to one
 * painter and an alpha, and NTexturedPainter::Paint does the drawing. Knob-like uses set
 * valueReference and arcStartReference, which are read through at every paint, so the doubles they
 * point to must outlive the painter and be written before it paints. Rotate works on painters that
 * are already loaded.
 */
#include "gui/styles/textured/NTexturedPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlItemEnum.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"

namespace
{
// GetAttribute takes no name: it reads the attribute that the HasAttribute call just before it
// found, so the two calls must stay together.
int32_t IntegerOr(NXmlItem& item, char const* name, int32_t fallback)
{
    NStringT<60> const key(name);
    return item.HasAttribute(key) ? item.GetAttribute().GetInt32() : fallback;
}

// The text of a present, non-empty attribute; false otherwise.
bool NonEmptyText(NXmlItem& item, char const* name, NStringT<60>& text)
{
    NStringT<60> const key(name);
    if (!item.HasAttribute(key))
        return false;
    text = item.GetAttribute().GetString();
    return !text.IsEmpty();
}

// Same hue and saturation, brightness 255 - max; black becomes white. Alpha stays.
NColor InvertedBrightness(NColor c) noexcept
{
    // The largest channel stands for brightness, and scaling all three channels by the same ratio
    // keeps the hue. With (200, 100, 50) m is 200 and the new brightness 55, giving (55, 27, 13).
    // White gives black. Zero is handled apart because m is the divisor.
    int const m = std::max(std::max(c.r, c.g), c.b);
    if (m == 0)
        return NColor(255, 255, 255, c.a);
    return NColor(uint8_t((255 - m) * c.r / m), uint8_t((255 - m) * c.g / m), uint8_t((255 - m) * c.b / m), c.a);
}

// The gradient's second colour: brightness moved by g towards the middle's far side.
NColor GradientSecond(NColor fill, int32_t gradient) noexcept
{
    if (gradient < 1)
        return fill;
    // Only the low byte of the gradient counts, so 256 gives a step of 0. Dark colours get lighter
    // and bright ones darker: with a gradient of 16, (100, 50, 0) goes from brightness 100 to 116
    // and becomes (116, 58, 0), while a brightness of 200 goes to 184. The limits 0 and 255 keep
    // the casts below from wrapping.
    int const step = gradient & 255;
    int const v = std::max(std::max(fill.r, fill.g), fill.b);
    int const target = v < 128 ? std::min(v + step, 255) : std::max(v - step, 0);
    if (v == 0)
        return NColor(uint8_t(target), uint8_t(target), uint8_t(target), fill.a);
    return NColor(uint8_t(target * fill.r / v), uint8_t(target * fill.g / v), uint8_t(target * fill.b / v), fill.a);
}

// Multiplies two alphas with a shift instead of a division. Adding 1 to own makes 255 neutral: 255
// with 255 stays 255, 128 with 128 gives 64, and an own alpha of 0 gives 0 for every input.
uint8_t Scaled(uint8_t alpha, uint8_t own) noexcept
{
    return uint8_t((unsigned(alpha) * (1u + own)) >> 8);
}

// An empty or absent text keeps the fallback; an unknown name is AlphaBlend.
NColorOp::Enum ReadOp(NXmlItem& item, NColorOp::Enum fallback)
{
    NStringT<60> text;
    return NonEmptyText(item, "op", text) ? NColorOp::ParseString(text) : fallback;
}

// Reads a colour only when the element gives one; inverted then, and only then, so an
// inherited colour (already inverted where it was read) is not turned back.
NColor ReadColor(NXmlItem& item, char const* name, NColor fallback, bool invert)
{
    NStringT<60> text;
    if (!NonEmptyText(item, name, text))
        return fallback;
    NColor const c = NColor::ParseString(text);
    return invert ? InvertedBrightness(c) : c;
}

// One edge of the inset, shifted rectangle; huge insets from a damaged package stay in range.
int Edge(int edge, long long inset, long long shift) noexcept
{
    // The sum is made in 64 bits and clamped before it is narrowed, since adding the values as int
    // could overflow.
    return int(std::clamp<long long>(edge + inset + shift, -2147483647LL - 1, 2147483647LL));
}

double Clamped01(double v) noexcept
{
    // The negated test also catches NaN, which fails every comparison. NaN becomes 0 here, because
    // converting it to a frame number would be undefined.
    if (!(v >= 0.0))
        return 0.0;
    return v > 1.0 ? 1.0 : v;
}

template <class T>
void SwapPair(T& a, T& b) noexcept
{
    T const t = a;
    a = b;
    b = t;
}
} // namespace

// Every field is written, from the attribute or from defaults, so nothing survives from an earlier
// load. Byte fields are narrowed without a range check: an alpha of 300 is stored as 44.
void NTexturedPainterLoadingDefaults::Load(NXmlItem& item, NTexturedStyle& style,
                                           NTexturedPainterLoadingDefaults const& defaults)
{
    width = IntegerOr(item, "width", defaults.width);
    height = IntegerOr(item, "height", defaults.height);
    minimalSizeByCorners = uint8_t(IntegerOr(item, "minimalsizebycorners", defaults.minimalSizeByCorners));
    cornerSize = IntegerOr(item, "cornersize", defaults.cornerSize);
    lineWidth = IntegerOr(item, "linewidth", defaults.lineWidth);
    alpha = uint8_t(IntegerOr(item, "alpha", defaults.alpha));
    rectangleBorderX = IntegerOr(item, "rectangleborderx", defaults.rectangleBorderX);
    rectangleBorderY = IntegerOr(item, "rectanglebordery", defaults.rectangleBorderY);
    rectangleOffsetX = IntegerOr(item, "rectangleofsx", defaults.rectangleOffsetX);
    rectangleOffsetY = IntegerOr(item, "rectangleofsy", defaults.rectangleOffsetY);
    gradient = IntegerOr(item, "gradient", defaults.gradient);
    op = ReadOp(item, defaults.op);
    // The flag affects only colours given on this very element. Inherited ones pass through
    // ReadColor untouched.
    bool const invert = style.invertColors != 0;
    color = ReadColor(item, "color", defaults.color, invert);
    rectangleColor = ReadColor(item, "rectanglecolor", defaults.rectangleColor, invert);
    gradientType = GetAttributeEnum<NGradientType>(item, NStringT<60>("gradienttype"), defaults.gradientType);
    cornerType = GetAttributeEnum<NCornerType>(item, NStringT<60>("cornertype"), defaults.cornerType);
    inversion = GetAttributeEnum<NControlInversionAlgorithm>(item, NStringT<60>("inversion"), defaults.inversion);
}

NTexturedPainter::NTexturedPainter(NTexturedPainter const& other) : NTexturedLoadingDefaults(other)
{
    *this = other;
}

// The image list is copied, but valueReference and arcStartReference are copied as pointers, so
// both painters then follow the same doubles.
NTexturedPainter& NTexturedPainter::operator=(NTexturedPainter const& other)
{
    if (this == &other)
        return *this;
    NTexturedLoadingDefaults::operator=(other);
    valid = other.valid;
    images = other.images;
    firstImageSize = other.firstImageSize;
    valueReference = other.valueReference;
    arcStartReference = other.arcStartReference;
    arc = other.arc;
    rotation = other.rotation;
    angleMargin = other.angleMargin;
    return *this;
}

NTexturedPainter::~NTexturedPainter() = default;

// Mode 1 rescales every image, and mode 0 only those with oversampling above 1. Any other mode
// leaves the bitmaps alone but still converts the painter's own lengths. The value references,
// arc, rotation and angle margin are not touched, so a reload keeps them.
int NTexturedPainter::Load(NXmlItem& item, NTexturedStyle& style, NTexturedLoadingDefaults const& defaults, int mode)
{
    // Both bases must be filled before the images are read, because each image takes this painter
    // as its defaults.
    NTexturedPainterLoadingDefaults::Load(item, style, defaults);
    NTexturedImageLoadingDefaults::Load(item, style, defaults);

    images.Clear();
    int rescaled = 1;
    NXmlItem::IteratorName child(item, NStringT<60>("image"));
    while (++child)
    {
        Image* const image = new Image;
        // The list owns the image before it is loaded, so an exception from Load cannot leak it.
        images.Add(image);
        try
        {
            image->Load(*child.GetCurrent(), style, *this);
        }
        catch (...)
        {
            // No half-loaded state: the painter is left empty and not valid.
            images.Clear();
            valid = 0;
            throw;
        }
        // An oversampled bitmap holds o pixels for each standard pixel, so its size is divided by
        // o before the style's conversion: 128 pixels at oversampling 2 are converted as 64. The
        // corners are measured in the same bitmap pixels and must follow it.
        int const o = image->oversampling;
        if (mode == 1 || (mode == 0 && o > 1))
        {
            NBitmap& b = image->bitmap;
            b.ChangeSize(
                NVector2DT<int>(style.ConvertStandardX(b.GetWidth() / o), style.ConvertStandardY(b.GetHeight() / o)),
                2);
            image->hcorner = style.ConvertStandardX(image->hcorner / o);
            image->vcorner = style.ConvertStandardY(image->vcorner / o);
            rescaled = o;
        }
    }
    // The painter's lengths are converted once, after the loop, however many images there are. In
    // mode 0 this happens only if an image was rescaled; otherwise lengths and bitmaps both stay
    // in unscaled units.
    if (mode != 0 || rescaled >= 2)
    {
        width = style.ConvertStandardX(width);
        rectangleBorderX = style.ConvertStandardX(rectangleBorderX);
        rectangleOffsetX = style.ConvertStandardX(rectangleOffsetX);
        lineWidth = style.ConvertStandardX(lineWidth);
        cornerSize = style.ConvertStandardX(cornerSize);
        height = style.ConvertStandardY(height);
        rectangleBorderY = style.ConvertStandardY(rectangleBorderY);
        rectangleOffsetY = style.ConvertStandardY(rectangleOffsetY);
    }
    // Must come last: it compares width and height with bitmap sizes, and both have to be
    // converted by then.
    Initialize(style);
    return rescaled;
}

// Tints the stored colours in place, so a second call without a fresh Load would tint them again.
void NTexturedPainter::Initialize(NTexturedStyle& style)
{
    int const count = images.GetCount();
    if (count > 0)
    {
        firstImageSize = images[0]->bitmap.GetSize();
        // The last image in the list sets the lower bound for the size, while firstImageSize comes
        // from the first.
        width = std::max(width, images[count - 1]->bitmap.GetWidth());
        height = std::max(height, images[count - 1]->bitmap.GetHeight());
    }
    // Set even without images, as a state may consist of a rectangle alone and Select must still
    // find it.
    valid = 1;
    color = colorization.Colorize(color, style, 0);
    rectangleColor = colorization.Colorize(rectangleColor, style, 1);
    if (count == 0)
        return;
    // Replaces the size worked out above, including any width and height attributes, with the
    // largest minimum over all images. Minimum widths of 40 and 12 give a width of 40, so the size
    // suits the most demanding image.
    if (minimalSizeByCorners != 0)
    {
        width = images[0]->minw;
        height = images[0]->minh;
        for (int i = 1; i < count; ++i)
        {
            width = std::max(width, images[i]->minw);
            height = std::max(height, images[i]->minh);
        }
    }
    Image& only = *images[0];
    double const factor = style.resizeFactor;
    // Only a single image without fill or corners, which is stretched as a whole, gets the filter
    // hint, and only when the style is scaled by about a fifth or more either way.
    if (count == 1 && only.fill == 0 && only.hcorner == 0 && only.vcorner == 0 && (factor <= 0.8 || factor >= 1.2))
        only.bitmap.SetFlag(NBaseBitmap::TextureFilterHint, true);
}

void NTexturedPainter::Paint(NControl& control, NDrawer& drawer, NRectT<int> rectangle, unsigned char alpha_,
                             char stretch)
{
    uint8_t const imageAlpha = Scaled(alpha_, alpha);
    Image* image = nullptr;
    if (images.GetCount() == 1)
        image = images[0];
    else
    {
        // Rectangles include their right and bottom edges, hence the + 1: 0 to 99 is 100 wide. The
        // first image whose minimum fits wins, so those needing more room must come earlier in the
        // list. If none fits, only the rectangle is painted. A single image is used whatever the
        // size.
        int const w = rectangle.right - rectangle.left + 1, h = rectangle.bottom - rectangle.top + 1;
        for (int i = 0; i < images.GetCount() && image == nullptr; ++i)
            if (images[i]->minw <= w && images[i]->minh <= h)
                image = images[i];
    }
    if (image != nullptr)
    {
        // An alpha of 0 means the control has no colour of its own, and the untinted bitmap is
        // used.
        NColor const key = control.GetColorizeValue();
        NBitmap& bitmap =
            key.a != 0 && colorization.colorizeByColorize > 0 ? image->GetColorized(key, *this) : image->bitmap;
        int const bw = bitmap.GetWidth(), bh = bitmap.GetHeight();
        NRectT<int> const whole(0, 0, bw - 1, bh - 1);
        double const value = valueReference != nullptr ? *valueReference : 0.0;
        // Draws nothing for an empty bitmap and also protects the division by bw below.
        if (bw < 1 || bh < 1)
        {
        }
        else if (stretch == 0)
            drawer.AlignedBlt(rectangle, bitmap, whole, NSet<unsigned char>(), imageAlpha, op, NVector2DT<int>(-1, -1));
        else if (rotation != 0)
            drawer.RotatedBlt(rectangle, bitmap, whole, float(value * (2.0 * angleMargin - 2.0 * std::numbers::pi)),
                              imageAlpha, op);
        else
        {
            NRectT<int> source = whole;
            bool drawable = true;
            if (valueReference != nullptr)
            {
                // A strip without one whole square frame has nothing to show.
                int const frames = bh / bw;
                // With a value reference the bitmap is a vertical strip of square frames, each bw
                // high, and rows left over at the bottom are ignored. A 64 by 640 strip has 10
                // frames: value 1 picks frame 9, rows 576 to 639.
                drawable = frames >= 1;
                if (drawable)
                {
                    int const frame = int(std::nearbyint(Clamped01(value) * double(frames - 1)));
                    source = NRectT<int>(0, bw * frame, bw - 1, bw * frame + bw - 1);
                }
            }
            if (!drawable)
            {
            }
            else if (arc != 0)
            {
                double const start = arcStartReference != nullptr ? *arcStartReference : 0.0;
                // A full arc is drawn as the whole image, so the part inside the angle margin
                // shows too.
                if (start < 0.0001 && value > 0.9999)
                    drawer.StretchBlt(rectangle, bitmap, source, imageAlpha, op);
                else
                {
                    // Both angles are measured from the margin over the same travel. With a margin
                    // of a quarter of pi the travel is 1.5 pi, so start 0 and value 0.5 span 0.25
                    // pi to pi.
                    double const travel = 2.0 * std::numbers::pi - 2.0 * angleMargin;
                    drawer.StretchBltArc(rectangle, bitmap, source, angleMargin + start * travel,
                                         angleMargin + value * travel, imageAlpha, op);
                }
            }
            else
                drawer.StretchBltWithCorners(rectangle, bitmap, source, NVector2DT<int>(image->hcorner, image->vcorner),
                                             NSet<char>(char(image->fill)), NSet<char>(char(image->hfill)),
                                             NSet<char>(char(image->vfill)), imageAlpha, op, 1.0);
        }
    }

    // Tests the stored colours, before the control's own tint is applied.
    if (color.a == 0 && rectangleColor.a == 0)
        return;
    NRectangleDrawParams params;
    GetColors(control, params.fillColor, params.borderColor);
    params.fillColor.a = Scaled(alpha_, params.fillColor.a);
    params.borderColor.a = Scaled(alpha_, params.borderColor.a);
    // Taken after the fill's alpha is scaled, so both gradient colours carry the same alpha.
    params.fillColor2 = GradientSecond(params.fillColor, gradient);
    // The border moves each edge inwards and the offset shifts the whole rectangle. For 0 to 99
    // with border 4 and offset 2 the result is 6 to 97. The cast comes before the minus sign so
    // that the smallest int can be negated.
    params.rect = NRectT<int>(Edge(rectangle.left, rectangleBorderX, rectangleOffsetX),
                              Edge(rectangle.top, rectangleBorderY, rectangleOffsetY),
                              Edge(rectangle.right, -(long long)rectangleBorderX, rectangleOffsetX),
                              Edge(rectangle.bottom, -(long long)rectangleBorderY, rectangleOffsetY));
    // Copying a translucent colour would replace the image pixels beneath instead of letting them
    // show through, so such a border or fill is blended. Opaque colours, and painters without
    // images, keep the given operation.
    bool const copyOverImages = op == NColorOp::Copy && images.GetCount() > 0;
    params.borderOp = copyOverImages && params.borderColor.a < 255 ? NColorOp::AlphaBlend : op;
    params.fillOp = copyOverImages && params.fillColor.a < 255 ? NColorOp::AlphaBlend : op;
    params.lineWidth = lineWidth;
    params.cornerSize = cornerSize;
    params.gradientType = gradientType;
    params.cornerType = cornerType;
    drawer.PaintRectangle(params);
}

// Starts from the colours Initialize tinted with the style and adds the control's tint to local
// copies, so the painter serves many controls unchanged. Used by Paint and by SetupInversion,
// which keeps the inversion in step with the fill that is painted.
void NTexturedPainter::GetColors(NControl& control, NColor& fillColor, NColor& borderColor) const
{
    fillColor = color;
    borderColor = rectangleColor;
    NColor const c = control.GetColorizeValue();
    if (c.a == 0)
        return;
    // The tint's strength travels in the alpha: a control alpha of 255 with amount 128 gives 128,
    // and 127 with 128 gives 64. Only the low byte of the amount counts, so 256 passes the tests
    // below yet gives alpha 0.
    auto target = [c](int32_t k) {
        return NColor(c.r, c.g, c.b, uint8_t(((unsigned(c.a) + 1) * unsigned(k & 255)) >> 8));
    };
    if (colorization.colorizeByColorize > 0)
        fillColor.Colorize(target(colorization.colorizeByColorize), char(colorization.withSaturationForControlColor),
                           char(colorization.withBrightness), colorization.brightnessAlgorithm);
    if (colorization.rectangleColorizeByColorize > 0)
        borderColor.Colorize(target(colorization.rectangleColorizeByColorize),
                             char(colorization.withSaturationForControlColor), char(colorization.withBrightness),
                             colorization.brightnessAlgorithm);
}

// Sets the control's inversion flag from a fixed choice, from its parent, or, in the remaining
// case, from the brightness of its fill. Images play no part in that brightness.
bool NTexturedPainter::SetupInversion(NControl& control)
{
    switch (inversion)
    {
    case NControlInversionAlgorithm::kNotInverted: control.SetA(NControl::kColorInversion, false); return false;
    case NControlInversionAlgorithm::kInverted: control.SetA(NControl::kColorInversion, true); return false;
    case NControlInversionAlgorithm::kByTheParent:
    {
        // Copies the parent's flag as it is now, so the parent has to be set up first. Without a
        // parent the control is not inverted.
        NControl const* const parent = control.GetParent();
        control.SetA(NControl::kColorInversion, parent != nullptr && parent->HasA(NControl::kColorInversion));
        return true;
    }
    default: break;
    }
    NColor fillColor, borderColor;
    GetColors(control, fillColor, borderColor);
    // A control outside any window has no window style; its own (or the module's) stands in.
    NStyle* style = control.GetTopLevel() != nullptr ? control.GetWindowStyle() : nullptr;
    if (style == nullptr)
        style = control.GetMainStyle();
    if (style == nullptr)
    {
        // Without a style there is no limit to compare with.
        control.SetA(NControl::kColorInversion, false);
        return false;
    }
    int const limit = style->GetMetrics(NStyleMetrics::kAutoColorInvertLimit);
    int const physical = style->GetMetrics(NStyleMetrics::kAutoColorInvertPhysical);
    NColor const f = fillColor;
    // The weights add up to 65535, so white comes out as 254 in the weighted form but 255 in the
    // plain one. Pure green gives 149 against 255. A fill exactly at the limit is already
    // inverted.
    int const brightness =
        physical != 0 ? int((f.r * 19595u + f.g * 38469u + f.b * 7471u) >> 16) : std::max(std::max(f.r, f.g), f.b);
    control.SetA(NControl::kColorInversion, limit <= brightness);
    return false;
}

// Colours and other settings stay; the cleared valid flag is what makes Select pass over this
// state.
void NTexturedPainter::Empty()
{
    images.Clear();
    valid = 0;
}

NTexturedControlPainter::NTexturedControlPainter() = default;

NTexturedControlPainter::~NTexturedControlPainter() = default;

// States inherit from the control element and not from one another: an attribute on the normal
// element has no effect on the focused one.
void NTexturedControlPainter::Load(NXmlItem& item, NTexturedStyle& style, int mode)
{
    static char const* const StateNames[StateCount] = {"normal",  "focused",   "hl",      "focusedhl",
                                                       "clicked", "clickedhl", "disabled"};
    static char const* const AlphaNames[StateCount] = {
        "normalalpha", "Focusedalpha", "HLalpha", "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha", "Disabledalpha"};
    NTexturedLoadingDefaults defaults;
    {
        NTexturedLoadingDefaults const builtIn;
        defaults.NTexturedImageLoadingDefaults::Load(item, style, builtIn);
        defaults.NTexturedPainterLoadingDefaults::Load(item, style, builtIn);
    }
    int const ov = painters[kNormal].Load(*item.GetSubItem(NStringT<60>(StateNames[kNormal])), style, defaults, mode);
    alphas[kNormal] = uint8_t(IntegerOr(item, AlphaNames[kNormal], 255));
    for (int s = kFocused; s < StateCount; ++s)
    {
        NXmlItem* const child = item.GetExistingSubItem(NStringT<60>(StateNames[s]));
        // A state without an element must be emptied, or a reload would leave the previous images
        // in use.
        if (child != nullptr)
            painters[s].Load(*child, style, defaults, mode);
        else
            painters[s].Empty();
        // Read even when the state has no element, because Select applies this alpha to the
        // painter it falls back to.
        alphas[s] = uint8_t(IntegerOr(item, AlphaNames[s], 255));
    }
    borderX = IntegerOr(item, "borderx", 2);
    borderY = IntegerOr(item, "bordery", 2);
    contentOffsetX = IntegerOr(item, "contentoffsetx", 0);
    contentOffsetY = IntegerOr(item, "contentoffsety", 0);
    // Only the normal state's oversampling decides here. The borders are converted first and
    // divided afterwards, so a converted 8 at oversampling 2 becomes 4.
    if (ov >= 2)
    {
        borderX = style.ConvertStandardX(borderX) / ov;
        borderY = style.ConvertStandardY(borderY) / ov;
        contentOffsetX = style.ConvertStandardX(contentOffsetX) / ov;
        contentOffsetY = style.ConvertStandardY(contentOffsetY) / ov;
    }
    // Layout borders are converted in every case and never divided by the oversampling.
    defaultLayoutBorderX = style.ConvertStandardX(IntegerOr(item, "deflayoutborderx", 0));
    defaultLayoutBorderY = style.ConvertStandardY(IntegerOr(item, "deflayoutbordery", 0));
    invertClicked = uint8_t(IntegerOr(item, "invertclicked", 0) != 0);
}

void NTexturedControlPainter::Paint(NControl& control, NDrawer& drawer, NRectT<int> rectangle, NControlState::Set state,
                                    char stretch)
{
    uint8_t alpha = 255;
    NTexturedPainter& painter = Select(state, alpha);
    painter.Paint(control, drawer, rectangle, alpha, stretch);
}

// The alpha follows the state asked for, while the painter may come from a fallback. The returned
// reference points into this object, so a later Load or Clear changes what it shows.
NTexturedPainter& NTexturedControlPainter::Select(NControlState::Set state, uint8_t& alphaOut)
{
    bool const enabled = (state & NControlState::Enabled) != 0;
    bool const focused = (state & NControlState::Focused) != 0;
    bool const highlighted = (state & NControlState::Hover) != 0;
    bool const clicked = (state & NControlState::Pressed) != 0;
    if (!enabled)
    {
        // Disabled overrides all other flags and falls back straight to normal: with a disabled
        // alpha of 128 and no disabled element, the normal painter is drawn at 128.
        alphaOut = alphas[kDisabled];
        return painters[kDisabled].valid != 0 ? painters[kDisabled] : painters[kNormal];
    }
    if (clicked)
    {
        // Without a usable clicked painter the code runs on to the focus and hover choices below,
        // still with the clicked alpha.
        alphaOut = highlighted ? alphas[kClickedHighlighted] : alphas[kClicked];
        if (highlighted && painters[kClickedHighlighted].valid != 0)
            return painters[kClickedHighlighted];
        if (painters[kClicked].valid != 0)
            return painters[kClicked];
    }
    else
        alphaOut = focused ? (highlighted ? alphas[kFocusedHighlighted] : alphas[kFocused])
                           : (highlighted ? alphas[kHighlighted] : alphas[kNormal]);
    // From the most specific to the least: when the combined state is missing, focus wins over
    // hover.
    if (focused && highlighted && painters[kFocusedHighlighted].valid != 0)
        return painters[kFocusedHighlighted];
    if (focused && painters[kFocused].valid != 0)
        return painters[kFocused];
    if (highlighted && painters[kHighlighted].valid != 0)
        return painters[kHighlighted];
    return painters[kNormal];
}

// Turns the bitmaps and exchanges horizontal and vertical lengths to match. It is not its own
// inverse: a second call swaps the lengths back but turns the bitmaps another quarter.
void NTexturedControlPainter::Rotate()
{
    for (NTexturedPainter& p : painters)
    {
        for (int i = 0; i < p.images.GetCount(); ++i)
        {
            NTexturedPainter::Image& image = *p.images[i];
            image.bitmap.RotateRight();
            // Tinted copies of the unturned bitmap would paint sideways.
            image.cache.Clear();
            SwapPair(image.minw, image.minh);
            SwapPair(image.hcorner, image.vcorner);
        }
        SwapPair(p.minw, p.minh);
        SwapPair(p.hfill, p.vfill);
        SwapPair(p.width, p.height);
        SwapPair(p.rectangleBorderX, p.rectangleBorderY);
        SwapPair(p.rectangleOffsetX, p.rectangleOffsetY);
    }
    SwapPair(borderX, borderY);
    SwapPair(contentOffsetX, contentOffsetY);
    SwapPair(defaultLayoutBorderX, defaultLayoutBorderY);
}

void NTexturedControlPainter::Clear()
{
    // Goes further than Empty: colours, lengths and the value references return to their defaults,
    // so a caller that animates the painter has to set the references again. The alphas keep their
    // values.
    for (NTexturedPainter& p : painters)
        p = NTexturedPainter();
    borderX = borderY = 0;
    contentOffsetX = contentOffsetY = 0;
    defaultLayoutBorderX = defaultLayoutBorderY = 0;
    invertClicked = 0;
}
