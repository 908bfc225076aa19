/*
 * Passes drawing calls on to an inner drawer whose coordinate system is displaced by this drawer's
 * origin. Positions have the origin added on the way in, while sizes and clip rectangles read back
 * have it subtracted. Bitmap coordinates, radii, angles and colours pass through unchanged.
 * Without an inner drawer, queries give neutral answers and drawing calls do nothing. NClipRect
 * builds on the clip calls: it saves the clip rectangle, narrows or replaces it, and puts it back
 * when it goes out of scope.
 */
#include "graphics/NDrawer.h"

#include <utility>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"

namespace
{
// What a drawer without a style answers for its images and font: empty ones, made once.
NAlphaMask& NoIcon()
{
    // The getters return references, so the placeholder has to outlive the call; a function-local
    // static does.
    static NAlphaMask mask;
    return mask;
}
NBitmap& NoBitmap()
{
    static NBitmap bitmap;
    return bitmap;
}
NFont& NoFont()
{
    static NFont font;
    return font;
}
} // namespace

int NDrawer::GetWidth()
{
    // A width set on this drawer wins, and 0 means none was set.
    if (width != 0 || innerDrawer == nullptr)
        return width;
    // What remains to the right of the origin: an inner width of 800 with originX 100 gives 700.
    return Sub(innerDrawer->GetWidth(), originX);
}

int NDrawer::GetHeight()
{
    // Same rule as GetWidth, measured downwards from originY.
    if (height != 0 || innerDrawer == nullptr)
        return height;
    return Sub(innerDrawer->GetHeight(), originY);
}

NAlphaMask& NDrawer::GetIcon(NStdIcon::Enum icon)
{
    return innerDrawer != nullptr ? innerDrawer->GetIcon(icon) : NoIcon();
}

NBitmap& NDrawer::GetBitmap(NStdBitmap::Enum bitmap)
{
    return innerDrawer != nullptr ? innerDrawer->GetBitmap(bitmap) : NoBitmap();
}

NFont& NDrawer::GetFont(NStdFont::Enum font)
{
    return innerDrawer != nullptr ? innerDrawer->GetFont(font) : NoFont();
}

NColor NDrawer::GetColor(NStdColor::Enum color)
{
    // Fully transparent, so text in this colour is skipped by the alpha test in AlignedTextOut.
    return innerDrawer != nullptr ? innerDrawer->GetColor(color) : NColor(0, 0, 0, 0);
}

NColor NDrawer::AdjustColor(NColor color)
{
    return innerDrawer != nullptr ? innerDrawer->AdjustColor(color) : color;
}

int NDrawer::GetMetrics(NStyleMetrics::Enum metric)
{
    return innerDrawer != nullptr ? innerDrawer->GetMetrics(metric) : 0;
}

int NDrawer::ConvertStandardX(int value)
{
    // With no inner drawer there is no scale to apply, so standard units count as pixels one to
    // one.
    return innerDrawer != nullptr ? innerDrawer->ConvertStandardX(value) : value;
}

int NDrawer::ConvertStandardY(int value)
{
    return innerDrawer != nullptr ? innerDrawer->ConvertStandardY(value) : value;
}

NControlState::Set NDrawer::GetControlState() const
{
    // No bits at all, which means not even Enabled is reported.
    return innerDrawer != nullptr ? innerDrawer->GetControlState() : NControlState::Set(0);
}

void NDrawer::SetControlState(NControlState::Set state)
{
    if (innerDrawer != nullptr)
        innerDrawer->SetControlState(state);
}

NRectT<int> NDrawer::GetClipRect() const
{
    // Edges are inclusive, so a right and bottom of -1 make this rectangle empty; 0, 0, 0, 0 would
    // still cover one pixel.
    if (innerDrawer == nullptr)
        return NRectT<int>(0, 0, -1, -1);
    NRectT<int> const r = innerDrawer->GetClipRect();
    // The inner clip is expressed in this drawer's coordinates: an inner left edge of 120 with
    // originX 100 reads as 20. SetClipRect applies the reverse, and NClipRect relies on the two
    // cancelling out when it restores.
    return NRectT<int>(Sub(r.left, originX), Sub(r.top, originY), Sub(r.right, originX), Sub(r.bottom, originY));
}

