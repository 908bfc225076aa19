#include <cmath>

#include "graphics/NBitmap.h"

namespace
{
// Lower neighbour of a coordinate: truncated, kept so that it and the next lie inside.
int Lower(float v, int n) noexcept
{
    int i = int(v);
    if (i < 0)
        i = 0;
    if (n >= 2 && i >= n - 1)
        i = n - 2;
    if (n < 2)
        i = 0;
    return i;
}

unsigned Mix(unsigned a, unsigned b, unsigned f) noexcept
{
    return f == 0 ? a : f == 255 ? b : (a * (255u - f) + b * f) >> 8;
}

float CatmullRom(float p0, float p1, float p2, float p3, float t) noexcept
{
    float const v = p1 + 0.5f * t * (p2 - p0) + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
                    t * t * t * (1.5f * (p1 - p2) + 0.5f * (p3 - p0));
    return std::trunc(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
}

int ClampIndex(int i, int n) noexcept
{
    return i < 0 ? 0 : i > n - 1 ? n - 1 : i;
}
} // namespace

NColor NBitmap::GetItemf(float x, float y) const noexcept
{
    int const x0 = Lower(x, width), y0 = Lower(y, height);
    unsigned const fx = unsigned(long(std::nearbyint((x - float(x0)) * 255.0f))) & 255u;
    unsigned const fy = unsigned(long(std::nearbyint((y - float(y0)) * 255.0f))) & 255u;
    NColor const* row0 = GetPixels() + (long long)y0 * width;
    NColor const* row1 = height < 2 ? row0 : row0 + width;
    int const x1 = width < 2 ? x0 : x0 + 1;
    auto channel = [&](int ch) {
        auto byte = [ch](NColor c) { return unsigned(reinterpret_cast<uint8_t const*>(&c)[ch]); };
        unsigned const top = width < 2 ? byte(row0[x0]) : Mix(byte(row0[x0]), byte(row0[x1]), fx);
        unsigned const bottom = height < 2 ? byte(row0[x0]) : Mix(byte(row1[x0]), byte(row1[x1]), fx);
        return uint8_t(Mix(top, bottom, fy));
    };
    return NColor(channel(0), channel(1), channel(2), channel(3));
}

NColor NBitmap::GetItemfCubic(float x, float y) const noexcept
{
    int const ix = int(x), iy = int(y);
    float t = x - float(ix), u = y - float(iy);
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    u = u < 0.0f ? 0.0f : u > 1.0f ? 1.0f : u;
    int cols[4], rows[4];
    for (int k = 0; k < 4; ++k)
    {
        cols[k] = ClampIndex(ix - 1 + k, width);
        rows[k] = ClampIndex(iy - 1 + k, height);
    }
    uint8_t out[4];
    for (int ch = 0; ch < 4; ++ch)
    {
        float v[4];
        for (int k = 0; k < 4; ++k)
        {
            NColor const* row = GetPixels() + (long long)rows[k] * width;
            auto byte = [ch](NColor c) { return float(reinterpret_cast<uint8_t const*>(&c)[ch]); };
            v[k] = CatmullRom(byte(row[cols[0]]), byte(row[cols[1]]), byte(row[cols[2]]), byte(row[cols[3]]), t);
        }
        out[ch] = uint8_t(CatmullRom(v[0], v[1], v[2], v[3], u));
    }
    return NColor(out[0], out[1], out[2], out[3]);
}
