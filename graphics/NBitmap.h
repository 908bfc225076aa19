#pragma once

#include <cstdint>

#include "base/core/NColor.h"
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

// ---- composite definitions ----
