#pragma once

#include <cmath>

#include "dsp/saturation/NSaturation.h"

// First-order antiderivative anti-aliasing of the seven plain curves, in double precision.
// Each curve gives its input scale K, its antiderivative F (with the straight continuation
// beyond |x| = 1, where the curve stays at its top) and the curve G = F'. Pure functions.

struct NSaturationAASoft1
{
    static constexpr double K = 1.5707963267948966;
    static constexpr int Tag = 1;
    static double F(double s, bool beyond) { return beyond ? std::fabs(s) - 0.5707963267948966 : 1.0 - std::cos(s); }
    static double G(double s) { return std::fabs(s) <= K ? std::sin(s) : std::copysign(1.0, s); }
};

struct NSaturationAASoft2
{
    static constexpr double K = 1.1941918983186133;
    static constexpr int Tag = 2;
    static double F(double s, bool beyond)
    {
        double a = std::fabs(s);
        return beyond ? 0.7248232177119183 * a - 0.31394781631824953 : s * s * (0.5 - 0.0375 * s * s - 0.05 * a);
    }
    static double G(double s)
    {
        double a = std::fabs(s);
        return a <= K ? s - 0.15 * s * a - 0.15 * s * s * s : std::copysign(0.7248232177119183, s);
    }
};

struct NSaturationAASoft3
{
    static constexpr double K = 1.0;
    static constexpr int Tag = 3;
    static double F(double s, bool beyond)
    {
        double a = std::fabs(s);
        return beyond ? a - 0.33333333333333326 : s * s - a * s * s * 0.3333333333333333;
    }
    static double G(double s) { return std::fabs(s) <= K ? 2.0 * s - s * std::fabs(s) : std::copysign(1.0, s); }
};

struct NSaturationAASoft4
{
    static constexpr double K = 1.0;
    static constexpr int Tag = 4;
    static double F(double s, bool beyond)
    {
        return beyond ? 0.5 * std::fabs(s) - 0.15342640972002736 : 0.5 * std::log(1.0 + s * s);
    }
    static double G(double s) { return std::fabs(s) <= K ? s / (1.0 + s * s) : std::copysign(0.5, s); }
};

struct NSaturationAAClip1
{
    static constexpr double K = 3.141592653589793;
    static constexpr int Tag = 5;
    static double F(double s, bool beyond)
    {
        double a = std::fabs(s);
        return beyond ? 0.99627207622075 * a - 0.6795698613736127 : std::log(std::cosh(a));
    }
    static double G(double s) { return std::fabs(s) <= K ? std::tanh(s) : std::copysign(0.99627207622075, s); }
};

struct NSaturationAAClip2
{
    static constexpr double K = 3.0;
    static constexpr int Tag = 6;
    static double F(double s, bool beyond)
    {
        if (beyond)
            return std::fabs(s) - 0.651607518834374;
        double s2 = s * s;
        return 1.3333333333333333 * std::log(9.0 * s2 + 27.0) + 0.05555555555555555 * s2 - 4.394449155;
    }
    static double G(double s)
    {
        double s2 = s * s;
        return std::fabs(s) <= K ? s * (s2 + 27.0) / (9.0 * s2 + 27.0) : std::copysign(1.0, s);
    }
};

struct NSaturationAAClip3
{
    static constexpr double K = 6.283185307179586;
    static constexpr int Tag = 7;
    static double F(double s, bool beyond)
    {
        double a = std::fabs(s);
        return beyond ? 1.4129651365067377 * a - 1.8503844667068492 : a * std::atan(a) - 0.5 * std::log(1.0 + s * s);
    }
    static double G(double s) { return std::fabs(s) <= K ? std::atan(s) : std::copysign(1.4129651365067377, s); }
};

// One anti-aliased step of x on the history in locals (so a block loop keeps them in registers).
// Returns the slope: the divided difference of F between the previous and this scaled input.
template <class Curve>
struct NSaturationAAHistory
{
    double lastInput, lastAntiderivative, lastSlope;
    float lastRawInput;

    explicit NSaturationAAHistory(NSaturationState const& state)
        : lastInput(state.lastInput), lastAntiderivative(state.lastAntiderivative), lastSlope(state.lastSlope),
          lastRawInput(state.lastRawInput)
    {
        // The history belongs to another curve (or none): re-seed it from the last raw sample, so
        // the first step is a true divided difference of this curve instead of a spike.
        if (state.curveTag != Curve::Tag)
        {
            lastInput = static_cast<double>(lastRawInput) * Curve::K;
            lastAntiderivative = Curve::F(lastInput, std::fabs(lastRawInput) > 1.0f);
            lastSlope = Curve::G(lastInput);
        }
    }

    double Step(float x)
    {
        double s = static_cast<double>(x) * Curve::K;
        double F = Curve::F(s, std::fabs(x) > 1.0f);
        double D = s - lastInput;
        double slope;
        if (std::fabs(D) > 1e-10 && std::isfinite(lastAntiderivative))
            slope = (F - lastAntiderivative) / D;
        else if (std::isfinite(lastAntiderivative))
            slope = Curve::G(0.5 * (s + lastInput)); // held input: the curve at the midpoint
        else
            slope = Curve::G(s); // a non-finite sample must not poison the history for good
        lastInput = s;
        lastAntiderivative = F;
        lastSlope = slope;
        lastRawInput = x;
        return slope;
    }

    void StoreTo(NSaturationState& state) const
    {
        state.lastInput = lastInput;
        state.lastAntiderivative = lastAntiderivative;
        state.lastSlope = lastSlope;
        state.lastRawInput = lastRawInput;
        state.curveTag = Curve::Tag;
    }
};

// Output of one anti-aliased sample: gain, mix and (always) the even term, in float.
inline float NSaturationAAOut(NSaturationFields const& f, float x, double slope)
{
    float y = f.outputGain * static_cast<float>(slope);
    float e = y - x;
    float ay = std::fabs(y), ae = std::fabs(e);
    float d = (ay < ae || ay != ay) ? ay : ae;
    return x + f.mix * (e + f.even * (d * d));
}
