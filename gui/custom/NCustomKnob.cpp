// The knob's loading (images, frames, fillers, units text) and its painting in layers:
// filler clip, frames, arc, rotated picture, highlight, units text. The button on top.

#include "gui/custom/NCustomKnob.h"

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"
#include "graphics/NDrawer.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomKnobAttributes.h"
#include "params/parameters/NParameter.h"
#include "params/values/NValue.h"

using namespace customknob;

namespace
{
constexpr double kPi = 3.14159265358979323846;
// One degree in radians; it converts "baseangle", which skins give in degrees.
constexpr double kDegree = 0.017453292519943295;
// Generated filler lists hold one entry per frame; a count beyond this is no skin.
constexpr int32_t kMaxAutoFillerCount = 65536;

NRectT<int> Whole(NBitmap& b)
{
    // The edges are inclusive: a bitmap of 100 by 50 gives 0, 0, 99, 49.
    return NRectT<int>(0, 0, b.GetWidth() - 1, b.GetHeight() - 1);
}
} // namespace

NCustomKnob::NCustomKnob(NControl& parent_, NStringT<60> const& name_, NValue* value_, char own)
    : NCustomControlWithFollow(parent_, name_, value_, own)
{
    controlType = NControlType::kNobackground;
    SetA(kShowsPressed, true);
}

NCustomKnob::~NCustomKnob() = default;

void NCustomKnob::FinishDragging()
{
    // The mark must be tested before the base call below clears it; afterwards nothing would tell
    // that a drag had taken place and needs the repaint.
    if (IsDragging())
    {
        NControl* const window = GetTopLevel();
        if (window != nullptr)
            window->Invalidate();
        else
            Invalidate();
    }
    NCustomControlWithFollow::FinishDragging();
}

bool NCustomKnob::HasAnyImage() const
{
    // Disabled pictures do not count: they only replace a normal picture that is present.
    return Present(image) || Present(imageArc) || Present(imageRotated) || Present(imageHighlight);
}

