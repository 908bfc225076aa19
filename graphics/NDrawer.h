#pragma once

// The drawing surface everything paints through. The base class is a view onto an inner
// drawer: it adds its origin to every coordinate and forwards. A drawer is a short-lived
// value used by one thread; it owns nothing and takes no locks.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NRectT.h"
#include "base/core/NSet.h"
#include "base/core/NVector2DT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"
#include "graphics/NColorOp.h"
#include "graphics/NControlState.h"

class NAlphaMask;
class NBitmap;
class NFont;
class NGraphColors;
struct NLineParams;
template <class T>
class NPolygonT;

struct NOrientation
{
    enum Enum : int32_t
    {
        Horizontal = 1, // the colour changes from left to right
        Vertical = 2,   // from top to bottom
    };
    // Directions as bits: bit 0 horizontal, bit 1 vertical (the raw values above).
    using Set = NSet<int32_t>;
};

// A rectangle as the style system paints it: a border and a fill (plain or a gradient
// to the second colour) in one of the corner types. Transparent colours are not drawn.
struct NRectangleDrawParams
{
    NRectT<int> rect;
    NColorOp::Enum borderOp = NColorOp::AlphaBlend;
    NColorOp::Enum fillOp = NColorOp::AlphaBlend;
    int32_t lineWidth = 1;
    // Radius of round corners, length of triangular cuts.
    int32_t cornerSize = 0;
    NColor borderColor;
    NColor fillColor;
    // Equal to fillColor for a plain fill.
    NColor fillColor2;
    NGradientType::Enum gradientType = NGradientType::kVertical;
    NCornerType::Enum cornerType = NCornerType::kNormal;
};

class NDrawer
{
public:
    NDrawer() noexcept = default;
    NDrawer(NDrawer* inner, NVector2DT<int> origin, NVector2DT<int> size = NVector2DT<int>()) noexcept
        : innerDrawer(inner), originX(origin.x), originY(origin.y), width(size.x), height(size.y)
    {
    }
    NDrawer(NDrawer const&) = default;
    NDrawer& operator=(NDrawer const&) = default;
    virtual ~NDrawer() {}

    // The stored size, or the inner drawer's minus the origin when it is 0.
    virtual int GetWidth();
    virtual int GetHeight();

    // Style lookups go to the inner drawer unchanged. Without one a drawer has no style
    // and answers neutral values: empty images and font, colour 0, metric 0, lengths and
    // colours unchanged, state 0.
    virtual NAlphaMask& GetIcon(NStdIcon::Enum icon);
    virtual NBitmap& GetBitmap(NStdBitmap::Enum bitmap);
    virtual NFont& GetFont(NStdFont::Enum font);
    virtual NColor GetColor(NStdColor::Enum color);
    virtual NColor AdjustColor(NColor color);
    virtual int GetMetrics(NStyleMetrics::Enum metric);
    virtual int ConvertStandardX(int value);
    virtual int ConvertStandardY(int value);
    virtual NControlState::Set GetControlState() const;
    virtual void SetControlState(NControlState::Set state);

    // In this drawer's coordinates; the clip lives in the inner drawer (empty without one).
    virtual NRectT<int> GetClipRect() const;
    virtual void SetClipRect(NRectT<int> const& r);

