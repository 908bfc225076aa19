#include "graphics/NDrawerToNBitmap.h"

#include <cmath>

#include "base/strings/NStringFormatter.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NLineParams.h"

namespace
{
// The nearest int with ties to even; false for a value that is no number or out of range.
bool RoundToInt(double v, int& out) noexcept
{
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return false;
    double const r = std::nearbyint(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return false;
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
    return target != nullptr ? target->GetClipRect() : NRectT<int>(0, 0, -1, -1);
}

void NDrawerToNBitmap::SetClipRect(NRectT<int> const& r)
{
    if (target != nullptr)
        target->SetClipRect(r);
}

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
    Guarded("NDrawerToNBitmap::PatBltFromRect", [&] {
        if (target == nullptr || source.IsEmpty())
            return;
        NBitmap& into = *target;
        // The pattern is anchored at the unclipped target's corner.
        NColorOp::Dispatch(op, NColor(255, 255, 255, alpha), [&](auto functor) {
            into.PatBltFromRect(r, source, sourceRect, functor, r.left, r.top);
        });
    });
}

void NDrawerToNBitmap::BitBlt(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                              NColorOp::Enum op)
{
    Guarded("NDrawerToNBitmap::BitBlt", [&] {
        if (target == nullptr)
            return;
        NBitmap& into = *target;
        NColorOp::Dispatch(op, NColor(255, 255, 255, alpha),
                           [&](auto functor) { into.BitBlt(r, source, sourcePosition, functor); });
    });
}

void NDrawerToNBitmap::AlphaMask(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                                 NColorOp::Enum op)
{
    Guarded("NDrawerToNBitmap::AlphaMask", [&] {
        if (target == nullptr)
            return;
        NBitmap& into = *target;
        NColorOp::Dispatch(op, color, [&](auto functor) { into.AlphaMask(r, mask, maskPosition, functor, 0); });
    });
}

void NDrawerToNBitmap::StretchBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                  NColorOp::Enum op)
{
    Guarded("NDrawerToNBitmap::StretchBlt", [&] {
        if (target == nullptr)
            return;
        NBitmap& into = *target;
        NColorOp::Dispatch(op, NColor(255, 255, 255, alpha), [&](auto functor) {
            into.StretchBlt(r, source, float(sourceRect.left), float(sourceRect.top), float(sourceRect.right),
                            float(sourceRect.bottom), functor, 1);
        });
    });
}

void NDrawerToNBitmap::StretchBltF(NRectT<double> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                   NColorOp::Enum op)
{
    NRectT<int> rounded;
    if (!RoundToInt(r.left, rounded.left) || !RoundToInt(r.top, rounded.top) || !RoundToInt(r.right, rounded.right) ||
        !RoundToInt(r.bottom, rounded.bottom))
        return;
    StretchBlt(rounded, source, sourceRect, alpha, op);
}

void NDrawerToNBitmap::BitBltImage(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                                   NColorOp::Enum op)
{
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
    Guarded("NDrawerToNBitmap::StretchBltH", [&] {
        if (target == nullptr || source.IsEmpty())
            return;
        NBitmap& into = *target;
        NColorOp::Dispatch(op, NColor(255, 255, 255, alpha), [&](auto functor) {
            into.StretchBltH(r, source, float(sourceRect.left), sourceRect.top, float(sourceRect.right),
                             sourceRect.bottom, functor);
        });
    });
}

void NDrawerToNBitmap::StretchBltV(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                   NColorOp::Enum op)
{
    Guarded("NDrawerToNBitmap::StretchBltV", [&] {
        if (target == nullptr || source.IsEmpty())
            return;
        NBitmap& into = *target;
        NColorOp::Dispatch(op, NColor(255, 255, 255, alpha), [&](auto functor) {
            into.StretchBltV(r, source, sourceRect.left, float(sourceRect.top), sourceRect.right,
                             float(sourceRect.bottom), functor);
        });
    });
}

void NDrawerToNBitmap::RotatedBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, float angle, uint8_t alpha,
                                  NColorOp::Enum op)
{
    Guarded("NDrawerToNBitmap::RotatedBlt", [&] {
        if (target == nullptr || source.IsEmpty())
            return;
        NBitmap& into = *target;
        NColorOp::Dispatch(op, NColor(255, 255, 255, alpha), [&](auto functor) {
            into.RotatedBlt(r, source, float(sourceRect.left), float(sourceRect.top), float(sourceRect.right),
                            float(sourceRect.bottom), angle, functor);
        });
    });
}

void NDrawerToNBitmap::StretchBltArc(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, double angle0,
                                     double angle1, uint8_t alpha, NColorOp::Enum op)
{
    Guarded("NDrawerToNBitmap::StretchBltArc", [&] {
        if (target == nullptr || source.IsEmpty())
            return;
        NBitmap& into = *target;
        NColorOp::Dispatch(op, NColor(255, 255, 255, alpha), [&](auto functor) {
            into.StretchBltArc(r, source, float(sourceRect.left), float(sourceRect.top), float(sourceRect.right),
                               float(sourceRect.bottom), angle0, angle1, functor);
        });
    });
}

void NDrawerToNBitmap::AlignedTextOutCore(NFont&, NRectT<int>, NStringT<60> const&, NSet<char>, NColor,
                                          NColorOp::Enum op)
{
    Guarded("NDrawerToNBitmap::AlignedTextOut", [&] {
        if (target == nullptr || !IsDrawingOp(op))
            return;
        // Text drawing comes with the fonts: nothing is drawn yet.
    });
}

// Lines, in the call's colour. The pen calls count even when they draw nothing.