void NCustomKnob::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    // Read once and used for all four picture pairs, so the layers are coloured alike.
    NColorizationSettings const colorization = Colorization(&item);
    LoadImagePair(item, "image", repository, colorization, image, imageDisabled);
    if (Has(item, "imagearc"))
        LoadImagePair(item, "imagearc", repository, colorization, imageArc, imageArcDisabled);
    if (Has(item, "imagerotated"))
        LoadImagePair(item, "imagerotated", repository, colorization, imageRotated, imageRotatedDisabled);
    if (Has(item, "imagehighlight"))
        LoadImagePair(item, "imagehighlight", repository, colorization, imageHighlight, imageHighlightDisabled);

    // The angle is half of the gap left open in the turn: 40 degrees leave a sweep of 360 - 80 =
    // 280 degrees for the arc and the rotation.
    baseAngle = Double(item, "baseangle", 40.0) * kDegree;
    // The editor may have set it already for a meter-down macro control.
    fillerInverted = fillerInverted || Bool(item, "fillerinverted");
    alwaysShowArc = Bool(item, "alwaysshowarc");
    blend = Bool(item, "blend");
    disabledAlpha = NLoadDisabledAlpha(item);
    bitmapAlpha = Byte(item, "bitmapalpha", 255);

    // The first picture present gives the width and the image size.
    NBitmapSet* reference = nullptr;
    // The order decides which picture wins: the frames first, then the rotated one, the arc and
    // the highlight. The later ones are drawn into the size the winner sets.
    for (NBitmapSet* s : {&image, &imageRotated, &imageArc, &imageHighlight})
        if (reference == nullptr && Present(*s))
            reference = s;
    NVector2DT<int> const imageSize = reference != nullptr ? BaseSize(*reference) : NVector2DT<int>(0, 0);
    int width = imageSize.x;

    if (Has(item, "count"))
    {
        // At least 1, because the count divides the image height next. A picture 640 high with a
        // count of 10 gives frames 64 high.
        frameCount = std::max(1, Int(item, "count", 1));
        if (reference != nullptr)
            frameHeight = imageSize.y / frameCount;
    }
    else
    {
        // A knob with an arc, rotated or highlight picture shows its motion there and takes a
        // single frame; a plain picture is taken as two frames until the cases below find
        // otherwise.
        frameCount = (Present(imageArc) || Present(imageRotated) || Present(imageHighlight)) ? 1 : 2;
        if (reference != nullptr)
        {
            if (Has(item, "height"))
            {
                // The height must divide the picture exactly: 640 with a height of 64 passes and
                // gives 10 frames, 650 raises. The zero case is split off because a remainder by
                // zero is undefined.
                int32_t const height = Int(item, "height", 0);
                // A height of 0 divides no image of any height.
                bool const divides = height != 0 ? imageSize.y % height == 0 : imageSize.y == 0;
                if (!divides)
                    throw NException(NStringT<60>(),
                                     NStringT<60>::Format("Incorrect image size {1} not vertically divisible by "
                                                          "ImageHeight {0}.")
                                         .arg((long long)height)
                                         .arg(imageSize),
                                     0);
                frameHeight = height;
                frameCount = std::max(1, height != 0 ? imageSize.y / height : 1);
            }
            else
            {
                if (squareFrameDetectionAllowed)
                {
                    // Frames are assumed square: a strip of 40 by 400 holds 10 frames, and 40 by
                    // 30 gives 0, raised to 1. The width test avoids dividing by zero for an empty
                    // picture.
                    frameCount = std::max(1, imageSize.x > 0 ? imageSize.y / imageSize.x : 0);
                    // Tells PaintLayers to count the frames again on the bitmap it draws from.
                    squareFrameDetectionActive = true;
                }
                frameHeight = std::max(1, imageSize.y / frameCount);
            }
        }
    }

    // "size" always sets the width, but its height is used only while no frame height is known; a
    // height found from the picture wins.
    if (Has(item, "size"))
    {
        NVector2DT<int> const size_ = Vector(item, "size", NVector2DT<int>(0, 0));
        width = size_.x;
        if (frameHeight <= 0)
            frameHeight = size_.y;
    }
    // Reached without a usable picture or "size", and also when a count exceeds the picture
    // height: 5 / 10 is 0.
    if (frameHeight <= 0)
        throw NException(NStringT<60>(), NStringT<60>("Height not available."), 0);

    bool const hasFillerY = Has(item, "fillery");
    // A filler uncovers part of one whole picture instead of choosing a frame, so a filler list
    // sets the count back to 1 and the height to the full picture.
    if (Has(item, "fillerx"))
    {
        fillerX = IntList(Text(item, "fillerx"));
        frameCount = 1;
        if (reference != nullptr)
            frameHeight = imageSize.y;
    }
    if (hasFillerY)
    {
        fillerY = IntList(Text(item, "fillery"));
        frameCount = 1;
        if (reference != nullptr)
            frameHeight = imageSize.y;
    }
    // Here the frame count only says how many steps the generated list has; it goes back to 1 once
    // the list is built. An explicit "fillery" switches both automatic forms off.
    if (!hasFillerY && frameCount >= 1)
    {
        int32_t const count = std::min(frameCount, kMaxAutoFillerCount);
        if (int32_t const autoY = Int(item, "autofillery", 0); autoY != 0)
        {
            // The full height must be in place before the loop, since the entries are fractions of
            // it.
            if (reference != nullptr)
                frameHeight = imageSize.y;
            fillerY.clear();
            // A list of one entry makes PaintBackground move the edge continuously, and the entry
            // itself is not read. Otherwise the entries fall: height 100 with 4 steps gives 100,
            // 75, 50, 25, 0, so ratio 0 puts the top edge below the picture and ratio 1 uncovers
            // all of it.
            if (autoY == 2)
                fillerY.push_back(0);
            else
                for (int32_t i = count; i >= 0; --i)
                    fillerY.push_back(int32_t((long long)frameHeight * i / count));
            frameCount = 1;
        }
        else if (int32_t const autoX = Int(item, "autofillerx", 0); autoX != 0)
        {
            long long const w = BaseSize(image).x;
            if (reference != nullptr)
                frameHeight = imageSize.y;
            fillerX.clear();
            // The horizontal list rises instead: width 200 with 4 steps gives 0, 50, 100, 150,
            // 200. The product is formed in 64 bits because w is a long long.
            if (autoX == 2)
                fillerX.push_back(0);
            else
                for (int32_t i = 0; i <= count; ++i)
                    fillerX.push_back(int32_t(i * w / count));
            frameCount = 1;
        }
    }

    corner = Vector(item, "corner", NVector2DT<int>(0, 0));

    unitsInside = Bool(item, "unitsinside");
    unitsInsideWhenDragging = Bool(item, "unitsinsidewhendragging");
    if (unitsInside || unitsInsideWhenDragging)
    {
        unitsDepthWhenNotDragging = Byte(item, "unitsinsidedepthwhennotdragging", 255);
        unitsColor = Color(item, "unitsinsidecolor", NColor(255, 255, 255, 255));
        unitsBackgroundColor = Color(item, "unitsinsidebgcolor", NColor(0, 0, 0, 0));
        unitsBorder = Vector(item, "unitsinsideborder", NVector2DT<int>(0, 0));
        LoadFontDefinition(item);
    }

    // Dragging turns horizontal only when "verticaldragging" is present and 0; a missing attribute
    // leaves it vertical.
    SetDragFlag(kHorizontalDrag, Has(item, "verticaldragging") && Int(item, "verticaldragging", 1) == 0);
    // Has to come last, as "size" and the fillers above may still change the width and the frame
    // height.
    SetSize(NVector2DT<int>(width, frameHeight));
}

