/*
 * Derives new images from existing ones: halved, resized, turned, cropped or recoloured. A change
 * of size is built in another bitmap than the one being read, and an image that replaces itself
 * then takes over the storage of that result. Resizing sends equal and exactly halved sizes to
 * simpler routines and samples the rest. Colour adjustments work in place, on the palette entries
 * of a palettised image and on the pixels otherwise. The treatment of transparent pixels first
 * borrows colours from visible neighbours, then spreads them through a work list.
 */
#include <cmath>
#include <cstdint>
#include <memory>

#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NSampleBounds.h"

namespace
{
using NSampleBounds::Bounded;
using NSampleBounds::Clamp;

// Rounded to nearest, ties to even; far or undefined values are held where int
// arithmetic on them cannot overflow.
inline int RoundedInt(double v) noexcept
{
    // Only NaN differs from itself. It has to be caught first: it would slip through both
    // comparisons of the clamp, and converting it to int is undefined.
    if (!(v == v))
        return 0;
    v = v < -16777216.0 ? -16777216.0 : v > 16777216.0 ? 16777216.0 : v;
    return int(std::nearbyint(v));
}

inline long long TruncatedLong(float v) noexcept
{
    if (!(v == v))
        return 0;
    // The upper bound does not fit a 32-bit int but fits long long, which also leaves room for the
    // caller to add an int offset.
    v = v < -2147483648.0f ? -2147483648.0f : v > 2147483648.0f ? 2147483648.0f : v;
    return (long long)v;
}

inline uint8_t const* Bytes(NColor const& c) noexcept
{
    // Loops over the first three bytes rely on the colour channels coming first and alpha last.
    return reinterpret_cast<uint8_t const*>(&c);
}

inline uint8_t* Bytes(NColor& c) noexcept
{
    return reinterpret_cast<uint8_t*>(&c);
}

// Hands the storage of from (32-bit or palettised) to to, whose own storage and
// descriptor go; from is left empty.
void MoveStorage(NBitmap& to, NBitmap& from) noexcept
{
    // to and from must be different objects, or this would drop the storage about to be moved.
    to.Clear();
    to.pixels = from.pixels;
    to.palettised = from.palettised;
    to.width = from.width;
    to.height = from.height;
    to.SetClipRect(NRectT<int>(0, 0, INT32_MAX, INT32_MAX));
    // Init forgets the storage without freeing it; Clear here would leave to with a dangling
    // pointer.
    from.Init();
    to.SetChanged();
}

// Every colour the adjustments work on: the pixels, or the palette entries.
template <class F>
void EachColor(NBitmap& bitmap, F f) noexcept
{
    if (bitmap.pixels == nullptr)
        return;
    if (bitmap.IsPalettised())
    {
        // Changing the entries recolours the pixels through their indices, which stay as they are.
        for (NColor& c : bitmap.GetPalette()->entries)
            f(c);
        return;
    }
    NColor* p = bitmap.GetPixels();
    long long const count = (long long)bitmap.GetWidth() * bitmap.GetHeight();
    for (long long i = 0; i < count; ++i)
        f(p[i]);
}

inline int Nearest(float v, int size) noexcept
{
    return Clamp(int(std::nearbyint(Bounded(v, size))), 0, size - 1);
}

// The whole source onto the whole target, pixel to pixel with both ends included.
template <int Quality>
void Stretch(NBitmap& target, NBitmap const& source) noexcept
{
    int const tw = target.GetWidth(), th = target.GetHeight();
    int const sw = source.GetWidth(), sh = source.GetHeight();
    // Dividing by the size minus one maps the last pixel onto the last: 4 columns onto 7 give dx
    // 0.5, and i = 6 reads x = 3. A target one pixel wide reads column 0 and avoids a division by
    // zero.
    float const dx = tw > 1 ? float(sw - 1) / float(tw - 1) : 0.0f;
    float const dy = th > 1 ? float(sh - 1) / float(th - 1) : 0.0f;
    NColorOp::CopyOp const copy{NColor(255, 255, 255, 255)};
    for (int j = 0; j < th; ++j)
    {
        // Computed from the index and not summed up, so rounding errors do not grow along the
        // image.
        float const y = std::fma(dy, float(j), 0.0f);
        for (int i = 0; i < tw; ++i)
        {
            float const x = std::fma(dx, float(i), 0.0f);
            NColor c;
            if constexpr (Quality == 0)
                c = source.Pixel(Nearest(x, sw), Nearest(y, sh));
            else if constexpr (Quality == 1)
                c = source.GetItemf(x, y);
            else
                c = source.GetItemfCubic(x, y);
            copy.ProcessPixel(target, i, j, c, source, x, y);
        }
    }
}

// target(x, y) = source(y, h - 1 - x) of a w x h source: a clockwise quarter turn.
template <class T>
void TurnRight(T const* in, T* out, int w, int h) noexcept
{
    // Output rows are h long. With w = 3 and h = 2, the target's (0, 0) takes the source's (0, 1),
    // its bottom left corner. in and out must not overlap.
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            out[(long long)y * h + x] = in[(long long)(h - 1 - x) * w + y];
}
} // namespace

