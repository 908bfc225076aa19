/*
 * Keeps an image in one owned byte block, either four-byte colours or a palette, a pointer and
 * index bytes, with a flag telling which layout is in use. Creating and copying first release the
 * old block and descriptor, then allocate, and set size and clip rectangle only afterwards, so a
 * failed allocation leaves an empty image. Whole-image colour changes share one loop that works on
 * pixels or palette entries. Operations that alter content mark the image as changed, except the
 * red and blue swap.
 */
#include "graphics/NBitmap.h"

#include <cstring>
#include <new>
#include <utility>

namespace
{
// The palettised block: palette, the reference to the index bytes, the index bytes.
constexpr long long IndexReferenceOffset = sizeof(NPalette);
// With 8-byte pointers the index bytes start at 1024 + 8 = 1032.
constexpr long long IndexOffset = IndexReferenceOffset + sizeof(uint8_t*);
} // namespace

NBitmap::NBitmap(NVector2DT<int> size)
{
    Create(size);
}

NBitmap::NBitmap(NBitmap const& other) : NBaseBitmap()
{
    Duplicate(other);
}

NBitmap& NBitmap::operator=(NBitmap const& other)
{
    // Without this test, Release would free the very pixels that Duplicate is about to read.
    if (this == &other)
        return *this;
    Release();
    Duplicate(other);
    return *this;
}

NBitmap::~NBitmap()
{
    delete[] pixels;
}

void NBitmap::Init() noexcept
{
    textureDescriptor = nullptr;
    palettised = false;
    pixels = nullptr;
    SetEmptySize();
}

void NBitmap::Release() noexcept
{
    DeleteTextureDescriptor();
    delete[] pixels;
    pixels = nullptr;
    palettised = false;
    SetEmptySize();
}

void NBitmap::Clear() noexcept
{
    Release();
}

uint8_t* NBitmap::AllocatePalettised(int w, int h)
{
    long long const indexBytes = StorageBytes(w, h, 1);
    // The header counts towards the 32-bit limit too, so the index bytes alone may not use all of
    // it.
    if (indexBytes < 0 || indexBytes > INT32_MAX - IndexOffset)
        throw std::bad_alloc();
    auto* block = new uint8_t[size_t(IndexOffset + indexBytes)];
    uint8_t* const indices = block + IndexOffset;
    // The stored address is absolute, so a block copied whole would still refer to the indices of
    // the block it came from.
    std::memcpy(block + IndexReferenceOffset, &indices, sizeof indices);
    return block;
}

uint8_t* NBitmap::GetIndices() noexcept
{
    if (!palettised || pixels == nullptr)
        return nullptr;
    uint8_t* indices = nullptr;
    std::memcpy(&indices, pixels + IndexReferenceOffset, sizeof indices);
    return indices;
}

void NBitmap::Duplicate(NBitmap const& source)
{
    Release();
    if (source.pixels == nullptr || source.IsEmpty())
    {
        SetChanged();
        return;
    }
    if (source.palettised)
    {
        pixels = AllocatePalettised(source.width, source.height);
        palettised = true;
        width = source.width, height = source.height;
        // Palette and indices are copied separately, stepping over the reference, which must keep
        // pointing into this bitmap's own block.
        std::memcpy(pixels, source.pixels, sizeof(NPalette));
        std::memcpy(GetIndices(), source.GetIndices(), size_t(width) * size_t(height));
    }
    else
    {
        long long const bytes = StorageBytes(source.width, source.height, 4);
        if (bytes < 0)
            throw std::bad_alloc();
        pixels = new uint8_t[size_t(bytes)];
        std::memcpy(pixels, source.pixels, size_t(bytes));
        width = source.width, height = source.height;
    }
    ClipToWhole();
    SetChanged();
}

void NBitmap::Create(NVector2DT<int> const& size)
{
    // On this path the clip rectangle and the texture descriptor also stay as they were.
    if (!palettised && pixels != nullptr && width == size.x && height == size.y)
    {
        SetChanged();
        return;
    }
    Release();
    if (size.x < 1 || size.y < 1)
        return;
    long long const bytes = StorageBytes(size.x, size.y, 4);
    if (bytes < 0)
        throw std::bad_alloc();
    pixels = new uint8_t[size_t(bytes)];
    std::memset(pixels, 0xFF, size_t(bytes));
    width = size.x, height = size.y;
    ClipToWhole();
    SetChanged();
}

