/*
 * Loads, measures and paints textured knobs and rotators. Loading reads the package's settings,
 * ties the image painters to two numbers inside the descriptor, and brings the bitmaps to a size
 * that suits the style. Painting writes the knob's current ratio and origin into those numbers
 * first and then lets the painters run, so one descriptor serves many knobs, one at a time. The
 * painters hold the addresses of the two numbers, so the descriptor must stay where it was loaded.
 * Layout starts from the size of one frame, and painting and the client area derive the same knob
 * position from it.
 */
#include "gui/styles/NTexturedStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/basics/NMeasuringDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NKnob.h"
#include "params/values/NValue.h"

namespace
{
constexpr double Pi = 3.14159265358979323846;

int32_t ReadInt(NXmlItem& item, char const* key, int32_t fallback)
{
    NStringAndHashT<24> const name(key);
    return item.HasAttribute(name) ? item.GetAttribute().GetInt32() : fallback;
}

double ReadDouble(NXmlItem& item, char const* key, double fallback)
{
    NStringAndHashT<24> const name(key);
    if (!item.HasAttribute(name))
        return fallback;
    double const v = item.GetAttribute().GetDouble();
    // A margin or ratio that is not a number would turn every angle into one.
    return std::isfinite(v) ? v : fallback;
}

NStdFont::Enum ReadFont(NXmlItem& item, char const* key, NStdFont::Enum fallback)
{
    NStringAndHashT<24> const name(key);
    if (!item.HasAttribute(name))
        return fallback;
    return NStdFont::ParseString(item.GetAttribute().GetString());
}

// Pixel arithmetic on package-given sizes: non-finite values count as 0, the rest stay
// far enough inside int that sums of a few of them cannot overflow.
int ToPixels(double v) noexcept
{
    constexpr double Limit = double(std::numeric_limits<int>::max() / 4);
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -Limit, Limit));
}

// The first image's size over its oversampling; 0 without images or a usable oversampling.
NVector2DT<int> FirstImageSize(NTexturedPainter const& painter) noexcept
{
    if (painter.images.GetCount() == 0)
        return NVector2DT<int>(0, 0);
    int const o = painter.images[0]->oversampling;
    if (o < 1)
        return NVector2DT<int>(0, 0);
    // Gives the nominal size before and after Downsample: 256 over 4 is 64, and afterwards 64 over
    // 1 is 64 again. ResizeToStyle leaves firstImageSize alone, so callers still have to scale the
    // result to the style.
    return NVector2DT<int>(painter.firstImageSize.x / o, painter.firstImageSize.y / o);
}

// Gives the painters of all control states the same two addresses. A non-null valueReference also
// tells GetFrameSize and Paint to take the frame's extent from the width.
void Bind(NTexturedControlPainter& set, double* value, double* origin, uint8_t arc, uint8_t rotation, double margin)
{
    for (NTexturedPainter& p : set.painters)
    {
        p.valueReference = value;
        p.arcStartReference = origin;
        p.arc = arc;
        p.rotation = rotation;
        p.angleMargin = margin;
    }
}

// The normal images brought to the style's size once, so painting never resamples.
void ResizeToStyle(NTexturedPainter& painter, NTexturedStyle& style)
{
    for (NTexturedPainter::Image* image : painter.images)
    {
        // Oversampling is divided out before scaling: 128 pixels at oversampling 2 count as 64,
        // which a style at 150 percent turns into 96.
        NVector2DT<int> size = image->bitmap.GetSize();
        if (image->oversampling >= 2)
            size = NVector2DT<int>(size.x / image->oversampling, size.y / image->oversampling);
        NVector2DT<int> const target(style.ConvertStandardX(size.x), style.ConvertStandardY(size.y));
        // A size that rounds down to nothing leaves the bitmap as it is.
        if (target.x >= 1 && target.y >= 1)
            image->bitmap.ChangeSize(target, 1);
    }
}

// Puts the control's upper-case text flag back however the scope ends.
class UpperCaseScope
{
public:
    explicit UpperCaseScope(NControl& control_) : control(control_), saved(control_.HasA(NControl::kUpperCaseText)) {}
    ~UpperCaseScope() { control.SetA(NControl::kUpperCaseText, saved); }
    UpperCaseScope(UpperCaseScope const&) = delete;
    UpperCaseScope& operator=(UpperCaseScope const&) = delete;