void NDrawer::SetClipRect(NRectT<int> const& r)
{
    if (innerDrawer != nullptr)
        innerDrawer->SetClipRect(Shift(r));
}

// Drawing without an inner drawer draws nothing.

void NDrawer::PatBltFromRect(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha, NColorOp::Enum op)
{
    // Only the destination moves. sourceRect addresses pixels inside the source bitmap and has
    // nothing to do with the origin.
    if (innerDrawer != nullptr)
        innerDrawer->PatBltFromRect(Shift(r), source, sourceRect, alpha, op);
}

void NDrawer::BitBlt(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->BitBlt(Shift(r), source, sourcePosition, alpha, op);
}

void NDrawer::AlphaMask(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->AlphaMask(Shift(r), mask, maskPosition, color, op);
}

void NDrawer::StretchBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->StretchBlt(Shift(r), source, sourceRect, alpha, op);
}

void NDrawer::StretchBltF(NRectT<double> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha, NColorOp::Enum op)
{
    if (innerDrawer == nullptr)
        return;
    // The origin is added in double, so the fractional part of the destination edges survives.
    double const x = originX, y = originY;
    innerDrawer->StretchBltF(NRectT<double>(r.left + x, r.top + y, r.right + x, r.bottom + y), source, sourceRect,
                             alpha, op);
}

void NDrawer::BitBltImage(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                          NColorOp::Enum op)
{
    // No Shift here: BitBlt applies the origin itself, and adding it twice would displace the
    // image.
    BitBlt(r, source, sourcePosition, alpha, op);
}

void NDrawer::BitBltImage(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                          NColorOp::Enum op)
{
    // As with the bitmap overload, AlphaMask applies the origin.
    AlphaMask(r, mask, maskPosition, color, op);
}

void NDrawer::StretchBltH(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->StretchBltH(Shift(r), source, sourceRect, alpha, op);
}

void NDrawer::StretchBltV(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->StretchBltV(Shift(r), source, sourceRect, alpha, op);
}

void NDrawer::RotatedBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, float angle, uint8_t alpha,
                         NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->RotatedBlt(Shift(r), source, sourceRect, angle, alpha, op);
}

void NDrawer::StretchBltArc(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, double angle0, double angle1,
                            uint8_t alpha, NColorOp::Enum op)
{
    // The angles stay as they are, since moving the rectangle does not turn it.
    if (innerDrawer != nullptr)
        innerDrawer->StretchBltArc(Shift(r), source, sourceRect, angle0, angle1, alpha, op);
}