void NDrawerToNBitmap::LineTo(NVector2DT<int> const& p, NLineParams const& params)
{
    if (target != nullptr)
    {
        NBitmap& into = *target;
        if (lineCounter <= 0)
            into.currentPoint = p;
        else
            Guarded("NDrawerToNBitmap::LineTo", [&] {
                NColorOp::Dispatch(params.op, params.color, [&](auto functor) { into.LineTo(p, functor); });
            });
    }
    ++lineCounter;
}

void NDrawerToNBitmap::Line(NVector2DT<int> const& a, NVector2DT<int> const& b, NLineParams const& params)
{
    Guarded("NDrawerToNBitmap::Line", [&] {
        if (target == nullptr)
            return;
        NBitmap& into = *target;
        NColorOp::Dispatch(params.op, params.color, [&](auto functor) { into.Line(a, b, functor); });
    });
}

void NDrawerToNBitmap::LineToF(NVector2DT<double> const& p, NLineParams const& params)
{
    if (target != nullptr)
    {
        NBitmap& into = *target;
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
    Guarded("NDrawerToNBitmap::Line", [&] {
        if (target == nullptr)
            return;
        NBitmap& into = *target;
        NColorOp::Dispatch(params.op, params.color, [&](auto functor) { into.LineF(a, b, functor); });
    });
}

void NDrawerToNBitmap::LineFinish()
{
    lineCounter = 0;
}

// The polygon forms wait for the point list type: they draw nothing yet.

void NDrawerToNBitmap::PolyLine(NPolygonT<NVector2DT<int> >&, NLineParams const&, NVector2DT<int> const&)
{
    Guarded("NDrawerToNBitmap::PolyLine", [] {});
}

void NDrawerToNBitmap::PolyLineF(NPolygonT<NVector2DT<double> >&, NLineParams const&, NVector2DT<int> const&)
{
    Guarded("NDrawerToNBitmap::PolyLine", [] {});
}

void NDrawerToNBitmap::PaintHorizontalPolyLine(NPolygonT<NVector2DT<double> >& curve, NLineParams const& params,
                                               NVector2DT<int> const& offset)
{
    PolyLineF(curve, params, offset);
}

void NDrawerToNBitmap::PaintHorizontalGraph(NPolygonT<NVector2DT<double> >&, int, NGraphColors&, NColorOp::Enum op,
                                            NVector2DT<int> const&)
{
    Guarded("NDrawerToNBitmap::PaintHorizontalGraph", [&] {
        if (target == nullptr || !IsDrawingOp(op))
            return;
        // The graph fill's primitive is not in the bitmap yet: nothing is drawn.
    });
}

void NDrawerToNBitmap::PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double> >&, NPolygonT<NVector2DT<double> >&,
                                                    NColor, NColorOp::Enum op, NVector2DT<int> const&)
{
    Guarded("NDrawerToNBitmap::PaintHorizontalIntervalGraph", [&] {
        if (target == nullptr || !IsDrawingOp(op))
            return;
        // The band fill's primitive is not in the bitmap yet: nothing is drawn.
    });
}

void NDrawerToNBitmap::SetPixel(NVector2DT<int> const& p, NColor color)
{
    if (target != nullptr)
        target->SetPixel(p, color);
}

// Shapes: their primitives are not in the bitmap yet, so these slots draw nothing.

void NDrawerToNBitmap::Rectangle(NRectT<int>, NColor, NColorOp::Enum)
{
    Guarded("NDrawerToNBitmap::Rectangle", [] {});
}

void NDrawerToNBitmap::FillRectangle(NRectT<int>, NColor, NColorOp::Enum)
{
    Guarded("NDrawerToNBitmap::FillRectangle", [] {});
}

void NDrawerToNBitmap::FillRectangleGradient(NRectT<int> r, NColor first, NColor second,
                                             NOrientation::Enum orientation, NColorOp::Enum op)
{
    Guarded("NDrawerToNBitmap::FillRectangleGradient", [&] {
        NRectT<int> const n(r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
                            r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top);
        FillRectangleGradientDefault(n, first, second, orientation, op);
    });
}

void NDrawerToNBitmap::RoundRectangle(NRectT<int>, int, NColor, NColorOp::Enum)
{
    Guarded("NDrawerToNBitmap::RoundRectangle", [] {});
}

void NDrawerToNBitmap::FillRoundRectangle(NRectT<int>, int, NColor, NColorOp::Enum)
{
    Guarded("NDrawerToNBitmap::FillRoundRectangle", [] {});
}

void NDrawerToNBitmap::Circle(NVector2DT<int>, int, NColor, NColorOp::Enum)
{
    Guarded("NDrawerToNBitmap::Circle", [] {});
}

void NDrawerToNBitmap::FillCircle(NVector2DT<int>, int, NColor, NColorOp::Enum)
{
    Guarded("NDrawerToNBitmap::FillCircle", [] {});
}

void NDrawerToNBitmap::FillTriangle(NVector2DT<int>, NVector2DT<int>, NVector2DT<int>, NColor, NColorOp::Enum)
{
    Guarded("NDrawerToNBitmap::FillTriangle", [] {});
}

void NDrawerToNBitmap::FillPolygon(NPolygonT<NVector2DT<int> >&, NColor, NColorOp::Enum, NVector2DT<int> const&)
{
    Guarded("NDrawerToNBitmap::FillPolygon", [] {});
}

void NDrawerToNBitmap::FillPolygonF(NPolygonT<NVector2DT<double> >&, NColor, NColorOp::Enum,
                                    NVector2DT<int> const&)
{
    Guarded("NDrawerToNBitmap::FillPolygon", [] {});
}