    // Changes the control's flag but not the saved one, so it can be called several times and the
    // destructor still restores the first state.
    void Set(bool on) { control.SetA(NControl::kUpperCaseText, on); }
    bool Saved() const noexcept { return saved; }

private:
    // Held by reference, so the control must outlive the scope.
    NControl& control;
    bool saved;
};

// The control's own colour and the style's main colours are alternatives. The first wins if its
// alpha is not 0 and the settings give it an amount of at least 1; otherwise the five main colours
// are applied.
NColor Colorized(NColor base, NControl& control, NTexturedColorizationSettings const& settings, NTexturedStyle& style)
{
    NColor const c = control.GetColorizeValue();
    if (settings.colorizeByColorize >= 1 && c.a != 0)
    {
        base.Colorize(NTexturedColorizationSettings::Target(settings.colorizeByColorize, c),
                      char(settings.withSaturationForControlColor), char(settings.withBrightness),
                      settings.brightnessAlgorithm);
        return base;
    }
    return settings.Colorize(base, style, 0);
}
} // namespace

void NTexturedStyle::GetKnobMinimalClientAreaSize(NKnob& knob, int& width, int& height)
{
    RotatorDescriptor& d = knob.controlType == NControlType::kRotator ? rotatorDescriptor : knobDescriptor;
    d.GetKnobMinimalClientAreaSize(*this, knob, width, height);
}

// Chooses a descriptor by what the control sits in, and falls back to the plain one for other
// containers and for places without a descriptor of their own.
NTexturedStyle::RotatorDescriptor& NTexturedStyle::GetContextRotator(NControl& control)
{
    bool const rotator = control.controlType == NControlType::kRotator;
    RotatorDescriptor& plain = rotator ? rotatorDescriptor : knobDescriptor;
    int place = 0;
    switch (control.GetContainerType())
    {
    case NControlType::kControl: place = 0; break;
    case NControlType::kDisplay: place = 1; break;
    case NControlType::kEditor: place = 2; break;
    default: return plain;
    }
    // Each kind has three neighbouring slots in the order control, display, editor: a knob in a
    // display is at kKnobInControl + 1.
    RotatorDescriptor* const chosen = contextRotators[(rotator ? kRotatorInControl : kKnobInControl) + place];
    return chosen != nullptr ? *chosen : plain;
}

void NTexturedRotatorDescriptor::Clear()
{
    image.Clear();
    imageCenter.Clear();
    pointer.Clear();
    valueButton.Clear();
}

