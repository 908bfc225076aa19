/*
 * Draws into a bitmap in software. Most calls go through Draw, which stops on a null target or an
 * op outside the drawing range, then has NColorOp::Dispatch make a functor from op and colour for
 * a lambda that calls one NBitmap primitive. Draw works inside Guarded, so the caller gets no sign
 * of a failed call. LineTo and LineToF depend on earlier calls: they share lineCounter, keep the
 * start point in the bitmap and need LineFinish between separate lines. The graph fills lengthen
 * the caller's point list for the fill and then cut it back.
 */
#include "graphics/NDrawerToNBitmap.h"

#include <cmath>

#include "base/core/NArrayBase.h"
#include "base/core/NPolygonT.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"

namespace
{
// The nearest int with ties to even; false for a value that is no number or out of range.
bool RoundToInt(double v, int& out) noexcept
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well. The test comes before rounding, so 2147483647.4 is refused too.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return false;
    double const r = std::nearbyint(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return false;
    // Converting a double outside the range of int is undefined, so the cast has to stay behind
    // the range tests.
    out = int(r);
    return true;
}
} // namespace

int NDrawerToNBitmap::GetWidth()
{
    return target != nullptr ? target->GetWidth() : 0;
}

int NDrawerToNBitmap::GetHeight()
{
    return target != nullptr ? target->GetHeight() : 0;
}

NRectT<int> NDrawerToNBitmap::GetClipRect() const
{
    // Without a target the far edges lie before the near ones, so the rectangle holds no pixel
    // whether or not right and bottom count as inside.
    return target != nullptr ? target->GetClipRect() : NRectT<int>(0, 0, -1, -1);
}

void NDrawerToNBitmap::SetClipRect(NRectT<int> const& r)
{
    // With no target the rectangle is dropped, not kept for a target set later.
    if (target != nullptr)
        target->SetClipRect(r);
}

// Guarded calls this from its catch-all handler and is itself noexcept, so an exception leaving
// here would terminate the program.
void NDrawerToNBitmap::ReportException(char const* operation) noexcept
{
    // Formatting may fail in turn (memory); the call returns regardless.
    try
    {
        NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>(operation))));
    }
    catch (...)
    {
    }
}

// Block transfers. A bitmap source's functor carries the call's alpha as (255, 255, 255, alpha);
// a mask's carries the call's colour. An op outside 1..26 matches no case of the dispatch.

void NDrawerToNBitmap::PatBltFromRect(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                      NColorOp::Enum op)
{
    // The pattern is anchored at the unclipped target's corner.
    Draw("NDrawerToNBitmap::PatBltFromRect", NColor(255, 255, 255, alpha), op, [&](NBitmap& into, auto functor) {
        if (source.IsEmpty())
            return;
        into.PatBltFromRect(r, source, sourceRect, functor, r.left, r.top);
    });
}

void NDrawerToNBitmap::BitBlt(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                              NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::BitBlt", NColor(255, 255, 255, alpha), op,
         [&](NBitmap& into, auto functor) { into.BitBlt(r, source, sourcePosition, functor); });
}

void NDrawerToNBitmap::AlphaMask(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                                 NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::AlphaMask", color, op,
         [&](NBitmap& into, auto functor) { into.AlphaMask(r, mask, maskPosition, functor, 0); });
}

void NDrawerToNBitmap::StretchBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                  NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::StretchBlt", NColor(255, 255, 255, alpha), op, [&](NBitmap& into, auto functor) {
        into.StretchBlt(r, source, float(sourceRect.left), float(sourceRect.top), float(sourceRect.right),
                        float(sourceRect.bottom), functor, 1);
    });
}

