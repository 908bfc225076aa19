#pragma once

// The chorus kernel's sample-level steps: number guards, the LFO phase grid, the filters, the
// line reads and the chunk loops every path of the kernel shares. Included by the kernel
// headers only.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__AVX2__)
#include <immintrin.h>
#endif
#include "modules/modulation/base/NPhaseGrid.h"
#include "modules/modulation/chorus/NChorusPlugin.h"

namespace NChorusDetail
{
// The limiter's threshold: 10^(-0.05/20) in single precision.
constexpr double kLimit = 0.9942600727081299;
constexpr double kFilterLimit = 100000.0;

// Input that is not a number would stay in the lines: it enters as silence.
inline float Finite(float x) noexcept
{
    return std::isfinite(x) ? x : 0.0f;
}


inline double Biquad(NFilter const& f, NFilterState& s, double x) noexcept
{
    double y = f.b0 * x + f.b1 * s.x1 + f.b2 * s.x2 + f.negA1 * s.y1 + f.negA2 * s.y2;
    if (!(y <= kFilterLimit))
        y = y > 0.0 ? kFilterLimit : 0.0;
    if (y < -kFilterLimit)
        y = -kFilterLimit;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

// 4-point Catmull-Rom between s[i] and s[i+1] at fraction f, in single precision.
inline float Cubic(float const* s, int mask, int i, float f) noexcept
{
    float const ym = s[(i - 1) & mask];
    float const y0 = s[i & mask];
    float const y1 = s[(i + 1) & mask];
    float const y2 = s[(i + 2) & mask];
    return y0 + f * (0.5f * (y1 - ym) +
                     f * ((ym + 2.0f * y1 - 0.5f * (5.0f * y0 + y2)) + 0.5f * f * (3.0f * (y0 - y1) + y2 - ym)));
}

#if defined(__AVX2__)
// The cubic reads of one voice four samples at a time, in the same operations and order as the
// scalar read (results identical); returns how many samples it did (a multiple of four).
// base is the write position after the first sample plus the line length.
inline int CubicReads4(float const* ring, int mask, int base, float const* lfo, double range, double negative,
                       double readBase, double* v, int n) noexcept
{
    __m256d const vr = _mm256_set1_pd(range);
    __m256d const vn = _mm256_set1_pd(negative);
    __m256d const vb = _mm256_set1_pd(readBase);
    __m256d const one = _mm256_set1_pd(1.0);
    __m128i const vm = _mm_set1_epi32(mask);
    __m128i const steps = _mm_setr_epi32(0, 1, 2, 3);
    __m128 const half = _mm_set1_ps(0.5f), two = _mm_set1_ps(2.0f), three = _mm_set1_ps(3.0f), five = _mm_set1_ps(5.0f);
    // Four samples from t, gathering where the neighbours wrap round the ring.
    auto four = [&](int t) {
        __m256d const m = _mm256_cvtps_pd(_mm_loadu_ps(lfo + t));
        __m256d const pos = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(vr, _mm256_sub_pd(m, one)), vn), vb);
        __m128i const whole = _mm256_cvttpd_epi32(pos);
        __m128 const f = _mm256_cvtpd_ps(_mm256_sub_pd(pos, _mm256_cvtepi32_pd(whole)));
        __m128i const idx = _mm_add_epi32(_mm_add_epi32(whole, _mm_set1_epi32(base + t)), steps);
        // Each sample's four neighbours: one load where they lie unwrapped, then transposed.
        __m128i const start = _mm_and_si128(_mm_sub_epi32(idx, _mm_set1_epi32(1)), vm);
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), start);
        __m128 ym, y0, y1, y2;
        if (at[0] <= mask - 3 && at[1] <= mask - 3 && at[2] <= mask - 3 && at[3] <= mask - 3)
        {
            ym = _mm_loadu_ps(ring + at[0]);
            y0 = _mm_loadu_ps(ring + at[1]);
            y1 = _mm_loadu_ps(ring + at[2]);
            y2 = _mm_loadu_ps(ring + at[3]);
            _MM_TRANSPOSE4_PS(ym, y0, y1, y2);
        }
        else
        {
            ym = _mm_i32gather_ps(ring, start, 4);
            y0 = _mm_i32gather_ps(ring, _mm_and_si128(idx, vm), 4);
            y1 = _mm_i32gather_ps(ring, _mm_and_si128(_mm_add_epi32(idx, _mm_set1_epi32(1)), vm), 4);
            y2 = _mm_i32gather_ps(ring, _mm_and_si128(_mm_add_epi32(idx, _mm_set1_epi32(2)), vm), 4);
        }
        __m128 const a = _mm_mul_ps(half, _mm_sub_ps(y1, ym));
        __m128 const b =
            _mm_sub_ps(_mm_add_ps(ym, _mm_mul_ps(two, y1)), _mm_mul_ps(half, _mm_add_ps(_mm_mul_ps(five, y0), y2)));
        __m128 const c =
            _mm_mul_ps(_mm_mul_ps(half, f), _mm_sub_ps(_mm_add_ps(_mm_mul_ps(three, _mm_sub_ps(y0, y1)), y2), ym));
        __m128 const r = _mm_add_ps(y0, _mm_mul_ps(f, _mm_add_ps(a, _mm_mul_ps(f, _mm_add_ps(b, c)))));
        _mm256_storeu_pd(v + t, _mm256_cvtps_pd(r));
    };
    int t = 0;
    // Eight at a time where none of the eight wraps round the ring: the same operations on
    // both halves of the registers.
    {
        __m256i const steps8 = _mm256_setr_epi32(-1, 0, 1, 2, 3, 4, 5, 6);
        __m256i const vm8 = _mm256_set1_epi32(mask);
        __m256 const half8 = _mm256_set1_ps(0.5f), two8 = _mm256_set1_ps(2.0f), three8 = _mm256_set1_ps(3.0f),
                     five8 = _mm256_set1_ps(5.0f);
        for (; t + 8 <= n; t += 8)
        {
            __m256d const p0 = _mm256_add_pd(
                _mm256_add_pd(_mm256_mul_pd(vr, _mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(lfo + t)), one)), vn), vb);
            __m256d const p1 = _mm256_add_pd(
                _mm256_add_pd(_mm256_mul_pd(vr, _mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(lfo + t + 4)), one)), vn),
                vb);
            __m128i const w0 = _mm256_cvttpd_epi32(p0);
            __m128i const w1 = _mm256_cvttpd_epi32(p1);
            __m256 const f = _mm256_set_m128(_mm256_cvtpd_ps(_mm256_sub_pd(p1, _mm256_cvtepi32_pd(w1))),
                                             _mm256_cvtpd_ps(_mm256_sub_pd(p0, _mm256_cvtepi32_pd(w0))));
            __m256i const start = _mm256_and_si256(
                _mm256_add_epi32(_mm256_add_epi32(_mm256_set_m128i(w1, w0), _mm256_set1_epi32(base + t)), steps8), vm8);
            alignas(32) int32_t at[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), start);
            // A start within mask - 3 of the top: all four neighbours lie unwrapped.
            __m256i const over = _mm256_cmpgt_epi32(start, _mm256_set1_epi32(mask - 3));
            if (!_mm256_testz_si256(over, over))
            {
                four(t);
                four(t + 4);
                continue;
            }
            __m256 const r0 = _mm256_set_m128(_mm_loadu_ps(ring + at[4]), _mm_loadu_ps(ring + at[0]));
            __m256 const r1 = _mm256_set_m128(_mm_loadu_ps(ring + at[5]), _mm_loadu_ps(ring + at[1]));
            __m256 const r2 = _mm256_set_m128(_mm_loadu_ps(ring + at[6]), _mm_loadu_ps(ring + at[2]));
            __m256 const r3 = _mm256_set_m128(_mm_loadu_ps(ring + at[7]), _mm_loadu_ps(ring + at[3]));
            __m256 const t0 = _mm256_unpacklo_ps(r0, r1);
            __m256 const t1 = _mm256_unpacklo_ps(r2, r3);
            __m256 const t2 = _mm256_unpackhi_ps(r0, r1);
            __m256 const t3 = _mm256_unpackhi_ps(r2, r3);
            __m256 const ym = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
            __m256 const y0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
            __m256 const y1 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
            __m256 const y2 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
            __m256 const a = _mm256_mul_ps(half8, _mm256_sub_ps(y1, ym));
            __m256 const b = _mm256_sub_ps(_mm256_add_ps(ym, _mm256_mul_ps(two8, y1)),
                                           _mm256_mul_ps(half8, _mm256_add_ps(_mm256_mul_ps(five8, y0), y2)));
            __m256 const c =
                _mm256_mul_ps(_mm256_mul_ps(half8, f),
                              _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(three8, _mm256_sub_ps(y0, y1)), y2), ym));
            __m256 const r =
                _mm256_add_ps(y0, _mm256_mul_ps(f, _mm256_add_ps(a, _mm256_mul_ps(f, _mm256_add_ps(b, c)))));
            _mm256_storeu_pd(v + t, _mm256_cvtps_pd(_mm256_castps256_ps128(r)));
            _mm256_storeu_pd(v + t + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(r, 1)));
        }
    }
    for (; t + 4 <= n; t += 4)
        four(t);
    return t;
}
#endif