void NDrawer::AlignedTextOut(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor color,
                             NColorOp::Enum op)
{
    try
    {
        // Invisible text and a font without a processor end here, before lineHeight is read
        // through that pointer.
        if (color.a == 0 || font.processor == nullptr)
            return;
        // The origin is applied once for both passes, which is why the core method takes the
        // rectangle as it comes.
        NRectT<int> const at = Shift(r);
        // The shadow's alpha is scaled by that of the text. The + 1 lets opaque text keep the full
        // value: 128 * 256 >> 8 is 128, and text at alpha 127 gives 128 * 128 >> 8, which is 64.
        unsigned const s = unsigned(textShadowAlpha) * (unsigned(color.a) + 1u);
        // Small fonts get no shadow: one pixel would swamp their strokes.
        if (font.processor->lineHeight >= 11 && (s >> 8) != 0)
        {
            // The inverse of the text colour, so white text gets a black shadow and black text a
            // white one.
            NColor const shadow(uint8_t(255 - color.r), uint8_t(255 - color.g), uint8_t(255 - color.b),
                                uint8_t(s >> 8));
            // The shadow lies one pixel right and down and is drawn first, so that the text covers
            // it.
            AlignedTextOutCore(font, NRectT<int>(Add(at.left, 1), Add(at.top, 1), Add(at.right, 1), Add(at.bottom, 1)),
                               text, alignment, shadow, op);
        }
        AlignedTextOutCore(font, at, text, alignment, color, op);
    }
    catch (NException&)
    {
    }
    catch (...)
    {
        // Formatting may fail in turn (memory); the call returns regardless.
        try
        {
            NFATALEXCEPTION(NStringT<60>(
                NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NDrawer::AlignedTextOut"))));
        }
        catch (...)
        {
        }
    }
}

void NDrawer::AlignedTextOutCore(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment,
                                 NColor color, NColorOp::Enum op)
{
    // The caller has applied the origin already.
    if (innerDrawer != nullptr)
        innerDrawer->AlignedTextOutCore(font, r, text, alignment, color, op);
}

void NDrawer::LineTo(NVector2DT<int> const& p, NLineParams const& params)
{
    // No current point is kept here. The start of the segment is the inner drawer's state, so a
    // sequence of LineTo calls must reach the same inner drawer.
    if (innerDrawer != nullptr)
        innerDrawer->LineTo(Shift(p), params);
}

void NDrawer::Line(NVector2DT<int> const& a, NVector2DT<int> const& b, NLineParams const& params)
{
    if (innerDrawer != nullptr)
        innerDrawer->Line(Shift(a), Shift(b), params);
}

void NDrawer::LineToF(NVector2DT<double> const& p, NLineParams const& params)
{
    // Shifted in floating point, so positions between pixels are kept.
    if (innerDrawer != nullptr)
        innerDrawer->LineToF(ShiftF(p), params);
}

void NDrawer::LineF(NVector2DT<double> const& a, NVector2DT<double> const& b, NLineParams const& params)
{
    if (innerDrawer != nullptr)
        innerDrawer->LineF(ShiftF(a), ShiftF(b), params);
}

void NDrawer::LineFinish()
{
    if (innerDrawer != nullptr)
        innerDrawer->LineFinish();
}

void NDrawer::DrawSelection(NRectT<int> r, NStdColor::Enum color)
{
    // A selection may be dragged up or to the left, so the edges are put in order before filling.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    NColor const c = GetColor(color);
    NColor fill = c;
    // Reduces the alpha to about a fifth: 255 becomes 256 * 50 >> 8, which is 50, and 127 becomes
    // 25.
    fill.a = uint8_t(((int(c.a) + 1) * 50) >> 8);
    // The rectangle is passed on unshifted, because FillRectangle and Rectangle each add the
    // origin.
    FillRectangle(r, fill, NColorOp::AlphaBlend);
    NColor outline = c;
    outline.a = 255;
    // Drawn after the fill, so the opaque border is not tinted by it.
    Rectangle(r, outline, NColorOp::AlphaBlend);
}

void NDrawer::Rectangle(NRectT<int> r, NColor color, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->Rectangle(Shift(r), color, op);
}

void NDrawer::FillRectangle(NRectT<int> r, NColor color, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->FillRectangle(Shift(r), color, op);
}

void NDrawer::FillRectangleGradient(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                                    NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->FillRectangleGradient(Shift(r), first, second, orientation, op);
}

void NDrawer::RoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op)
{
    // The radius is a length, not a position, and takes no origin.
    if (innerDrawer != nullptr)
        innerDrawer->RoundRectangle(Shift(r), radius, color, op);
}

void NDrawer::FillRoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->FillRoundRectangle(Shift(r), radius, color, op);
}

void NDrawer::Circle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->Circle(Shift(centre), radius, color, op);
}

void NDrawer::FillCircle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->FillCircle(Shift(centre), radius, color, op);
}

void NDrawer::FillTriangle(NVector2DT<int> a, NVector2DT<int> b, NVector2DT<int> c, NColor color, NColorOp::Enum op)
{
    if (innerDrawer != nullptr)
        innerDrawer->FillTriangle(Shift(a), Shift(b), Shift(c), color, op);
}

void NDrawer::PolyLine(NPolygonT<NVector2DT<int> >& polygon, NLineParams const& params, NVector2DT<int> const& offset)
{
    // The origin travels in the offset, so the caller's points are neither copied nor changed,
    // however many there are.
    if (innerDrawer != nullptr)
        innerDrawer->PolyLine(polygon, params, Shift(offset));
}