void NDrawerToNBitmap::StretchBltF(NRectT<double> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                   NColorOp::Enum op)
{
    // Each edge is rounded by itself, so the size can change: left 0.5 and right 1.5 become 0 and
    // 2, a width of 2 from a width of 1.
    NRectT<int> rounded;
    // One edge that is NaN or out of range drops the whole call, without a report.
    if (!RoundToInt(r.left, rounded.left) || !RoundToInt(r.top, rounded.top) || !RoundToInt(r.right, rounded.right) ||
        !RoundToInt(r.bottom, rounded.bottom))
        return;
    // StretchBlt is virtual, so a subclass that replaces it also changes this call. Its guard
    // covers the drawing.
    StretchBlt(rounded, source, sourceRect, alpha, op);
}

void NDrawerToNBitmap::BitBltImage(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                                   NColorOp::Enum op)
{
    // The virtual BitBlt does the work, so a failure is reported under that name.
    BitBlt(r, source, sourcePosition, alpha, op);
}

void NDrawerToNBitmap::BitBltImage(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                                   NColorOp::Enum op)
{
    AlphaMask(r, mask, maskPosition, color, op);
}

void NDrawerToNBitmap::StretchBltH(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                   NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::StretchBltH", NColor(255, 255, 255, alpha), op, [&](NBitmap& into, auto functor) {
        if (source.IsEmpty())
            return;
        into.StretchBltH(r, source, float(sourceRect.left), sourceRect.top, float(sourceRect.right), sourceRect.bottom,
                         functor);
    });
}

void NDrawerToNBitmap::StretchBltV(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                   NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::StretchBltV", NColor(255, 255, 255, alpha), op, [&](NBitmap& into, auto functor) {
        if (source.IsEmpty())
            return;
        into.StretchBltV(r, source, sourceRect.left, float(sourceRect.top), sourceRect.right, float(sourceRect.bottom),
                         functor);
    });
}

void NDrawerToNBitmap::RotatedBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, float angle, uint8_t alpha,
                                  NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::RotatedBlt", NColor(255, 255, 255, alpha), op, [&](NBitmap& into, auto functor) {
        if (source.IsEmpty())
            return;
        into.RotatedBlt(r, source, float(sourceRect.left), float(sourceRect.top), float(sourceRect.right),
                        float(sourceRect.bottom), angle, functor);
    });
}

void NDrawerToNBitmap::StretchBltArc(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, double angle0,
                                     double angle1, uint8_t alpha, NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::StretchBltArc", NColor(255, 255, 255, alpha), op, [&](NBitmap& into, auto functor) {
        if (source.IsEmpty())
            return;
        into.StretchBltArc(r, source, float(sourceRect.left), float(sourceRect.top), float(sourceRect.right),
                           float(sourceRect.bottom), angle0, angle1, functor);
    });
}

void NDrawerToNBitmap::AlignedTextOutCore(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment,
                                          NColor color, NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::AlignedTextOut", color, op, [&](NBitmap& into, auto functor) {
        // The processor is tested first because face is read through it. A font lacking either
        // draws no text and raises no report.
        if (font.processor == nullptr || font.processor->face == nullptr)
            return;
        into.AlignedTextOut(r, text, font, alignment, functor);
    });
}

// Lines, in the call's colour. The pen calls count even when they draw nothing.

void NDrawerToNBitmap::LineTo(NVector2DT<int> const& p, NLineParams const& params)
{
    if (target != nullptr)
    {
        NBitmap& into = *target;
        // The first point after LineFinish only places the pen. For LineTo(a), LineTo(b),
        // LineTo(c) from a counter of 0, the first stores a, and the calls at 1 and 2 draw towards
        // b and c.
        if (lineCounter <= 0)
            into.currentPoint = p;
        else
            Guarded("NDrawerToNBitmap::LineTo", [&] {
                NColorOp::Dispatch(params.op, params.color, [&](auto functor) { into.LineTo(p, functor); });
            });
    }
    // Stands outside the guard and the null test, so a segment that failed still counts and the
    // next call draws instead of placing the pen again.
    ++lineCounter;
}

void NDrawerToNBitmap::Line(NVector2DT<int> const& a, NVector2DT<int> const& b, NLineParams const& params)
{
    Draw("NDrawerToNBitmap::Line", params.color, params.op,
         [&](NBitmap& into, auto functor) { into.Line(a, b, functor); });
}