// One tremolo factor from a shape value: T >= 0 dips towards the shape's minimum, T < 0 towards
// its maximum.
inline double TremoloFactor(double t, double s) noexcept
{
    return t >= 0.0 ? 1.0 + t * (0.5 * s - 0.5) : 1.0 + t * (0.5 * s + 0.5);
}

// The read-then-write step of a short ring (Haas, dry and feedback lines).
inline float Exchange(NDelay<float>& line, float x) noexcept
{
    float* b = line.buffer.data;
    int p = line.position;
    float const r = b[p];
    b[p] = x;
    if (++p >= line.count)
        p = 0;
    line.position = p;
    return r;
}

// The chunk loops below run four samples per instruction where AVX2 is there: each lane does
// the scalar tail's operations in the same order, so the bits are the same.

// Non-finite input becomes silence.
inline void FiniteCopy(float const* in, float* out, int n) noexcept
{
    int t = 0;
#if defined(__AVX2__)
    __m256 const largest = _mm256_set1_ps(FLT_MAX);
    __m256 const sign = _mm256_set1_ps(-0.0f);
    for (; t + 8 <= n; t += 8)
    {
        __m256 const x = _mm256_loadu_ps(in + t);
        __m256 const finite = _mm256_cmp_ps(_mm256_andnot_ps(sign, x), largest, _CMP_LE_OQ);
        _mm256_storeu_ps(out + t, _mm256_and_ps(x, finite));
    }
#endif
    for (; t < n; ++t)
        out[t] = Finite(in[t]);
}

