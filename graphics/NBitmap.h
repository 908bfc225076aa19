#pragma once

#include <cstdint>

#include "base/core/NArrayBase.h"
#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NPolygonT.h"
#include "base/core/NSet.h"
#include "base/strings/NString.h"
#include "graphics/NBaseBitmap.h"

class NAlphaMask;
class NColorizationSettings;
class NFont;
class NStream;
// ---- image files ----
#include "system/resource_libraries/NResourceLibrary.h"

// 256 colours of a palettised bitmap, in the pixel byte order.
struct NPalette
{
    NColor entries[256];
};
static_assert(sizeof(NPalette) == 1024, "a palette is 256 four-byte entries");

// A 32-bit image, four bytes a pixel (R, G, B, A, not premultiplied), rows top to bottom
// without padding; or a palettised one: a palette and one index byte a pixel, which only
// the operations that say so accept (MakeNonpalletized turns it into 32-bit).
// One thread at a time; storage failures raise std::bad_alloc with the image left empty.
class NBitmap : public NBaseBitmap
{
public:
    NBitmap() noexcept = default;
    explicit NBitmap(NVector2DT<int> size);
    NBitmap(NBitmap const& other);
    NBitmap& operator=(NBitmap const& other);
    ~NBitmap() override;

    // Copies size, kind, palette and indices or pixels into this bitmap, which must be
    // empty. Clip = whole image; no descriptor or tags copied; sets changed.
    virtual void Duplicate(NBitmap const& source);

    // Forgets everything without freeing (for storage handed elsewhere).
    void Init() noexcept;
    // Frees the descriptor and the storage; changed stays as it was.
    void Clear() noexcept;
    // Opaque white of the size; the same 32-bit size keeps its pixels. A size below 1
    // leaves the bitmap empty.
    void Create(NVector2DT<int> const& size);
    void CreatePalletized(NVector2DT<int> const& size);
    void CreatePalletized(NVector2DT<int> const& size, NPalette const& palette);
    void MakeNonpalletized();
    void SetClipRect(NRectT<int> const& r) noexcept;

    // Whole-image operations; on a palettised bitmap they work on the palette entries.
    void Fill(NColor color) noexcept;
    void Invert() noexcept;
    void SetAlpha(unsigned char alpha) noexcept;
    // Exchanges bytes 0 and 2 of every pixel (B, G, R, A into R, G, B, A); changed stays.
    void SwapToGetRGBA() noexcept;

    // The copy transfer at full alpha; sets changed. 32-bit images only.
    void BitBltFast(NRectT<int> dest, NBitmap& source, NVector2DT<int> sourcePosition) noexcept;
    // ---- block transfers ----
    // The templates below write pixels through the operation's step and never set
    // changed; 32-bit images only. Rectangles are inclusive; every write stays inside the
    // clip rectangle and every read inside the source.

    // Tiles the source rectangle (cut to the source) over dest, anchored at the pattern
    // origin so that clipping never moves the pattern.
    template <class Op, class Src = NBitmap>
    void PatBltFromRect(NRectT<int> dest, Src const& source, NRectT<int> sourceRect, Op op, int originX,
                        int originY) noexcept;
    // One-to-one transfer: destination (L + i, T + j) gets source (x + i, y + j) after clipping.
    template <class Op, class Src = NBitmap>
    void BitBlt(NRectT<int> dest, Src const& source, NVector2DT<int> sourcePosition, Op op) noexcept;
    // The mask's coverage (or 255 minus it when invert is non-zero) in the functor's colour.
    template <class Op>
    void AlphaMask(NRectT<int> dest, NAlphaMask const& mask, NVector2DT<int> maskPosition, Op op,
                   int invert) noexcept;
    // Scales the source rectangle onto dest, first and last pixels mapped onto its ends.
    // quality 0 nearest, 1 bilinear, 2 bicubic (0 for a source below 2 x 2); others draw nothing.
    template <class Op, class Src = NBitmap>
    void StretchBlt(NRectT<int> dest, Src const& source, float sx0, float sy0, float sx1, float sy1, Op op,
                    int quality) noexcept;
    // Stretched across, source rows sy0..sy1 tiled down from the target's top.
    template <class Op, class Src = NBitmap>
    void StretchBltH(NRectT<int> dest, Src const& source, float sx0, int sy0, float sx1, int sy1, Op op) noexcept;
    // Stretched down, source columns sx0..sx1 tiled across from the target's left.
    template <class Op, class Src = NBitmap>
    void StretchBltV(NRectT<int> dest, Src const& source, int sx0, float sy0, int sx1, float sy1, Op op) noexcept;
    // The source rectangle mapped onto dest and turned by angle (radians) about its centre;
    // pixels whose source point leaves the rectangle stay untouched.
    template <class Op, class Src = NBitmap>
    void RotatedBlt(NRectT<int> dest, Src const& source, float sx0, float sy0, float sx1, float sy1, float angle,
                    Op op) noexcept;
    // A nearest-pixel stretch drawn only where the direction from the target's centre lies
    // between the two angles (0 below, growing clockwise: pi/2 left, pi above, 3pi/2 right).
    template <class Op, class Src = NBitmap>
    void StretchBltArc(NRectT<int> dest, Src const& source, float sx0, float sy0, float sx1, float sy1, double a0,
                       double a1, Op op) noexcept;
    // One-pixel lines at full coverage; the ends may come in either order.
    template <class Op>
    void HLine(int x0, int y, int x1, Op op) noexcept;
    template <class Op>
    void VLine(int x, int y0, int y1, Op op) noexcept;

