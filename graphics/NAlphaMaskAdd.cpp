/*
 * Adds anti-aliased discs and lines to a coverage mask, saturating at 255. Both shapes clip first,
 * turn the operation's value into a multiplier of 1 to 256, derive each pixel's coverage from its
 * geometry and pass the scaled amount to one clamped add. The disc goes row by row around its
 * centre, while the line walks in steps of unit length and spreads each over four pixels.
 */
#include <cmath>
#include <cstdint>

#include "graphics/NAlphaMask.h"
#include "graphics/NGeometry2D.h"

namespace
{
inline void AddClamped(uint8_t& pixel, unsigned amount) noexcept
{
    unsigned const sum = unsigned(pixel) + amount;
    pixel = uint8_t(sum > 255u ? 255u : sum);
}
} // namespace

template <>
void NAlphaMask::FillCircle<NAlphaOp::Add>(NVector2DT<int> const& centre, int radius, NAlphaOp::Add op) noexcept
{
    if (coverage == nullptr || radius < 0)
        return;
    long long const cx = centre.x, cy = centre.y, r = radius;
    if (cx + r < clipRect.left || cx - r > clipRect.right || cy + r < clipRect.top || cy - r > clipRect.bottom)
        return;
    // The added one lets a shift by 8 replace a division: value 255 gives a full amount of 255,
    // value 127 gives (128 x 255) >> 8 = 127.
    unsigned const w = unsigned(op.value) + 1u;
    unsigned const full = (w * 255u) >> 8;
    long long const dyStart = std::max(-r, clipRect.top - cy), dyEnd = std::min(r, clipRect.bottom - cy);
    float const rf = float(radius);
    auto const edge = [&](long long dx, long long dy) {
        float e = rf - std::sqrt(float(dx * dx + dy * dy)) + 1.0f;
        e = e > 1.0f ? 1.0f : e < 0.0f ? 0.0f : e;
        unsigned const a = unsigned(std::lrint(e * 255.0f)) & 255u;
        return ((a * w) & 0xFF00u) >> 8;
    };
    for (long long dy = dyStart; dy <= dyEnd; ++dy)
    {
        float const d = float(dy < 0 ? -dy : dy) - 0.5f;
        float const under = rf * rf - d * d;
        long long const h = under > 0.0f ? (long long)(std::sqrt(under) + 0.5f) : 0;
        long long const first = std::max(-h, clipRect.left - cx), last = std::min(h, clipRect.right - cx);
        // These limits are already clipped, so edge may be asked about a pixel inside the disc;
        // its distance term then clamps to 1 and it gets the same amount as full.
        bool const wholeRow = dy == dyEnd || (dy == dyStart && dyStart < 0);
        uint8_t* const row = coverage + (cy + dy) * width + cx;
        for (long long dx = first; dx <= last; ++dx)
            AddClamped(row[dx], wholeRow || dx == first || dx == last ? edge(dx, dy) : full);
    }
}

template <>
void NAlphaMask::LineF<NAlphaOp::Add>(NVector2DT<double> from, NVector2DT<double> to, NAlphaOp::Add op) noexcept
{
    if (coverage == nullptr)
        return;
    NRectT<double> const clip(clipRect.left, clipRect.top, clipRect.right, clipRect.bottom);
    if (!NGeometry2D::ClipLine(clip, from, to))
        return;
    double ux = to.x - from.x, uy = to.y - from.y;
    double const length = std::sqrt(ux * ux + uy * uy);
    // A zero-length line takes the direction (1, 0), so the walk plots its point once and stops.
    if (length > 0.0)
        ux /= length, uy /= length;
    else
        ux = 1.0, uy = 0.0;
    unsigned const strength = unsigned(op.value) + 1u;
    auto const put = [&](double x, double y) {
        double const ix = std::floor(x), iy = std::floor(y);
        int const fx = int((x - ix) * 255.0), fy = int((y - iy) * 255.0);
        int const px = int(ix), py = int(iy);
        // With x halfway and y exact, fx is 127 and the upper weights are 129 x 255 and 128 x 255,
        // which the shift turns into 128 and 127, together 255.
        int const weights[4] = {(256 - fx) * (255 - fy), (fx + 1) * (255 - fy), (256 - fx) * fy, (fx + 1) * fy};
        for (int k = 0; k < 4; ++k)
        {
            int const qx = px + (k & 1), qy = py + (k >> 1);
            if (weights[k] < 256 || qx < clipRect.left || qx > clipRect.right || qy < clipRect.top ||
                qy > clipRect.bottom)
                continue;
            AddClamped(coverage[(long long)qy * width + qx], ((unsigned(weights[k]) >> 8) * strength) >> 8);
        }
    };
    if (std::fabs(ux) >= 0.001)
    {
        // Clipping ordered the ends by x, so the walk runs rightwards.
        for (double x = from.x, y = from.y; x <= to.x + 1.2e-38; x += ux, y += uy)
            put(x, y);
        return;
    }
    // Clipping leaves y free to run upwards; without the swap the loop below would end before its
    // first point.
    if (from.y > to.y)
        std::swap(from, to), ux = -ux, uy = -uy;
    for (double x = from.x, y = from.y; y <= to.y + 1.2e-38; x += ux, y += uy)
        put(x, y);
}