    // Block transfers. Source rectangles and positions are never shifted.
    virtual void PatBltFromRect(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                                NColorOp::Enum op);
    virtual void BitBlt(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                        NColorOp::Enum op);
    virtual void AlphaMask(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                           NColorOp::Enum op);
    virtual void StretchBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                            NColorOp::Enum op);
    virtual void StretchBltF(NRectT<double> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                             NColorOp::Enum op);
    // Through this drawer's own BitBlt and AlphaMask.
    virtual void BitBltImage(NRectT<int> r, NBitmap& source, NVector2DT<int> sourcePosition, uint8_t alpha,
                             NColorOp::Enum op);
    virtual void BitBltImage(NRectT<int> r, NAlphaMask& mask, NVector2DT<int> maskPosition, NColor color,
                             NColorOp::Enum op);
    virtual void StretchBltH(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                             NColorOp::Enum op);
    virtual void StretchBltV(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, uint8_t alpha,
                             NColorOp::Enum op);
    virtual void RotatedBlt(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, float angle, uint8_t alpha,
                            NColorOp::Enum op);
    virtual void StretchBltArc(NRectT<int> r, NBitmap& source, NRectT<int> sourceRect, double angle0,
                               double angle1, uint8_t alpha, NColorOp::Enum op);

    // The text laid out in r with the text flags, in this drawer's coordinates, through
    // AlignedTextOutCore; with the drawer's text-shadow alpha, first one pixel right and
    // down in the inverted colour. Never raises.
    void AlignedTextOut(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor color,
                        NColorOp::Enum op);
    // In the coordinates of the drawer that finally draws: forwarded unchanged.
    virtual void AlignedTextOutCore(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment,
                                    NColor color, NColorOp::Enum op);

    // Lines and the pen sequence.
    virtual void LineTo(NVector2DT<int> const& p, NLineParams const& params);
    virtual void Line(NVector2DT<int> const& a, NVector2DT<int> const& b, NLineParams const& params);
    virtual void LineToF(NVector2DT<double> const& p, NLineParams const& params);
    virtual void LineF(NVector2DT<double> const& a, NVector2DT<double> const& b, NLineParams const& params);
    virtual void LineFinish();

    // Shapes. Radii are never shifted.
    virtual void Rectangle(NRectT<int> r, NColor color, NColorOp::Enum op);
    virtual void FillRectangle(NRectT<int> r, NColor color, NColorOp::Enum op);
    // A selection in a standard colour: the ordered rectangle filled faintly (50/256 of the
    // colour's alpha), then outlined opaque.
    void DrawSelection(NRectT<int> r, NStdColor::Enum color);
    virtual void FillRectangleGradient(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                                       NColorOp::Enum op);
    virtual void RoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op);
    virtual void FillRoundRectangle(NRectT<int> r, int radius, NColor color, NColorOp::Enum op);
    virtual void Circle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op);
    virtual void FillCircle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum op);
    virtual void FillTriangle(NVector2DT<int> a, NVector2DT<int> b, NVector2DT<int> c, NColor color,
                              NColorOp::Enum op);

    // Polygons: the origin goes into the offset, the points stay as they are.
    virtual void PolyLine(NPolygonT<NVector2DT<int> >& polygon, NLineParams const& params,
                          NVector2DT<int> const& offset);
    virtual void PolyLineF(NPolygonT<NVector2DT<double> >& polygon, NLineParams const& params,
                           NVector2DT<int> const& offset);
    virtual void FillPolygon(NPolygonT<NVector2DT<int> >& polygon, NColor color, NColorOp::Enum op,
                             NVector2DT<int> const& offset);
    virtual void FillPolygonF(NPolygonT<NVector2DT<double> >& polygon, NColor color, NColorOp::Enum op,
                              NVector2DT<int> const& offset);
    virtual void PaintHorizontalPolyLine(NPolygonT<NVector2DT<double> >& curve, NLineParams const& params,
                                         NVector2DT<int> const& offset);
    virtual void PaintHorizontalGraph(NPolygonT<NVector2DT<double> >& curve, int baseY, NGraphColors& colors,
                                      NColorOp::Enum op, NVector2DT<int> const& offset);
    virtual void PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double> >& upper,
                                              NPolygonT<NVector2DT<double> >& lower, NColor color,
                                              NColorOp::Enum op, NVector2DT<int> const& offset);

    virtual void SetPixel(NVector2DT<int> const& p, NColor color);

    // ---- composites ----
    // Built from the slots above only, so they draw the same on every drawer. They
    // compute rectangles and call slots; nothing is allocated beyond a polygon's 32 points.

    // The whole bitmap stretched to size, centred on the point.
    void StretchBltCenter(NVector2DT<int> centre, NBitmap& bitmap, NVector2DT<int> size, uint8_t alpha,
                          NColorOp::Enum op);
    // The bitmap across the width at its own aspect; the strip below is the last bottomRows
    // source rows stretched, or (bottomRows < 1) the colour.
    void StretchBltBottomStretch(NRectT<int> r, NBitmap& bitmap, int bottomRows, NColor color, uint8_t alpha,
                                 NColorOp::Enum op);
    // One area in its fill mode (NBitmapFill); a mode above 3 without the "nothing" bit raises.
    void FillBlt(NRectT<int> const& r, NBitmap& bitmap, NRectT<int> const& sourceRect, NSet<char> mode,
                 uint8_t alpha, NColorOp::Enum op);
    // Nine areas: corners kept at their size (or scaled uniformly to fit), edges and centre in
    // their fill modes. Returns the corner scale used.
    double StretchBltWithCorners(NRectT<int> const& r, NBitmap& bitmap, NRectT<int> const& sourceRect,
                                 NVector2DT<int> cornerSize, NSet<char> centreMode, NSet<char> topBottomMode,
                                 NSet<char> leftRightMode, uint8_t alpha, NColorOp::Enum op, double cornerScale);
    // Fits the image into r keeping its aspect (never enlarging except by the fill flags) and
    // aligns it; returns the rectangle drawn into, (0, 0, -1, -1) for nothing. Defined for
    // (NBitmap, unsigned char alpha) and (NAlphaMask, NColor).
    template <class Image, class Value>
    NRectT<int> AlignedBlt(NRectT<int> const& r, Image& image, NRectT<int> const& sourceRect,
                           NSet<unsigned char> alignment, Value value, NColorOp::Enum op,
                           NVector2DT<int> displaySize);
    // One one-pixel FillRectangle per visible column (Horizontal) or row (otherwise).
    void FillRectangleGradientDefault(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                                      NColorOp::Enum op);
    void FillRectangleGradientFull(NRectT<int> r, NColor first, NColor second, NGradientType::Enum type,
                                   NColorOp::Enum op);
    // First to second over the first half, back over the second.
    void FillRectangleGradientDouble(NRectT<int> r, NColor first, NColor second, NOrientation::Enum orientation,
                                     NColorOp::Enum op);
    void PaintRectangleBordersLR(NRectangleDrawParams const& params, int offset, char left, char right);
    void PaintRectangleBordersUD(NRectangleDrawParams const& params, int offset, char top, char bottom);
    // The bordered, filled rectangle of the style system, in its corner type.
    void PaintRectangle(NRectangleDrawParams const& params);

    // Not owned; null for a drawer that draws itself.
    NDrawer* innerDrawer = nullptr;
    int32_t originX = 0;
    int32_t originY = 0;
    // 0: the inner drawer's size minus the origin.
    int32_t width = 0;
    int32_t height = 0;
    // Alpha of the text shadow, 0 for none.
    uint8_t textShadowAlpha = 0;