    // ---- lines, polylines and graphs ----
    // Each touched pixel inside the clip rectangle goes to op.ProcessShapePixel with a coverage
    // above 0. Nothing here allocates or sets changed; palettised or empty bitmaps draw nothing.

    // Thin line with two-pixel edge smoothing; ends and horizontal, vertical and 45 degree
    // lines at full coverage. The same pixels whichever end comes first.
    template <class Op>
    void Line(NVector2DT<int> a, NVector2DT<int> b, Op op) noexcept;
    // Anti-aliased line: four-pixel splats one unit apart from the left (or, steep, the upper)
    // end. A clip rectangle of one column or row shows nothing of it.
    template <class Op>
    void LineF(NVector2DT<double> a, NVector2DT<double> b, Op op) noexcept;
    // Pen steps once a sequence has placed the pen: a line from the pen to p unless p is the
    // pen (within 1e-10 for the double pen), then the pen moves to p.
    template <class Op>
    void LineTo(NVector2DT<int> p, Op op) noexcept;
    template <class Op>
    void LineToF(NVector2DT<double> p, Op op) noexcept;
    // Every segment between consecutive distinct points (shifted by offset) as its own line;
    // the pen of the kind ends on the last point. Fewer than two points: nothing.
    template <class Op, class Polygon>
    void PolyLine(Polygon const& points, NVector2DT<int> const& offset, Op op) noexcept;
    template <class Op, class Polygon>
    void PolyLineF(Polygon const& points, NVector2DT<int> const& offset, Op op) noexcept;
    // The curve of a horizontal graph.
    template <class Op, class Polygon>
    void PaintHorizontalPolyLine(Polygon const& points, NVector2DT<int> const& offset, Op op) noexcept
    {
        PolyLineF(points, offset, op);
    }
    // Stores the colour's four bytes as they are when p lies inside the clip rectangle.
    void SetPixel(NVector2DT<int> const& p, NColor color) noexcept
    {
        if (!palettised && pixels != nullptr && p.x >= clipRect.left && p.x <= clipRect.right && p.y >= clipRect.top &&
            p.y <= clipRect.bottom)
            Pixel(p.x, p.y) = color;
    }

    // ---- rectangles, circles and polygons ----

    // One non-horizontal edge of a polygon ring: x on the current line in 16.16 fixed
    // point, the upper and the lower end, and +1 when the ring runs down along it.
    struct PolygonEdge
    {
        int32_t xFixed;
        int32_t xTop, yTop;
        int32_t xBottom, yBottom;
        int32_t direction;
    };
    // An edge crossing the current scan line.
    struct PolygonEdgeWorking : PolygonEdge
    {
    };
    // Small polygons keep their edges inside the lists, on the caller's stack.
    using PolygonEdgeList = NListT<PolygonEdge, NItemType::Value, 0, 64>;
    using PolygonWorkingList = NListT<PolygonEdgeWorking, NItemType::Value, 0, 64>;