void NBitmap::CreateHalfSized(NBitmap const& source)
{
    if (&source == this)
    {
        // Creating the result in this object would replace the very pixels being read.
        NBitmap half;
        half.CreateHalfSized(source);
        MoveStorage(*this, half);
        return;
    }
    // An odd last row or column is dropped: 5 x 5 becomes 2 x 2. An image one pixel wide or high
    // has no half and gives an empty bitmap.
    int const w = source.width / 2, h = source.height / 2;
    if (source.pixels == nullptr || w < 1 || h < 1)
    {
        Clear();
        SetChanged();
        return;
    }
    int const sw = source.width;
    if (source.palettised)
    {
        CreatePalletized(NVector2DT<int>(w, h), *source.GetPalette());
        uint8_t* out = GetIndices();
        uint8_t const* in = source.GetIndices();
        // Indices cannot be averaged, so the upper left one stands for its 2 x 2 block.
        for (int k = 0; k < h; ++k)
            for (int j = 0; j < w; ++j)
                out[(long long)k * w + j] = in[(long long)(2 * k) * sw + 2 * j];
        SetChanged();
        return;
    }
    Create(NVector2DT<int>(w, h));
    NColor* out = GetPixels();
    NColor const* in = source.GetPixels();
    for (int k = 0; k < h; ++k)
    {
        NColor const* upper = in + (long long)(2 * k) * sw;
        NColor const* lower = upper + sw;
        for (int j = 0; j < w; ++j)
        {
            NColor const q[4] = {upper[2 * j], upper[2 * j + 1], lower[2 * j], lower[2 * j + 1]};
            // s runs from 0 to 1020 and picks the case. Fully opaque blocks get the same result as
            // the weighted mean with less work; fully transparent ones have no weight to divide by
            // and keep the upper left colour.
            unsigned const s = unsigned(q[0].a) + q[1].a + q[2].a + q[3].a;
            NColor& o = out[(long long)k * w + j];
            if (s == 4u * 255u)
            {
                for (int c = 0; c < 3; ++c)
                    Bytes(o)[c] =
                        uint8_t((unsigned(Bytes(q[0])[c]) + Bytes(q[1])[c] + Bytes(q[2])[c] + Bytes(q[3])[c]) >> 2);
                o.a = 255;
            }
            else if (s == 0)
                o = NColor(q[0].r, q[0].g, q[0].b, 0);
            else
            {
                // Weighting by alpha keeps hidden colours from bleeding in: a red of 200 at alpha
                // 255 beside three transparent pixels gives 200 * 255 / 255 = 200, with alpha 255
                // >> 2 = 63.
                for (int c = 0; c < 3; ++c)
                {
                    unsigned sum = 0;
                    for (NColor const& e : q)
                        sum += unsigned(Bytes(e)[c]) * e.a;
                    Bytes(o)[c] = uint8_t(sum / s);
                }
                o.a = uint8_t(s >> 2);
            }
        }
    }
    SetChanged();
}