void NTexturedRotatorDescriptor::Load(NXmlItem& item, NTexturedStyle& style, char isRotator)
{
    using P = NTexturedControlPainter;
    // Reset first, because it is set below only if the flag, the main image and the centre image
    // are all there.
    hasCenterImage = 0;
    if (NXmlItem* const i = item.GetExistingSubItem(NStringT<60>("image")))
    {
        image.Load(*i, style, -1);
        if (ReadInt(item, "hascenterimage", 0) != 0)
            if (NXmlItem* const c = item.GetExistingSubItem(NStringT<60>("imagecenter")))
            {
                hasCenterImage = 1;
                imageCenter.Load(*c, style, -1);
            }
    }
    if (NXmlItem* const s = item.GetExistingSubItem(NStringT<60>("selector")))
        pointer.Load(*s, style, -1);
    enabled = uint8_t(ReadInt(item, "enabled", 0) != 0);
    hasArc = uint8_t(ReadInt(item, "hasarc", 0) != 0);
    if (hasArc != 0)
        arc.Load(*item.GetSubItem(NStringT<60>("imagearc")), style, 1);
    hasBackground = uint8_t(ReadInt(item, "hasbackground", 0) != 0);
    if (hasBackground != 0)
        background.Load(*item.GetSubItem(NStringT<60>("imagebackground")), style, 1);

    // The part of the circle left out on either side of straight down, in radians. The default Pi
    // / 4 leaves a sweep of 270 degrees.
    angleMargin = ReadDouble(item, "baseangle", Pi / 4);
    pointerRatio = ReadDouble(item, "selectorratio", 0.5);
    enableValueButton = uint8_t(ReadInt(item, "enablevaluebutton", 0) != 0);
    enablePointer = uint8_t(ReadInt(item, "enablepointer", 0) != 0);
    enableMultiImage = uint8_t(ReadInt(item, "enablemultiimage", 0) != 0);
    uint8_t const rotation = uint8_t(ReadInt(item, "enablerotation", 0) != 0);

    value = 0.0;
    origin = 0.0;
    // From here on the painters read the descriptor's value and origin whenever they paint, which
    // is why Paint assigns both before it draws the image.
    Bind(image, &value, &origin, 0, rotation, angleMargin);
    if (hasCenterImage != 0)
        Bind(imageCenter, &value, &origin, 0, rotation, angleMargin);
    // The arc is marked as an arc and is not rotated, whatever enablerotation says for the images.
    if (hasArc != 0)
        Bind(arc, &value, &origin, 1, 0, angleMargin);

    // The style's scale in percent, found by converting 100 standard units.
    int const v = style.ConvertStandardX(100);
    if (enableMultiImage != 0)
    {
        // Above one-to-one the oversampled frames are the sharper source.
        if (v <= 100)
        {
            image.painters[P::kNormal].Downsample();
            if (hasCenterImage != 0)
                imageCenter.painters[P::kNormal].Downsample();
        }
    }
    else if (v != 100)
    {
        // A single image is scaled to the style here, once; sets with several frames stay out of
        // this branch.
        ResizeToStyle(image.painters[P::kNormal], style);
        if (hasCenterImage != 0)
            ResizeToStyle(imageCenter.painters[P::kNormal], style);
    }

    centerText = uint8_t(ReadInt(item, "centertext", 1) != 0);
    upperCaseName = uint8_t(ReadInt(item, "uppercasename", 1) != 0);
    valueButtonOffsetX = ReadInt(item, "valuebuttonoffsetx", 0);
    valueButtonOffsetY = ReadInt(item, "valuebuttonoffsety", 0);
    labelFont = ReadFont(item, "fontlabel", isRotator != 0 ? NStdFont::kLarge1 : NStdFont::kBold);
    valueFont = ReadFont(item, "fontunits", NStdFont::kNormal);

    // Label and value text start from the same built-in settings and differ by prefix:
    // labelcolorizewithsaturation against unitscolorizewithsaturation.
    NTexturedColorizationSettings const builtIn;
    labelColorization.Load(item, style, builtIn, NStringT<60>("label"));
    valueColorization.Load(item, style, builtIn, NStringT<60>("units"));

    // Clamped before narrowing, as 300 would otherwise wrap to 44.
    valueAlpha = uint8_t(std::clamp(ReadInt(item, "valuealpha", 255), 0, 255));
    valueLightness = ReadInt(item, "valuelightness", 0);

    if (enableValueButton != 0)
    {
        valueButton.Load(*item.GetSubItem(NStringT<60>("valuebutton")), style, 0);
        NTexturedPainter& n = valueButton.painters[P::kNormal];
        // The minimum of 60 is in standard units, so it is applied before scaling; the first image
        // below gets the same treatment.
        n.width = style.ConvertStandardX(std::max(60, n.width));
        if (n.images.GetCount() > 0)
            n.images[0]->minw = style.ConvertStandardX(std::max(60, n.images[0]->minw));
    }
}

// The edge of one square frame in standard units, not yet scaled. For a painter bound to a value
// the width counts, since the height may cover many frames: a strip of 64 x 6400 gives 64.
int NTexturedRotatorDescriptor::GetFrameSize() const
{
    NTexturedPainter const& n = image.painters[NTexturedControlPainter::kNormal];
    NVector2DT<int> const size = FirstImageSize(n);
    return n.valueReference != nullptr ? size.x : size.y;
}

