/*
 * Fills, wraps, limits, scales and raises double arrays element by element, and treats interleaved
 * x, y pairs as 2D vectors in two kernels. Each element or pair is read before it is written, so
 * dst may be src.
 */
#include <cmath>

#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NVec.h"

double NArray_CopyIncreasing_Double(double* dst, int n, double start, double step)
{
    double v = start;
    for (int i = 0; i < n; ++i)
    {
        dst[i] = v;
        v += step;
    }
    // The value after the last one written, ready to start the next block; start itself when n <
    // 1.
    return v;
}

// floor makes negatives wrap upward: -0.25 gives 0.75. A tiny negative can round to exactly 1.0.
void NArray_Mod1_Double(double* dst, double const* src, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] - std::floor(src[i]);
}

// min is applied last, so it wins if min > max.
void NArray_Limit_Double(double* dst, double const* src, int n, double min, double max)
{
    for (int i = 0; i < n; ++i)
        dst[i] = NMaxNum(NMinNum(src[i], max), min);
}

void NArray_AddThenMultiply_Double(double* dst, double const* src, int n, double a, double m)
{
    for (int i = 0; i < n; ++i)
        dst[i] = (src[i] + a) * m;
}

void NArray_MultiplyThenAdd_Double(double* dst, double const* src, int n, double m, double a)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * m + a;
}

void NArray_Normalize_Double(double* dst, double const* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const double x = src[2 * i], y = src[2 * i + 1];
        // The floor avoids dividing by zero: (0, 0) stays (0, 0), and lengths below 1e-5 come out
        // shorter than 1.
        const double s = NMaxNum(x * x + y * y, 1e-10);
        const double r = 1.0 / std::sqrt(s);
        dst[2 * i] = x * r;
        dst[2 * i + 1] = y * r;
    }
}

void NArray_Perpendicular_Double(double* dst, double const* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const double x = src[2 * i], y = src[2 * i + 1];
        dst[2 * i] = -y;
        dst[2 * i + 1] = x;
    }
}

void NArray_Sqr3_Double(double* dst, double const* src, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = (src[i] * src[i]) * src[i];
}

void NArray_Sqr4_Double(double* dst, double const* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const double s = src[i] * src[i];
        dst[i] = s * s;
    }
}
