// The switch's loading, its press rules (toggle, arrows, click stepping, direct choice and
// item areas), its hit test through the image's alpha and the rectangle painting.

#include "gui/custom/NCustomSwitch.h"

#include <algorithm>
#include <cmath>

#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/custom/NCustomKnobAttributes.h"
#include "params/values/NValue.h"

using namespace customknob;

namespace
{
constexpr int kCommandAlone = NSystemEvent::kCommand;
constexpr int kModifierMask = NSystemEvent::kCommand | NSystemEvent::kOption | NSystemEvent::kShift;

// Flags outside the three modifiers are masked away first, so they do not matter, while Command
// together with Shift or Option fails the comparison.
bool IsCommandAlone(NSystemEventParams const& event)
{
    return (event.flags & kModifierMask) == kCommandAlone;
}
} // namespace

NCustomSwitch::NCustomSwitch(NControl& parent_, NStringT<60> const& name_, NValue* value_, char own)
    : NCustomKnob(parent_, name_, value_, own)
{
    squareFrameDetectionAllowed = false;
}

NCustomSwitch::~NCustomSwitch() = default;

// A frame count of 0 or less counts as one state, which keeps the divisions by the count in
// loading, hit testing and painting valid.
int NCustomSwitch::GetStateCount() const
{
    return std::max(1, int(frameCount));
}

int NCustomSwitch::GetState() const
{
    if (value == nullptr)
        return 0;
    int const n = GetStateCount();
    // The ratio 0..1 is spread over n - 1 steps: with 4 states a ratio of 0.67 gives 2.01 and so
    // state 2. The clamp keeps a ratio outside the range on a valid state.
    return std::clamp(Nearest(value->GetRatio() * (n - 1)), 0, n - 1);
}

void NCustomSwitch::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    // The knob's loading comes first because the state count and the default height below are
    // taken from its frame count and image.
    NCustomKnob::LoadCustomDefinition(item, repository);
    int const n = GetStateCount();

    // Without "height" one frame of the strip sets it: an image 120 high with 3 states gives 40.
    int32_t height = 0;
    if (Has(item, "height"))
        height = Int(item, "height", 0);
    else if (Present(image))
        height = BaseSize(image).y / n;
    frameHeight = height;
    SetSize(NVector2DT<int>(size.x, height));
    // Applied after the height, so "size" replaces both dimensions of the control, while
    // frameHeight keeps the value found above.
    if (Has(item, "size"))
        SetSize(Vector(item, "size", NVector2DT<int>(0, 0)));

    rectangleMode = Bool(item, "rectenable");
    if (rectangleMode)
    {
        rectangleColorOff = NColor::ParseString(Text(item, "rectcolor0"));
        rectangleColorOn = NColor::ParseString(Text(item, "rectcolor1"));
        rectangleFillOff = Byte(item, "rectfilled0", 255);
        rectangleFillOn = Byte(item, "rectfilled1", 255);
        rectangleRound = Int(item, "rectround", 0);
    }

    LoadFontDefinition(item);

    spacing = Int(item, "spacing", 0);
    blend = Bool(item, "blend");
    clickSwitches = Byte(item, "clickswitch", 1) != 0;
    arrows = Bool(item, "arrows");
    vertical = Bool(item, "vertical");
    bitmapAlpha = Byte(item, "bitmapalpha", 255);
    alphaOff = Byte(item, "alpha0", 255);
    alphaOn = Byte(item, "alpha1", 255);
    minimumClickAlpha = Byte(item, "minclickalpha", 0);

    // Emptied first, so loading a second definition does not append to the areas of the first.
    items.clear();
    NXmlItem::IteratorName it(item, NStringT<60>("item"));
    while (++it)
    {
        NXmlItem& child = *it.GetCurrent();
        Item entry;
        // A state number counted from 0, not a ratio; Event divides it by the state count less
        // one.
        entry.value = child.GetExistingAttribute(Key("value")).GetDouble();
        NVector2DT<int> const pos = NXmlItem::ParseVector2D(child.GetExistingAttribute(Key("pos")).GetString());
        NVector2DT<int> const extent = NXmlItem::ParseVector2D(child.GetExistingAttribute(Key("size")).GetString());
        // Definition numbers are untrusted: the corners stay inside int.
        entry.rect =
            NRectT<int>(pos.x, pos.y, Edge((long long)pos.x + extent.x - 1), Edge((long long)pos.y + extent.y - 1));
        items.push_back(entry);
    }
}

