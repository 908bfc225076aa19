#pragma once

#include <cmath>

// How a bipolar control c (-1..1) is spread over a target range: around a
// (0), around a pushed inwards (1), up from a (2), down from a (3) or from
// a to b (4). Every minimum and maximum, the final limits included, prefers
// the number, so a NaN result gives 1. Any thread; no allocation.
struct NRangeMode
{
    enum Enum
    {
        Around = 0,
        AroundInside = 1,
        Up = 2,
        Down = 3,
        FromTo = 4,
        // The names the settings use.
        Centered = Around,
        CenteredShifted = AroundInside,
        Upward = Up,
        Downward = Down,
        MinToMax = FromTo,
    };

    static double GetValue(double c, double a, double b, double r, int mode, int invert) noexcept
    {
        if (invert != 0)
            c = -c;
        double const u = c * 0.5 + 0.5;
        double v = a;
        switch (mode)
        {
        case Around: v = a + c * std::fmin(std::fmin(r * 0.5, a), 1.0 - a); break;
        case AroundInside:
        {
            double const d = r * 0.5;
            v = std::fmax(d, std::fmin(1.0 - d, a)) + c * d;
            break;
        }
        case Up: v = a + u * std::fmin(r, 1.0 - a); break;
        case Down: v = a - u * std::fmin(r, a); break;
        case FromTo: v = a + u * (b - a); break;
        default: break;
        }
        return std::fmax(std::fmin(v, 1.0), 0.0);
    }
};
