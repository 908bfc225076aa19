/*
 * Paints a marker line with its label and turns pointer events into new values, using one body for
 * both axes that the vertical flag switches. A value goes through PutValueInto01 and the graph's
 * coefficients to a pixel; a drag goes back through PixelToValueX or PixelToValueY and then
 * GetValueFrom01. The coefficients have to be current, since painting and hit tests both read
 * them. Painting also records the label's box, which later hit tests use. A press stores the
 * pointer and the grab offset, moves write the value, and the release of the same pointer ends the
 * drag.
 */
#include "gui/graphs/framework/NLineGraphBase.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/core/NPolygonT.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "graphics/NLineParams.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
// Far enough outside any window that a value off the range cannot overflow an int.
constexpr double kPixelLimit = 1e9;

// The bounded result leaves room below the int limit of about 2.1e9 to add or subtract a mouse
// position.
double Bounded(double v)
{
    // NaN lands on the low limit.
    return v > -kPixelLimit ? (v < kPixelLimit ? v : kPixelLimit) : -kPixelLimit;
}

// Halves to even, as the default rounding mode does.
int RoundPixel(double v)
{
    // 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(Bounded(v)));
}

int TruncPixel(double v)
{
    // Drops the fraction toward zero: 10.9 gives 10 and -0.5 gives 0.
    return int(std::trunc(Bounded(v)));
}