void NBitmap::CreatePalletized(NVector2DT<int> const& size)
{
    if (palettised && pixels != nullptr && width == size.x && height == size.y)
    {
        SetChanged();
        return;
    }
    Release();
    if (size.x < 1 || size.y < 1)
        return;
    // Palette and index bytes are not initialised here, so they need filling before they are read.
    pixels = AllocatePalettised(size.x, size.y);
    palettised = true;
    width = size.x, height = size.y;
    ClipToWhole();
    SetChanged();
}

void NBitmap::CreatePalletized(NVector2DT<int> const& size, NPalette const& palette)
{
    CreatePalletized(size);
    // A size below 1 leaves no palette to write to, and the flag is then false.
    if (palettised)
        *GetPalette() = palette;
}

void NBitmap::MakeNonpalletized()
{
    if (!palettised || pixels == nullptr)
        return;
    // Four times the index bytes may not fit: 30000 x 30000 needs 900,000,000 as indices but
    // 3,600,000,000 as colours, and throws.
    long long const bytes = StorageBytes(width, height, 4);
    if (bytes < 0)
        throw std::bad_alloc();
    // Built beside the old block, which supplies palette and indices until the loop ends; if this
    // allocation throws, the palettised image is still intact.
    auto* converted = new uint8_t[size_t(bytes)];
    NPalette const& palette = *GetPalette();
    uint8_t const* indices = GetIndices();
    auto* out = reinterpret_cast<NColor*>(converted);
    long long const count = (long long)width * height;
    for (long long i = 0; i < count; ++i)
        out[i] = palette.entries[indices[i]];
    DeleteTextureDescriptor();
    delete[] pixels;
    pixels = converted;
    palettised = false;
    ClipToWhole();
    SetChanged();
}

void NBitmap::SetClipRect(NRectT<int> const& r) noexcept
{
    // For width 100, columns -5..200 become 0..99, while 150..200 becomes 150..99, which the
    // clipping tests treat as empty.
    clipRect = NRectT<int>(r.left > 0 ? r.left : 0, r.top > 0 ? r.top : 0, r.right < width - 1 ? r.right : width - 1,
                           r.bottom < height - 1 ? r.bottom : height - 1);
}

// On a palettised image f runs 256 times whatever the size, and the indices stay. Setting the
// changed flag is left to the caller.
template <class F>
void NBitmap::ForEachColor(F f) noexcept
{
    if (pixels == nullptr)
        return;
    if (palettised)
    {
        for (NColor& c : GetPalette()->entries)
            f(c);
        return;
    }
    NColor* p = GetPixels();
    long long const count = (long long)width * height;
    for (long long i = 0; i < count; ++i)
        f(p[i]);
}

void NBitmap::Fill(NColor color) noexcept
{
    ForEachColor([color](NColor& c) { c = color; });
    SetChanged();
}

void NBitmap::Invert() noexcept
{
    ForEachColor([](NColor& c) {
        c.r = uint8_t(255 - c.r);
        c.g = uint8_t(255 - c.g);
        c.b = uint8_t(255 - c.b);
    });
    SetChanged();
}

void NBitmap::SetAlpha(unsigned char alpha) noexcept
{
    ForEachColor([alpha](NColor& c) { c.a = alpha; });
    SetChanged();
}

void NBitmap::SwapToGetRGBA() noexcept
{
    ForEachColor([](NColor& c) { std::swap(c.r, c.b); });
}

void NBitmap::BitBltFast(NRectT<int> dest, NBitmap& source, NVector2DT<int> sourcePosition) noexcept
{
    if (palettised || source.palettised || pixels == nullptr || source.pixels == nullptr)
        return;
    // Clipping moves both positions together: with a clip starting at 0, a target left of -3 and
    // source x of 10 become 0 and 13.
    if (ClipBlockTransfer(dest, source, sourcePosition))
        return;
    // Copy at alpha 255 keeps every byte: (255 x (a + 1)) >> 8 == a.
    size_t const rowBytes = size_t(dest.right - dest.left + 1) * sizeof(NColor);
    int const rows = dest.bottom - dest.top + 1;
    // Row order that stays right when source and target overlap in one image.
    bool const upward = &source == this && sourcePosition.y < dest.top;
    for (int k = 0; k < rows; ++k)
    {
        // Moving rows 0..9 down to 2..11 within one image starts with row 9 into 11; starting at
        // the top would overwrite row 2 before it was read.
        int const j = upward ? rows - 1 - k : k;
        // Source and target may share a row when the shift is purely sideways, which memmove
        // allows and memcpy does not.
        std::memmove(&Pixel(dest.left, dest.top + j), &source.Pixel(sourcePosition.x, sourcePosition.y + j), rowBytes);
    }
    SetChanged();
}
