/*
 * Draws a smoothed waveform trace into a true-colour bitmap. The line is clipped first, then
 * walked along its longer axis, and each step splits a coverage of 255 between two neighbouring
 * pixels. Both go through the processor, which mixes the colour and then raises the alpha.
 */
#include "graphics/NCompoundProcessor.h"

#include <cstdlib>

#include "graphics/NGeometry2D.h"

template <>
void NBitmap::Line<NWaveformProcessor>(NVector2DT<int> a, NVector2DT<int> b, NWaveformProcessor op) noexcept
{
    if (palettised || pixels == nullptr)
        return;
    NRectT<int> const r = clipRect;
    if (!NGeometry2D::ClipLine(r, a, b))
        return;
    // Clipping the line is not enough: the neighbour at minor + 1 can still fall outside the
    // rectangle, whose right and bottom edges are inclusive.
    auto plot = [&](int x, int y, int coverage) {
        if (coverage > 0 && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            op.ProcessShapePixel(*this, x, y, (unsigned char)coverage, 0);
    };
    long long const dx = (long long)b.x - a.x, dy = (long long)b.y - a.y;
    bool const majorX = std::llabs(dx) >= std::llabs(dy);
    long long const dMajor = majorX ? dx : dy, dMinor = majorX ? dy : dx;
    long long const length = std::llabs(dMajor);
    int const step = dMajor < 0 ? -1 : 1;
    int const startMinor = majorX ? a.y : a.x;
    int const startMajor = majorX ? a.x : a.y;
    for (long long i = 0; i < length; ++i)
    {
        // The ideal minor coordinate is startMinor + i * dMinor / length: its floor is the
        // pixel on the line, the remainder the distance towards the next pixel.
        long long const num = i * dMinor;
        long long q = num / length, rem = num % length;
        // Division truncates towards zero, so a negative remainder is turned into a floor. From
        // (0,0) to (4,-1), step 1 has num -1, giving q -1 and rem 3; f is 191, so y -1 gets 64 and
        // y 0 gets 191.
        if (rem < 0)
            --q, rem += length;
        int const f = int(rem * 255 / length);
        int const major = startMajor + int(i) * step;
        int const minor = startMinor + int(q);
        if (majorX)
        {
            plot(major, minor, 255 - f);
            plot(major, minor + 1, f);
        }
        else
        {
            plot(minor, major, 255 - f);
            plot(minor + 1, major, f);
        }
    }
    // The loop stops before the end point. When both ends coincide, length is 0, nothing is
    // divided and this is the only pixel drawn.
    plot(b.x, b.y, 255);
}
