// The picture, the needle and the set area of the product editor: their attributes, their
// painting and the set area's press.

#include "gui/custom/NCustomImage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/core/NException.h"
#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomControlBase.h"
#include "gui/custom/NCustomKnobAttributes.h"
#include "params/parameters/NParameter.h"
#include "params/values/NValue.h"

namespace
{
using Key = NStringAndHashT<24>;

// Raises "Could not find required attribute (key)." when absent.
NVector2DT<int> RequiredVector(NXmlItem& item, char const* key)
{
    // A missing attribute raises inside GetExistingAttribute, before anything is parsed, so a
    // caller that reads into locals first keeps its old state.
    return NXmlItem::ParseVector2D(item.GetExistingAttribute(Key(key)).GetString());
}

// Nearest integer, ties to even (the default rounding mode).
int32_t Nearest(double x)
{
    double const r = std::nearbyint(x);
    // The test is negated so that NaN, which fails every comparison, ends here as INT32_MIN. Both
    // limits must be checked before the cast, because converting a double outside the int32_t
    // range is undefined.
    if (!(r > -2147483648.0))
        return INT32_MIN;
    if (!(r < 2147483647.0))
        return INT32_MAX;
    return int32_t(r);
}
// A definition's point minus the control's position; the definition's numbers are
// untrusted, so the difference saturates instead of overflowing.
NVector2DT<int> Relative(NVector2DT<int> point, NVector2DT<int> origin)
{
    auto const minus = [](int a, int b) {
        // The subtraction runs in 64 bits: 2000000000 minus -2000000000 gives 4000000000, which
        // the clamp turns into 2147483647.
        long long const d = (long long)a - b;
        return int(std::clamp<long long>(d, INT32_MIN, INT32_MAX));
    };
    return NVector2DT<int>(minus(point.x, origin.x), minus(point.y, origin.y));
}
} // namespace

// ---- image ----

NCustomImage::NCustomImage(NControl& parent_, NStringT<60> const& name_) : NControl(parent_, name_)
{
    controlType = NControlType::kStatic;
    SetA(kIgnoredByHitTest, true);
    SetA(kShowsPressed, false);
}

NCustomImage::~NCustomImage() = default;

void NCustomImage::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    // Default settings: no colourisation.
    customknob::LoadImagePair(item, "image", repository, NColorizationSettings(), image, imageDisabled);
    // GetAttribute takes no key and returns what the HasAttribute just before it found, so the two
    // calls must stay together. The mask keeps the low eight bits: 256 becomes 0 and -1 becomes
    // 255.
    alpha = item.HasAttribute(Key("alpha")) ? uint8_t(uint32_t(item.GetAttribute().GetInt32()) & 0xFFu) : 255;
    disabledAlpha = NLoadDisabledAlpha(item);
    NVector2DT<int> s = customknob::BaseSize(image);
    if (image.variants.GetCount() == 0)
        s = customknob::BaseSize(imageDisabled);
    SetSize(s);
}

char NCustomImage::PaintBackground(NDrawer& drawer)
{
    int const w = size.x, h = size.y;
    if (w < 1 || h < 1)
        return 0;
    NBitmapSet* set = &image;
    uint8_t a = 255;
    // A disabled control prefers its own picture at full strength; only without one is the normal
    // picture dimmed by disabledAlpha. An enabled control with nothing but a disabled picture has
    // a size but draws nothing.
    if (!IsEnabled())
    {
        if (imageDisabled.variants.GetCount() != 0)
            set = &imageDisabled;
        else
            a = disabledAlpha;
    }
    if (set->variants.GetCount() == 0)
        return 0;
    // The bitmap is picked by the drawn width and may differ from it in size, so it is stretched
    // from its own full rectangle to the control's. Both rectangles have inclusive right and
    // bottom edges, hence the minus ones.
    NBitmap& b = set->GetBitmap(w, 1);
    if (b.width < 1 || b.height < 1)
        return 0;
    drawer.StretchBlt(NRectT<int>(0, 0, w - 1, h - 1), b, NRectT<int>(0, 0, b.width - 1, b.height - 1),
                      customknob::Alpha(a, alpha), NColorOp::AlphaBlend);
    return 0;
}

// ---- needle ----

NNeedle::NNeedle(NControl& parent_, NStringT<60> const& name_, NValue& value_)
    : NControl(parent_, name_), value(&value_)
{
    controlType = NControlType::kNobackground;
    SetA(kIgnoredByHitTest, true);
    SetA(kTabStop, false);
}

NNeedle::~NNeedle() = default;

