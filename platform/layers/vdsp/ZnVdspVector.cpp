#include "platform/layers/vdsp/ZnVdspVector.h"

#include <cmath>

namespace zn::vdsp
{

void vclr(float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = 0.0f;
}

void vfill(float value, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = value;
}

void vsmul(float const* src, float scalar, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * scalar;
}

void vsadd(float const* src, float scalar, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] + scalar;
}

void vadd(float const* a, float const* b, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] + b[i];
}

void vsub(float const* minuend, float const* subtrahend, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = minuend[i] - subtrahend[i];
}

void vmul(float const* a, float const* b, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] * b[i];
}

void vdiv(float const* numerator, float const* denominator, float* quotient, int n)
{
    for (int i = 0; i < n; ++i)
        quotient[i] = numerator[i] / denominator[i];
}

void vma(float const* a, float const* b, float const* c, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] * b[i] + c[i];
}

void vsq(float const* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * src[i];
}

void vabs(float const* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::fabs(src[i]);
}

void vneg(float const* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = -src[i];
}

void vsqrt(float const* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::sqrt(src[i]);
}

void vexp(float const* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::exp(src[i]);
}

void vlog(float const* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::log(src[i]);
}

void vrvrs(float* data, int n)
{
    for (int i = 0, j = n - 1; i < j; ++i, --j)
    {
        float t = data[i];
        data[i] = data[j];
        data[j] = t;
    }
}

void vspdp(float const* src, double* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i];
}

void vdpsp(double const* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<float>(src[i]);
}

void zvphas(float const* re, float const* im, float* phase, int n)
{
    for (int i = 0; i < n; ++i)
        phase[i] = std::atan2(im[i], re[i]);
}

float sve(float const* src, int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += src[i];
    return sum;
}

float svesq(float const* src, int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += src[i] * src[i];
    return sum;
}

float maxv(float const* src, int n)
{
    float m = -INFINITY;
    for (int i = 0; i < n; ++i)
        m = src[i] > m ? src[i] : m;
    return m;
}

float minv(float const* src, int n)
{
    float m = INFINITY;
    for (int i = 0; i < n; ++i)
        m = src[i] < m ? src[i] : m;
    return m;
}

float maxmgv(float const* src, int n)
{
    float m = 0.0f;
    for (int i = 0; i < n; ++i)
        m = std::fabs(src[i]) > m ? std::fabs(src[i]) : m;
    return m;
}

float maxvi(float const* src, int n, int& index)
{
    float m = -INFINITY;
    index = 0;
    for (int i = 0; i < n; ++i)
        if (src[i] > m)
        {
            m = src[i];
            index = i;
        }
    return m;
}

float minvi(float const* src, int n, int& index)
{
    float m = INFINITY;
    index = 0;
    for (int i = 0; i < n; ++i)
        if (src[i] < m)
        {
            m = src[i];
            index = i;
        }
    return m;
}

float maxmgvi(float const* src, int n, int& index)
{
    float m = 0.0f;
    index = 0;
    for (int i = 0; i < n; ++i)
        if (std::fabs(src[i]) > m)
        {
            m = std::fabs(src[i]);
            index = i;
        }
    return m;
}

} // namespace zn::vdsp