double NCustomKnob::GetShownRatio()
{
    double r = 0.0;
    // A knob without a value, or a trigger switch, has just two states: pressed shows the last
    // frame, released the first.
    if (value != nullptr && !stateAsValue)
        r = value->GetRatioVisual();
    else
        r = (GetControlState() & NControlState::Pressed) != 0 ? 1.0 : 0.0;
    // A value's ratio is 0..1; anything else would index past the frames.
    return r >= 0.0 ? (r <= 1.0 ? r : 1.0) : 0.0;
}

double NCustomKnob::GetShownOrigin() const
{
    if (value == nullptr)
        return 0.0;
    double const o = value->GetOrigin();
    // As for the shown ratio, NaN fails the first comparison and becomes 0.
    return o >= 0.0 ? (o <= 1.0 ? o : 1.0) : 0.0;
}

bool NCustomKnob::IsDraggingOrLeaderDragging() const
{
    // A follower also counts as dragged while its leader is, so the units text appears on both.
    return IsDragging() || (leader != nullptr && leader->IsDragging());
}

char NCustomKnob::PaintBackground(NDrawer& drawer)
{
    if (!HasAnyImage() && !unitsInside)
        return 1;
    int const w = size.x, h = size.y;
    if (w < 1 || h < 1 || !IsVisible())
        return 0;
    double const r = GetShownRatio();
    double const o = GetShownOrigin();

    NRectT<int> clip(0, 0, w - 1, h - 1);
    int const nx = int(fillerX.size());
    if (nx > 0)
    {
        // One entry follows the ratio directly: w of 101 at 0.25 gives edge 25. With five entries,
        // 0.25 * 4 picks entry 1, which is scaled by the zoom. The index cannot pass the end
        // because the ratio is held to 0..1.
        int const edge = nx == 1 ? Nearest(r * (w - 1)) : Nearest(zoom.x * fillerX[size_t(Nearest(r * (nx - 1)))]);
        // Normally the part left of the edge stays visible; inverted, the part right of it does.
        if (fillerInverted)
            clip.left = edge;
        else
            clip.right = edge;
    }
    int const ny = int(fillerY.size());
    if (ny > 0)
    {
        // The continuous edge is measured from the bottom, so a growing ratio uncovers upwards: h
        // of 101 at 0.25 gives edge 75, leaving rows 75 to 100. A list is indexed by the rising
        // ratio and must itself hold falling positions to do the same.
        int const edge =
            ny == 1 ? Nearest((1.0 - r) * (h - 1)) : Nearest(zoom.y * fillerY[size_t(Nearest(r * (ny - 1)))]);
        if (fillerInverted)
            clip.bottom = edge;
        else
            clip.top = edge;
    }
    // An edge past the opposite side means nothing is uncovered; the knob then paints no layer at
    // all, the units text included.
    if (clip.right < clip.left || clip.bottom < clip.top)
        return 0;
    // Also without fillers: a shifted units text stays inside the knob.
    NClipRect guard(drawer, clip, 1);
    if (guard.IsEmpty())
        return 0;
    PaintLayers(drawer, r, o, w, h);
    return 0;
}