// A voice's two reads panned onto both channels.
inline void Pan(float* a, float* b, double const* ra, double const* rb, double ll, double rl, double lr, double rr,
                int n) noexcept
{
    int t = 0;
#if defined(__AVX2__)
    __m256d const vll = _mm256_set1_pd(ll), vrl = _mm256_set1_pd(rl), vlr = _mm256_set1_pd(lr),
                  vrr = _mm256_set1_pd(rr);
    for (; t + 4 <= n; t += 4)
    {
        __m256d const x = _mm256_loadu_pd(ra + t);
        __m256d const y = _mm256_loadu_pd(rb + t);
        _mm_storeu_ps(a + t, _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(vll, x), _mm256_mul_pd(vrl, y))));
        _mm_storeu_ps(b + t, _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(vlr, x), _mm256_mul_pd(vrr, y))));
    }
#endif
    for (; t < n; ++t)
    {
        a[t] = float(ll * ra[t] + rl * rb[t]);
        b[t] = float(lr * ra[t] + rr * rb[t]);
    }
}

// Both channels' sums gain a voice at its depth times the wet gain.
inline void AddLevelled(double* sa, double* sb, float const* a, float const* b, double const* wet, double depth,
                        int n) noexcept
{
    int t = 0;
#if defined(__AVX2__)
    __m256d const d = _mm256_set1_pd(depth);
    for (; t + 4 <= n; t += 4)
    {
        __m256d const level = _mm256_mul_pd(d, _mm256_loadu_pd(wet + t));
        _mm256_storeu_pd(
            sa + t, _mm256_add_pd(_mm256_loadu_pd(sa + t), _mm256_mul_pd(level, _mm256_cvtps_pd(_mm_loadu_ps(a + t)))));
        _mm256_storeu_pd(
            sb + t, _mm256_add_pd(_mm256_loadu_pd(sb + t), _mm256_mul_pd(level, _mm256_cvtps_pd(_mm_loadu_ps(b + t)))));
    }
#endif
    for (; t < n; ++t)
    {
        double const level = depth * wet[t];
        sa[t] += level * double(a[t]);
        sb[t] += level * double(b[t]);
    }
}

// A channel's output: the finite input at the dry gain plus the voices' sum.
inline void DryPlusSum(float const* in, double const* dry, double const* sum, float* out, int n) noexcept
{
    int t = 0;
#if defined(__AVX2__)
    __m128 const largest = _mm_set1_ps(FLT_MAX);
    __m128 const sign = _mm_set1_ps(-0.0f);
    for (; t + 4 <= n; t += 4)
    {
        __m128 const x = _mm_loadu_ps(in + t);
        __m128 const finite = _mm_and_ps(x, _mm_cmp_ps(_mm_andnot_ps(sign, x), largest, _CMP_LE_OQ));
        __m256d const o =
            _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(dry + t), _mm256_cvtps_pd(finite)), _mm256_loadu_pd(sum + t));
        _mm_storeu_ps(out + t, _mm256_cvtpd_ps(o));
    }
#endif
    for (; t < n; ++t)
        out[t] = float(dry[t] * double(Finite(in[t])) + sum[t]);
}

inline float Peek(NDelay<float> const& line) noexcept
{
    return line.buffer.data[line.position];
}

// A block through a Haas line in place: each sample comes out as the line's oldest.
inline void ExchangeBlock(NDelay<float>& h, float* x, int n) noexcept
{
    float* b = h.buffer.data;
    int p = h.position;
    int const length = h.count;
    // A line of one sample (no Haas spread) shifts the block by one.
    if (length == 1 && p == 0)
    {
        if (n > 0)
        {
            float const last = x[n - 1];
            std::memmove(x + 1, x, size_t(n - 1) * sizeof(float));
            x[0] = b[0];
            b[0] = last;
        }
        return;
    }
    for (int t = 0; t < n; ++t)
    {
        float const r = b[p];
        b[p] = x[t];
        x[t] = r;
        p = p + 1 == length ? 0 : p + 1;
    }
    h.position = p;
}
} // namespace NChorusDetail
