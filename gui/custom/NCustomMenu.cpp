// The menu control's loading, its clicks, wheel and keys, and its painting: background
// colour, picture, the value's text and the two arrows.

#include "gui/custom/NCustomMenu.h"

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NKeyCodes.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomKnobAttributes.h"
#include "params/values/NValue.h"

using namespace customknob;

namespace
{
using E = NSystemEventParams;

// With one of these held, left clicks and wheel turns skip the menu's own handling and go to
// NControl::Event. Right clicks and keys are handled without this test.
constexpr int kModifiers = E::kCommand | E::kOption | E::kShift;

// Tries "x,y" first. When the scanner has not got past both numbers, the same text is scanned
// again as "x;y" into the same vector, so a definition may use either separator.
NVector2DT<int> ScanVector(NStringT<60> const& text)
{
    NVector2DT<int> v(0, 0);
    NStringScanner comma(NStringT<60>("{0},{1}"), text);
    comma.arg(v.x).arg(v.y);
    if (comma.current >= 2)
        return v;
    NStringScanner semicolon(NStringT<60>("{0};{1}"), text);
    semicolon.arg(v.x).arg(v.y);
    return v;
}

NRectT<int> Whole(NBitmap& b)
{
    // The right and bottom edges are inclusive: a 10 by 4 bitmap gives 0, 0, 9, 3.
    return NRectT<int>(0, 0, b.GetWidth() - 1, b.GetHeight() - 1);
}

// The place of the value among n available values.
int CurrentIndex(NValue const& v, int n)
{
    // The ratio is spread over n - 1 gaps, so a ratio of 0.5 among 5 values gives index 2. Fewer
    // than two values leave no gap, and the index is 0.
    return n < 2 ? 0 : Nearest(std::clamp(v.GetRatio(), 0.0, 1.0) * (n - 1));
}
} // namespace

NCustomMenu::NCustomMenu(NControl& parent_, NStringT<60> const& name_, NValue* value_, char own)
    : NControlValue(parent_, name_, value_, own)
{
}

NCustomMenu::~NCustomMenu() = default;

// The picture is loaded before the size is set, because a picture's base size wins and "size" is
// then not read at all.
void NCustomMenu::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    LoadFontDefinition(item);
    LoadImagePair(item, "image", repository, Colorization(&item), image, imageDisabled);
    if (Present(image))
        SetSize(BaseSize(image));
    else
        SetSize(ScanVector(item.GetExistingAttribute(Key("size")).GetString()));

    if (Has(item, "colorbg"))
        backgroundColor = NColor::ParseString(Text(item, "colorbg"));
    if (Has(item, "corner"))
        corner = ScanVector(Text(item, "corner"));
    if (Has(item, "contentcorner"))
        contentCorner = ScanVector(Text(item, "contentcorner"));
    // These two size the clickable zones in GetZone. The drawn arrows have their own "arroww" and
    // "arrowh", so zones can exist without visible arrows.
    arrowWidth = Int(item, "arrowwidth", 0);
    arrowHeight = Int(item, "arrowheight", 0);
    disabledAlpha = NLoadDisabledAlpha(item);
    bitmapAlpha = Byte(item, "bitmapalpha", 255);
    showArrows = Bool(item, "showarrows");
    clickSwitches = Bool(item, "clickswitch");
    hideCategory = Bool(item, "hidecategory");
    // Without "showarrows" these members keep their header defaults, which do not matter because
    // PaintArrows is then not called.
    if (showArrows)
    {
        arrowColor = Color(item, "arrowcolor", NColor(0, 0, 0, 0));
        arrowFillColor = Color(item, "arrowfillcolor", NColor(0, 0, 0, 0));
        arrowX = Int(item, "arrowx", 0);
        arrowDrawnWidth = Int(item, "arroww", 0);
        arrowDrawnHalfHeight = Int(item, "arrowh", 0);
    }
    resize = Double(item, "resize", 1.0);
}

// An arrowHeight of 1 or more puts the zones below and above; otherwise they lie left and right.
// With a height of 100, a zoom of 1 and an arrowHeight of 20, y = 90 gives p = 10 and the lower
// zone, y = 10 gives p = 90 and the upper zone, and y = 50 gives none.
NCustomMenu::Zone NCustomMenu::GetZone(NVector2DT<int> point) const
{
    long long length = 0, a = 0, p = 0;
    if (arrowHeight >= 1)
    {
        length = size.y;
        a = Nearest(zoom.y * arrowHeight);
        // Counted up from the bottom edge, so that the lower zone, which steps back, is the bottom
        // one.
        p = (long long)size.y - point.y;
    }
    else
    {
        length = size.x;
        a = Nearest(zoom.x * arrowWidth);
        p = point.x;
    }
    if (a < 1)
        return kNoZone;
    // Tested first, so where the two zones overlap in a small control the lower one wins.
    if (p < a)
        return kLowerZone;
    if (p > length - a)
        return kUpperZone;
    return kNoZone;
}