void NCustomKnob::PaintLayers(NDrawer& drawer, double r, double o, int w, int h)
{
    bool const enabled = IsEnabled();
    NRectT<int> const target(0, 0, w - 1, h - 1);
    bool const halfAllowed = corner.x == 0 && corner.y == 0;
    // The set drawn and its alpha before the bitmap alpha.
    auto const choose = [&](NBitmapSet& normal, NBitmapSet& disabled, unsigned& a) -> NBitmapSet& {
        // Writes the alpha through its reference, so it must run before a layer computes its final
        // alpha. A disabled picture is drawn at full strength, while a normal one standing in for
        // it is dimmed by disabledAlpha.
        if (enabled)
        {
            a = 255;
            return normal;
        }
        if (Present(disabled))
        {
            a = 255;
            return disabled;
        }
        a = disabledAlpha;
        return normal;
    };

    if (Present(image))
    {
        unsigned a = 255;
        NBitmap& v = choose(image, imageDisabled, a).GetBitmap(w, halfAllowed ? 1 : 0);
        int const vw = v.GetWidth(), vh = v.GetHeight();
        if (squareFrameDetectionActive && vw > 0)
            frameCount = std::max(1, vh / vw);
        int const count = std::max(frameCount, 1);
        // Whole rows only: rows left over by the division at the bottom of the strip are not
        // drawn.
        int const band = vh / count;
        uint8_t const alpha = Alpha(a, bitmapAlpha);
        auto const frame = [&](int k, uint8_t frameAlpha) {
            k = std::clamp(k, 0, count - 1);
            NRectT<int> const source(0, k * band, vw - 1, k * band + band - 1);
            drawer.StretchBltWithCorners(target, v, source, corner, NSet<char>(), NSet<char>(), NSet<char>(),
                                         frameAlpha, NColorOp::AlphaBlend, zoom.x);
        };
        if (band >= 1 && vw >= 1)
        {
            if (blend && count >= 2)
            {
                // Two neighbouring frames are mixed. With 11 frames and ratio 0.22 the place is
                // 2.2: frame 2 is drawn in full, then frame 3 over it with alpha 0.2 * 255 = 51.
                double const place = r * (count - 1);
                // The limit keeps k + 1 inside the strip: at ratio 1 with 11 frames k is 9, not
                // 10, and frame 10 is laid over it with weight 255.
                int const k = std::min(count - 2, int(std::floor(place)));
                frame(k, alpha);
                unsigned const g = unsigned(std::clamp(Nearest((place - k) * 255.0), 0, 255));
                frame(k + 1, Alpha(Alpha(g, a), bitmapAlpha));
            }
            else
                frame(Nearest(r * (count - 1)), alpha);
        }
    }

    if (Present(imageArc))
    {
        unsigned a = 255;
        NBitmap& v = choose(imageArc, imageArcDisabled, a).GetBitmap(w, 1);
        double const sweep = 2.0 * kPi - 2.0 * baseAngle;
        // The arc runs from the origin to the shown ratio. With a base angle of 40 degrees, origin
        // 0 and ratio 0.5, it goes from 40 to 180 degrees; an origin of 0.5 makes it grow from the
        // middle to either side.
        double start = baseAngle + sweep * o;
        double end = baseAngle + sweep * r;
        if (alwaysShowArc)
        {
            // Widens the arc by 90 degrees / w on each side, 1 degree for a knob 90 pixels wide,
            // so something shows even when the ratio equals the origin. The ends are sorted first
            // because each must move outwards.
            double const widen = (kPi / 2.0) / w;
            double const lo = std::min(start, end), hi = std::max(start, end);
            start = lo - widen;
            end = hi + widen;
        }
        if (v.GetWidth() >= 1 && v.GetHeight() >= 1)
            drawer.StretchBltArc(target, v, Whole(v), start, end, Alpha(a, bitmapAlpha), NColorOp::AlphaBlend);
    }

    if (Present(imageRotated))
    {
        unsigned a = 255;
        NBitmap& v = choose(imageRotated, imageRotatedDisabled, a).GetBitmap(w, 1);
        // The picture turns by minus the sweep times the ratio: as loaded at 0, and by -280
        // degrees at 1 for a base angle of 40. It is not affected by the origin.
        if (v.GetWidth() >= 1 && v.GetHeight() >= 1)
            drawer.RotatedBlt(target, v, Whole(v), float((2.0 * baseAngle - 2.0 * kPi) * r), Alpha(a, bitmapAlpha),
                              NColorOp::AlphaBlend);
    }

    // With the value at its origin there is no span to highlight, and the inclusive rectangles
    // below would still cover one row or column.
    if (Present(imageHighlight) && std::fabs(o - r) >= 0.001)
    {
        unsigned a = 255;
        NBitmap& v = choose(imageHighlight, imageHighlightDisabled, a).GetBitmap(w, halfAllowed ? 1 : 0);
        int const vw = v.GetWidth(), vh = v.GetHeight();
        double const lo = std::min(o, r), hi = std::max(o, r);
        NRectT<int> source, destination;
        // The picture's shape gives the direction: wider than high is cut along x, anything else,
        // a square too, along y.
        if (vw > vh)
        {
            // Source and destination are cut at the same ratios, so the picture keeps its place at
            // any zoom. From 0.5 to 0.75, a picture 201 wide gives columns 100 to 150, and a knob
            // 101 wide gives 50 to 75.
            source = NRectT<int>(Nearest(lo * (vw - 1)), 0, Nearest(hi * (vw - 1)), vh - 1);
            destination = NRectT<int>(Nearest(lo * (w - 1)), 0, Nearest(hi * (w - 1)), h - 1);
        }
        else
        {
            // Ratios count from the bottom, so the higher one gives the top row: 0.5 to 0.75 of
            // 201 rows is rows 50 to 100.
            source = NRectT<int>(0, (vh - 1) - Nearest(hi * (vh - 1)), vw - 1, (vh - 1) - Nearest(lo * (vh - 1)));
            destination = NRectT<int>(0, (h - 1) - Nearest(hi * (h - 1)), w - 1, (h - 1) - Nearest(lo * (h - 1)));
        }
        if (vw >= 1 && vh >= 1)
            drawer.StretchBltWithCorners(destination, v, source, corner, NSet<char>(), NSet<char>(), NSet<char>(),
                                         Alpha(a, bitmapAlpha), NColorOp::AlphaBlend, zoom.x);
    }

    if (unitsInside && (!unitsInsideWhenDragging || IsDraggingOrLeaderDragging()))
        PaintUnitsText(drawer, w, h);
}