    // Shapes through a colour operation's shape step, clipped pixel by pixel. Rectangles
    // may come with their corners in any order. Pixels of coverage 0 are left alone.
    template <class Op>
    void Rectangle(NRectT<int> const& rect, Op op) noexcept;
    template <class Op>
    void FillRectangle(NRectT<int> rect, Op op) noexcept;
    template <class Op>
    void RoundRectangle(NRectT<int> rect, int radius, Op op) noexcept;
    template <class Op>
    void FillRoundRectangle(NRectT<int> rect, int radius, Op op) noexcept;
    template <class Op>
    void Circle(NVector2DT<int> const& centre, int radius, Op op) noexcept;
    template <class Op>
    void FillCircle(NVector2DT<int> const& centre, int radius, Op op) noexcept;
    // Non-zero winding fills of a closed ring; vertices land on whole pixels (double
    // points are truncated after the offset), x within -32768..32767. The edge lists
    // grow on the heap only beyond 64 edges, and their sort beyond 8533.
    template <class Op>
    void FillPolygon(NArray<NVector2DT<int>, 3, 0> const& corners, Op op);
    template <class Op>
    void FillPolygon(NPolygonT<NVector2DT<int> > const& points, NVector2DT<int> const& offset, Op op);
    template <class Op>
    void FillPolygon(NPolygonT<NVector2DT<double> > const& points, NVector2DT<int> const& offset, Op op);
    // Fills from the edges (sorted here).
    template <class Op>
    void FillPolygonProcessing(PolygonEdgeList& edges, Op op);

    // ---- text ----
    // The text laid out in the rectangle with the text flags, every glyph's mask drawn
    // through the operation's shape step. Nothing when the font has no face. One instance
    // per colour operation; glyph rendering may raise.
    template <class Op>
    void AlignedTextOut(NRectT<int> r, NStringT<60> const& text, NFont& font, NSet<char> textFlags, Op op);

    // ---- image files ----
    // Every reader replaces the contents and raises NException on bad data, leaving the
    // bitmap empty then; file-name forms open the file for reading (saving: write and
    // create) and close it again in any case.
    void LoadNIMG(NStream& stream);
    void LoadNIMG(NStringT<60> const& path);
    // Only the header: width and height become the image's; clip, flags, descriptor and
    // kind stay. A bitmap holding storage lets it go first, so no size ever disagrees
    // with its storage.
    void LoadNIMGSize(NStream& stream);
    void LoadNIMGSize(NStringT<60> const& path);
    void LoadPNG(NStream& stream);
    void LoadPNG(NStringT<60> const& path);
    void SavePNG(NStream& stream) const;
    void SavePNG(NStringT<60> const& path) const;
    void LoadJPG(NStream& stream);
    void LoadJPG(NStringT<60> const& path);
    // expand non-zero turns colour-mapped images into 32-bit ones; zero keeps the palette.
    void LoadTGA(NStream& stream, char expand);
    void LoadTGA(NStringT<60> const& path, char expand);
    void LoadTGA(NResourceLibrary::Item& item, char expand);
    // By extension (png, nimg, jpg, jpeg; case ignored), then as TGA whatever the name.
    void Load(NStringT<60> const& path);

    // ---- colourisation ----
    // Recolours every pixel (a palette's entries) by the settings, then adjusts contrast,
    // brightness, hue and saturation, and sets changed. Nothing when the settings are
    // disabled or move nothing.
    void Colorize(NColorizationSettings const& settings);

    // ---- composites ----

