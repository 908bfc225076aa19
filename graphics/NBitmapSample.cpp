#include <cmath>
#include <cstdint>

#include "graphics/NBitmap.h"
#include "graphics/NSampleBounds.h"

namespace
{
using NSampleBounds::Bounded;
using NSampleBounds::Clamp;

inline uint8_t const* Bytes(NColor const& c) noexcept
{
    return reinterpret_cast<uint8_t const*>(&c);
}

inline uint8_t* Bytes(NColor& c) noexcept
{
    return reinterpret_cast<uint8_t*>(&c);
}

inline float CatmullRom(float p0, float p1, float p2, float p3, float t) noexcept
{
    return p1 + 0.5f * t * (p2 - p0) + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
           t * t * t * (1.5f * (p1 - p2) + 0.5f * (p3 - p0));
}

inline int Byte(float v) noexcept
{
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : int(v);
}

// One row of the bilinear filter: the left pixel, the right one at full weight, else
// the mix at weights 256 - f and f. The weights sum to the shift's 256 so that two equal
// pixels mix to themselves: weights summing to 255 darkened every stretched image.
inline NColor Mix(NColor a, NColor b, unsigned f, bool single) noexcept
{
    if (single || f == 0)
        return a;
    if (f >= 256)
        return b;
    NColor out;
    for (int c = 0; c < 4; ++c)
        Bytes(out)[c] = uint8_t((Bytes(a)[c] * (256u - f) + Bytes(b)[c] * f) >> 8);
    return out;
}

// The weight of the right (or lower) pixel, 0..256; a point past the cell (only reached
// outside the image) takes the nearer pixel whole instead of extrapolating.
inline unsigned Weight(float fraction) noexcept
{
    int const f = int(std::nearbyint(fraction * 256.0f));
    return unsigned(f < 0 ? 0 : f > 256 ? 256 : f);
}
} // namespace

NColor NBitmapSampleDetail::Bilinear(NBitmap const& image, float x, float y) noexcept
{
    NColor const* p = image.GetPixels();
    int const width = image.width, height = image.height;
    if (p == nullptr || width < 1 || height < 1)
        return NColor();
    x = Bounded(x, width);
    y = Bounded(y, height);
    int x0 = int(x), y0 = int(y);
    x0 = x0 < 0 ? 0 : x0 >= width - 1 ? (width >= 2 ? width - 2 : 0) : x0;
    y0 = y0 < 0 ? 0 : y0 >= height - 1 ? (height >= 2 ? height - 2 : 0) : y0;
    unsigned const fx = Weight(x - float(x0));
    unsigned const fy = Weight(y - float(y0));
    bool const narrow = width < 2;
    NColor const* row = p + (long long)y0 * width + x0;
    NColor const top = Mix(row[0], narrow ? row[0] : row[1], fx, narrow);
    if (fy == 0)
        return top;
    NColor const bottom = height < 2 ? row[0] : Mix(row[width], narrow ? row[width] : row[width + 1], fx, narrow);
    return Mix(top, bottom, fy, false);
}

NColor NBitmap::GetItemfCubic(float x, float y) const noexcept
{
    NColor const* p = GetPixels();
    if (p == nullptr || width < 1 || height < 1)
        return NColor();
    x = Bounded(x, width);
    y = Bounded(y, height);
    int const ix = int(x), iy = int(y);
    float t = x - float(ix), u = y - float(iy);
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    u = u < 0.0f ? 0.0f : u > 1.0f ? 1.0f : u;
    int columns[4];
    for (int k = 0; k < 4; ++k)
        columns[k] = Clamp(ix - 1 + k, 0, width - 1);
    float rows[4][4];
    for (int k = 0; k < 4; ++k)
    {
        NColor const* row = p + (long long)Clamp(iy - 1 + k, 0, height - 1) * width;
        uint8_t const *a = Bytes(row[columns[0]]), *b = Bytes(row[columns[1]]), *c = Bytes(row[columns[2]]),
                      *d = Bytes(row[columns[3]]);
        for (int channel = 0; channel < 4; ++channel)
            rows[k][channel] =
                float(Byte(CatmullRom(float(a[channel]), float(b[channel]), float(c[channel]), float(d[channel]), t)));
    }
    NColor out;
    for (int channel = 0; channel < 4; ++channel)
        Bytes(out)[channel] =
            uint8_t(Byte(CatmullRom(rows[0][channel], rows[1][channel], rows[2][channel], rows[3][channel], u)));
    return out;
}
