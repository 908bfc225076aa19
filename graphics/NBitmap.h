#pragma once

#include <cstdint>

#include "base/core/NArrayBase.h"
#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NPolygonT.h"
#include "graphics/NBaseBitmap.h"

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
    // One-to-one transfer through a colour operation's pixel step: destination
    // (L + i, T + j) gets source (x + i, y + j) after clipping. Does not set changed.
    template <class Op>
    void BitBlt(NRectT<int> dest, NBitmap const& source, NVector2DT<int> sourcePosition, Op op) noexcept
    {
        if (palettised || source.palettised || pixels == nullptr || source.pixels == nullptr)
            return;
        if (ClipBlockTransfer(dest, source, sourcePosition))
            return;
        int const columns = dest.right - dest.left + 1;
        for (int y = dest.top, sy = sourcePosition.y; y <= dest.bottom; ++y, ++sy)
        {
            NColor const* from = source.GetPixels() + (long long)sy * source.width + sourcePosition.x;
            for (int i = 0; i < columns; ++i)
                op.ProcessPixel(*this, dest.left + i, y, from[i], source, float(sourcePosition.x + i), float(sy));
        }
    }

    // ---- block transfers ----

    // ---- lines, polylines and graphs ----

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

    // ---- composites ----

    // ---- resampling and adjustments ----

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

// ---- line definitions ----

// ---- shape definitions ----
#include "graphics/NBitmapShapes.h"

// ---- composite definitions ----
