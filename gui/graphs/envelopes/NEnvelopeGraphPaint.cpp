// The envelope graph's picture: fill, curve, smoothing bars, dots, curvature handles and
// the cursor text.

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "base/core/NLockerT.h"
#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NDrawer.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
// Halves go away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3; points scrolled out to
// the left have negative columns and round the same way.
int RoundHalfAway(double v)
{
    return int(std::lround(v));
}

// Scales the alpha by factor/256 and leaves the colour alone. The +1 makes an opaque colour yield
// the factor itself: 200 * 256 >> 8 = 200, while alpha 127 gives 100. The factor must stay within
// 0..255, or the cast back to a byte wraps.
NColor WithAlpha(NColor c, int factor)
{
    c.a = uint8_t((factor * (int(c.a) + 1)) >> 8);
    return c;
}

// Compares in envelope values, not pixels, with the edges counted as inside and a tiny tolerance
// for rounding. The band must be ordered, top being the smaller y. The band (1, 1, -1, -1) holds
// no point, which is how Paint says that nothing is being banded.
bool Inside(NEnvelopeItem const& p, NRectT<double> const& band)
{
    return band.left <= p.x + 1e-10 && p.x <= band.right + 1e-10 && band.top <= p.y + 1e-10 &&
           p.y <= band.bottom + 1e-10;
}

} // namespace

// Picks a fill that stands out from the outline colour: black for a bright colour, white for pure
// black, else the same hue scaled until its strongest channel is 255. (60, 30, 0) becomes (255,
// 127, 0). The test for 0 also guards the division by m. Alpha is kept.
NColor NEnvelopeGraph::HandleColor(NColor c78)
{
    int const m = std::max({int(c78.r), int(c78.g), int(c78.b)});
    if (m == 0)
        return NColor(255, 255, 255, c78.a);
    if (m >= 128)
        return NColor(0, 0, 0, c78.a);
    return NColor(uint8_t(c78.r * 255 / m), uint8_t(c78.g * 255 / m), uint8_t(c78.b * 255 / m), c78.a);
}

// An installed callback replaces the standard text altogether. Without one the point is converted
// to a pixel position first, because the editor's unit text is asked for by position.
NStringT<60> NEnvelopeGraph::PointText(NGraphEditor& graphEditor, NEnvelopeItem const& p)
{
    if (pointTextCallback != nullptr)
        return pointTextCallback(*this, p);
    return graphEditor.GetUnitTextPos(NVector2DT<double>(ValueToPixelX(p.x), ValueToPixelY(p.y)));
}

