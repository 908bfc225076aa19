/*
 * Provides elementwise arithmetic, conversions and reductions on arrays, with the caller supplying
 * the buffers and the length. The loops run forward one element at a time, apart from the reversal
 * and the exponential, which works in blocks of four where AVX2 and FMA are compiled in. A length
 * of 0 or less writes no array elements, and the reductions then return their starting value.
 * Nothing is allocated and no state is kept between calls.
 */
#include "platform/layers/vdsp/ZnVdspVector.h"

#include <cmath>
#include <cstdint>

#if defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>
#endif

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

// Works in place when dst equals src, as each element is read before it is written. A shifted
// overlap does not: with dst = src + 1, writing dst[0] changes src[1] before it is read.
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

// Zero denominators are not filtered: 1/0 gives infinity and 0/0 gives NaN, which then spread
// through later stages.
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

// Negative inputs give NaN, so clamp first where rounding may push a value just below 0.
void vsqrt(float const* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::sqrt(src[i]);
}

#if defined(__AVX2__) && defined(__FMA__)
namespace
{
// expf in four lanes by the C library's own steps on this platform (its fused variant):
// x·32/ln 2 = k + r, 2^(k/32) from a table of 32 entries with k's high bits added to the
// exponent, 2^(r/32) by a cubic. The same results, bit for bit, as the library's expf, which
// a test checks; lanes outside |x| < 88 (and NaN) go to the library itself.
alignas(32) constexpr uint64_t kExp2Table[32] = {
    0x3ff0000000000000ull, 0x3fefd9b0d3158574ull, 0x3fefb5586cf9890full, 0x3fef9301d0125b51ull,
    0x3fef72b83c7d517bull, 0x3fef54873168b9aaull, 0x3fef387a6e756238ull, 0x3fef1e9df51fdee1ull,
    0x3fef06fe0a31b715ull, 0x3feef1a7373aa9cbull, 0x3feedea64c123422ull, 0x3feece086061892dull,
    0x3feebfdad5362a27ull, 0x3feeb42b569d4f82ull, 0x3feeab07dd485429ull, 0x3feea47eb03a5585ull,
    0x3feea09e667f3bcdull, 0x3fee9f75e8ec5f74ull, 0x3feea11473eb0187ull, 0x3feea589994cce13ull,
    0x3feeace5422aa0dbull, 0x3feeb737b0cdc5e5ull, 0x3feec49182a3f090ull, 0x3feed503b23e255dull,
    0x3feee89f995ad3adull, 0x3feeff76f2fb5e47ull, 0x3fef199bdd85529cull, 0x3fef3720dcef9069ull,
    0x3fef5818dcfba487ull, 0x3fef7c97337b9b5full, 0x3fefa4afa2a490daull, 0x3fefd0765b6e4540ull,
};

// False, with nothing written, when a lane needs the library.
inline bool Exp4(float const* src, float* dst) noexcept
{
    __m128 const x = _mm_loadu_ps(src);
    // The top 12 bits of |x| below those of 88.0f.
    __m128i const top = _mm_and_si128(_mm_srli_epi32(_mm_castps_si128(x), 20), _mm_set1_epi32(0x7ff));
    // The mask drops the sign, so one compare covers both ends. 88.0f is 0x42B00000, whose top
    // bits 0x42b exceed 0x42a; infinities and NaN lie higher still. One such lane rejects all
    // four.
    if (_mm_movemask_epi8(_mm_cmpgt_epi32(top, _mm_set1_epi32(0x42a))) != 0)
        return false;
    __m256d const xd = _mm256_cvtps_pd(x);
    __m256d const invLn2N = _mm256_set1_pd(0x1.71547652b82fep+0 * 32.0);
    __m256d const shift = _mm256_set1_pd(0x1.8p+52);
    // Adding 1.5·2^52 rounds the product to an integer k held in the low mantissa bits, negative
    // values included. For x = 1 the product is about 46.17, so k = 46.
    __m256d kd = _mm256_fmadd_pd(invLn2N, xd, shift);
    __m256i const ki = _mm256_castpd_si256(kd);
    // Taking the shift away again leaves k as an ordinary double.
    kd = _mm256_sub_pd(kd, shift);
    // The fused operation subtracts k from the unrounded product, leaving r within about half a
    // unit: roughly 0.166 for x = 1. A separate multiplication would round first and could change
    // the last bits.
    __m256d const r = _mm256_fmsub_pd(invLn2N, xd, kd);
    // The low five bits pick the fraction, also for negative k: 46 gives 14, and -1 gives 31 with
    // one less in the exponent.
    __m256i const index = _mm256_and_si256(ki, _mm256_set1_epi64x(31));
    __m256i t = _mm256_i64gather_epi64(reinterpret_cast<long long const*>(kExp2Table), index, 8);
    // The exponent starts at bit 52 and k counts 32nds, so a shift by 52 - 5 = 47 adds k/32 to it.
    // The low five bits of k land in the mantissa, and the table entries allow for that; change
    // the table and the shift only together.
    t = _mm256_add_epi64(t, _mm256_slli_epi64(ki, 47));
    __m256d const s = _mm256_castsi256_pd(t);
    // The cubic is evaluated in two halves joined by r2. This grouping and the fused steps decide
    // the rounding, so rearranging them would break the bit-for-bit match.
    __m256d const z = _mm256_fmadd_pd(_mm256_set1_pd(0x1.c6af84b912394p-5 / 32768.0), r,
                                      _mm256_set1_pd(0x1.ebfce50fac4f3p-3 / 1024.0));
    __m256d const r2 = _mm256_mul_pd(r, r);
    __m256d y = _mm256_fmadd_pd(_mm256_set1_pd(0x1.62e42ff0c52d6p-1 / 32.0), r, _mm256_set1_pd(1.0));
    y = _mm256_fmadd_pd(z, r2, y);
    y = _mm256_mul_pd(y, s);
    // The work is done in double, and the narrowing to float happens once, here.
    _mm_storeu_ps(dst, _mm256_cvtpd_ps(y));
    return true;
}
} // namespace
#endif

