#pragma once

// A pixel processor made of a colour step and a separate alpha step, for pictures whose
// colour mixes while their alpha only grows (waveform traces drawn over each other).

#include <cstdint>

#include "graphics/NAlphaOp.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"

namespace NAlphaOp
{
// Keeps the larger of the destination and the value-weighted coverage.
struct Max
{
    unsigned char value = 255;

    uint8_t operator()(unsigned destination, unsigned coverage) const noexcept
    {
        unsigned const v = ((unsigned(value) + 1u) * coverage) >> 8;
        return uint8_t(destination > v ? destination : v);
    }
};
} // namespace NAlphaOp

// The colour operation writes red, green and blue (its weight from the colour's alpha and
// the coverage); then the alpha operation decides the pixel's alpha from the coverage.
template <class ColorOp, class AlphaOp>
struct NCompoundProcessor
{
    ColorOp colorOp;
    AlphaOp alphaOp;

    void ProcessShapePixel(NBitmap& target, int x, int y, unsigned char coverage, int) const noexcept
    {
        colorOp.ProcessShapePixel(target, x, y, coverage, 0);
        NColor& d = target.Pixel(x, y);
        d.a = alphaOp(d.a, coverage);
    }
    void ProcessShapeSpan(NBitmap& target, int x, int y, int count, unsigned char coverage) const noexcept
    {
        for (int i = 0; i < count; ++i)
            ProcessShapePixel(target, x + i, y, coverage, 0);
    }
};

using NWaveformProcessor = NCompoundProcessor<NColorOp::AverageOp, NAlphaOp::Max>;

// The trace line of the waveform: walked along its longer axis, each step covers the pixel
// the ideal line passes at (255 - f) and its neighbour towards the line at f, where f is
// the line's fractional distance from the pixel in 1/255 steps; the end point at 255.
template <>
void NBitmap::Line<NWaveformProcessor>(NVector2DT<int> a, NVector2DT<int> b, NWaveformProcessor op) noexcept;