void NDrawerToNBitmap::LineToF(NVector2DT<double> const& p, NLineParams const& params)
{
    if (target != nullptr)
    {
        NBitmap& into = *target;
        // The start goes into currentPointF, while LineTo uses currentPoint, yet both methods
        // share one counter. Keep to one of them between two LineFinish calls, or the second one
        // skips placing its own start point.
        if (lineCounter <= 0)
            into.currentPointF = p;
        else
            Guarded("NDrawerToNBitmap::LineToF", [&] {
                NColorOp::Dispatch(params.op, params.color, [&](auto functor) { into.LineToF(p, functor); });
            });
    }
    ++lineCounter;
}

void NDrawerToNBitmap::LineF(NVector2DT<double> const& a, NVector2DT<double> const& b, NLineParams const& params)
{
    // Reported under the same name as Line, so a report does not tell the two apart.
    Draw("NDrawerToNBitmap::Line", params.color, params.op,
         [&](NBitmap& into, auto functor) { into.LineF(a, b, functor); });
}

void NDrawerToNBitmap::LineFinish()
{
    // Makes the next LineTo or LineToF place the pen again; without it a new figure would be
    // joined to the last one. The point stored in the bitmap is left as it is.
    lineCounter = 0;
}

// Polylines draw one thin line per segment; neither touches the pen counter.

void NDrawerToNBitmap::PolyLine(NPolygonT<NVector2DT<int>>& polygon, NLineParams const& params,
                                NVector2DT<int> const& offset)
{
    Draw("NDrawerToNBitmap::PolyLine", params.color, params.op,
         [&](NBitmap& into, auto functor) { into.PolyLine(polygon, offset, functor); });
}

void NDrawerToNBitmap::PolyLineF(NPolygonT<NVector2DT<double>>& polygon, NLineParams const& params,
                                 NVector2DT<int> const& offset)
{
    Draw("NDrawerToNBitmap::PolyLine", params.color, params.op,
         [&](NBitmap& into, auto functor) { into.PolyLineF(polygon, offset, functor); });
}

void NDrawerToNBitmap::PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>& curve, NLineParams const& params,
                                               NVector2DT<int> const& offset)
{
    PolyLineF(curve, params, offset);
}

// The graph fills lend the caller's curve the closing points for one call of this drawer's
// own FillPolygonF, so a drawer that fills differently fills graphs the same way.

void NDrawerToNBitmap::PaintHorizontalGraph(NPolygonT<NVector2DT<double>>& curve, int baseY, NGraphColors& colors,
                                            NColorOp::Enum op, NVector2DT<int> const& offset)
{
    Guarded("NDrawerToNBitmap::PaintHorizontalGraph", [&] {
        int const n = curve.GetCount();
        // Checked before the list is touched, though FillPolygonF tests target and op again: a
        // call that cannot draw then leaves the curve alone. Fewer than two points span no width
        // to fill.
        if (target == nullptr || !IsDrawingOp(op) || n < 2)
            return;
        // Copies first: the list may move its points when it grows.
        NVector2DT<double> const first = curve[0], last = curve[n - 1];
        NColor const color = colors.GetColorBase(0.0f);
        // Closes the outline down to the base and back: the curve (0, 5), (10, 8) with baseY 20
        // gains (10, 20) and then (0, 20). In the other order the sides would cross. The offset
        // passed to the fill applies to these points as well.
        curve.Add(NVector2DT<double>(last.x, double(baseY)));
        curve.Add(NVector2DT<double>(first.x, double(baseY)));
        FillPolygonF(curve, color, op, offset);
        // Gives the caller back its n points. This class's FillPolygonF lets no exception out, so
        // the line is also reached after a failed fill.
        curve.DeleteAllFrom(n);
    });
}

