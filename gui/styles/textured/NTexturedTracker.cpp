/*
 * Loads, measures and paints the track, selection, value button and pointers of sliders and
 * progress bars. One geometry routine serves painting, the mouse-to-ratio conversion and the
 * button layout, so a change to it moves all three together. It cuts the button off the track,
 * takes off the borders and then derives the travel, the pixels between ratio 0 and ratio 1. The
 * travel of a vertical track runs upwards, so its start is the larger coordinate.
 */
#include "gui/styles/NTexturedStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NControlValue.h"
#include "gui/widgets/NTracker.h"
#include "gui/widgets/NVTracker.h"

namespace
{
int32_t ReadInt(NXmlItem& item, char const* key, int32_t fallback)
{
    // GetAttribute takes no name, so HasAttribute has to come right before it to choose the
    // attribute that is read.
    NStringAndHashT<24> const name(key);
    return item.HasAttribute(name) ? item.GetAttribute().GetInt32() : fallback;
}

// Package-given sizes meet pixel arithmetic here: results stay far enough inside int
// that the few sums made with them cannot overflow.
int Clamped(int64_t v) noexcept
{
    // The limit is 536870911. Callers widen to 64 bits before adding, because a sum that had
    // already overflowed as int could not be repaired by clamping.
    constexpr int64_t Limit = std::numeric_limits<int>::max() / 4;
    return int(std::clamp(v, -Limit, Limit));
}

// The pointer's length along the travel when its own thickness is stretched to the
// track's, keeping its aspect; 0 for a pointer with no thickness of its own.
int StretchedLength(int trackThickness, int length, int ownThickness) noexcept
{
    // Also keeps the division below from dividing by zero.
    if (ownThickness <= 0)
        return 0;
    // A pointer 15 long and 10 thick on a track 20 thick gives (20 * 16 - 1) / 10 = 31. The
    // product is formed in 64 bits and clamped before the division.
    return Clamped((int64_t(trackThickness) * (int64_t(length) + 1) - 1) / ownThickness);
}

bool ShowsValueButton(NControl& control)
{
    auto* const v = dynamic_cast<NControlValue*>(&control);
    return v != nullptr && v->HasFlag(NControlValue::kStyledTrackerArea);
}

NRectT<int> ButtonArea(NTexturedTrackerDescriptor& d, NControl& control)
{
    // Measures from the full control, as painting does. The result is empty when the control shows
    // no button or the button does not fit.
    NVector2DT<int> const size = control.GetEffectiveSize();
    NRectT<int> r(0, 0, size.x - 1, size.y - 1), vb;
    NVector2DT<int> p;
    int start = 0, end = 0;
    d.GetValuePositionRange(control, r, p, vb, start, end, char(ShowsValueButton(control)));
    return vb;
}
} // namespace

// x counts from the control's left edge. The result is not limited to 0..1: with a travel from 10
// to 110, x = 35 gives 0.25, while x = 0 gives -0.1.
double NTexturedStyle::GetTrackerRatio(NTracker& tracker, int x)
{
    NVector2DT<int> const size = tracker.GetEffectiveSize();
    NRectT<int> r(0, 0, size.x - 1, size.y - 1), vb;
    NVector2DT<int> p;
    int start = 0, end = 0;
    trackerDescriptor.GetValuePositionRange(tracker, r, p, vb, start, end, char(ShowsValueButton(tracker)));
    // A travel of no length has no ratio to give; its start stands for all of it.
    if (end == start)
        return 0.0;
    return double(x - start) / double(end - start);
}

NRectT<int> NTexturedStyle::GetTrackerButtonArea(NTracker& tracker)
{
    return ButtonArea(trackerDescriptor, tracker);
}

NRectT<int> NTexturedStyle::GetVTrackerButtonArea(NVTracker& tracker)
{
    return ButtonArea(vtrackerDescriptor, tracker);
}

// Only the painters are emptied; the sizes and switches keep their values.
void NTexturedTrackerDescriptor::Clear()
{
    image.Clear();
    selector.Clear();
    valueButton.Clear();
    pointer.Clear();
}

