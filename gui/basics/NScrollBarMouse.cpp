// The scroll bar's thumb geometry and mouse handling, which the window style runs with
// its own arrow size, and the style interface's defaults that reach them.

#include <algorithm>
#include <cmath>

#include "gui/basics/NScrollBar.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"

namespace
{
using E = NSystemEventParams;

// To nearest, ties to even (the default rounding mode), kept inside the int range.
int RoundToInt(double v) noexcept
{
    double const r = std::nearbyint(v);
    if (!(r >= double(INT32_MIN)))
        return INT32_MIN;
    return r > double(INT32_MAX) ? INT32_MAX : int(r);
}

// A fraction of the bar: below 0, or not a number, is 0; above 1 is 1.
double Fraction(double v) noexcept
{
    if (!(v >= 0.0))
        return 0.0;
    return std::min(v, 1.0);
}
} // namespace

void NScrollBar::CalculateLocatorPosition(int arrowSize, int minimalThumbSize)
{
    int64_t const range = int64_t(maximum) - minimum;
    double a = 0.0, b = 1.0;
    if (range >= 0)
    {
        double const unit = 1.0 / double(range + 1);
        a = Fraction(double(int64_t(position) - minimum) * unit);
        b = Fraction(double(int64_t(position) - minimum + pageSize) * unit);
    }
    double const track = double(GetLength()) - 2.0 * arrowSize - 1.0;
    double start = a * track;
    double end = b * track;
    if (end - start + 1.0 < minimalThumbSize)
    {
        // Grown around its middle, then pushed back inside the track.
        double const grow = (minimalThumbSize - (end - start + 1.0)) / 2.0;
        start -= grow;
        end += grow;
        double const e1 = end - std::min(start, 0.0);
        end = std::min(e1, track);
        start = std::max(std::max(start, 0.0) + (e1 > track ? track - e1 : 0.0), 0.0);
    }
    thumbStart = RoundToInt(start) + arrowSize;
    thumbEnd = RoundToInt(end) + arrowSize;
}

void NScrollBar::DefaultProcessScrollBarMouseEvent(int arrowSize, NSystemEventParams const& event)
{
    int const length = GetLength();
    int const along = IsHorizontal() ? event.x - originInWindow.x : event.y - originInWindow.y;
    int const p = std::clamp(along, 0, std::max(length - 1, 0));
    bool const press = event.type == E::kLeftDown;
    if (dragging == 0)
    {
        if (p < arrowSize)
        {
            if (press)
                MoveTo(ToPosition(int64_t(position) - GetStep()), true);
            return;
        }
        if (p > length - arrowSize)
        {
            if (press)
                MoveTo(ToPosition(int64_t(position) + GetStep()), true);
            return;
        }
        if (p < thumbStart || p > thumbEnd)
        {
            dragOffset = -1;
            if (press)
                MoveTo(ToPosition(p < thumbStart ? int64_t(position) - pageSize : int64_t(position) + pageSize), true);
            return;
        }
    }
    // The track between the arrows; a bar no longer than its two arrows has no room for
    // the thumb to travel, so its thumb is not dragged (the drag would divide by zero).
    int const travel = length - 2 * arrowSize;
    switch (event.type)
    {
    case E::kLeftUp:
        dragOffset = -1;
        dragging = 0;
        break;
    case E::kLeftDown:
        if (travel > 0)
        {
            dragOffset = p - thumbStart;
            dragging = 1;
        }
        break;
    case E::kMouseMove:
        if (dragOffset >= 0 && travel > 0)
        {
            double const units = double(int64_t(maximum) + 1 - minimum);
            double const next = minimum + units * double(p - dragOffset - arrowSize) / double(travel);
            MoveTo(ToPosition(int64_t(std::clamp(std::trunc(next), double(INT32_MIN), double(INT32_MAX)))), true);
        }
        break;
    default: break;
    }
}

NStdCursor::Enum NScrollBar::DefaultGetScrollBarCursor(int arrowSize, NVector2DT<int> const& point, NCursor**)
{
    if (dragging != 0)
        return NStdCursor::kMove;
    int const c = IsHorizontal() ? point.x : point.y;
    if (c < arrowSize || c > GetLength() - arrowSize)
        return NStdCursor::kLink;
    if (thumbStart <= c && c <= thumbEnd)
        return NStdCursor::kMove;
    return NStdCursor::kArrow;
}

// The style interface's answers for a style without scroll-bar settings: the default
// arrow size of the bar's axis.
int NStyle::ProcessScrollBarMouseEvent(NScrollBar& bar, NSystemEventParams const& event)
{
    int const arrow = bar.IsHorizontal() ? ConvertStandardX(NScrollBar::kDefaultArrowSize)
                                         : ConvertStandardY(NScrollBar::kDefaultArrowSize);
    bar.DefaultProcessScrollBarMouseEvent(arrow, event);
    return 1;
}

NStdCursor::Enum NStyle::GetScrollBarCursor(NScrollBar& bar, NVector2DT<int> const& point, NCursor** custom)
{
    int const arrow = bar.IsHorizontal() ? ConvertStandardX(NScrollBar::kDefaultArrowSize)
                                         : ConvertStandardY(NScrollBar::kDefaultArrowSize);
    return bar.DefaultGetScrollBarCursor(arrow, point, custom);
}