void NDrawerToNBitmap::PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double>>& upper,
                                                    NPolygonT<NVector2DT<double>>& lower, NColor color,
                                                    NColorOp::Enum op, NVector2DT<int> const& offset)
{
    Guarded("NDrawerToNBitmap::PaintHorizontalIntervalGraph", [&] {
        int const n = upper.GetCount();
        if (target == nullptr || !IsDrawingOp(op) || n < 2)
            return;
        // upper and lower may be one list: read each point before the list can grow.
        for (int i = lower.GetCount() - 1; i >= 0; --i)
        {
            NVector2DT<double> const p = lower[i];
            upper.Add(p);
        }
        FillPolygonF(upper, color, op, offset);
        upper.DeleteAllFrom(n);
    });
}

void NDrawerToNBitmap::SetPixel(NVector2DT<int> const& p, NColor color)
{
    if (target != nullptr)
        target->SetPixel(p, color);
}

// Shapes, in the call's colour. The primitives order rectangle corners themselves.

void NDrawerToNBitmap::Rectangle(NRectT<int> r, NColor color, NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::Rectangle", color, op, [&](NBitmap& into, auto functor) { into.Rectangle(r, functor); });
}

void NDrawerToNBitmap::FillRectangle(NRectT<int> r, NColor color, NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::FillRectangle", color, op,
         [&](NBitmap& into, auto functor) { into.FillRectangle(r, functor); });
}

void NDrawerToNBitmap::FillRectangleGradient(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                                             NColorOp::Enum op)
{
    Guarded("NDrawerToNBitmap::FillRectangleGradient", [&] {
        // FillRectangleGradientDefault is not one of the bitmap's primitives, so the corners are
        // put in order here: (30, 5, 10, 20) becomes (10, 5, 30, 20). The colours are not swapped
        // with them, so a mirrored rectangle gives the same gradient as the ordered one.
        NRectT<int> const n(r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
                            r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top);
        FillRectangleGradientDefault(n, first, second, orientation, op);
    });
}

void NDrawerToNBitmap::RoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::RoundRectangle", color, op,
         [&](NBitmap& into, auto functor) { into.RoundRectangle(r, radius, functor); });
}

void NDrawerToNBitmap::FillRoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::FillRoundRectangle", color, op,
         [&](NBitmap& into, auto functor) { into.FillRoundRectangle(r, radius, functor); });
}

void NDrawerToNBitmap::Circle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::Circle", color, op,
         [&](NBitmap& into, auto functor) { into.Circle(centre, radius, functor); });
}

void NDrawerToNBitmap::FillCircle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::FillCircle", color, op,
         [&](NBitmap& into, auto functor) { into.FillCircle(centre, radius, functor); });
}

void NDrawerToNBitmap::FillTriangle(NVector2DT<int> a, NVector2DT<int> b, NVector2DT<int> c, NColor color,
                                    NColorOp::Enum op)
{
    Draw("NDrawerToNBitmap::FillTriangle", color, op, [&](NBitmap& into, auto functor) {
        // The bitmap fills a triangle as a polygon of three corners. This overload of FillPolygon
        // takes no offset, unlike the two calls below.
        NArray<NVector2DT<int>, 3, 0> corners;
        corners[0] = a, corners[1] = b, corners[2] = c;
        into.FillPolygon(corners, functor);
    });
}

void NDrawerToNBitmap::FillPolygon(NPolygonT<NVector2DT<int>>& polygon, NColor color, NColorOp::Enum op,
                                   NVector2DT<int> const& offset)
{
    Draw("NDrawerToNBitmap::FillPolygon", color, op,
         [&](NBitmap& into, auto functor) { into.FillPolygon(polygon, offset, functor); });
}

void NDrawerToNBitmap::FillPolygonF(NPolygonT<NVector2DT<double>>& polygon, NColor color, NColorOp::Enum op,
                                    NVector2DT<int> const& offset)
{
    // The primitive has the same name for int and double points; the overload follows from the
    // polygon's type. Both graph fills end up here unless a subclass replaces this method.
    Draw("NDrawerToNBitmap::FillPolygon", color, op,
         [&](NBitmap& into, auto functor) { into.FillPolygon(polygon, offset, functor); });
}