// vertical is not read from the item, so it has to be set separately.
void NTexturedTrackerDescriptor::Load(NXmlItem& item, NTexturedStyle& style)
{
    using P = NTexturedControlPainter;
    image.Load(*item.GetSubItem(NStringT<60>("image")), style, 0);
    selector.Load(*item.GetSubItem(NStringT<60>("selector")), style, 0);
    selectorOverlay = ReadInt(item, "selectoroverlay", 0);
    borderSize = ReadInt(item, "bordersize", 0);
    valueBorderSize = ReadInt(item, "valuebordersize", 0);

    enableValueButton = uint8_t(ReadInt(item, "enablevaluebutton", 0) != 0);
    if (enableValueButton != 0)
    {
        valueButton.Load(*item.GetSubItem(NStringT<60>("valuebutton")), style, 0);
        NTexturedPainter& n = valueButton.painters[P::kNormal];
        // The minimum of 60 is applied before the conversion, so it scales with the style. The
        // first image's minw and the painter's width are raised alike. Both need the painter to be
        // loaded first.
        if (n.images.GetCount() > 0)
            n.images[0]->minw = style.ConvertStandardX(std::max(60, n.images[0]->minw));
        n.width = style.ConvertStandardX(std::max(60, n.width));
    }

    enablePointer = uint8_t(ReadInt(item, "enablepointer", 0) != 0);
    // Without pointers the resize switches and the pointer painter are left as they were; the
    // geometry code checks enablePointer before it uses them.
    if (enablePointer == 0)
        return;
    resizePointerX = ReadInt(item, "resizepointerx", 1);
    resizePointerY = ReadInt(item, "resizepointery", 1);
    pointer.Load(*item.GetSubItem(NStringT<60>("pointer")), style, 0);
}

// On return r is the track inside its borders, p the pointer's size and start..end the travel.
// valueBorderSize and the pointer's half length narrow the travel but not r.
void NTexturedTrackerDescriptor::GetValuePositionRange(NControl& control, NRectT<int>& r, NVector2DT<int>& p,
                                                       NRectT<int>& vb, int& start, int& end, char valueButtonFlag)
{
    using P = NTexturedControlPainter;
    // Empty from the outset, so each path without a button reports none.
    vb = NRectT<int>(0, 0, -1, -1);
    if (valueButtonFlag != 0 && enableValueButton != 0)
    {
        NTexturedPainter const& n = valueButton.painters[P::kNormal];
        int const w = n.width;
        if (vertical != 0)
        {
            int const h = n.valueReference != nullptr ? n.width : n.height;
            // The button is at least 16 units high, scaled by the window's style, or by the main
            // style if the window gives none. Without a main style it is 16 plain pixels.
            int m = 16;
            if (NStyle* const main = control.GetMainStyle())
            {
                NControl* const window = control.GetTopLevel();
                NStyle* const s = window != nullptr ? main->GetStyleForWindow(*window) : main;
                m = (s != nullptr ? s : main)->ConvertStandardY(16);
            }
            vb = r;
            // With r.bottom at 199 and a height of 20 over a minimum of 16, the button takes
            // 179..199 and the track ends at 178. There is no test for room, unlike in the
            // horizontal case.
            vb.top = Clamped(int64_t(r.bottom) - std::max(m, h));
            r.bottom = vb.top - 1;
        }
        else if (double(w) * 1.3 <= double(int64_t(r.right) - r.left + 1))
        {
            // Reached only if the track is at least 1.3 times the button's width: a width of 60
            // needs 78 pixels. On a track of 0..199 the button then takes 139..199 and the track
            // ends at 138.
            vb = r;
            vb.left = r.right - w;
            r.right = vb.left - 1;
        }
    }

    int const b = borderSize;
    int const v = valueBorderSize;
    if (vertical != 0)
    {
        r.top = Clamped(int64_t(r.top) + b);
        r.bottom = Clamped(int64_t(r.bottom) - b);
        // Values grow upwards, so the travel starts at the bottom.
        start = r.bottom;
        end = r.top;
    }
    else
    {
        r.left = Clamped(int64_t(r.left) + b);
        r.right = Clamped(int64_t(r.right) - b);
        start = r.left;
        end = r.right;
    }

    if (enablePointer == 0)
    {
        // With no pointer to keep inside the track, only valueBorderSize narrows the travel.
        p = NVector2DT<int>(0, 0);
        if (vertical != 0)
        {
            start = Clamped(int64_t(start) - v);
            end = Clamped(int64_t(end) + v);
        }
        else
        {
            start = Clamped(int64_t(start) + v);
            end = Clamped(int64_t(end) - v);
        }
        return;
    }

    NTexturedPainter const& n = pointer.painters[P::kNormal];
    int const pw = n.width;
    int const ph = n.valueReference != nullptr ? n.width : n.height;
    p = NVector2DT<int>(pw, ph);
    if (vertical != 0)
    {
        // The pointer is widened to the track only if it is narrower than it; a wider one keeps
        // its size and sticks out. resizePointerY decides whether the length grows in proportion:
        // 10 by 15 on a track 20 across becomes 20 by 31, or 20 by 15 without it.
        if (resizePointerX != 0 && pw <= r.right - r.left)
        {
            int const across = r.right - r.left + 1;
            if (resizePointerY != 0)
                p.y = StretchedLength(across, ph, pw);
            p.x = across;
        }
        // Pulling the travel in by half a pointer keeps the pointer inside the track at ratio 0.
        // With r.bottom 190, length 31 and v 2, start is 190 - 15 - 2 = 173 and the pointer covers
        // 158..188.
        start = Clamped(int64_t(start) - p.y / 2 - v);
        end = Clamped(int64_t(end) + p.y / 2 + v);
    }
    else
    {
        // The same as the vertical case with the axes swapped: thickness is now the height and
        // length the width.
        if (resizePointerY != 0 && ph <= r.bottom - r.top)
        {
            int const across = r.bottom - r.top + 1;
            if (resizePointerX != 0)
                p.x = StretchedLength(across, pw, ph);
            p.y = across;
        }
        start = Clamped(int64_t(start) + p.x / 2 + v);
        end = Clamped(int64_t(end) - p.x / 2 - v);
    }
}