// Answers true without looking at a pixel when there is no minimum alpha, in rectangle mode, or
// when no usable image exists, so the whole control then takes the press.
bool NCustomSwitch::IsClickable(NVector2DT<int> at)
{
    if (minimumClickAlpha == 0 || rectangleMode || !Present(image))
        return true;
    int const w = size.x, h = size.y;
    NBitmap& variant = image.GetBitmap(w, 0);
    int const vw = variant.GetWidth(), vh = variant.GetHeight();
    NColor const* const pixels = variant.GetPixels();
    if (vw <= 0 || vh <= 0 || pixels == nullptr || w <= 0 || h <= 0)
        return true;
    int const n = GetStateCount();
    // The pointer is mapped from control pixels to the pixels of the second frame. With a strip of
    // 80 x 120, 3 states and a control of 40 x 40, the point (10, 10) samples x 79 * 10 / 40,
    // rounded to 20, and y 40 + 10 = 50. A single-state image is sampled as a whole, from row 0.
    int const f = n >= 2 ? vh / n : vh;
    int const y0 = n >= 2 ? f : 0;
    int const px = std::clamp(Nearest(double(vw - 1) * at.x / w), 0, vw - 1);
    int const py = std::clamp(y0 + Nearest(double(f - 1) * at.y / h), 0, vh - 1);
    return variant.Pixel(px, py).a >= minimumClickAlpha;
}

int NCustomSwitch::ItemAt(NVector2DT<int> at) const
{
    // The areas are in definition pixels, so the zoom is divided out first: at zoom 2, x 50 is
    // tested as 25. Where areas overlap, the earlier one in the definition wins; -1 means that
    // none was hit.
    int const x = Nearest(at.x / zoom.x), y = Nearest(at.y / zoom.y);
    for (size_t i = 0; i < items.size(); ++i)
    {
        NRectT<int> const& r = items[i].rect;
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return int(i);
    }
    return -1;
}

// Needs a value: Event returns before reaching it when there is none. The change handlers run
// before OnSwitchOn, so its handlers find the new ratio already set and announced. The test uses
// the requested ratio, not one read back from the value.
void NCustomSwitch::Apply(double ratio, bool notifyOn)
{
    value->SetRatio(ratio);
    ExecuteOnChangeImmediately();
    if (notifyOn && ratio > 0.5)
        OnSwitchOn.ExecuteImmediately(NOnNotifyParams(this, 0));
}

// Gives a press on a transparent pixel to the next control at that position and returns that
// control's answer. If nothing lies there, the plain control handling takes it, bypassing the
// knob's.
int NCustomSwitch::PassBelow(NSystemEventParams const& event)
{
    if (NControl* const below = NextControlAtPos(event.GetPosition(), 1))
        return below->PerformEvent(event, 0);
    return NControl::Event(event);
}