void NBitmap::CreateSized(NBitmap const& source, NVector2DT<int> const& size, int quality)
{
    if (&source == this)
    {
        NBitmap sized;
        sized.CreateSized(source, size, quality);
        MoveStorage(*this, sized);
        return;
    }
    // This size and the exact half ignore quality, and they also serve a palettised source, which
    // the sampling further down does not.
    if (size.x == source.width && size.y == source.height)
    {
        Duplicate(source);
        return;
    }
    if (size.x == source.width / 2 && size.y == source.height / 2)
    {
        CreateHalfSized(source);
        return;
    }
    if (source.pixels == nullptr || source.IsEmpty())
    {
        Clear();
        SetChanged();
        return;
    }
    Create(size);
    SetChanged();
    // Only a 32-bit source is sampled; the target keeps the white of Create otherwise.
    if (pixels == nullptr || source.palettised)
        return;
    // Only the width decides here: a wider target is never sampled by nearest pixel, unless the
    // next rule applies.
    if (size.x > source.width && quality < 2)
        quality = 1;
    // Must follow the rule above, which would otherwise raise quality again: a source one pixel
    // wide or high is read by nearest pixel.
    if (source.width < 2 || source.height < 2)
        quality = 0;
    switch (quality)
    {
    case 0: Stretch<0>(*this, source); break;
    case 1: Stretch<1>(*this, source); break;
    case 2: Stretch<2>(*this, source); break;
    default: break;
    }
}

void NBitmap::ChangeSize(NVector2DT<int> const& size, int quality)
{
    if (size.x == width && size.y == height)
        return;
    // Built aside first, so this image is still whole if the allocation raises.
    NBitmap sized;
    sized.CreateSized(*this, size, quality);
    MoveStorage(*this, sized);
}

void NBitmap::RotateRight()
{
    if (pixels == nullptr || IsEmpty())
        return;
    NBitmap turned;
    if (palettised)
    {
        // The palette goes along, so the turned indices keep their meaning.
        turned.CreatePalletized(NVector2DT<int>(height, width), *GetPalette());
        TurnRight(GetIndices(), turned.GetIndices(), width, height);
    }
    else
    {
        turned.Create(NVector2DT<int>(height, width));
        TurnRight(GetPixels(), turned.GetPixels(), width, height);
    }
    MoveStorage(*this, turned);
}

void NBitmap::Crop(NRectT<int> r)
{
    if (r.left == 0 && r.top == 0 && r.right == width - 1 && r.bottom == height - 1)
        return;
    // Indices have no copy transfer: a palettised image is left whole.
    if (palettised)
        return;
    // The rectangle includes its right and bottom edges. In an image 100 wide, left -5 and right
    // 20 become 0 and 20, so w is 21; left 120 gives 99 - 120 + 1 = -20 and the image is emptied.
    // long long keeps extreme edges from overflowing.
    long long const l = r.left > 0 ? r.left : 0, t = r.top > 0 ? r.top : 0;
    long long const rr = r.right < width - 1 ? r.right : width - 1;
    long long const b = r.bottom < height - 1 ? r.bottom : height - 1;
    long long const w = rr - l + 1, h = b - t + 1;
    if (w < 1 || h < 1 || pixels == nullptr)
    {
        Clear();
        SetChanged();
        return;
    }
    NBitmap cropped(NVector2DT<int>{int(w), int(h)});
    cropped.BitBlt(NRectT<int>(0, 0, int(w) - 1, int(h) - 1), *this, NVector2DT<int>(int(l), int(t)),
                   NColorOp::CopyOp{NColor(255, 255, 255, 255)});
    MoveStorage(*this, cropped);
}

void NBitmap::AdjustContrastBrightness(double contrast, double brightness) noexcept
{
    long long const c = RoundedInt(contrast * 255.0), b = RoundedInt(brightness * 255.0);
    if (c == 255 && b == 0)
        return;
    EachColor(*this, [c, b](NColor& color) {
        for (int k = 0; k < 3; ++k)
        {
            long long const v = Bytes(color)[k];
            // Contrast pivots on 127. With c = 510 and b = 0, 200 becomes 127 + 146 = 273, held at
            // 255, and 100 becomes 73. The product can exceed an int, as c reaches 16777216.
            Bytes(color)[k] = uint8_t(Clamp(127 + b + ((v - 127) * c) / 255, 0LL, 255LL));
        }
    });
    SetChanged();
}