void NNeedle::LoadCustomDefinition(NXmlItem& item, NBitmapRepository*)
{
    // Read all before changing anything, in the order the errors name them.
    NVector2DT<int> const s = RequiredVector(item, "size");
    NVector2DT<int> const c = RequiredVector(item, "center");
    NVector2DT<int> const lo = RequiredVector(item, "min");
    NVector2DT<int> const hi = RequiredVector(item, "max");
    SetSize(s);
    // The position is subtracted once, here, so a later move of the control carries the needle
    // along. A center x of 120 in a control at 100 is stored as 20.
    NVector2DT<int> const p = position;
    centre = Relative(c, p);
    minimum = Relative(lo, p);
    maximum = Relative(hi, p);
    color = item.GetAttributeAsString<NColor>(Key("color"), NColor(0, 0, 0, 255));
    // A definition without a width gives 4, not the 1 the field starts with.
    lineWidth = item.HasAttribute(Key("linewidth")) ? item.GetAttribute().GetInt32() : 4;
    disabledAlpha = NLoadDisabledAlpha(item);
}

NVector2DT<double> NNeedle::GetCentre() const noexcept
{
    return NVector2DT<double>(zoom.x * centre.x, zoom.y * centre.y);
}

NVector2DT<double> NNeedle::GetEnd(double r) const noexcept
{
    NVector2DT<double> const c = GetCentre();
    // Both ends become vectors from the zoomed centre, so an uneven zoom is already in them when
    // their lengths are taken.
    double const mx = zoom.x * minimum.x - c.x, my = zoom.y * minimum.y - c.y;
    double const nx = zoom.x * maximum.x - c.x, ny = zoom.y * maximum.y - c.y;
    // Linear between the two vectors, not by angle; then stretched to the minimum's length.
    double const dx = (1.0 - r) * mx + r * nx, dy = (1.0 - r) * my + r * ny;
    // With the minimum at (-10, 0) and the maximum at (0, -10) from the centre, ratio 0.5 gives
    // (-5, -5) of length 7.07; k is 1.414 and the end lands at (-7.07, -7.07), again 10 long.
    // Opposite ends cancel to a zero vector halfway; the 1e-10 floor then avoids a division by
    // zero and the end falls on the centre.
    double const k = std::sqrt(mx * mx + my * my) / std::max(std::sqrt(dx * dx + dy * dy), 1e-10);
    return NVector2DT<double>(c.x + dx * k, c.y + dy * k);
}

int32_t NNeedle::GetLineWidth() const noexcept
{
    // Only the horizontal zoom counts. A width of 4 at zoom 0.5 draws 2 pixels; a width of 1 at
    // 0.25 would round to 0 and is raised to 1.
    return std::max<int32_t>(1, Nearest(zoom.x * double(lineWidth)));
}

char NNeedle::PaintBackground(NDrawer& drawer)
{
    // Without a value the needle rests at its minimum.
    double const r = value != nullptr ? value->GetRatio() : 0.0;
    NLineParams params;
    params.color = color;
    if (!IsEnabled())
        params.color.a = customknob::Alpha(disabledAlpha, color.a);
    params.width = GetLineWidth();
    params.op = NColorOp::AlphaBlend;
    drawer.LineF(GetCentre(), GetEnd(r), params);
    return 0;
}

// ---- set ----

NCustomSet::NCustomSet(NControl& parent_, NStringT<60> const& name_, NParameter* parameter_)
    : NControl(parent_, name_), parameter(parameter_)
{
}

NCustomSet::~NCustomSet() = default;

void NCustomSet::LoadCustomDefinition(NXmlItem& item, NBitmapRepository*)
{
    NStringT<60> const text = item.GetExistingAttribute(Key("value")).GetString();
    // Without the attribute the present ratio stays, at first -1, which makes Event parse the
    // text. "value" is required even when a ratio is given.
    double const r = item.HasAttribute(Key("ratio")) ? item.GetAttribute().GetDouble() : ratio;
    NVector2DT<int> const s = RequiredVector(item, "size");
    // The fields change only after every required attribute has been read, so a missing "size"
    // leaves the control as it was.
    valueText = text;
    ratio = r;
    SetSize(s);
}

int NCustomSet::Event(NSystemEventParams const& event)
{
    if (event.type != NSystemEventParams::kLeftDown)
        return NControl::Event(event);
    if (parameter != nullptr)
    {
        // A ratio of 0 counts as given; only a negative one sends the text through the parameter's
        // parser. Parsing waits until the press, so the parameter interprets the text at that
        // moment.
        double const v = ratio >= 0.0 ? ratio : parameter->ParseParameterValueText(valueText);
        // The edited value has to be set first, since InitializeByEdited is given no value of its
        // own; the notification comes last, once the parameter has changed.
        parameter->SetParameterEdited(v);
        parameter->InitializeByEdited();
        parameter->NotifyChanged(1, 0, 1);
    }
    // The press is consumed even without a parameter, so it does not go on to NControl.
    return 1;
}

int NCustomSet::GetCursor(NVector2DT<int>, NCursor**)
{
    return NStdCursor::kLink;
}

char NCustomSet::PaintBackground(NDrawer&)
{
    return 0;
}