// Wheel and key steps hand in what the value reports about its move. A false report neither
// refreshes the control nor runs the change event.
void NCustomMenu::Changed(bool moved)
{
    if (!moved)
        return;
    Actualise();
    ExecuteOnChangeImmediately();
}

void NCustomMenu::StepAround(int delta)
{
    if (value == nullptr)
        return;
    int const n = value->GetAvailableValueCount();
    int const m = std::max(n, 1);
    // The remainder is taken twice because it is negative for a negative sum: from index 0 of 4
    // values, delta -1 gives -1, then 3. Using m instead of n keeps the divisor at 1 or more.
    int const next = ((CurrentIndex(*value, n) + delta) % m + m) % m;
    value->SetAvailableValue(next);
    Actualise();
    ExecuteOnChangeImmediately();
}

// Returns 1 for an event the menu has used. A case that breaks out of the switch passes the event
// to NControl::Event instead.
int NCustomMenu::Event(NSystemEventParams const& e)
{
    bool const modified = (e.flags & kModifiers) != 0;
    // Event positions are relative to the window, while GetZone expects them relative to the
    // control.
    NVector2DT<int> const p(e.x - originInWindow.x, e.y - originInWindow.y);
    switch (e.type)
    {
    case E::kLeftDown:
    case E::kLeftDoubleClick:
        if (modified)
            break;
        // Click switching comes before the zones, so with it on, a click anywhere steps forward
        // and the value-set menu does not open by mouse.
        if (clickSwitches)
            StepAround(1);
        else if (Zone const zone = GetZone(p); zone != kNoZone)
        {
            if (value != nullptr)
                value->UpDown(zone == kLowerZone ? -1 : 1, 0);
            Actualise();
            ExecuteOnChangeImmediately();
        }
        else
            ShowValueSetMenu();
        return 1;
    case E::kRightDown:
        if (clickSwitches)
            StepAround(-1);
        else
            Default(&e);
        return 1;
    case E::kRightUp: return 1;
    case E::kWheel:
    {
        if (modified)
            break;
        int const d = e.wheel;
        // Whole notches of 120 count as one step each, so 240 gives 2. A smaller turn still gives
        // one step in its direction: 30 gives 1 and -30 gives -1.
        int const steps = (d >= 120 || d <= -120) ? d / 120 : (d > 0 ? 1 : d < 0 ? -1 : 0);
        if (value != nullptr)
            Changed(value->Increase(steps));
        return 1;
    }
    case E::kKeyDown:
        if (e.key == NKeyCode::kUp || e.key == NKeyCode::kDown)
        {
            if (value != nullptr)
                Changed(value->UpDown(e.key == NKeyCode::kUp ? 1 : -1, 0));
            return 1;
        }
        if (e.key == NKeyCode::kReturn && OffersValueSet())
        {
            ShowValueSetMenu();
            return 1;
        }
        break;
    case E::kKeyUp:
        // Takes the releases of the same keys whose presses are handled above, so the base class
        // does not see a release without its press.
        if (e.key == NKeyCode::kUp || e.key == NKeyCode::kDown || (e.key == NKeyCode::kReturn && OffersValueSet()))
            return 1;
        break;
    default: break;
    }
    return NControl::Event(e);
}

// Decides only whether the Return key belongs to the menu; a mouse click opens the menu without
// asking.
bool NCustomMenu::OffersValueSet() const
{
    return value != nullptr && maxValue == nullptr && value->discrete != 0 && value->GetAvailableValueCount() > 0;
}

int NCustomMenu::GetCursor(NVector2DT<int> point, NCursor**)
{
    return GetZone(point) != kNoZone ? NStdCursor::kLink : NStdCursor::kArrow;
}