// Copies the points and prepares the computer under the envelope's lock, then draws from that
// state with the lock released, so slow drawing does not hold up writers. Later layers cover
// earlier ones: fill, curve, rubber band, bars and dots, handles, text. A graph that is not
// interactive, or is in drawing mode, ends after the curve.
void NEnvelopeGraph::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    if (envelope == nullptr || envelope->GetCount() == 0)
        return;
    // Kept before the clip is narrowed to the frame: the later layers set other clip rectangles
    // and intersect them with this one, so they never paint outside what the caller allowed.
    NRectT<int> const entryClip = drawer.GetClipRect();
    NClipRect clip(drawer, graphEditor.FrameRect, 1);
    if (clip.IsEmpty())
        return;
    NRectT<int> const area = graphEditor.FieldRect.Intersect(drawer.GetClipRect());
    if (area.right < area.left)
        return;

    double minY = 0.0, maxY = 1.0;
    uint8_t drawingMode = 0;
    {
        // Reading asks for the lock with 0, where the operations that change points pass 1.
        // Points, value range, drawing mode and computer are all taken in this one hold, so curve
        // and dots describe the same state.
        NLockerT<1> guard(envelope->synchronizer, true, 0);
        int const count = envelope->GetCount();
        paintCopy.points.Clear(0, 0);
        paintCopy.points.AllocateUp(count);
        for (int i = 0; i < count; ++i)
            paintCopy.points.Add(envelope->Point(i));
        minY = envelope->MinY;
        maxY = envelope->MaxY;
        drawingMode = envelope->DrawingMode;
        computer.Initialize(*envelope, 1, 0);
    }
    int const count = paintCopy.GetCount();
    // The first test ran before the lock was taken, so the count of the copy is tested again and
    // is the one used from here on.
    if (count == 0)
        return;

    // One value per column, segment by segment.
    int const left = area.left, right = area.right, n = right - left + 1;
    // Index 0 is the column left and index n - 1 the column right, both inclusive. The storage is
    // rounded up to a power of two, 600 columns getting 1024 entries; only the first n are read.
    std::unique_ptr<double[]> values(new double[size_t(NListDetail::PowerOfTwoAtLeast(n))]);
    // Turns the first visible column back into an envelope x. With left 50, xOrigin 10, xStep 0.01
    // and xOffset 0 the curve is sampled from 0.4 on.
    double const x0 = (left - xOrigin) * xStep - xOffset;
    double const dx = double(right - left) * xStep / n;
    computer.GetIncreasing(values.get(), x0, dx, n);
    // Takes a column of the drawer, not an index; it must lie within left..right, which is why the
    // segment ends are clamped below.
    auto const valueAt = [&](int column) { return values[size_t(column - left)]; };

    NColor const c = GetColorValue(graphEditor, drawer);
    NColor const c78 = WithAlpha(c, 200);

    if ((graphFlags & kDrawFill) != 0)
    {
        polygon.SetCount(n);
        double const top = area.top, bottom = area.bottom;
        for (int i = 0; i < n; ++i)
        {
            // Clamped twice: the value into the envelope's range, then the row into the visible
            // area, so the polygon never leaves the area being painted.
            double const row = ValueToPixelY(std::clamp(values[size_t(i)], minY, maxY));
            polygon[i] = NVector2DT<double>(left + i, std::clamp(row, top, bottom));
        }
        // The fill reaches from the curve to the row of value 0. In a range of -1..1 that is the
        // middle, with fill on both sides; if 0 lies outside the visible rows, the nearest edge
        // serves as the base.
        int const baseRow = std::clamp(RoundHalfAway(ValueToPixelY(0.0)), area.top, area.bottom);
        NGraphColorsConstant fill(WithAlpha(c, 100), WithAlpha(c, 100));
        drawer.PaintHorizontalGraph(polygon, baseRow, fill, NColorOp::AlphaBlend, NVector2DT<int>(0, 0));
    }

    bool const interactive = HasFlag(kInteractive);
    NLineParams line;
    line.color = c;
    line.width = drawer.ConvertStandardX(2);
    line.op = NColorOp::AlphaBlend;
    for (int i = 0; i + 1 < count; ++i)
    {
        NEnvelopeItem const& p0 = paintCopy.Point(i);
        NEnvelopeItem const& p1 = paintCopy.Point(i + 1);
        int const c0 = RoundHalfAway(ValueToPixelX(p0.x)), c1 = RoundHalfAway(ValueToPixelX(p1.x));
        // Skips segments that lie wholly left of column 0 or right of the field; those that are
        // partly visible are cut to the visible columns next.
        if (c1 < 0 || c0 >= graphEditor.FieldRect.right)
            continue;
        int const start = std::clamp(c0, left, right), end = std::clamp(c1, left, right);
        // An interactive graph starts the segment at the point's own y instead of the sampled
        // curve, so the line meets the dot drawn there. If the start was cut off at the area's
        // edge, the sampled value is used.
        if (interactive && start == c0)
            drawer.LineToF(NVector2DT<double>(c0, ValueToPixelY(p0.y)), line);
        else
            drawer.LineToF(NVector2DT<double>(start, ValueToPixelY(valueAt(start))), line);
        // Two points on one column give no pass here; in an interactive graph the line to p1 below
        // then draws the vertical step.
        for (int col = start + 1; col <= end; ++col)
            drawer.LineToF(NVector2DT<double>(col, ValueToPixelY(valueAt(col))), line);
        if (interactive)
            drawer.LineToF(NVector2DT<double>(ValueToPixelX(p1.x), ValueToPixelY(p1.y)), line);
        drawer.LineFinish();
    }

    if (!interactive || drawingMode != 0)
        return;

    // The rubber band.
    NRectT<double> band(1.0, 1.0, -1.0, -1.0);
    // Any contact that is selecting shows the band, not just the mouse.
    bool banding = false;
    for (Contact const& k : contacts)
        banding = banding || (k.index >= 0 && k.kind == Selecting);
    if (banding)
    {
        // The selection is kept in envelope values and converted at each paint. The corners are
        // ordered by min and max because the drag can run in any direction.
        int const ax = RoundHalfAway(ValueToPixelX(selectionStart.x)),
                  ay = RoundHalfAway(ValueToPixelY(selectionStart.y));
        int const bx = RoundHalfAway(ValueToPixelX(selectionEnd.x)), by = RoundHalfAway(ValueToPixelY(selectionEnd.y));
        drawer.DrawSelection(NRectT<int>(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)),
                             NStdColor::Enum(3));
        // The same band in envelope values, ordered as Inside needs it, so that points under it
        // turn green while the drag is still going on.
        band = NRectT<double>(std::min(selectionStart.x, selectionEnd.x), std::min(selectionStart.y, selectionEnd.y),
                              std::max(selectionStart.x, selectionEnd.x), std::max(selectionStart.y, selectionEnd.y));
    }

    // Smoothing bars and dots over the overlay.
    drawer.SetClipRect(graphEditor.OverlayRect.Intersect(entryClip));
    int const dot = StandardX(graphEditor, 3), bar = StandardX(graphEditor, 3), tick = StandardY(graphEditor, 10);
    int const shortest = StandardX(graphEditor, 8), handle = StandardX(graphEditor, 4);
    NColor const red(255, 0, 0, 255), green(0, 255, 0, 255);
    // Dense envelopes put many points on one pixel: a shape equal to the one drawn just
    // before it adds nothing but blending, so it is drawn once.
    NRectT<int> lastBar(0, 0, -1, -1);
    NVector2DT<int> lastDot(INT_MIN, INT_MIN);
    NColor lastColour;
    for (int i = 0; i < count; ++i)
    {
        NEnvelopeItem const& p = paintCopy.Point(i);
        int const px = RoundHalfAway(ValueToPixelX(p.x)), py = RoundHalfAway(ValueToPixelY(p.y));
        if (count >= 2)
        {
            double l = 0.0, r = 0.0;
            paintCopy.GetSmoothWidthPosition(i, l, r);
            // The bar reaches at least 8 standard pixels to each side, so a point with no
            // smoothing still shows one.
            int const barLeft = std::min(RoundHalfAway(ValueToPixelX(l)), px - shortest);
            int const barRight = std::max(RoundHalfAway(ValueToPixelX(r)), px + shortest);
            NRectT<int> const body(barLeft, py - bar / 2, barRight, py + bar / 2);
            if (body != lastBar)
            {
                lastBar = body;
                drawer.FillRectangle(body, c78, NColorOp::AlphaBlend);
                drawer.FillRectangle(NRectT<int>(barLeft - bar / 2, py - tick / 2, barLeft + bar / 2, py + tick / 2),
                                     c78, NColorOp::AlphaBlend);
                drawer.FillRectangle(NRectT<int>(barRight - bar / 2, py - tick / 2, barRight + bar / 2, py + tick / 2),
                                     c78, NColorOp::AlphaBlend);
            }
        }
        bool const bothFixed = (p.flags & NEnvelopeItem::kFixedX) != 0 && (p.flags & NEnvelopeItem::kFixedY) != 0;
        NColor colour = c78;
        // Selection wins over the lock: a selected locked point is green. Red marks points that
        // are locked or fixed on both axes; one fixed on a single axis keeps the normal colour.
        if ((p.flags & NEnvelopeItem::kSelected) != 0 || Inside(p, band))
            colour = green;
        else if ((p.flags & NEnvelopeItem::kLocked) != 0 || bothFixed)
            colour = red;
        NVector2DT<int> const at(px, py);
        // A dot on the same pixel is still drawn if its colour differs, so a selected point is not
        // hidden by an unselected one just before it.
        if (at != lastDot || colour != lastColour)
        {
            lastDot = at;
            lastColour = colour;
            drawer.FillCircle(at, dot, colour, NColorOp::AlphaBlend);
        }
    }

    // Curvature handles over the frame.
    drawer.SetClipRect(graphEditor.FrameRect.Intersect(entryClip));
    NColor const fillColour = HandleColor(c78);
    NVector2DT<int> lastHandle(INT_MIN, INT_MIN);
    // A handle belongs to the segment that starts at point i, so the last point has none. Types
    // with neither of the two lowest flag bits set get no handle.
    for (int i = 0; i + 1 < count; ++i)
    {
        NEnvelopeItem const& p0 = paintCopy.Point(i);
        if ((TypeFlags(p0) & 3) == 0)
            continue;
        double hx = 0.0, hy = 0.0;
        CurvaturePosition(p0, paintCopy.Point(i + 1), computer, hx, hy);
        NVector2DT<int> const at(ColumnOf(hx), RowOf(hy));
        if (at == lastHandle)
            continue;
        lastHandle = at;
        drawer.FillCircle(at, handle, fillColour, NColorOp::AlphaBlend);
        drawer.Circle(at, handle, c78, NColorOp::AlphaBlend);
    }

    // The cursor text.
    NStringT<60> text;
    // The text follows the first contact only. The contact's index is checked against the copy
    // before each use, since the copy may hold fewer points than when the gesture began.
    Contact const& mouse = contacts[0];
    if (mouse.index >= 0)
    {
        int const k = mouse.index;
        switch (mouse.kind)
        {
        case Selecting:
        {
            NStringFormatter pattern(NStringT<60>("{0}, {1}\n{2}, {3}"));
            pattern.arg(graphEditor.GetXUnitText(selectionStart.x));
            pattern.arg(graphEditor.GetYUnitText(selectionStart.y));
            pattern.arg(graphEditor.GetXUnitText(selectionEnd.x));
            pattern.arg(graphEditor.GetYUnitText(selectionEnd.y));
            text = pattern.GetString();
            break;
        }
        case MovePoint:
        case MoveSelection:
            if (k < count)
                text = PointText(graphEditor, paintCopy.Point(k));
            break;
        case Curvature:
            if (k < count)
                text = paintCopy.Point(k).GetCurvatureString();
            break;
        case Line:
            if (k + 1 < count)
            {
                NStringFormatter pattern(NStringT<60>("A = {0}\nB = {1}"));
                pattern.arg(PointText(graphEditor, paintCopy.Point(k)));
                pattern.arg(PointText(graphEditor, paintCopy.Point(k + 1)));
                text = pattern.GetString();
            }
            break;
        case WidthLeft:
            if (k < count)
                text = Locale.PercentsToString(paintCopy.Point(k).SmoothX1);
            break;
        case WidthRight:
            if (k < count)
                text = Locale.PercentsToString(paintCopy.Point(k).SmoothX2);
            break;
        default: break;
        }
    }
    else
    {
        // With no gesture running, the point under the cursor, if there is one, supplies the text.
        NVector2DT<int> const at = graphEditor.GetLocalCursorPos();
        int const p = PointAtPos(graphEditor, 0, at.x, at.y);
        if (p >= 0 && p < count)
            text = PointText(graphEditor, paintCopy.Point(p));
    }
    if (text.GetLength() > 0)
        graphEditor.PaintCursorText(drawer, text, NColor(0, 0, 0, 0));
}