// The ends may come in either order, so a reversed range works here where std::clamp would be
// undefined. NaN fails the first test and gives the lower end.
double ClampOrdered(double v, double a, double b)
{
    double const lo = std::min(a, b), hi = std::max(a, b);
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

int StyleX(NGraphEditor& editor, int v)
{
    NStyle* const s = editor.GetWindowStyle();
    return s != nullptr ? s->ConvertStandardX(v) : v;
}

int StyleY(NGraphEditor& editor, int v)
{
    NStyle* const s = editor.GetWindowStyle();
    return s != nullptr ? s->ConvertStandardY(v) : v;
}

// The edges are inclusive. A rectangle whose right lies below its left, such as (0, 0, -1, -1),
// holds no point.
bool Inside(NRectT<int> const& r, NVector2DT<int> p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

constexpr int kCursorArrowUD = NStdCursor::kArrowud, kCursorArrowLR = NStdCursor::kArrowlr,
              kCursorHollow = NStdCursor::kHollow;
} // namespace

NLineGraphBase::NLineGraphBase()
{
    StdColor = NStdColor::Enum(1);
    OwnColor = NColor(255, 255, 255, 0);
    AlphaFactor = 0.9f;
    flags = kDefaultFlags;
}

// The result has to be in the units of the graph's range, because LinePixel hands it straight to
// the pixel mapping. An override needs GetValueFrom01 as its inverse, or the line would jump away
// from the pointer during a drag.
double NLineGraphBase::PutValueInto01(double lineValue)
{
    return lineValue;
}

double NLineGraphBase::GetValueFrom01(double position)
{
    return position;
}

NStringT<60> NLineGraphBase::GetValueText(NGraphEditor&, double)
{
    return NStringT<60>();
}

// Reads through value, so callers test it for null first. With a range of 0 to 1, no zoom and a
// field from column 100 to 300, a value of 0.25 gives 100 + 0.25 * 200 = 150.
double NLineGraphBase::LinePixel(char vertical)
{
    double const p = PutValueInto01(*value);
    return vertical != 0 ? ValueToPixelX(p) : ValueToPixelY(p);
}

// The label grabs the line as well as the line itself does. Its box is the one from the last
// paint, so the test matches what the user sees.
bool NLineGraphBase::Hit(NGraphEditor& graphEditor, NVector2DT<int> mouse, char vertical, int32_t contact)
{
    if (Inside(nameRect, mouse))
        return true;
    int const line = TruncPixel(LinePixel(vertical));
    int const distance = std::abs(line - (vertical != 0 ? mouse.x : mouse.y));
    // A finger covers more than the mouse's hot spot.
    int const tolerance = contact > 0 ? 16 : 8;
    // The comparison is strict: a mouse tolerance of 8 pixels accepts a distance of up to 7.
    return distance < (vertical != 0 ? StyleX(graphEditor, tolerance) : StyleY(graphEditor, tolerance));
}

void NLineGraphBase::PaintLine(NGraphEditor& graphEditor, NDrawer& drawer, char vertical)
{
    // nameRect keeps its old box on this path, which is why LineEvent and LineCursor test value
    // themselves before they call Hit.
    if (value == nullptr)
        return;
    NRectT<int> const f = graphEditor.FieldRect;
    // The clip lasts until the end of the method, so it also cuts a label that reaches past the
    // field.
    NClipRect const clip(drawer, f, 1);
    if (clip.IsEmpty())
        return;
    NColor c = GetColorValue(graphEditor, drawer);
    if (c.a < 1)
        c.a = 1;
    NLineParams params;
    params.color = c;
    params.width = thickLine ? drawer.ConvertStandardX(3) : 1;
    params.op = NColorOp::AlphaBlend;
    // The fraction is kept for the line itself, so it can move by less than a pixel; only the
    // label gets a rounded position.
    double const p = Bounded(LinePixel(vertical));
    if (vertical != 0)
        drawer.LineF(NVector2DT<double>(p, f.top), NVector2DT<double>(p, f.bottom), params);
    else
        drawer.LineF(NVector2DT<double>(f.left, p), NVector2DT<double>(f.right, p), params);
    // LineEvent invalidates the editor after each change, so the text follows the value from paint
    // to paint.
    if (dragPointer >= 0 && showValueWhileDragging)
    {
        graphEditor.CursorText = GetValueText(graphEditor, *value);
        graphEditor.CursorTextColor = NColor(0, 0, 0, 0);
        graphEditor.CursorTextPos = NVector2DT<int>(INT_MAX, INT_MAX);
    }
    int const at = RoundPixel(p);
    PaintName(graphEditor, drawer,
              vertical != 0 ? NRectT<int>(at, f.top, at, f.bottom) : NRectT<int>(f.left, at, f.right, at), vertical);
}

void NLineGraphBase::PaintName(NGraphEditor& graphEditor, NDrawer& drawer, NRectT<int> line, char vertical)
{
    // Clearing the box matters: otherwise Hit would still accept the place of a label that is no
    // longer drawn.
    if (!HasFlag(kShowName) || Name.IsEmpty())
    {
        nameRect = NRectT<int>(0, 0, -1, -1);
        return;
    }
    NFont& font = drawer.GetFont(NStdFont::Enum(-1));
    NColor c = GetColorValue(graphEditor, drawer);
    if (c.a < 1)
        c.a = 1;
    NVector2DT<int> const size = font.GetTextSize(Name);
    int const w = size.x, h = size.y;
    NRectT<int> box;
    if (vertical != 0)
    {
        // With a text 40 wide and the line at column 100, the box spans 58 to 100 for side -1, 79
        // to 120 for side 0 and 100 to 142 for side 1.
        int const x = line.left, top = line.top, bottom = line.bottom;
        if (nameSide == -1)
        {
            box.left = x - (w + 2);
            box.right = x;
        }
        else if (nameSide == 0)
        {
            box.left = x - (w + 2) / 2;
            box.right = box.left + w + 1;
        }
        else
        {
            box.left = x;
            box.right = x + w + 2;
        }
        // Exactly 0 and 1 put the label flush with an end. Other positions centre it on that
        // point: for rows 0 to 199, a text height of 12 and position 0.5, the box spans 90 to 109.
        // Close to an end it can therefore reach beyond the line.
        if (namePosition == 0.0)
        {
            box.top = top;
            box.bottom = top + h + 7;
        }
        else if (namePosition == 1.0)
        {
            box.top = bottom - h - 7;
            box.bottom = bottom;
        }
        else
        {
            box.top = top - (h + 8) / 2 + RoundPixel(namePosition * double(bottom - top + 1));
            box.bottom = box.top + h + 7;
        }
        drawer.FillRectangle(NRectT<int>(box.left - 2, box.top - 1, box.right + 2, box.bottom + 1), c,
                             NColorOp::AlphaBlend);
    }
    else
    {
        // On this axis side -1 lies below the line and side 1 above it.
        int const y = line.top, left = line.left, right = line.right;
        if (nameSide == -1)
        {
            box.top = y;
            box.bottom = y + h + 2;
        }
        else if (nameSide == 0)
        {
            box.top = y - (h + 2) / 2;
            box.bottom = box.top + h + 1;
        }
        else
        {
            box.top = y - (h + 2);
            box.bottom = y;
        }
        int const width = w + 8;
        // The slanted ends reach half the label's height outward. For sides -1 and 1 the longer
        // edge of the shape is the one on the line; for side 0 the tips sit at mid height.
        int const a = (box.bottom - box.top + 1) / 2;
        int const t = box.top, b = box.bottom, m = (box.top + box.bottom) / 2;
        NPolygonT<NVector2DT<int>> shape;
        auto const add = [&shape](int px, int py) { shape.Add(NVector2DT<int>(px, py)); };
        if (namePosition == 0.0)
        {
            box.left = left;
            box.right = left + width - 1;
            int const X = box.right;
            add(left, t);
            add(left, b);
            if (nameSide == -1)
            {
                add(X, b);
                add(X + a, t);
            }
            else if (nameSide == 0)
            {
                add(X, b);
                add(X + a, m);
                add(X, t);
            }
            else
            {
                add(X + a, b);
                add(X, t);
            }
        }
        else if (namePosition == 1.0)
        {
            // Mirrors the left-end case: the straight edge is at the right end and the slant
            // points left.
            box.left = right - width + 1;
            box.right = right;
            int const X = box.left;
            add(right, t);
            add(right, b);
            if (nameSide == -1)
            {
                add(X, b);
                add(X - a, t);
            }
            else if (nameSide == 0)
            {
                add(X, b);
                add(X - a, m);
                add(X, t);
            }
            else
            {
                add(X - a, b);
                add(X, t);
            }
        }
        else
        {
            // For columns 0 to 399, a text width of 32 and position 0.25, the box starts at 0 - 20
            // + 100 = 80 and ends at 120, centred on column 100.
            int const x0 = left - width / 2 + RoundPixel(namePosition * double(right - left + 1));
            int const x1 = x0 + width;
            box.left = x0;
            box.right = x1;
            if (nameSide == -1)
            {
                add(x0, b);
                add(x1, b);
                add(x1 + a, t);
                add(x0 - a, t);
            }
            else if (nameSide == 0)
            {
                add(x0, b);
                add(x1, b);
                add(x1 + a, m);
                add(x1, t);
                add(x0, t);
                add(x0 - a, m);
            }
            else
            {
                add(x0, t);
                add(x1, t);
                add(x1 + a, b);
                add(x0 - a, b);
            }
        }
        drawer.FillPolygon(shape, c, NColorOp::AlphaBlend, NVector2DT<int>(0, 0));
    }
    // White on a dark label, black on a bright one.
    uint8_t const g = 19595u * c.r + 38469u * c.g + 7471u * c.b < (1u << 23) ? 255 : 0;
    // The weights add up to 65535, so a grey of 128 stays just under the limit and gets white
    // text, while 129 gets black.
    drawer.AlignedTextOut(font, box, Name, NSet<char>(char(25)), NColor(g, g, g, c.a), NColorOp::AlphaBlend);
    nameRect = box;
}

// Returns 1 for an event the line has used and 0 for one that others may take.
int NLineGraphBase::LineEvent(NGraphEditor& graphEditor, NSystemEventParams const& event, char vertical)
{
    if (value == nullptr)
        return 0;
    // Window coordinates become editor coordinates, the ones FieldRect and nameRect use.
    NVector2DT<int> const mouse(event.x - graphEditor.originInWindow.x, event.y - graphEditor.originInWindow.y);
    int32_t const pointer = event.contact;
    switch (event.type)
    {
    case NSystemEventParams::kLeftDown:
        if (!Hit(graphEditor, mouse, vertical, pointer))
            return 0;
        lastMouse = mouse;
        // Keeps the distance between line and pointer, so the line does not jump on the first
        // move. Grabbed at 153 with the line at 150, the offset is -3, and a move to 163 puts the
        // line at 160.
        grabOffset = RoundPixel(LinePixel(vertical)) - (vertical != 0 ? mouse.x : mouse.y);
        dragPointer = pointer;
        dragFlags = event.flags;
        return 1;
    case NSystemEventParams::kLeftUp:
        // A second finger lifted during the drag does not end it.
        if (pointer != dragPointer)
            return 0;
        dragPointer = -1;
        return 1;
    case NSystemEventParams::kMouseMove: break;
    default: return 0;
    }
    // Also turns away moves while idle, since -1 matches neither the mouse's 0 nor a touch
    // contact.
    if (pointer != dragPointer)
        return 0;
    dragFlags = event.flags;
    if ((event.flags & NSystemEvent::kCommand) == 0)
    {
        double u;
        if (vertical != 0)
            u = ClampOrdered(PixelToValueX(double(mouse.x + grabOffset)), rangeMinX, rangeMaxX);
        else
            u = ClampOrdered(PixelToValueY(double(mouse.y + grabOffset)), rangeMinY, rangeMaxY);
        *value = GetValueFrom01(u);
        // Kept current here too, so that pressing the command key in mid-drag starts the fine
        // steps from this point.
        lastMouse = mouse;
    }
    else
    {
        // Fine: each move counts from the last position; up raises a horizontal line.
        int const moved = vertical != 0 ? mouse.x - lastMouse.x : lastMouse.y - mouse.y;
        // One pixel moves the position by 0.0002, so 50 pixels take it from 0.5 to 0.51.
        double const p = ClampOrdered(PutValueInto01(*value) + 0.0002 * double(moved), 0.0, 1.0);
        *value = GetValueFrom01(p);
        // A touch contact is never moved (keep): it measures on from where it is.
        if (mouse != lastMouse)
            lastMouse = graphEditor.SetCursorPos(lastMouse, mouse, char(pointer > 0 ? 1 : 0));
    }
    // The value is already written, so a handler of OnChange reads the new one.
    graphEditor.Invalidate();
    OnChange.ExecuteImmediately(NOnNotifyParams(this, 0));
    return 1;
}

int NLineGraphBase::LineCursor(NGraphEditor& graphEditor, NVector2DT<int> position, char vertical)
{
    int const along = vertical != 0 ? kCursorArrowLR : kCursorArrowUD;
    // Tested before the hit, so the cursor stays while the pointer runs ahead of the line or
    // leaves it.
    if (dragPointer >= 0)
        return (dragFlags & NSystemEvent::kCommand) != 0 ? kCursorHollow : along;
    if (value == nullptr)
        return -1;
    return Hit(graphEditor, position, vertical, 0) ? along : -1;
}