// Paints from back to front: colour, picture, text, arrows. Each layer is dimmed by disabledAlpha
// while the control is disabled, except a picture that has its own disabled variant.
char NCustomMenu::PaintBackground(NDrawer& drawer)
{
    int const w = size.x, h = size.y;
    if (w < 1 || h < 1 || !IsVisibleButMayBeEmpty())
        return 0;
    bool const enabled = IsEnabled();
    unsigned const enabledAlpha = enabled ? 255u : disabledAlpha;

    if (backgroundColor.a != 0)
    {
        NColor c = backgroundColor;
        // Alpha(255, b) returns b unchanged, so an enabled control shows the colour with the alpha
        // it was given.
        c.a = Alpha(enabledAlpha, backgroundColor.a);
        drawer.FillRectangle(NRectT<int>(0, 0, w - 1, h - 1), c, NColorOp::AlphaBlend);
    }

    if (Present(image))
    {
        unsigned a = 255;
        NBitmapSet* chosen = &image;
        if (!enabled)
        {
            if (Present(imageDisabled))
                chosen = &imageDisabled;
            else
                a = disabledAlpha;
        }
        // The normal picture's size is the measure even when the disabled one is drawn, since
        // "corner" is given in its pixels.
        NVector2DT<int> const base = BaseSize(image);
        // With a corner the bitmap is requested at the picture's own scaled width, so the corners
        // are not sized by the control's width. Without one it is requested at the control's
        // width.
        NBitmap& v = corner.x != 0 ? chosen->GetBitmap(Nearest(base.x * resize * zoom.x), 0) : chosen->GetBitmap(w, 1);
        int const vw = v.GetWidth(), vh = v.GetHeight();
        if (vw >= 1 && vh >= 1)
        {
            // Converts the corner from base pixels to pixels of the bitmap received: a corner of
            // 10 on a base width of 200 becomes 20 in a bitmap 400 wide. The product is taken in
            // 64 bits, and a zero base gives 0 instead of a division by zero.
            NVector2DT<int> const c(base.x != 0 ? int((long long)vw * corner.x / base.x) : 0,
                                    base.y != 0 ? int((long long)vh * corner.y / base.y) : 0);
            // The wanted width divided by the received one. It makes up for a bitmap that came in
            // another size than requested: 400 wanted and 200 received gives 2.
            double const scale = resize * zoom.x * double(std::max(base.x, 1)) / double(std::max(vw, 1));
            drawer.StretchBltWithCorners(NRectT<int>(0, 0, w - 1, h - 1), v, Whole(v), c, NSet<char>(), NSet<char>(),
                                         NSet<char>(), Alpha(a, bitmapAlpha), NColorOp::AlphaBlend, scale);
        }
    }

    if (value == nullptr)
        return 0;
    // An empty text, like a missing value, ends the painting here, before the arrows.
    NStringT<60> text = value->GetText();
    if (text.IsEmpty())
        return 0;
    if (hideCategory)
    {
        int const at = text.SearchCST(NStringT<60>(" # "), 0);
        // Drops everything up to and including the first separator: in "Drums # Kick" it is found
        // at 5, so 8 characters go and "Kick" remains.
        if (at >= 0)
            text.Delete(0, at + 3);
    }
    text = NUnitTextPostProcessing::ProcessText(*this, text);
    UpdateFont(zoom);
    NColor color = textColor;
    if (!enabled)
        color.a = Alpha(disabledAlpha, textColor.a);
    NVector2DT<int> const s(Nearest(zoom.x * textShift.x), Nearest(zoom.y * textShift.y));
    int const i = Nearest(contentCorner.x * zoom.x * resize);
    // The inset applies to the left and right only, and the shift moves all four edges. With w =
    // 100, an inset of 10 and a shift of 3, the text runs from 13 to 92.
    NRectT<int> const area(Edge((long long)i + s.x), s.y, Edge((long long)w - 1 - i + s.x),
                           Edge((long long)h - 1 + s.y));
    drawer.AlignedTextOut(NCustomControlWithFont::font, area, text, NSet<char>(textLayout), color,
                          NColorOp::AlphaBlend);

    if (showArrows)
        PaintArrows(drawer, enabledAlpha, w, h);
    return 0;
}

void NCustomMenu::PaintArrows(NDrawer& drawer, unsigned enabledAlpha, int w, int h)
{
    int const m = (h - 1) / 2;
    int const ax = Nearest(zoom.x * arrowX);
    int const aw = Nearest(zoom.x * arrowDrawnWidth);
    int const ah = Nearest(zoom.y * arrowDrawnHalfHeight);
    uint8_t const fillAlpha = Alpha(enabledAlpha, arrowFillColor.a);
    uint8_t const outlineAlpha = Alpha(enabledAlpha, arrowColor.a);
    // Side 0 is the left arrow and side 1 its mirror image. With w = 100, ax = 5 and aw = 8, the
    // left tip is at 5 with its base at 13, and the right tip is at 94 with its base at 86.
    for (int side = 0; side < 2; ++side)
    {
        int const tipX = side == 0 ? ax : Edge((long long)w - 1 - ax);
        int const baseX = side == 0 ? Edge((long long)ax + aw) : Edge((long long)w - 1 - ax - aw);
        NVector2DT<int> const tip(tipX, m), first(baseX, Edge((long long)m - ah)),
            second(baseX, Edge((long long)m + ah));
        if (fillAlpha != 0)
        {
            NColor c = arrowFillColor;
            c.a = fillAlpha;
            drawer.FillTriangle(tip, first, second, c, NColorOp::AlphaBlend);
        }
        if (outlineAlpha != 0)
        {
            NLineParams line;
            line.color = arrowColor;
            line.color.a = outlineAlpha;
            line.width = 1;
            line.op = NColorOp::AlphaBlend;
            drawer.Line(tip, first, line);
            drawer.Line(first, second, line);
            drawer.Line(second, tip, line);
        }
    }
}