void vexp(float const* src, float* dst, int n)
{
    int i = 0;
#if defined(__AVX2__) && defined(__FMA__)
    // A rejected block has written nothing, so its inputs are intact for the library loop even
    // when dst equals src. All four lanes are then redone, not just the one out of range.
    for (; i + 4 <= n; i += 4)
        if (!Exp4(src + i, dst + i))
            for (int k = i; k < i + 4; ++k)
                dst[k] = std::exp(src[k]);
#endif
    // Handles the rest, or everything when the vector path is not compiled in. For n = 10, two
    // blocks cover 0 to 7 and this loop does 8 and 9.
    for (; i < n; ++i)
        dst[i] = std::exp(src[i]);
}

// Zero gives minus infinity and negative input gives NaN; callers that need finite values must
// apply a floor first.
void vlog(float const* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::log(src[i]);
}

void vrvrs(float* data, int n)
{
    // The indices meet in the middle, so n = 5 swaps 0 with 4 and 1 with 3 and leaves 2 in place.
    // For n = 0, j starts at -1 and nothing is touched.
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

// The imaginary part goes first into atan2, which gives radians from -π to π in the correct
// quadrant, and 0 for 0 + 0i.
void zvphas(float const* re, float const* im, float* phase, int n)
{
    for (int i = 0; i < n; ++i)
        phase[i] = std::atan2(im[i], re[i]);
}

float sve(float const* src, int n)
{
    // Single precision, added in index order: small terms can be lost against a large sum, and
    // another order may change the last bits.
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
    // An empty array returns minus infinity. NaN elements fail the comparison and are skipped.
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
    // Starting at 0 suffices because magnitudes are never negative; an empty array gives 0.
    float m = 0.0f;
    for (int i = 0; i < n; ++i)
        m = std::fabs(src[i]) > m ? std::fabs(src[i]) : m;
    return m;
}

float maxvi(float const* src, int n, int& index)
{
    float m = -INFINITY;
    // Index 0 also stands for "nothing found", as with an empty array, so check n before using it.
    // The strict comparison keeps the first of equal maxima: {3, 7, 7} gives 7 at index 1.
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
    // The same convention as maxvi: {4, 1, 1} gives 1 at index 1, and an empty array gives
    // infinity with index 0.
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
    // The sign is lost in the result but can be read from src[index]: {-5, 5} gives 5 at index 0.
    // An array of zeros never passes the strict test and also reports index 0.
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