// The order sets what lies on top: value button, track, selection, the control's own Paint, then
// pointers.
bool NTexturedTrackerDescriptor::Paint(NControl& control, NDrawer& drawer, double a, double b, NRectT<int> rectangle,
                                       NControlState::Set state, char valueButtonFlag)
{
    using P = NTexturedControlPainter;
    NRectT<int> r = rectangle, vb;
    NVector2DT<int> p;
    int start = 0, end = 0;
    GetValuePositionRange(control, r, p, vb, start, end, valueButtonFlag);
    if (!vb.IsEmpty())
        valueButton.Paint(control, drawer, vb, state, 1);

    // Ratios outside 0..1 (or not numbers) still give a pixel, never an overflow.
    auto pos = [&](double x) {
        // For a travel from 10 to 110, ratio 0.5 gives trunc(49.5) = 49 and so pixel 59. On a
        // vertical travel the span is negative, which walks upwards. The clamp comes before the
        // integer conversion because converting a double that is out of range is undefined.
        double const along = std::trunc(double(end - start - 1) * x);
        constexpr double Limit = double(std::numeric_limits<int>::max() / 4);
        return Clamped(int64_t(start) + int64_t(std::isfinite(along) ? std::clamp(along, -Limit, Limit) : 0.0));
    };
    int lo = 0, hi = 0;
    if (vertical != 0)
    {
        // lo is the upper pixel and so belongs to the higher ratio b. A missing value reaches to
        // the edge of the track, not just to the end of the travel. The exact comparison works
        // because NoValue is passed on unchanged.
        lo = b == NoValue ? r.top : pos(b);
        hi = a == NoValue ? r.bottom : pos(a);
    }
    else
    {
        lo = a == NoValue ? r.left : pos(a);
        hi = b == NoValue ? r.right : pos(b);
    }

    if (enablePointer != 0 && resizePointerY == 0)
    {
        // When the pointer is not stretched in Y, the track keeps its texture's thickness and is
        // centred: 10 pixels within 0..29 become 10..19. This has to follow the geometry call,
        // which sizes the pointer against the full track.
        NTexturedPainter const& n = image.painters[P::kNormal];
        if (vertical != 0)
        {
            int const t = n.width;
            r.left = Clamped((int64_t(r.left) + r.right - t + 1) / 2);
            r.right = Clamped(int64_t(r.left) + t - 1);
        }
        else
        {
            int const t = n.valueReference != nullptr ? n.width : n.height;
            r.top = Clamped((int64_t(r.top) + r.bottom - t + 1) / 2);
            r.bottom = Clamped(int64_t(r.top) + t - 1);
        }
    }

    {
        // With an overlay the selection is blended over a complete track. Otherwise the track is
        // left out beneath it, so a translucent selection does not show the track through.
        if (selectorOverlay != 0)
            image.Paint(control, drawer, r, state, 1);
        else
        {
            // The parts on either side of the selection. For r of 0..99 with lo 0 and hi 39, the
            // first part is 0..-1, which is empty, and the second is 40..99.
            NRectT<int> const parts[2] = {
                vertical != 0 ? NRectT<int>(r.left, hi + 1, r.right, r.bottom)
                              : NRectT<int>(r.left, r.top, lo - 1, r.bottom),
                vertical != 0 ? NRectT<int>(r.left, r.top, r.right, lo - 1)
                              : NRectT<int>(hi + 1, r.top, r.right, r.bottom),
            };
            for (NRectT<int> const& part : parts)
            {
                // The clip limits what shows while the full rectangle is painted, so the texture
                // keeps its scale and position as the value moves.
                NClipRect const clip(drawer, part, 1);
                if (!clip.IsEmpty())
                    image.Paint(control, drawer, r, state, 1);
            }
        }
        NRectT<int> const selection =
            vertical != 0 ? NRectT<int>(r.left, lo, r.right, hi) : NRectT<int>(lo, r.top, hi, r.bottom);
        NClipRect const clip(drawer, selection, 1);
        if (!clip.IsEmpty())
            selector.Paint(control, drawer, r, state, 1);
    }

    // A progress bar gets no pointers even if its descriptor enables them, and its own Paint is
    // left to the caller.
    if (enablePointer == 0 || control.controlType == NControlType::kProgressbar)
        return true;

    // Runs before the pointers so that they cover the control's content. From here on the result
    // must be false, even without values, or the content would be painted twice.
    control.Paint(drawer);
    auto* const values = dynamic_cast<NControlValue*>(&control);
    if (values == nullptr)
        return false;
    // Centres the pointer on a pixel of the travel and across the track; the -1 makes the far
    // edges inclusive.
    auto place = [&](int along) {
        if (vertical != 0)
        {
            int const x0 = Clamped((int64_t(r.left) + r.right - p.x + 1) / 2);
            int const y0 = Clamped(int64_t(along) - p.y / 2);
            return NRectT<int>(x0, y0, Clamped(int64_t(x0) + p.x - 1), Clamped(int64_t(y0) + p.y - 1));
        }
        int const y0 = Clamped((int64_t(r.top) + r.bottom - p.y + 1) / 2);
        int const x0 = Clamped(int64_t(along) - p.x / 2);
        return NRectT<int>(x0, y0, Clamped(int64_t(x0) + p.x - 1), Clamped(int64_t(y0) + p.y - 1));
    };
    // A lone value arrived as ratio b, which is hi on a horizontal track and lo on a vertical one,
    // so its pointer goes there. With two values each end gets a pointer, and the one painted
    // second lies on top if they overlap.
    if (values->GetValue() != nullptr)
        pointer.Paint(control, drawer, place(vertical != 0 ? lo : hi), state, 1);
    if (values->GetMaxValue() != nullptr)
        pointer.Paint(control, drawer, place(vertical != 0 ? hi : lo), state, 1);
    return false;
}