int NCustomSwitch::Event(NSystemEventParams const& event)
{
    NVector2DT<int> const at(event.x - originInWindow.x, event.y - originInWindow.y);
    bool const leftDown = event.type == NSystemEventParams::kLeftDown;
    // Without a value, presses of both buttons are reported as handled and change nothing here;
    // other events go to the plain control handling.
    if (value == nullptr)
    {
        if (leftDown || event.type == NSystemEventParams::kRightDown)
            return 1;
        return NControl::Event(event);
    }
    int const n = GetStateCount();
    // One state is an on/off toggle between the ratios 0 and 1, with 0.5 and above counting as on.
    // It is handled apart because the rules further down divide by n - 1, which would be 0 here.
    if (n == 1)
    {
        switch (event.type)
        {
        case NSystemEventParams::kLeftDown:
            if (!IsClickable(at))
                return PassBelow(event);
            Apply(value->GetRatio() >= 0.5 ? 0.0 : 1.0, true);
            return 1;
        case NSystemEventParams::kLeftUp: return 1;
        // The press counts as handled whatever modifiers are held, but the default is restored for
        // Command alone.
        case NSystemEventParams::kRightDown:
            if (IsCommandAlone(event))
            {
                value->SetDefault();
                ExecuteOnChangeImmediately();
            }
            return 1;
        default: return NControl::Event(event);
        }
    }

    int const k = GetState();
    if (leftDown)
    {
        double ratio = 0.0;
        if (!items.empty())
        {
            int const i = ItemAt(at);
            ratio = i >= 0 ? items[size_t(i)].value / double(std::max(n, 2) - 1) : -1.0;
        }
        else if (arrows)
        {
            // Adding n - 1 modulo n is one step back without a negative operand. With 4 states,
            // the left half takes state 0 to 3 and the right half takes 3 to 0.
            int const step = at.x >= size.x / 2 ? 1 : n - 1;
            ratio = double((k + step) % n) / double(n - 1);
        }
        else if (clickSwitches)
        {
            if (!IsClickable(at))
                return PassBelow(event);
            ratio = double((k + 1) % n) / double(n - 1);
        }
        else
        {
            // The pointer's share of the length picks the state: x 60 of 100 with 4 states gives
            // 2.4, so state 2 and ratio 2/3. At a share of 1.0 the product is n itself, which the
            // minimum brings back to the last state.
            double const d = vertical ? double(at.y) / std::max(size.y, 1) : double(at.x) / std::max(size.x, 1);
            int const state = std::min(n - 1, int(std::floor(std::clamp(d, 0.0, 1.0) * n)));
            ratio = double(state) / double(n - 1);
        }
        Apply(ratio, true);
        return 1;
    }
    if (event.type == NSystemEventParams::kRightUp)
    {
        // Where a left click steps forward, the right button steps back, wrapping from state 0 to
        // the last. OnSwitchOn stays silent here, even for a ratio above 0.5.
        if (!arrows && clickSwitches && items.empty())
        {
            Apply(double((k + n - 1) % n) / double(n - 1), false);
            return 1;
        }
        bool const commandAlone = IsCommandAlone(event);
        // The two conditions must differ. With RightClickDefault on, a right click restores the
        // default unless Command alone is held; with it off, Command alone is what restores it.
        if ((NWindowSwitches::RightClickDefault != 0) != commandAlone)
        {
            value->SetDefault();
            ExecuteOnChangeImmediately();
            return 1;
        }
    }
    return NControl::Event(event);
}

int NCustomSwitch::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    if (!IsClickable(point))
        return -1;
    // With item areas, the link cursor appears over an area and the space between them keeps the
    // plain control's cursor.
    if (items.empty())
        return NStdCursor::kLink;
    return ItemAt(point) >= 0 ? int(NStdCursor::kLink) : NControl::GetCursor(point, cursor);
}

char NCustomSwitch::PaintBackground(NDrawer& drawer)
{
    if (!rectangleMode)
        return NCustomKnob::PaintBackground(drawer);
    double r = 0.0;
    // Without a value, or with stateAsValue set, the pressed state stands in for the ratio, so a
    // button lights while it is held down.
    if (value != nullptr && !stateAsValue)
        r = value->GetRatioVisual();
    else
        r = (GetControlState() & NControlState::Pressed) != 0 ? 1.0 : 0.0;
    int const w = size.x, h = size.y;
    int const n = GetStateCount();
    long long const length = vertical ? h : w;
    long long const s = Nearest(zoom.x * spacing);
    int const radius = Nearest(zoom.x * rectangleRound);
    int const current = Nearest(r * (n - 1));
    for (int i = 0; i < n; ++i)
    {
        NRectT<int> segment(0, 0, w - 1, h - 1);
        if (n > 1)
        {
            // Adding one spacing to the length makes the gaps come out even at both ends. Length
            // 100, spacing 5 and 3 states give 0..29, 35..64 and 70..99. The products are formed
            // in 64 bits before Edge brings them back to int.
            int const a = Edge((length + s) * i / n);
            int const b = Edge((length + s) * (i + 1) / n - s - 1);
            segment = vertical ? NRectT<int>(0, a, w - 1, b) : NRectT<int>(a, 0, b, h - 1);
        }
        // A lone rectangle needs its own rule: current is 0 for it, so comparing the index would
        // light it at ratio 0 too.
        bool const on = n == 1 ? r >= 0.5 : i == current;
        NColor c = on ? rectangleColorOn : rectangleColorOff;
        uint8_t const a0 = on ? alphaOn : alphaOff;
        uint8_t const fill = on ? rectangleFillOn : rectangleFillOff;
        uint8_t const alpha = Alpha(a0, c.a);
        // A fill of 255 draws the body alone, 0 the outline alone, and a value between them draws
        // both, with the outline at the alpha before the fill is applied.
        if (fill != 0)
        {
            c.a = Alpha(fill, alpha);
            drawer.FillRoundRectangle(segment, radius, c, NColorOp::AlphaBlend);
        }
        if (fill != 255)
        {
            c.a = alpha;
            drawer.RoundRectangle(segment, radius, c, NColorOp::AlphaBlend);
        }
    }
    return 0;
}