void NTexturedRotatorDescriptor::Paint(NTexturedStyle& style, NDrawer& drawer, NKnob& knob, char,
                                       NControlState::Set state)
{
    using P = NTexturedControlPainter;
    NVector2DT<int> const size = knob.GetEffectiveSize();
    NValue* const v = knob.GetValue();
    // A knob without a value is painted at ratio 0, and below with origin 0.
    double const r = v != nullptr ? v->GetRatioVisual() : 0.0;
    int f = GetFrameSize();
    int const s = style.ConvertStandardY(f);
    int const ty = (size.y - s) / 2;
    // The middle row of the knob: a height of 100 with s 64 gives ty 18 and cy 49.
    int const cy = (2 * ty + s - 1) / 2;

    NRectT<int> square;
    if (enableValueButton != 0)
    {
        // With a value button the knob moves to the left edge and the button gets the width that
        // remains; without one the knob is centred.
        square = NRectT<int>(0, ty, s - 1, ty + s - 1);
        NTexturedPainter const& n = valueButton.painters[P::kNormal];
        int const hb = style.ConvertStandardY(n.valueReference != nullptr ? n.width : n.height);
        int const yb = cy - hb / 2 + valueButtonOffsetY;
        valueButton.Paint(knob, drawer, NRectT<int>(s - 1 + valueButtonOffsetX, yb, size.x - 1, yb + hb - 1), state, 1);
    }
    else
    {
        int const tx = (size.x - s) / 2;
        square = NRectT<int>(tx, ty, tx + s - 1, ty + s - 1);
    }

    if (hasBackground != 0)
        background.Paint(knob, drawer, square, state, 1);

    int iw = FirstImageSize(image.painters[P::kNormal]).x;
    // Guards the divisions below: a missing image or an empty square skips the fitting.
    if (f != 0 && iw != 0 && square.right >= square.left && s >= 1)
    {
        // The larger ratio decides, so the frame keeps its proportions and fits in both
        // directions. A 64 x 64 frame in a square of 128 gives q 0.5 and so 128 x 128.
        double const q = std::max(double(iw) / double(square.right - square.left + 1), double(f) / double(s));
        iw = ToPixels(std::trunc(double(iw) * (1.0 / q)));
        f = ToPixels(std::trunc(double(f) * (1.0 / q)));
    }
    // Rounding can put the image one row above the square: with cy 49 and f 64 it would start at
    // 17, and ty 18 corrects that.
    int const yi = std::max(cy - f / 2, ty);
    NRectT<int> const imageRect(square.left, yi, square.right, yi + f - 1);

    // Must precede the painting of image, centre image and arc, which read both numbers through
    // their references. Otherwise they would show the knob painted before.
    value = r;
    origin = v != nullptr ? v->GetOrigin() : 0.0;
    // An origin in the middle of the range selects the centre image; the tolerance absorbs
    // rounding in the double.
    if (hasCenterImage != 0 && std::fabs(origin - 0.5) < 1e-05)
        imageCenter.Paint(knob, drawer, imageRect, state, 1);
    else
        image.Paint(knob, drawer, imageRect, state, 1);
    if (hasArc != 0)
        arc.Paint(knob, drawer, imageRect, state, 1);

    if (enablePointer != 0)
    {
        // With a margin of Pi / 4, ratio 0 gives -Pi / 4, which points to the lower left; 0.5
        // gives Pi / 2, straight up; and 1 gives 5 Pi / 4, the lower right.
        double const a = angleMargin - Pi / 2 + r * (2 * Pi - 2 * angleMargin);
        NTexturedPainter const& n = pointer.painters[P::kNormal];
        NVector2DT<int> ps(0, 0);
        if (n.images.GetCount() > 0)
            ps = NVector2DT<int>(n.firstImageSize.x,
                                 n.valueReference != nullptr ? n.firstImageSize.x : n.firstImageSize.y);
        int const cx = (square.left + square.right) / 2;
        // Both signs are negative because angle 0 points left and y grows downwards. With iw 64,
        // ratio 0 and pointerRatio 0.5, 32 x 0.707 is cut to 22 and dx becomes -11.
        int const dx = ToPixels(std::nearbyint(pointerRatio * std::trunc(-std::cos(a) * double(iw / 2))));
        int const dy = ToPixels(std::nearbyint(pointerRatio * std::trunc(-std::sin(a) * double(f / 2))));
        int const px = cx - ps.x / 2 + dx;
        int const py = cy - ps.y / 2 + dy;
        pointer.Paint(knob, drawer, NRectT<int>(px, py, px + ps.x - 1, py + ps.y - 1), state, 1);
    }

    // The texts.
    knob.ActualiseContent();
    // Held until the end of the function, since label refers to the knob's own content while it is
    // drawn.
    NContentLockGuard const hold(knob.contentLock);
    NRectT<int> const c = knob.clientRect;
    NContent& label = knob.GetLabelContentRef();
    int const bx = label.GetData() != nullptr ? NContentPainter::GetBorderSizeX(*label.GetData(), drawer) : 0;
    // The label gets the upper half of the client area, the value text the lower.
    int const mid = (c.top + c.bottom) / 2;
    NColor const base = drawer.GetColor(NStdColor::kShape);
    NColor const labelColor = Colorized(base, knob, labelColorization, style);
    NSet<char> const alignment(char(0x18 | (centerText != 0 ? 0x01 : 0)));

    UpperCaseScope upper(knob);
    // The label is in upper case only if both the control and the descriptor ask for it. The flag
    // goes off again before the value text, and the scope restores it at the end.
    upper.Set(upper.Saved() && upperCaseName != 0);
    drawer.AlignedTextOut(drawer.GetFont(labelFont), NRectT<int>(c.left + bx, c.top, c.right - bx, mid),
                          label.GetText(), alignment, labelColor, NColorOp::AlphaBlend);
    upper.Set(false);

    NColor valueColor = base;
    valueColor.a = uint8_t((unsigned(valueAlpha) * (unsigned(base.a) + 1)) >> 8);
    if (valueLightness != 0)
    {
        unsigned char h = 0, sat = 0, val = 0;
        valueColor.GetHSV(h, sat, val);
        uint8_t const alpha = valueColor.a;
        // Shifts the brightness alone, in 64 bits so that an extreme package value cannot
        // overflow. Alpha is kept aside and put back around the conversion.
        valueColor.SetHSV(h, sat, (unsigned char)std::clamp(int64_t(val) + valueLightness, int64_t(0), int64_t(255)));
        valueColor.a = alpha;
    }
    // Weakens the value text against the label: full alpha 255 becomes 180. This comes on top of
    // valueAlpha.
    valueColor.a = uint8_t(((unsigned(valueColor.a) + 1) * 180) >> 8);
    valueColor = Colorized(valueColor, knob, valueColorization, style);

    NRectT<int> const valueRect(c.left + bx, mid, c.right - bx, c.bottom);
    NStringT<60> const valueText = knob.GetContentRef().GetText();
    NFont& valueFontObject = drawer.GetFont(valueFont);
    if (knob.IsTypedValueEntry())
        drawer.AlignedTextOut(valueFontObject, valueRect, valueText, alignment, valueColor, NColorOp::AlphaBlend);
    else
    {
        // Text that is not being typed is cut at the value rectangle, and nothing is drawn if no
        // visible part remains.
        NClipRect const clip(drawer, valueRect, 1);
        if (!clip.IsEmpty())
            drawer.AlignedTextOut(valueFontObject, valueRect, valueText, alignment, valueColor, NColorOp::AlphaBlend);
    }
}