void NCustomKnob::PaintUnitsText(NDrawer& drawer, int w, int h)
{
    // The host parameter's text has precedence over the value's own; with neither, the text is
    // empty and nothing is drawn, not even the background.
    NStringT<60> const text = valueParameter != nullptr ? valueParameter->GetParameterValueText()
                              : value != nullptr        ? value->GetText()
                                                        : NStringT<60>();
    if (text.IsEmpty())
        return;
    // The font must match the current zoom before the text is drawn with it below.
    UpdateFont(zoom);
    // Full strength during a drag, otherwise the skin's resting depth; a disabled knob is dimmed
    // further on top of either.
    unsigned const a = IsDraggingOrLeaderDragging() ? 255u : unitsDepthWhenNotDragging;
    uint8_t textAlpha = Alpha(a, unitsColor.a);
    uint8_t backgroundAlpha = Alpha(a, unitsBackgroundColor.a);
    if (!IsEnabled())
    {
        textAlpha = Alpha(disabledAlpha, textAlpha);
        backgroundAlpha = Alpha(disabledAlpha, backgroundAlpha);
    }
    int const sx = Nearest(textShift.x * zoom.x), sy = Nearest(textShift.y * zoom.y);
    int const bx = Nearest(unitsBorder.x * zoom.x), by = Nearest(unitsBorder.y * zoom.y);
    // The border narrows the box on both sides while the shift moves it whole: w of 60 with border
    // 4 and shift 3 at zoom 1 gives 7 to 58. The LL constants make the sums 64 bits wide, so large
    // skin numbers cannot overflow before Edge.
    NRectT<int> const box(Edge(0LL + sx + bx), Edge(0LL + sy + by), Edge(w - 1LL - bx + sx), Edge(h - 1LL - by + sy));
    if (backgroundAlpha != 0)
    {
        NColor c = unitsBackgroundColor;
        c.a = backgroundAlpha;
        drawer.FillRectangle(box, c, NColorOp::AlphaBlend);
    }
    if (textAlpha != 0)
    {
        NColor c = unitsColor;
        c.a = textAlpha;
        // Only the drawn text is processed; the check for an empty one above looks at the text as
        // delivered.
        drawer.AlignedTextOut(NCustomControlWithFont::font, box, NUnitTextPostProcessing::ProcessText(*this, text),
                              NSet<char>(textLayout), c, NColorOp::AlphaBlend);
    }
}