protected:
    // Coordinates from skins may be anything: the shift saturates instead of overflowing.
    static int Saturate(long long s) noexcept
    {
        return s > 2147483647LL ? 2147483647 : s < -2147483648LL ? int(-2147483647 - 1) : int(s);
    }
    static int Add(int a, int b) noexcept { return Saturate((long long)a + b); }
    static int Sub(int a, int b) noexcept { return Saturate((long long)a - b); }
    NVector2DT<int> Shift(NVector2DT<int> p) const noexcept
    {
        return NVector2DT<int>(Add(p.x, originX), Add(p.y, originY));
    }
    NVector2DT<double> ShiftF(NVector2DT<double> p) const noexcept
    {
        return NVector2DT<double>(p.x + double(originX), p.y + double(originY));
    }
    NRectT<int> Shift(NRectT<int> r) const noexcept
    {
        return NRectT<int>(Add(r.left, originX), Add(r.top, originY), Add(r.right, originX), Add(r.bottom, originY));
    }
};

// Narrows (or replaces) a drawer's clip rectangle for a scope and puts the saved one back.
// When nothing of the requested area is visible, IsEmpty tells the caller to skip drawing.
class NClipRect
{
public:
    NClipRect(NDrawer& drawer, NRectT<int> const& r, char intersect);
    ~NClipRect();
    NClipRect(NClipRect const&) = delete;
    NClipRect& operator=(NClipRect const&) = delete;

    // Re-targets a live guard against the clip it saved.
    void Set(NRectT<int> const& r, char intersect);
    bool IsEmpty() const noexcept { return empty != 0; }

    NDrawer& drawer;
    NRectT<int> saved;
    uint8_t empty = 0;
    uint8_t changed = 0;
};

template <>
NRectT<int> NDrawer::AlignedBlt<NBitmap, unsigned char>(NRectT<int> const& r, NBitmap& image,
                                                         NRectT<int> const& sourceRect,
                                                         NSet<unsigned char> alignment, unsigned char alpha,
                                                         NColorOp::Enum op, NVector2DT<int> displaySize);
template <>
NRectT<int> NDrawer::AlignedBlt<NAlphaMask, NColor>(NRectT<int> const& r, NAlphaMask& image,
                                                     NRectT<int> const& sourceRect, NSet<unsigned char> alignment,
                                                     NColor color, NColorOp::Enum op, NVector2DT<int> displaySize);
