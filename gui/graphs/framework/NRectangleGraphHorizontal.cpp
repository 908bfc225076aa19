/*
 * Draws a band between two X values over the full height of a graph and, when editable, lets the
 * mouse redefine it. A press sets both ends at the pointer and claims the drag; moves by that
 * pointer then change only end, so end may lie below start and Paint sorts the two. Event returns
 * 1 for input it used and 0 for input it passes on.
 */
#include "gui/graphs/framework/NRectangleGraphHorizontal.h"

#include <algorithm>
#include <cmath>

#include "graphics/NDrawer.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
int RoundPixel(double v)
{
    // Halves to even; NaN and values far off the window land on a limit.
    constexpr double kLimit = 1e9;
    // NaN fails the first comparison and becomes -kLimit. The limits come before the cast because
    // converting a double outside int's range is undefined.
    v = v > -kLimit ? (v < kLimit ? v : kLimit) : -kLimit;
    return int(std::nearbyint(v));
}
} // namespace

NRectangleGraphHorizontal::NRectangleGraphHorizontal()
{
    StdColor = NStdColor::Enum(1);
    AlphaFactor = 0.3f;
    flags = kDefaultFlags;
}

double NRectangleGraphHorizontal::PutValueInto01(double rectValue)
{
    return rectValue;
}

double NRectangleGraphHorizontal::GetValueFrom01(double position)
{
    return position;
}

void NRectangleGraphHorizontal::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    NRectT<int> const f = graphEditor.FieldRect;
    NClipRect const clip(drawer, f, 1);
    if (clip.IsEmpty())
        return;
    double const a = PutValueInto01(start.Get()), b = PutValueInto01(end.Get());
    NColor c = GetColorValue(graphEditor, drawer);
    if (c.a < 1)
        c.a = 1;
    // Sorting here is in graph units; the pixels are sorted again for the fill, which also covers
    // an axis that runs right to left.
    int const x0 = RoundPixel(ValueToPixelX(std::min(a, b)));
    int const x1 = RoundPixel(ValueToPixelX(std::max(a, b)));
    drawer.FillRectangle(NRectT<int>(std::min(x0, x1), f.top, std::max(x0, x1), f.bottom), c, NColorOp::AlphaBlend);
}

int NRectangleGraphHorizontal::Event(NGraphEditor& graphEditor, NSystemEventParams const& event)
{
    if (!editable)
        return 0;
    int32_t const pointer = event.contact;
    NVector2DT<int> const mouse(event.x - graphEditor.originInWindow.x, event.y - graphEditor.originInWindow.y);
    bool const press = event.type == NSystemEventParams::kLeftDown;
    if (press || (event.type == NSystemEventParams::kMouseMove && pointer == dragPointer))
    {
        double const lo = std::min(rangeMinX, rangeMaxX), hi = std::max(rangeMinX, rangeMaxX);
        double const x = PixelToValueX(double(mouse.x));
        // A pointer outside the X range sticks to the nearest limit: with a range of 0..1, a
        // position of 1.3 gives 1.
        double const u = x >= lo ? (x <= hi ? x : hi) : lo;
        end.Get() = GetValueFrom01(u);
        end.isSet = true;
        // A bound end binds start to the same double; an inline one gives an inline copy.
        if (press)
            start = end;
        lastMouse = mouse;
        dragPointer = pointer;
        graphEditor.Invalidate();
        OnChange.ExecuteImmediately(NOnNotifyParams(this, 0));
        return 1;
    }
    if (event.type == NSystemEventParams::kLeftUp && pointer == dragPointer)
    {
        dragPointer = -1;
        return 1;
    }
    return 0;
}
