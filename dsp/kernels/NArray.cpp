/*
 * Implements elementwise array loops for scaling, adding, limiting, ramping and splitting float
 * data. Each function is independent and keeps no state between calls. The ramp functions that
 * return a value hand back the next ramp position, so a caller can continue a ramp over
 * consecutive blocks.
 */
#include "dsp/kernels/NArray.h"

#include <cmath>

#include "dsp/kernels/NVec.h"

// The loops are written plainly and built with the dynamic vectoriser cost model, so the
// compiler checks overlap at run time and falls back to the scalar loop exactly when a
// destination overlaps a source within one vector pass: the plain-loop result always holds.

bool NArray_IsAboveThresholdAbs_Float(float const* src, int n, float threshold)
{
    // A value equal to the threshold counts. NaN compares false and is passed over, and an empty
    // array gives false.
    for (int i = 0; i < n; ++i)
        if (std::fabs(src[i]) >= threshold)
            return true;
    return false;
}

void NArray_NegI_Float(float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = -dst[i];
}

// From 0 with step 0.25 and n = 4 it writes 0, 0.25, 0.5, 0.75 and returns 1.0, the start for the
// next block.
double NArray_CopyIncreasing_Float(float* dst, int n, double start, double step)
{
    double v = start;
    for (int i = 0; i < n; ++i)
    {
        dst[i] = static_cast<float>(v);
        v += step;
    }
    return v;
}

void NArray_Mod1_Float(float* dst, float const* src, int n)
{
    // Floor rounds downward, so negative input wraps upward: -0.25 becomes 0.75, just as 2.75
    // does.
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] - std::floor(src[i]);
}

void NArray_SubtractFrom_Float(float* dst, float const* src, int n, float k)
{
    for (int i = 0; i < n; ++i)
        dst[i] = k - src[i];
}

void NArray_Limit_Float(float* dst, float const* src, int n, float min, float max)
{
    // The upper bound is applied first and the lower one last; swapping them would change the
    // result for NaN and for min above max.
    for (int i = 0; i < n; ++i)
        dst[i] = NMaxNum(NMinNum(src[i], max), min);
}

void NArray_Split_Float(float* dstA, float* dstB, float const* src, int n)
{
    // n counts input floats, not pairs: n = 5 gives 2 outputs in each destination.
    const int pairs = n / 2;
    for (int i = 0; i < pairs; ++i)
    {
        // Read both before writing: a destination may be the source itself.
        float a = src[2 * i], b = src[2 * i + 1];
        dstA[i] = a;
        dstB[i] = b;
    }
}

void NArray_Unpad_Float(float* dst, float const* src, int n, int factor)
{
    // The index is widened before multiplying, because i = 70000 with factor 40000 is 2.8 billion,
    // beyond the 32-bit range.
    for (int i = 0; i < n; ++i)
        dst[i] = src[static_cast<int64_t>(i) * factor];
}

void NArray_UnpadAdd_Float(float* dst, float const* src, int n, int factor)
{
    for (int i = 0; i < n; ++i)
        dst[i] += src[static_cast<int64_t>(i) * factor];
}

double NArray_MultiplyIncreasing_Float(float* dst, float const* src, int n, double start, double step)
{
    double v = start;
    for (int i = 0; i < n; ++i)
    {
        dst[i] = src[i] * static_cast<float>(v);
        v += step;
    }
    return v;
}

void NArray_MultiplyAdd_Float(float* dst, float const* src, int n, float k)
{
    for (int i = 0; i < n; ++i)
        dst[i] += src[i] * k;
}

// Returns nothing, so a caller that continues the ramp has to work out the next start as start + n
// * step.
void NArray_MultiplyAddIncreasing_Float(float* dst, float const* src, int n, double start, double step)
{
    double v = start;
    for (int i = 0; i < n; ++i)
    {
        dst[i] += src[i] * static_cast<float>(v);
        v += step;
    }
}

void NArray_AddThenMultiply_Float(float* dst, float const* src, int n, float a, float m)
{
    // The offset comes before the gain: 2 with a = 1 and m = 3 gives 9, whereas
    // NArray_MultiplyThenAdd_Float gives 7.
    for (int i = 0; i < n; ++i)
        dst[i] = (src[i] + a) * m;
}

void NArray_AddThenMultiplyAndLimit_Float(float* dst, float const* src, int n, float a, float m, float min, float max)
{
    for (int i = 0; i < n; ++i)
        dst[i] = NMaxNum(NMinNum((src[i] + a) * m, max), min);
}

void NArray_MultiplyThenAdd_Float(float* dst, float const* src, int n, float m, float a)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * m + a;
}

void NArray_Multiply2Dst_Float(float* dstA, float* dstB, float const* src, int n, float k)
{
    for (int i = 0; i < n; ++i)
    {
        // The product is held in a local, so writing dstA cannot alter what goes to dstB when dstA
        // is also the source.
        float v = src[i] * k;
        dstA[i] = v;
        dstB[i] = v;
    }
}

void NArray_Multiply2DstAdd_Float(float* dstA, float* dstB, float const* src, int n, float k)
{
    for (int i = 0; i < n; ++i)
    {
        float v = src[i] * k;
        dstA[i] += v;
        dstB[i] += v;
    }
}

void NArray_MultiplyArrays2Dst_Float(float* dstA, float* dstB, float const* a, float const* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        float v = a[i] * b[i];
        dstA[i] = v;
        dstB[i] = v;
    }
}

void NArray_MultiplyArrays2DstAdd_Float(float* dstA, float* dstB, float const* a, float const* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        float v = a[i] * b[i];
        dstA[i] += v;
        dstB[i] += v;
    }
}

void NArray_MultiplyArraysMul_Float(float* dst, float const* a, float const* b, int n, float k)
{
    // The gain is applied to a before b; another grouping could round differently in the last bit.
    for (int i = 0; i < n; ++i)
        dst[i] = (a[i] * k) * b[i];
}

void NArray_MultiplyArraysMulAdd_Float(float* dst, float const* a, float const* b, int n, float k)
{
    for (int i = 0; i < n; ++i)
        dst[i] += (a[i] * k) * b[i];
}

void NArray_Sqr4_Float(float* dst, float const* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        float s = src[i] * src[i];
        dst[i] = s * s;
    }
}

void NArray_AddAndConvertFloat_Float(float* dst, float const* src, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] += src[i];
}

void NArray_AddAndConvertDouble_Float(double* dst, float const* src, int n)
{
    // Each float is widened before the addition, so the running sum keeps double precision.
    for (int i = 0; i < n; ++i)
        dst[i] += static_cast<double>(src[i]);
}

void NArray_GetIntAndFrac_Float(int32_t* ints, float* fracs, float const* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        float x = src[i];
        float whole = std::trunc(x);
        int32_t k;
        // A float cannot hold INT32_MAX, so the upper test uses 2^31, and the cast is only reached
        // for values that fit. -2^31 itself is representable and fits, hence the strict comparison
        // below.
        if (x >= 2147483648.0f)
            k = INT32_MAX;
        else if (x < -2147483648.0f)
            k = INT32_MIN;
        else if (x != x)
            k = 0;
        else
            k = static_cast<int32_t>(whole);
        ints[i] = k;
        // Uses the saved x, since ints and fracs are filled in the same pass and fracs may
        // overwrite src. -2.75 gives -2 and -0.75; an infinite input gives a NaN fraction.
        fracs[i] = x - whole;
    }
}