void NBitmap::AdjustHSV(double hue, double saturation, double value) noexcept
{
    int const dh = RoundedInt(hue * 255.0), ds = RoundedInt(saturation * 255.0), dv = RoundedInt(value * 255.0);
    if (dh == 0 && ds == 0 && dv == 0)
        return;
    EachColor(*this, [dh, ds, dv](NColor& color) {
        unsigned char h, s, v;
        color.GetHSV(h, s, v);
        // Hue wraps, so 250 + 10 gives 4. Saturation is scaled in 256ths, so ds = -255 turns even
        // 255 into 0. Value is shifted and held within a byte.
        color.SetHSV(uint8_t((int(h) + dh) & 255), uint8_t(Clamp(((256LL + ds) * s) / 256, 0LL, 255LL)),
                     uint8_t(Clamp(int(v) + dv, 0, 255)));
    });
    SetChanged();
}

void NBitmap::ChangeSaturation(int offset, float factor) noexcept
{
    EachColor(*this, [offset, factor](NColor& color) {
        unsigned char h, s, v;
        color.GetHSV(h, s, v);
        // The factor applies before the offset: 100 with 1.5 and -20 gives 130.
        long long const scaled = TruncatedLong(float(s) * factor) + offset;
        color.SetHSV(h, uint8_t(Clamp(scaled, 0LL, 255LL)), v);
    });
    SetChanged();
}

void NBitmap::InvertBrightness() noexcept
{
    EachColor(*this, [](NColor& color) {
        unsigned const m = NColorOp::Steps::Max3(color);
        // Black has no proportions to keep and would divide by zero, so it becomes white.
        if (m == 0)
        {
            color.r = color.g = color.b = 255;
            return;
        }
        // The largest channel becomes 255 - m and the others keep their proportion to it, rounded
        // down: (200, 100, 50) becomes (55, 27, 13).
        for (int k = 0; k < 3; ++k)
            Bytes(color)[k] = uint8_t(((255u - m) * Bytes(color)[k]) / m);
    });
    SetChanged();
}

void NBitmap::FixZeroAlpha()
{
    NColor* p = GetPixels();
    if (p == nullptr || width < 1 || height < 1)
        return;
    int const w = width, h = height;
    long long const count = (long long)w * h;
    long long transparent = 0;
    for (long long i = 0; i < count; ++i)
        transparent += p[i].a == 0 ? 1 : 0;
    if (transparent == 0)
        return;
    // Every pixel enters the work list at most once, so it holds the transparent ones;
    // it is made before any pixel changes.
    std::unique_ptr<int32_t[]> const list(new int32_t[size_t(transparent)]);
    // Transparent pure red stands for a pixel that has no colour yet.
    NColor const marker(255, 0, 0, 0);
    for (long long i = 0; i < count; ++i)
        if (p[i].a == 0)
            p[i] = marker;

    long long length = 0;
    static constexpr int around[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
        {
            long long const at = (long long)y * w + x;
            if (p[at].a != 0)
                continue;
            NColor const* winner = nullptr;
            for (auto const& d : around)
            {
                int const nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                NColor const& n = p[(long long)ny * w + nx];
                // Strictly greater, starting from 0: a transparent neighbour never wins, even one
                // already filled, so the scan order does not affect the colours. Of equal alphas
                // the first is kept.
                if (n.a > (winner != nullptr ? winner->a : 0))
                    winner = &n;
            }
            if (winner == nullptr)
                continue;
            // Pure red is stored as 254, or the filled pixel would be taken for the marker. Alpha
            // stays 0; only the hidden colour changes.
            p[at] =
                NColor(winner->r == 255 && winner->g == 0 && winner->b == 0 ? 254 : winner->r, winner->g, winner->b, 0);
            list[length++] = int32_t(at);
        }

    static constexpr int diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    // length grows while this runs: a filled pixel passes its colour on, but only to diagonal
    // neighbours. Pixels that no such chain reaches keep the marker.
    for (long long position = 0; position < length && position < count; ++position)
    {
        int32_t const at = list[position];
        int const x = at % w, y = at / w;
        NColor const value = p[at];
        for (auto const& d : diagonals)
        {
            int const nx = x + d[0], ny = y + d[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            long long const n = (long long)ny * w + nx;
            // Filling replaces the marker at once, so no pixel is listed twice; the length test
            // keeps the write inside list.
            if (p[n] == marker && length < transparent)
            {
                p[n] = value;
                list[length++] = int32_t(n);
            }
        }
    }
}