void NDrawer::PolyLineF(NPolygonT<NVector2DT<double> >& polygon, NLineParams const& params,
                        NVector2DT<int> const& offset)
{
    if (innerDrawer != nullptr)
        innerDrawer->PolyLineF(polygon, params, Shift(offset));
}

void NDrawer::FillPolygon(NPolygonT<NVector2DT<int> >& polygon, NColor color, NColorOp::Enum op,
                          NVector2DT<int> const& offset)
{
    if (innerDrawer != nullptr)
        innerDrawer->FillPolygon(polygon, color, op, Shift(offset));
}

void NDrawer::FillPolygonF(NPolygonT<NVector2DT<double> >& polygon, NColor color, NColorOp::Enum op,
                           NVector2DT<int> const& offset)
{
    // The offset is in whole pixels even for floating-point polygons, so shifting by the origin
    // does not alter the fractions of the points.
    if (innerDrawer != nullptr)
        innerDrawer->FillPolygonF(polygon, color, op, Shift(offset));
}

void NDrawer::PaintHorizontalPolyLine(NPolygonT<NVector2DT<double> >& curve, NLineParams const& params,
                                      NVector2DT<int> const& offset)
{
    if (innerDrawer != nullptr)
        innerDrawer->PaintHorizontalPolyLine(curve, params, Shift(offset));
}

void NDrawer::PaintHorizontalGraph(NPolygonT<NVector2DT<double> >& curve, int baseY, NGraphColors& colors,
                                   NColorOp::Enum op, NVector2DT<int> const& offset)
{
    // baseY is passed on unshifted, like the points of the curve; only the offset carries the
    // origin.
    if (innerDrawer != nullptr)
        innerDrawer->PaintHorizontalGraph(curve, baseY, colors, op, Shift(offset));
}

void NDrawer::PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double> >& upper,
                                           NPolygonT<NVector2DT<double> >& lower, NColor color, NColorOp::Enum op,
                                           NVector2DT<int> const& offset)
{
    // One offset serves both curves, so they stay aligned with each other.
    if (innerDrawer != nullptr)
        innerDrawer->PaintHorizontalIntervalGraph(upper, lower, color, op, Shift(offset));
}

void NDrawer::SetPixel(NVector2DT<int> const& p, NColor color)
{
    if (innerDrawer != nullptr)
        innerDrawer->SetPixel(Shift(p), color);
}

// Holds a reference, so the drawer must outlive this object. Nested objects have to end in reverse
// order, as scopes do, for each to restore the clip it found.
NClipRect::NClipRect(NDrawer& drawer_, NRectT<int> const& r, char intersect)
    : drawer(drawer_), saved(drawer_.GetClipRect())
{
    // Runs after saved has been read, because Set intersects with it.
    Set(r, intersect);
}

NClipRect::~NClipRect()
{
    // If no clip was ever applied, there is nothing to restore and the drawer is left alone.
    if (changed != 0)
    {
        drawer.SetClipRect(saved);
        changed = 0;
    }
}

// Can be called again on the same object. Each call intersects with the clip saved at
// construction, not with the previous call's result, so successive rectangles do not narrow one
// another. With intersect 0 the rectangle replaces the clip, even beyond the saved one.
void NClipRect::Set(NRectT<int> const& r, char intersect)
{
    NRectT<int> target = r;
    // Takes the larger left and top and the smaller right and bottom: a saved 0, 0, 99, 99 and an
    // r of 50, 50, 149, 149 give 50, 50, 99, 99. Rectangles that do not meet end up with left past
    // right or top past bottom.
    if (intersect != 0)
        target = NRectT<int>(r.left > saved.left ? r.left : saved.left, r.top > saved.top ? r.top : saved.top,
                             r.right < saved.right ? r.right : saved.right,
                             r.bottom < saved.bottom ? r.bottom : saved.bottom);
    if (target.IsEmpty())
    {
        // The drawer keeps the clip it had, so the caller has to check empty and skip its drawing.
        // The changed flag is left as it is, so a clip applied by an earlier call is still undone
        // by the destructor.
        empty = 1;
        return;
    }
    empty = 0;
    // Set for the destructor, which restores the saved clip once, however often Set was called.
    changed = 1;
    drawer.SetClipRect(target);
}
