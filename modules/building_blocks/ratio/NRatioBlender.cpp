/*
 * Turns a blend ratio into two gains, A for the second signal and B for the first, by one of eight
 * curves. Each curve is mirrored: B at r equals A at 1 - r. One call handles a single ratio in
 * double precision, while two block calls take a linear ramp or a buffer of ratios and evaluate
 * the curves in single precision. The four sine-shaped modes share a path in the block calls: the
 * A angles are written into a, then SineCurves replaces them with gains and fills b. The only
 * state is the public field mode, read on each call.
 */
#include "modules/building_blocks/ratio/NRatioBlender.h"

#include <algorithm>
#include <cmath>

char const* const NRatioBlender::Names[8] = {"Squared", "Linear",      "Constant power", "Transition",
                                             "Fade",    "Fade smooth", "Cut",            "Cut smooth"};

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr float kHalfPiF = 1.5707964f;

// The span of the A angle of the sine curves.
double Span(uint32_t mode)
{
    // The span is the A angle at r = 1. A wider span brings the gain to its full value earlier:
    // the Fade modes get there at r = 0.5, the Cut modes at r = 0.25.
    switch (mode)
    {
    case NRatioBlender::Fade:
        return kPi;
    case NRatioBlender::FadeSmooth:
    case NRatioBlender::Cut:
        return 2.0 * kPi;
    case NRatioBlender::CutSmooth:
        return 4.0 * kPi;
    default:
        return 0.0;
    }
}

bool IsSmooth(uint32_t mode)
{
    return mode == NRatioBlender::FadeSmooth || mode == NRatioBlender::CutSmooth;
}
} // namespace

void NRatioBlender::GetRatioValue(double r, float& a, float& b) const
{
    switch (mode)
    {
    case Squared:
        a = float(r * r);
        b = float((1.0 - r) * (1.0 - r));
        return;
    case Linear:
        a = float(r);
        b = float(1.0 - r);
        return;
    // The squares of the two gains add up to 1; at r = 0.5 both are about 0.707.
    case ConstantPower:
        a = float(std::sin(r * kPi / 2.0));
        b = float(std::cos(r * kPi / 2.0));
        return;
    // Both gains are 1 at the middle: r = 0.25 gives A = 0.5 and B = 1, r = 0.75 the reverse.
    case Transition:
        a = float(std::min(2.0 * r, 1.0));
        b = float(std::min(2.0 - 2.0 * r, 1.0));
        return;
    case Fade:
        a = float(std::sin(std::min(kPi * r, kPi / 2.0)));
        b = float(std::sin(std::min(kPi - kPi * r, kPi / 2.0)));
        return;
    case FadeSmooth:
        a = float(0.5 + 0.5 * std::sin(std::min(2.0 * kPi * r - kPi / 2.0, kPi / 2.0)));
        b = float(0.5 + 0.5 * std::sin(std::min(1.5 * kPi - 2.0 * kPi * r, kPi / 2.0)));
        return;
    case Cut:
        a = float(std::sin(std::min(2.0 * kPi * r, kPi / 2.0)));
        b = float(std::sin(std::min(2.0 * kPi - 2.0 * kPi * r, kPi / 2.0)));
        return;
    case CutSmooth:
        a = float(0.5 + 0.5 * std::sin(std::min(4.0 * kPi * r - kPi / 2.0, kPi / 2.0)));
        b = float(0.5 + 0.5 * std::sin(std::min(3.5 * kPi - 4.0 * kPi * r, kPi / 2.0)));
        return;
    // A and B keep what the caller put in them, so a caller that presets 0 and 1 gets the first
    // signal alone.
    default:
        return;
    }
}