    // ---- resampling and adjustments ----
    // Bilinear and bicubic colour at a point (pixel-centre coordinates); 32-bit images only,
    // points inside [0, width - 1] x [0, height - 1].
    NColor GetItemf(float x, float y) const noexcept;
    NColor GetItemfCubic(float x, float y) const noexcept;
    // This bitmap becomes the source halved by 2 x 2 box averaging (a palettised source
    // keeps its palette and takes every second index); empty below 2 x 2. Sets changed.
    void CreateHalfSized(NBitmap const& source);
    // This bitmap becomes the source resized: a copy at the same size, the halving at half
    // size, else a stretch sampled by quality (0 nearest, 1 bilinear, 2 bicubic; a
    // widening below 2 is bilinear). Sets changed.
    void CreateSized(NBitmap const& source, NVector2DT<int> const& size, int quality);
    // The same in place; nothing at the current size.
    void ChangeSize(NVector2DT<int> const& size, int quality);
    // A quarter turn clockwise (indices too, palette kept). Sets changed.
    void RotateRight();
    // Keeps the part of the image inside the rectangle. 32-bit only; sets changed.
    void Crop(NRectT<int> r);
    // Colour adjustments of R, G, B (palette entries when palettised); alpha stays.
    void AdjustContrastBrightness(double contrast, double brightness) noexcept;
    void AdjustHSV(double hue, double saturation, double value) noexcept;
    void ChangeSaturation(int offset, float factor) noexcept;
    void InvertBrightness() noexcept;
    // Gives fully transparent pixels the colour of visible neighbours, so filtering does
    // not pull stray colours into edges; alpha stays. 32-bit only; changed stays.
    void FixZeroAlpha();

    bool IsPalettised() const noexcept { return palettised; }
    // 32-bit storage (null when empty or palettised).
    NColor* GetPixels() noexcept { return palettised ? nullptr : reinterpret_cast<NColor*>(pixels); }
    NColor const* GetPixels() const noexcept { return palettised ? nullptr : reinterpret_cast<NColor const*>(pixels); }
    NColor& Pixel(int x, int y) noexcept { return GetPixels()[(long long)y * width + x]; }
    NColor Pixel(int x, int y) const noexcept { return GetPixels()[(long long)y * width + x]; }
    // Palettised storage (null unless palettised).
    NPalette* GetPalette() noexcept { return palettised ? reinterpret_cast<NPalette*>(pixels) : nullptr; }
    NPalette const* GetPalette() const noexcept
    {
        return palettised ? reinterpret_cast<NPalette const*>(pixels) : nullptr;
    }
    uint8_t* GetIndices() noexcept;
    uint8_t const* GetIndices() const noexcept { return const_cast<NBitmap*>(this)->GetIndices(); }

    bool palettised = false;
    // Owned: width x height colours, or palette, index reference and index bytes.
    uint8_t* pixels = nullptr;
    // Pen positions of the line operations; set by them before use.
    NVector2DT<int> currentPoint;
    NVector2DT<double> currentPointF;

private:
    // Lines above the clip that a polygon fill steps through before drawing.
    static constexpr int PolygonLeadLines = 4096;
    bool HasShapeTarget() const noexcept { return !palettised && pixels != nullptr; }
    template <class Op>
    void ShapePixel(long long x, long long y, unsigned coverage, Op const& op) noexcept;
    template <class Op>
    void ShapeSpan(long long y, long long x0, long long x1, unsigned coverage, Op const& op) noexcept;
    template <class Op>
    void ShapeColumn(long long x, long long y0, long long y1, Op const& op) noexcept;
    // The anti-aliased quarter circles on four centres (left-top, right-top, left-bottom,
    // right-bottom), pointing away from each other.
    template <class Op>
    void ArcStep(NVector2DT<int> const* centres, int radius, Op const& op) noexcept;
    static int32_t PolygonEdgeX(PolygonEdge const& e, long long line) noexcept;
    static void AddPolygonEdge(PolygonEdgeList& edges, NVector2DT<int> from, NVector2DT<int> to);
    template <class Op>
    void PolygonSpans(PolygonWorkingList const& working, long long y, Op const& op) noexcept;

    // Releases descriptor and storage and leaves the bitmap empty.
    void Release() noexcept;
    // Allocates a palettised block for the size and points its index reference at itself.
    static uint8_t* AllocatePalettised(int w, int h);
    // Every colour the whole-image operations work on: pixels or palette entries.
    template <class F>
    void ForEachColor(F f) noexcept;
};

// Definitions of the primitive templates, one header per group.
// ---- block transfer definitions ----
#include "graphics/NBitmapTransfers.h"

// ---- line definitions ----
#include "graphics/NBitmapLines.h"

// ---- shape definitions ----
#include "graphics/NBitmapShapes.h"

// ---- composite definitions ----

// ---- resampling definitions ----
#include "graphics/NBitmapSample.h"
