/*
 * Draws one 48 x 48 mask for each of 13 curve types, the array index being the type number. Each
 * mask is created, cleared and drawn by a polyline that starts at the lower left (3, 45). Types 8
 * and 9 run through fixed vertex tables; the others take one sample per pixel column from Shape,
 * which Row turns into a pixel row, and some get a dot on top.
 */
#include <cmath>

#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"

namespace
{
constexpr int kIconSize = 48;
constexpr double kSame = 1e-10;
NAlphaOp::Add const kFull{255};

// Pixel row of a shape value: 0 at the start level (row 45), 1 at the end level (row 3).
double Row(double f)
{
    return 45.0 - 42.0 * f;
}

double Frac(double v)
{
    // A growing argument gives a repeating ramp: 1.25 gives 0.25, and 2 falls back to 0.
    return v - std::floor(v);
}

// The shape value of a sampled type at t (0..1 over the curve's 42 columns).
double Shape(int type, double t)
{
    double const x = t * 42.0;
    switch (type)
    {
    case 0: return t * t;
    case 1: return (t * t) * (t * t);
    case 2:
    {
        double const p = 14.879731724872837, q = 0.06720551273974976;
        // At t = 41/42, the last column sampled, this is still only about 0.08; the climb to 1
        // falls in the final pixel. The max keeps pow from getting a negative base, which would
        // give NaN.
        return 1.0 - std::pow(std::max(0.0, 1.0 - std::pow(t, p)), q);
    }
    case 3:
    {
        // The quadratic Bezier (0, 0), (1, 0.6), (1, 1) as a function of its x.
        double const s = 1.0 - std::sqrt(1.0 - t);
        return 1.2 * s - 0.2 * s * s;
    }
    case 4:
    {
        auto const p1 = [](double u) { return 0.9 * u * u * u * u + 0.1 * u; };
        auto const p2 = [](double u) { return -0.9 * u * u * u * u + 3.6 * u * u * u - 5.4 * u * u + 3.7 * u; };
        // Each half runs from 0 to 1 by itself and is scaled to half the height, so both give 0.5
        // at t = 0.5.
        return t < 0.5 ? 0.5 * p1(2.0 * t) : 0.5 + 0.5 * p2(2.0 * t - 1.0);
    }
    case 5:
    {
        double const a = 6.578813478960581, b = 0.15200309344505006;
        double const c = 0.30102999566398114, d = 3.321928094887363;
        if (t < 0.5)
            return 0.5 - 0.5 * std::pow(std::max(0.0, 1.0 - std::pow(2.0 * t, a)), b);
        return 1.0 - 0.5 * std::pow(std::max(0.0, 1.0 - std::pow(2.0 * t - 1.0, c)), d);
    }
    case 6:
    case 7: return 3.0 * t * t * t - 4.0 * t * t + 2.0 * t;
    case 10: return Frac(x / 14.0);
    // One period is 16.8 columns, so 42 columns hold 2.5 of them: the triangle starts at the
    // bottom and ends at the top. The sine below has the same period and the same ends.
    case 11: return 1.0 - std::fabs(2.0 * Frac(x * 0.05952380952380952) - 1.0);
    default: return 0.5 + 0.5 * std::sin(x * 0.3739991254273563 - 1.5707963267948966);
    }
}

// A polyline through additive lines; a vertex on top of the previous one adds nothing.
class Polyline
{
public:
    explicit Polyline(NAlphaMask& target) : mask(target) {}
    void To(NVector2DT<double> const& next)
    {
        if (std::fabs(next.x - last.x) <= kSame && std::fabs(next.y - last.y) <= kSame)
            return;
        mask.LineF(last, next, kFull);
        last = next;
    }
    NVector2DT<double> last{3.0, 45.0};

private:
    NAlphaMask& mask;
};
} // namespace

void NDrawCurvatureIcons(NArray<NAlphaMask, 13, 0>& icons)
{
    static NVector2DT<double> const stairs[] = {{13.5, 45},    {13.5, 31.14}, {24, 31.14}, {24, 17.28},
                                                {34.5, 17.28}, {34.5, 3},     {45, 3}};
    static NVector2DT<double> const pulses[] = {{3, 3},    {13.5, 3},  {13.5, 45}, {24, 45}, {24, 3},
                                                {34.5, 3}, {34.5, 45}, {45, 45},   {45, 3}};
    for (int type = 0; type < 13; ++type)
    {
        NAlphaMask& mask = icons[type];
        mask.Create(NVector2DT<int>(kIconSize, kIconSize));
        mask.Fill(0);
        Polyline line(mask);
        if (type == 8)
        {
            for (auto const& v : stairs)
                line.To(v);
            continue;
        }
        if (type == 9)
        {
            for (auto const& v : pulses)
                line.To(v);
            continue;
        }
        bool const dotted = type <= 2 || type == 4 || type == 5;
        // Column 3 is the polyline's own start point. k = 24 is the middle, t = 21 / 42 = 0.5.
        for (int k = 4; k <= 44; ++k)
        {
            double const f = Shape(type, (k - 3) / 42.0);
            line.To(NVector2DT<double>(k, Row(f)));
            if (dotted && k == 24)
                mask.FillCircle(NVector2DT<int>(24, int(Row(f))), 2, kFull);
        }
        // The samples stop at column 44 with this shape near row 42, so its steep end needs a line
        // of its own.
        if (type == 2)
            line.To(NVector2DT<double>(45, 3));
        else if (type == 3)
            mask.FillCircle(NVector2DT<int>(45, 37), 2, kFull);
    }
}
