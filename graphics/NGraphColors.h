#pragma once

// Colour sources of the drawer's graph fills: a constant pair and a map from a fraction
// 0..1 (a column's position along the curve) to a colour between stops. Any thread; none
// allocates.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/core/NColor.h"

class NGraphColors
{
public:
    virtual ~NGraphColors() = default;
    // Whether a fill column gets the same colour at the curve and at the baseline.
    virtual bool IsConstant() const = 0;
    virtual NColor GetColor(float value) const = 0;
    virtual NColor GetColorBase(float value) const = 0;
    // Multiplies the alphas by the factor (truncated, clamped to 0..255).
    virtual void SetAlpha(float factor) = 0;

    static uint8_t ScaleAlpha(uint8_t alpha, float factor)
    {
        return uint8_t(std::trunc(std::clamp(float(alpha) * factor, 0.0f, 255.0f)));
    }
};

class NGraphColorsConstant : public NGraphColors
{
public:
    NGraphColorsConstant(NColor firstColor, NColor secondColor) : first(firstColor), second(secondColor) {}

    bool IsConstant() const override { return first == second; }
    NColor GetColor(float) const override { return first; }
    NColor GetColorBase(float) const override { return second; }
    void SetAlpha(float factor) override
    {
        first.a = ScaleAlpha(first.a, factor);
        second.a = ScaleAlpha(second.a, factor);
    }

    NColor first, second;
};

// N stops spread over 0..1 with scale N (not N - 1): values from (N - 1) / N up give the last
// stop. The base colour is what GetColorBase answers.
template <int N>
class NGraphColorsValueToColorT : public NGraphColors
{
    static_assert(N >= 2);

public:
    NGraphColorsValueToColorT(NColor const (&colorStops)[N], NColor baseColor) : base(baseColor)
    {
        std::copy(colorStops, colorStops + N, stops);
    }

    // True although the stops differ: the colour changes from column to column, and a
    // column gets the same colour at the curve and at the baseline.
    bool IsConstant() const override { return true; }
    NColor GetColor(float value) const override
    {
        const double p = std::clamp(double(value) * N, 0.0, double(N - 1));
        const int i = std::min(int(p), N - 2);
        // Rounded half to even, as the drawers' fills expect.
        const unsigned w = unsigned(std::lrint(float(p - i) * 255.0f)) & 0xFFu;
        NColor const& lower = stops[i];
        NColor const& upper = stops[i + 1];
        if (w == 255)
            return upper;
        if (w == 0)
            return lower;
        auto mix = [w](uint8_t u, uint8_t l) { return uint8_t((unsigned(u) * w + unsigned(l) * (255 - w)) >> 8); };
        return NColor(mix(upper.r, lower.r), mix(upper.g, lower.g), mix(upper.b, lower.b), mix(upper.a, lower.a));
    }
    NColor GetColorBase(float) const override { return base; }
    // The stops' alphas only; the base colour keeps its own (so the software drawer, which
    // fills in the base colour, fills a ramp graph at the graph colour's alpha).
    void SetAlpha(float factor) override
    {
        for (NColor& s : stops)
            s.a = ScaleAlpha(s.a, factor);
    }

    NColor stops[N];
    NColor base;
};