NCustomButton::NCustomButton(NControl& parent_, NStringT<60> const& name_, NValue* value_, char own)
    : NCustomKnob(parent_, name_, value_, own)
{
}

NCustomButton::~NCustomButton() = default;

void NCustomButton::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    // Must run first: it loads the image and sets the width kept below. Its exceptions pass
    // through, so a button also needs a valid frame height by the knob's rules.
    NCustomKnob::LoadCustomDefinition(item, repository);
    if (!Present(image))
        return;
    // Replaces the knob's result: an image of 40 by 80 without "height" makes a button 40 high.
    // Without an image the size from the knob's loading stands.
    frameHeight = Has(item, "height") ? Int(item, "height", 0) : BaseSize(image).y / 2;
    SetSize(NVector2DT<int>(size.x, frameHeight));
}

int NCustomButton::Event(NSystemEventParams const& event)
{
    switch (event.type)
    {
    case NSystemEventParams::kLeftDown: return 1;
    case NSystemEventParams::kLeftUp:
        // The event's coordinates are relative to the window: x of 130 for a button starting at
        // 100 is reported as 30.
        Click(NVector2DT<int>(event.x - originInWindow.x, event.y - originInWindow.y));
        return 1;
    // Goes straight to NControl, past the knob and the bases between them, so none of their event
    // handling applies to a button.
    default: return NControl::Event(event);
    }
}

int NCustomButton::GetCursor(NVector2DT<int>, NCursor**)
{
    return NStdCursor::kLink;
}

char NCustomButton::PaintBackground(NDrawer& drawer)
{
    return NCustomKnob::PaintBackground(drawer);
}

void NCustomButton::Click(NVector2DT<int> at)
{
    OnClick.Execute(NEventProcessor::Global, NCustomButtonClickParams(this, at));
}