// Uses the same s and ty as Paint, so the text area follows the knob. With a value button it
// begins beside the knob: s 64 and a border of 2 put the left edge at 65.
NRectT<int> NTexturedRotatorDescriptor::GetClientRect(NTexturedStyle& style, NControl& control)
{
    NVector2DT<int> const size = control.GetEffectiveSize();
    int const s = style.ConvertStandardY(GetFrameSize());
    int const ty = (size.y - s) / 2;
    NVector2DT<int> const border = style.GetBorderSize(control.controlType, 0);
    int const bx = style.ConvertStandardX(border.x);
    int const by = style.ConvertStandardY(border.y);
    int const xo = enableValueButton != 0 ? s - 1 : 0;
    return NRectT<int>(bx + xo, ty + by, size.x - 1 - bx, ty + s - 1 - by);
}

void NTexturedRotatorDescriptor::GetKnobMinimalClientAreaSize(NTexturedStyle&, NKnob& knob, int& width, int& height)
{
    NContentLockGuard const hold(knob.contentLock);
    NMeasuringDrawer measuring(knob);
    knob.NControlValue::Actualise();
    // Without a value text only the label counts.
    width = 0;
    height = 0;
    // The value text counts only where it can be typed, so elsewhere a long value doesn't widen
    // the knob.
    if (knob.IsTypedValueEntry())
    {
        knob.SetFont(valueFont);
        knob.NControlValue::GetMinimalClientAreaSize(width, height);
    }
    UpperCaseScope upper(knob);
    // The same rule as in Paint, so that the label is measured in the case in which it is drawn.
    upper.Set(upper.Saved() && upperCaseName != 0);
    knob.SetFont(labelFont);
    int lw = 0, lh = 0;
    NContentPainter::GetSize(knob.GetLabelContentRef(), measuring.Get(), lw, lh);
    width = std::max(width, lw);
    height = std::max(height, lh);
}