void NRatioBlender::SineCurves(int n, float* a, float* b) const
{
    float const span = float(Span(mode));
    bool const smooth = IsSmooth(mode);
    for (int i = 0; i < n; ++i)
    {
        float x = a[i];
        // B runs the same curve backwards. For Fade at r = 0.25, x is pi/4 and y is 3pi/4, which
        // gives A = 0.707 and, after the clip below, B = 1.
        float y = span - x;
        if (smooth)
        {
            // The shift starts the sine at its lowest point, so the halving and offset further
            // down give a gain that leaves 0 with no slope.
            x -= kHalfPiF;
            y -= kHalfPiF;
        }
        // Past pi/2 the sine would fall again; the clip holds the gain at 1 instead.
        x = std::min(x, kHalfPiF);
        y = std::min(y, kHalfPiF);
        float sa = std::sin(x);
        float sb = std::sin(y);
        if (smooth)
        {
            sa = sa * 0.5f + 0.5f;
            sb = sb * 0.5f + 0.5f;
        }
        a[i] = sa;
        b[i] = sb;
    }
}

void NRatioBlender::GetRatioValues(double r0, double d, int n, float* a, float* b) const
{
    if (n < 1)
        return;
    switch (mode)
    {
    case Squared:
        for (int i = 0; i < n; ++i)
        {
            // Each ratio is worked out from r0 rather than summed step by step, so rounding does
            // not build up along the block.
            float const r = float(r0 + double(i) * d);
            a[i] = r * r;
            float const c = 1.0f - r;
            b[i] = c * c;
        }
        return;
    case Linear:
        for (int i = 0; i < n; ++i)
        {
            float const r = float(r0 + double(i) * d);
            a[i] = r;
            b[i] = 1.0f - r;
        }
        return;
    case ConstantPower:
    {
        double const start = r0 * kPi / 2.0;
        double const step = d * kPi / 2.0;
        for (int i = 0; i < n; ++i)
        {
            float const angle = float(start + double(i) * step);
            a[i] = std::sin(angle);
            b[i] = std::cos(angle);
        }
        return;
    }
    case Transition:
        for (int i = 0; i < n; ++i)
        {
            float const r = float(r0 + double(i) * d);
            a[i] = std::min(2.0f * r, 1.0f);
            b[i] = std::min(2.0f - 2.0f * r, 1.0f);
        }
        return;
    case Fade:
    case FadeSmooth:
    case Cut:
    case CutSmooth:
    {
        double const span = Span(mode);
        // From here until SineCurves returns, a holds angles and not gains.
        for (int i = 0; i < n; ++i)
            a[i] = float(span * r0 + double(i) * span * d);
        SineCurves(n, a, b);
        return;
    }
    default:
        for (int i = 0; i < n; ++i)
            GetRatioValue(r0 + double(i) * d, a[i], b[i]);
        return;
    }
}

void NRatioBlender::GetRatioValues(float* r, int n, float* a, float* b) const
{
    if (n < 1)
        return;
    switch (mode)
    {
    case Squared:
        for (int i = 0; i < n; ++i)
        {
            // r[i] is read again after a[i] is written, so a must not be the same buffer as r.
            a[i] = r[i] * r[i];
            float const c = 1.0f - r[i];
            b[i] = c * c;
        }
        return;
    case Linear:
        for (int i = 0; i < n; ++i)
        {
            a[i] = r[i];
            b[i] = 1.0f - r[i];
        }
        return;
    case ConstantPower:
        for (int i = 0; i < n; ++i)
        {
            r[i] *= float(kPi / 2.0);
            a[i] = std::sin(r[i]);
            b[i] = std::cos(r[i]);
        }
        return;
    case Transition:
        for (int i = 0; i < n; ++i)
        {
            a[i] = std::min(2.0f * r[i], 1.0f);
            b[i] = std::min(2.0f - 2.0f * r[i], 1.0f);
        }
        return;
    case Fade:
    case FadeSmooth:
    case Cut:
    case CutSmooth:
    {
        float const span = float(Span(mode));
        for (int i = 0; i < n; ++i)
            a[i] = span * r[i];
        SineCurves(n, a, b);
        return;
    }
    default:
        for (int i = 0; i < n; ++i)
            GetRatioValue(double(r[i]), a[i], b[i]);
        return;
    }
}
