#pragma once

#include <cmath>

#include "base/core/NVector2DT.h"

// The corner geometry and weights of an XY field, shared by the XY pad
// control (which derives from it) and the macro controls' XY mode, which has
// no pad. Pure: no state, stack buffers only; any thread, no allocation.
struct NXYPadGeometry
{
    // Corners in screen-ratio space ((0, 0) top-left): four make a square
    // (top-left, top-right, bottom-left, bottom-right); any other count lies
    // evenly on the circle, three as a triangle with its tip at the top.
    static void GetCornerPositions(int n, NVector2DT<double>* positions) noexcept
    {
        if (n == 4)
        {
            positions[0] = {0.0, 0.0};
            positions[1] = {1.0, 0.0};
            positions[2] = {0.0, 1.0};
            positions[3] = {1.0, 1.0};
            return;
        }
        double const pi = 3.14159265358979323846;
        double const a0 = n == 3 ? -pi / 2.0 : 0.0;
        double const s = n == 3 ? -2.0 * pi / 3.0 : (n > 0 ? 2.0 * pi / double(n) : 0.0);
        for (int i = 0; i < n; ++i)
        {
            double const a = a0 + double(i) * s;
            positions[i] = {(std::cos(a) + 1.0) / 2.0, (std::sin(a) + 1.0) / 2.0};
        }
    }

    // n weights of the point p: bilinear for four corners (p not clamped, the
    // exponent ignored), else inverse distance to the power, normalised to a
    // sum of 1. positions, when given, receives the corners. n at most 128.
    static void GetCornerWeights(int n, NVector2DT<double> p, double* weights, NVector2DT<double>* positions,
                                 double power) noexcept
    {
        if (n == 4)
        {
            weights[0] = (1.0 - p.x) * (1.0 - p.y);
            weights[1] = p.x * (1.0 - p.y);
            weights[2] = (1.0 - p.x) * p.y;
            weights[3] = p.x * p.y;
            if (positions != nullptr)
                GetCornerPositions(4, positions);
            return;
        }
        if (n < 1)
            return;
        if (n > kMaxCorners)
            n = kMaxCorners;
        NVector2DT<double> corners[kMaxCorners];
        GetCornerPositions(n, corners);
        if (positions != nullptr)
            for (int i = 0; i < n; ++i)
                positions[i] = corners[i];
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            double const dx = p.x - corners[i].x;
            double const dy = p.y - corners[i].y;
            double const d = std::sqrt(dx * dx + dy * dy);
            double e;
            if (std::fabs(power - 1.0) < 1e-10)
                e = d;
            else if (std::fabs(power - 2.0) < 1e-10)
                e = d * d;
            else if (std::fabs(power - 3.0) < 1e-10)
                e = d * d * d;
            else if (std::fabs(power - 4.0) < 1e-10)
                e = (d * d) * (d * d);
            else if (std::fabs(power - 0.5) < 1e-10)
                e = std::sqrt(d);
            else
                e = std::pow(d, power);
            e = e > 1e-10 ? e : 1e-10;
            weights[i] = 1.0 / e;
            sum += weights[i];
        }
        sum = sum > 1e-10 ? sum : 1e-10;
        for (int i = 0; i < n; ++i)
            weights[i] /= sum;
    }

    static constexpr int kMaxCorners = 128;
};
