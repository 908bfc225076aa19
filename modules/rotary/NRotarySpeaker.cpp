/*
 * Renders one rotating speaker heard by two microphones. ProcessSamples advances the rotor angle
 * and blends two engines by algorithm: a bank of responses read at the rotor's phase, and
 * ProcessMath, which computes path lengths, levels and delays geometrically and reads them from a
 * delay ring per channel. Initialize and SizeLines have to run before processing, and ReserveBank
 * waits until both the lines and the bank are there. The angle, the ring write positions and the
 * smoothing states carry over from block to block. The array helpers at the top work on whole
 * vectors of eight, so their callers prepare the lanes past the block's end.
 */
#include "modules/rotary/NRotarySpeaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/NLockerT.h"
#include "dsp/delay/NSincCoefficients.h"
#include "dsp/filters/NFilterKernels.h"
#include "dsp/kernels/NVecMath.h"

#if defined(__AVX__)
#include <immintrin.h>
#endif

char const* const NRotarySpeaker::NVibratoMode::Names[3] = {"Basic", "Enhanced", "Extreme"};
char const* const NRotarySpeaker::NZipperProtectionMode::Names[3] = {"Disabled", "Interpolated", "Filtered"};

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr int kN = NRotarySpeaker::kMaxBlock;

// The arrays hold kN floats, so whole vectors past n stay inside them.
int Rounded8(int n)
{
    // 13 becomes 16, and 16 stays 16. The buffers can take the last vector because n is at most
    // kN, which therefore has to be a multiple of 8.
    return (n + 7) & ~7;
}

// Works in place. The vector form also reads the lanes from n up to the rounded count, which is
// why callers zero them first.
void SqrtArray(float* x, int n) noexcept
{
#if defined(__AVX__)
    for (int i = 0; i < Rounded8(n); i += 8)
        _mm256_storeu_ps(x + i, _mm256_sqrt_ps(_mm256_loadu_ps(x + i)));
#else
    for (int i = 0; i < n; ++i)
        x[i] = std::sqrt(x[i]);
#endif
}

// x = exp(x) lane by lane for the path levels (x <= 0): 2^(x·log2 e) as an
// integer power of two times a degree-6 polynomial of the fraction, within
// a few float roundings of libm; below -87 the level is 0.
void ExpArray(float* x, int n) noexcept
{
    typedef float F8 __attribute__((vector_size(32)));
    typedef int I8 __attribute__((vector_size(32)));
    F8 const log2e = F8{} + 1.4426950408889634f;
    F8 const lowest = F8{} - 126.0f;
    for (int i = 0; i < Rounded8(n); i += 8)
    {
        F8 v;
        std::memcpy(&v, x + i, sizeof v);
        F8 t = v * log2e;
        // Limits the exponent to -126..0. Lower values would leave the range of normal floats when
        // the exponent bits are built, and higher ones would give levels above 1.
        t = t < lowest ? lowest : t;
        t = t > F8{} ? F8{} : t;
        I8 whole = __builtin_convertvector(t, I8);
        F8 wholeF = __builtin_convertvector(whole, F8);
        // Conversion cuts towards zero, so negative values need one step down to become a floor.
        // For t = -2.5 the cut gives -2, the adjustment gives -3, and the fraction is 0.5.
        I8 const adjust = wholeF > t ? I8{} + 1 : I8{};
        whole -= adjust;
        wholeF = __builtin_convertvector(whole, F8);
        F8 const f = t - wholeF; // 0 .. 1
        // Least-squares fit of 2^f on [0, 1] (relative, 2e-8 before rounding).
        F8 p = F8{} + 2.1683438e-4f;
        p = p * f + 1.2437936e-3f;
        p = p * f + 9.6799871e-3f;
        p = p * f + 5.5482149e-2f;
        p = p * f + 2.4023031e-1f;
        p = p * f + 6.9314688e-1f;
        p = p * f + 1.0f;
        // Writes the whole part into a float's exponent field: -3 becomes 124 << 23, which is
        // 0.125. Times the polynomial's 2^0.5 that gives about 0.177, which is 2^-2.5.
        I8 const bits = (whole + 127) << 23;
        F8 scale;
        std::memcpy(&scale, &bits, sizeof scale);
        F8 r = p * scale;
        // Lanes that were raised to the lower limit would otherwise keep a tiny level; they are
        // set to exactly 0.
        r = v * log2e <= lowest ? F8{} : r;
        std::memcpy(x + i, &r, sizeof r);
    }
}

void SinArray(float* x, int n) noexcept
{
#if defined(__AVX2__) && defined(__FMA__)
    // The shared eight-lane sine's operations, lane for lane (so the same
    // results), kept in 256-bit registers and inlined into the loop.
    typedef float F8 __attribute__((vector_size(32)));
    typedef int I8 __attribute__((vector_size(32)));
    for (int i = 0; i < Rounded8(n); i += 8)
    {
        F8 v;
        std::memcpy(&v, x + i, sizeof v);
        I8 const bits = (I8)v;
        F8 const s = (F8)(bits & 0x7fffffff);
        F8 sj = s * 1.2732395f;
        // Written as "not less than" so that NaN counts as overflow too. Such lanes use 0 before
        // the integer conversion, whose result would be meaningless for them.
        I8 const overflow = !(sj < 2147483520.0f);
        sj = overflow ? F8{} : sj;
        // Rounds to an even number of eighth turns, which leaves a remainder of at most about pi/4
        // on either side. For 2.0, sj is 2.546, j is 2 and r is 2 - 1.5708 = 0.4292.
        I8 const j = (__builtin_convertvector(sj, I8) + 1) & ~1;
        F8 const r =
            (F8)_mm256_fmadd_ps((__m256)(-__builtin_convertvector(j, F8)), _mm256_set1_ps(0.7853982f), (__m256)s);
        F8 const z = r * r;
        F8 const a = ((F8{} + -1.9515295891E-4f) * z + 8.3321608736E-3f) * z + -1.6666654611E-1f;
        F8 const b = ((F8{} + 2.443315711809948E-5f) * z + -1.388731625493765E-3f) * z + 4.166664568298827E-2f;
        F8 sinPart = r + r * z * a;
        F8 cosPart = ((F8{} + 1.0f) - z * 0.5f) + z * z * b;
        sinPart = overflow ? F8{} : sinPart;
        cosPart = overflow ? F8{} + 1.0f : cosPart;
        // Bit 1 of j selects the cosine polynomial and bit 2 the sign, combined with the sign of
        // the input. For 2.0 the result is cos(0.4292), about 0.909, which equals sin(2.0).
        F8 const result = (j & 2) != 0 ? cosPart : sinPart;
        I8 const flip = ((j & 4) << 29) ^ (bits & int32_t(0x80000000u));
        F8 const out = (F8)((I8)result ^ flip);
        std::memcpy(x + i, &out, sizeof out);
    }
#else
    for (int i = 0; i < Rounded8(n); i += 8)
        sin(NVec8F::Load(x + i)).Store(x + i);
#endif
}
} // namespace

// ---- delay ring ----

float NRotarySpeaker::Line::Get(double d) const noexcept
{
    // d is zero or negative: 0 is the most recent position that can be read and -100 lies 100
    // samples earlier. Adding origin makes the sum positive, so trunc acts as floor.
    double const pos = double(origin) + d;
    double const whole = std::trunc(pos);
    int const P = write + int(whole);
    float const f = float(pos - whole);
    float const xm = buffer[size_t((P - 1) & mask)];
    float const x0 = buffer[size_t(P & mask)];
    float const x1 = buffer[size_t((P + 1) & mask)];
    float const x2 = buffer[size_t((P + 2) & mask)];
    // A four-point cubic through x0 at f = 0 and x1 at f = 1; xm and x2 shape the slopes, so
    // neighbouring segments join without a kink.
    return x0 + f * ((x1 - xm) * 0.5f +
                     f * (2.0f * x1 + xm - (5.0f * x0 + x2) * 0.5f + f * ((x2 - xm) * 0.5f + 1.5f * (x0 - x1))));
}

float NRotarySpeaker::Line::GetSinc(double d) const noexcept
{
    double const pos = double(origin) + d;
    double const whole = std::trunc(pos);
    int const P = write + int(whole);
    double const f = pos - whole;
    double const* K = NInterpolation::SincCoefficients;
    constexpr int kLast = 2463;
    double sum = 0.0;
    for (int k = -17; k <= 18; ++k)
    {
        // The table has 128 entries per sample of distance and is used for both sides of the
        // centre. With f = 0.3 the tap k = 0 gives x = 38.4, so its weight lies 0.4 of the way
        // from K[38] to K[39].
        double const x = std::fabs(double(k) - f) * 128.0;
        int const j = int(x);
        if (j >= kLast)
            continue;
        double const t = x - double(j);
        double const w = K[j] + (K[j + 1] - K[j]) * t;
        sum += w * double(buffer[size_t((P + k) & mask)]);
    }
    return float(sum);
}

// Same interpolation as GetSinc, but relative to a given write position. ProcessMath stores the
// whole block before reading, so line.write is already past the sample being rendered.
float NRotarySpeaker::Line::GetSincAt(int writeAt, double d) const noexcept
{
    double const pos = double(origin) + d;
    double const whole = std::trunc(pos);
    int const P = (writeAt + int(whole)) & mask;
    double const f = pos - whole;
    double const* K = NInterpolation::SincCoefficients;
    float const* b = buffer.data();
    // The 36 samples around P, unwrapped when the ring wraps inside them.
    alignas(32) float around[36];
    float const* x = b + (P - 17);
    // With mask = 1023, P = 5 would start at -12 and P = 1010 would end at 1028. Both are copied
    // into a straight run, so the loops below need no masking.
    if (P - 17 < 0 || P + 18 > mask)
    {
        for (int k = -17; k <= 18; ++k)
            around[k + 17] = b[(P + k) & mask];
        x = around;
    }
#if defined(__AVX2__)
    // Four taps a step. |k - f| < 18, so every table index stays below the
    // table's last entry and no tap is skipped; the weight is interpolated as
    // the scalar form does it (no fused operations), only the sum's order differs.
    __m256d const scale = _mm256_set1_pd(128.0);
    __m256d const fv = _mm256_set1_pd(f);
    __m256d const signBit = _mm256_set1_pd(-0.0);
    __m256d k = _mm256_setr_pd(-17.0, -16.0, -15.0, -14.0);
    __m256d const four = _mm256_set1_pd(4.0);
    __m256d sum = _mm256_setzero_pd();
    for (int i = 0; i < 36; i += 4)
    {
        // Clearing the sign bit gives the absolute distance |k - f|, which is then scaled to table
        // steps.
        __m256d const xv = _mm256_mul_pd(_mm256_andnot_pd(signBit, _mm256_sub_pd(k, fv)), scale);
        __m128i const j = _mm256_cvttpd_epi32(xv);
        __m256d const t = _mm256_sub_pd(xv, _mm256_cvtepi32_pd(j));
        // Plain loads: gathers are microcoded and slow on many processors.
        alignas(16) int index[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(index), j);
        __m128d const a0 = _mm_loadu_pd(K + index[0]), a1 = _mm_loadu_pd(K + index[1]);
        __m128d const a2 = _mm_loadu_pd(K + index[2]), a3 = _mm_loadu_pd(K + index[3]);
        // (K[j], K[j + 1]) pairs of lanes 0, 2 and 1, 3 side by side.
        __m256d const p02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(a0), a2, 1);
        __m256d const p13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(a1), a3, 1);
        __m256d const k0 = _mm256_unpacklo_pd(p02, p13);
        __m256d const k1 = _mm256_unpackhi_pd(p02, p13);
        __m256d const w = _mm256_add_pd(k0, _mm256_mul_pd(_mm256_sub_pd(k1, k0), t));
        __m256d const v = _mm256_cvtps_pd(_mm_loadu_ps(x + i));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(w, v));
        k = _mm256_add_pd(k, four);
    }
    // Adds the two halves and then the two remaining lanes, giving the sum of all four.
    __m128d const half = _mm_add_pd(_mm256_castpd256_pd128(sum), _mm256_extractf128_pd(sum, 1));
    return float(_mm_cvtsd_f64(_mm_add_sd(half, _mm_unpackhi_pd(half, half))));
#else
    double sum = 0.0;
    for (int k = -17; k <= 18; ++k)
    {
        double const xk = std::fabs(double(k) - f) * 128.0;
        int const j = int(xk);
        double const t = xk - double(j);
        sum += (K[j] + (K[j + 1] - K[j]) * t) * double(x[k + 17]);
    }
    return float(sum);
#endif
}

// Reads n delayed samples, one for each write position from write0 on, and scales each by its
// level. The vector loop takes groups of eight and the scalar loop the rest. Both have to keep the
// same arithmetic, or the result would depend on how a block is cut.
void NRotarySpeaker::Line::ReadCubic(int write0, float const* delays, float const* levels, float* out,
                                     int n) const noexcept
{
    float const* b = buffer.data();
    int const m = mask;
    int const base = write0 + origin;
    int k = 0;
#if defined(__AVX2__)
    // Eight reads a step, gathered straight from the ring with the index
    // masked per lane; the whole part, fraction and cubic are computed exactly
    // as the scalar form below computes them (no fused operations).
    __m256i const maskV = _mm256_set1_epi32(m);
    __m256i const one = _mm256_set1_epi32(1);
    __m256i const three = _mm256_set1_epi32(3);
    __m256 const half = _mm256_set1_ps(0.5f);
    __m256 const two = _mm256_set1_ps(2.0f);
    __m256 const five = _mm256_set1_ps(5.0f);
    __m256 const oneHalf = _mm256_set1_ps(1.5f);
    __m256i position = _mm256_add_epi32(_mm256_set1_epi32(base), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i const eight = _mm256_set1_epi32(8);
    for (; k + 8 <= n; k += 8)
    {
        __m256 const d = _mm256_loadu_ps(delays + k);
        __m256i whole = _mm256_cvttps_epi32(d);
        // The compare mask is -1 where the truncation went up: floor.
        whole = _mm256_add_epi32(whole, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(whole), d, _CMP_GT_OQ)));
        __m256 const f = _mm256_sub_ps(d, _mm256_cvtepi32_ps(whole));
        __m256i const P = _mm256_add_epi32(position, whole);
        position = _mm256_add_epi32(position, eight);
        // The index is masked at the oldest of the four points. If im + 3 still fits the ring, one
        // straight load covers them all.
        __m256i const im = _mm256_and_si256(_mm256_sub_epi32(P, one), maskV);
        __m256 xm, x0, x1, x2;
        // Each lane's four points lie side by side unless the ring wraps inside
        // them: then one unaligned load a lane and a transpose replace four gathers.
        __m256i const last = _mm256_add_epi32(im, three);
        // One lane that wraps sends all eight to the gathers. With mask = 1023, im = 1020 still
        // loads directly, while im = 1021 would need index 1024.
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(last, maskV)) == 0)
        {
            alignas(32) int32_t at[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), im);
            __m256 const r04 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(b + at[0])),
                                                    _mm_loadu_ps(b + at[4]), 1);
            __m256 const r15 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(b + at[1])),
                                                    _mm_loadu_ps(b + at[5]), 1);
            __m256 const r26 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(b + at[2])),
                                                    _mm_loadu_ps(b + at[6]), 1);
            __m256 const r37 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(b + at[3])),
                                                    _mm_loadu_ps(b + at[7]), 1);
            __m256 const lo01 = _mm256_unpacklo_ps(r04, r15); // xm0 xm1 x00 x01 | lanes 4, 5
            __m256 const hi01 = _mm256_unpackhi_ps(r04, r15); // x10 x11 x20 x21
            __m256 const lo23 = _mm256_unpacklo_ps(r26, r37);
            __m256 const hi23 = _mm256_unpackhi_ps(r26, r37);
            xm = _mm256_shuffle_ps(lo01, lo23, 0x44);
            x0 = _mm256_shuffle_ps(lo01, lo23, 0xEE);
            x1 = _mm256_shuffle_ps(hi01, hi23, 0x44);
            x2 = _mm256_shuffle_ps(hi01, hi23, 0xEE);
        }
        else
        {
            // Here each of the four points is masked on its own, because the wrap may fall between
            // any two of them.
            __m256i const i0 = _mm256_and_si256(P, maskV);
            __m256i const i1 = _mm256_and_si256(_mm256_add_epi32(P, one), maskV);
            __m256i const i2 = _mm256_and_si256(_mm256_add_epi32(P, _mm256_add_epi32(one, one)), maskV);
            xm = _mm256_i32gather_ps(b, im, 4);
            x0 = _mm256_i32gather_ps(b, i0, 4);
            x1 = _mm256_i32gather_ps(b, i1, 4);
            x2 = _mm256_i32gather_ps(b, i2, 4);
        }
        __m256 const c3 =
            _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(x2, xm), half), _mm256_mul_ps(oneHalf, _mm256_sub_ps(x0, x1)));
        __m256 const c2 = _mm256_add_ps(_mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(two, x1), xm),
                                                      _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(five, x0), x2), half)),
                                        _mm256_mul_ps(f, c3));
        __m256 const c1 = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(x1, xm), half), _mm256_mul_ps(f, c2));
        __m256 const y = _mm256_add_ps(x0, _mm256_mul_ps(f, c1));
        _mm256_storeu_ps(out + k, _mm256_mul_ps(_mm256_loadu_ps(levels + k), y));
    }
#endif
    for (; k < n; ++k)
    {
        // origin + d is positive, so its whole part is origin + floor(d).
        float const d = delays[k];
        int whole = int(d);
        // Makes the cut a floor for negative delays: -10.25 is cut to -10, corrected to -11, and
        // leaves f = 0.75.
        whole -= float(whole) > d ? 1 : 0;
        float const f = d - float(whole);
        int const P = base + k + whole;
        float const xm = b[(P - 1) & m], x0 = b[P & m], x1 = b[(P + 1) & m], x2 = b[(P + 2) & m];
        out[k] = levels[k] * (x0 + f * ((x1 - xm) * 0.5f + f * (2.0f * x1 + xm - (5.0f * x0 + x2) * 0.5f +
                                                                f * ((x2 - xm) * 0.5f + 1.5f * (x0 - x1)))));
    }
}

// ---- life cycle ----

NRotarySpeaker::NRotarySpeaker()
{
    multiConvolution.length = 1024;
    multiConvolution.interpolation = 2;
    multiConvolution.dynamics = 1.0;
    for (auto& line : lines)
    {
        line.buffer.assign(8, 0.0f);
        line.mask = 7;
        line.taps = 5;
        line.origin = 8 - 5 + 2;
    }
}

NRotarySpeaker::~NRotarySpeaker() = default;

// Allocates both delay rings and clears their history. highQuality has to be set before the call,
// because taps and origin are derived from it here.
void NRotarySpeaker::SizeLines()
{
    for (int c = 0; c < 2; ++c)
    {
        Line& line = lines[c];
        line.taps = highQuality ? 39 : 5;
        int const need = (line.taps - 1) + std::max(2 * maxDelay, 1);
        int capacity = 1;
        // Finds the smallest power of two above the need, so that positions can wrap with a mask.
        // For maxDelay = 3840 and 5 taps the need is 7684 and the ring gets 8192 samples.
        while (capacity <= need)
            capacity <<= 1;
        line.buffer.assign(size_t(capacity), 0.0f);
        line.mask = capacity - 1;
        line.write = 0;
        // Places delay 0 a few samples behind the write position, so that the interpolation's
        // look-ahead falls on samples already written. With 8192 samples and 5 taps origin is
        // 8189, three samples back, and the cubic's newest point is one back.
        line.origin = capacity - line.taps + line.taps / 2;
        line.sinc = highQuality;
    }
    linesSized = true;
    ReserveBank();
}

void NRotarySpeaker::Initialize(int channelCount, double rate, bool withLines)
{
    sampleRate = rate;
    channels = channelCount;
    // The longest delay is 80 ms at the given rate, rounded up.
    maxDelay = int(std::ceil(rate * 0.08));
    for (auto& state : bankStates)
        state.Reset();
    if (withLines)
        SizeLines();
    else
    {
        // The constructor's stand-in, freeing what an earlier set-up sized.
        for (auto& line : lines)
        {
            // Swapping with a new small vector gives the old memory back; assign would keep the
            // large capacity.
            std::vector<float>(8, 0.0f).swap(line.buffer);
            line.mask = 7;
            line.write = 0;
            line.taps = 5;
            line.origin = 8 - 5 + 2;
            line.sinc = false;
        }
        linesSized = false;
    }
    angle = 0.0;
    UpdateConvolutionIDs();
    for (ConvolutionProcessorType* p : {&front, &back, &reflections, &backWall})
        p->Initialize(2, rate, 1);
    for (auto& state : zipperStates)
        state = NFilterState();
    // In the Interpolated mode the delays therefore start at 0 and approach their targets at the
    // limited step.
    std::fill(std::begin(lastDelays), std::end(lastDelays), 0.0f);
}

void NRotarySpeaker::ReserveBank()
{
    // A speaker of a band not in use gets its rings with its lines, and none
    // are sized before the bank is loaded.
    if (!linesSized || !multiConvolution.responses)
        return;
    for (auto& state : bankStates)
        multiConvolution.Reserve(state);
}

// ---- responses ----

void NRotarySpeaker::SetConvolutionFilter(NStringT<60> const& newName, bool regenerate, double newAir,
                                          double newAbsorption)
{
    // Unchanged settings return before the rebuild. Names are compared first, then both numbers
    // with a tolerance of 1e-10.
    if (NStringT<60>::CompareStrings(newName, 0, filterName, 0, 0x7FFFFFFF) == 0 &&
        std::fabs(newAir - filterAir) < 1e-10 && std::fabs(newAbsorption - back.absorption) < 1e-10)
        return;
    filterName = newName;
    filterAir = newAir;
    back.absorption = newAbsorption;
    // The new names have to reach the processors before Rebuild is called on them.
    UpdateConvolutionIDs();
    if (regenerate)
    {
        front.Rebuild();
        back.Rebuild();
    }
}

void NRotarySpeaker::SetConvolutionMaterial(NStringT<60> const& newName, bool regenerate, double newAir)
{
    if (NStringT<60>::CompareStrings(newName, 0, materialName, 0, 0x7FFFFFFF) == 0 &&
        std::fabs(newAir - materialAir) < 1e-10)
        return;
    materialName = newName;
    materialAir = newAir;
    UpdateConvolutionIDs();
    // The material concerns the reflections processor alone, so front and back aren't rebuilt.
    if (regenerate)
        reflections.Rebuild();
}

void NRotarySpeaker::UpdateConvolutionIDs()
{
    auto set = [](ConvolutionProcessorType& p, NStringT<60> const& base, char const* suffix, double air) {
        // Name and air are written under the processor's own lock, so another thread that takes it
        // sees a matching pair.
        NLockerT<1> locker(p.lock, true, 1);
        if (base.GetLength() == 0)
            p.name = NStringT<60>();
        else
        {
            // Front and back share one base name and differ by suffix, "A" and "B". An empty base
            // clears the name and leaves air as it was.
            p.name = NStringT<60>(base) << suffix;
            p.air = air;
        }
    };
    set(front, filterName, "A", filterAir);
    set(back, filterName, "B", filterAir);
    set(reflections, materialName, "", materialAir);
    set(backWall, thirdName, "", thirdAir);
}

// ---- processing ----

double NRotarySpeaker::DopplerDepth() const noexcept
{
    double const T = time;
    // The floor keeps the logarithm finite when the rotor stands still.
    double const x = std::log2(std::max(speed, 1e-9));
    double const e = 2.0 * T - 1.0;
    double tau = 0.0;
    switch (timeMode)
    {
    // The result is a delay in seconds per unit of path length. Basic ignores the speed and runs
    // from 0.1 ms at time 0 to 0.8 ms at time 1.
    case NVibratoMode::Basic: tau = 0.0001 + 0.0007 * T; break;
    case NVibratoMode::Enhanced:
    {
        double const m = std::clamp(
            1.04890106111 - 0.278385820897 * x + 0.0284322206656 * x * x - 0.00198613563791 * x * x * x, 0.25, 1.8);
        double const k = e > 0.0 ? 1.38391165144 - 0.0224907511826 * x + 0.0245231031837 * x * x
                                 : 0.208208544173 + 0.0225592849341 * x + 0.00386638782743 * x * x;
        // m is the middle value for this speed and k the factor at either end of time. At one turn
        // per second x is 0, so time 0.5 gives 1.049 ms, time 1 gives 1.049 * 1.384 = 1.452 ms and
        // time 0 gives about 0.218 ms.
        tau = 0.001 * m * ((1.0 - std::fabs(e)) + std::fabs(e) * k);
        break;
    }
    case NVibratoMode::Extreme:
    {
        double const m = std::clamp(
            1.01663284726 - 0.399541172006 * x + 0.127764604602 * x * x - 0.0190438308524 * x * x * x, 0.25, 3.0);
        double const k = e > 0.0 ? 1.79211563938 - 0.237206653109 * x + 0.032025598696 * x * x
                                 : 0.225983545292 + 0.0152542858898 * x + 0.00347340637278 * x * x;
        tau = 0.001 * m * ((1.0 - std::fabs(e)) + std::fabs(e) * k);
        break;
    }
    default: tau = 0.0;
    }
    // Caps the result at 4 ms per unit, since the polynomials can grow at extreme speeds.
    return std::min(tau, 0.004);
}

// Renders up to kN samples; samples beyond that are left untouched, so callers have to cut longer
// blocks. With add set the result is mixed into out, which is how several bands share one output.
void NRotarySpeaker::ProcessSamples(float** in, float** out, int n, bool add) noexcept
{
    n = std::min(n, kN);
    if (n < 1)
        return;
    double const s = reverse ? -1.0 : 1.0;
    double const w = speed;
    double const fs = sampleRate;
    // 0 selects the response bank alone, 1 the geometric model alone, and values between run both.
    // Their gains follow a cosine and a sine of the same angle, so the blend keeps its power.
    float const a = algorithm;
    bool written = add;

    // In place, the simulator would overwrite the inputs the mathematical
    // share still has to read: read them aside first.
    alignas(32) float inputCopy[2][kN];
    float* inputs[2] = {in[0], in[1]};
    bool const mathRuns = a > 0.00001f;
    if (mathRuns && (in[0] == out[0] || in[1] == out[1] || in[0] == out[1] || in[1] == out[0]))
    {
        std::memcpy(inputCopy[0], in[0], size_t(n) * sizeof(float));
        std::memcpy(inputCopy[1], in[1], size_t(n) * sizeof(float));
        inputs[0] = inputCopy[0];
        inputs[1] = inputCopy[1];
    }

    // The rotor angle of every sample, accumulated one sample at a time and
    // wrapped as it goes, so that any cut of the blocks gives the same angles.
    double const delta = s * kTwoPi * w / fs;
    double angles[kN];
    double theta = angle;
    for (int k = 0; k < n; ++k)
    {
        angles[k] = theta;
        theta += delta;
        // One correction per sample is enough as long as the rotor makes less than a full turn per
        // sample.
        if (theta >= kTwoPi)
            theta -= kTwoPi;
        else if (theta < 0.0)
            theta += kTwoPi;
    }

    if (a < 0.99999f)
    {
        multiConvolution.interpolation = highQuality ? 2 : 1;
        double const increment = s * w / fs;
        double const W = width;
        double const D = distance;
        double const R = std::sqrt(W * W + D * D);
        // Microphones at the centre would give 0 / 0, so q falls back to 0. The clamp guards asin
        // against rounding slightly above 1.
        double q = R <= 0.00001 ? 0.0 : W / R;
        q = std::clamp(q, 0.0, 1.0);
        // The microphones' angle from the middle in turns. Equal width and distance give q =
        // 0.7071 and phi = 0.125, so the left channel is read an eighth of a turn ahead and the
        // right one an eighth behind.
        double const phi = std::asin(q) / kTwoPi;
        float const k = float(std::cos(double(a) * M_PI / 2.0) * double(gain) * 1.6);
        alignas(32) float result[kN];
        double phases[kN];
        for (int c = 0; c < 2; ++c)
        {
            double const offset = c == 0 ? phi : -phi;
            for (int i = 0; i < n; ++i)
                phases[i] = angles[i] / kTwoPi + offset;
            bankStates[c].increment = increment;
            multiConvolution.ProcessSamplesAtPhases(bankStates[c], inputs[c], result, n, phases);
            // The first engine to run writes over the output unless the caller asked to add;
            // written then tells ProcessMath to add.
            if (!written)
                for (int i = 0; i < n; ++i)
                    out[c][i] = result[i] * k;
            else
                for (int i = 0; i < n; ++i)
                    out[c][i] += result[i] * k;
        }
        written = true;
    }

    if (mathRuns)
        ProcessMath(inputs, out, n, written, angles);
    angle = theta;
    while (angle < 0.0)
        angle += 20.0 * M_PI;
    // Stores the angle after the last sample, brought into 0..2 pi, so the next block goes on
    // without a jump.
    angle = std::fmod(angle, kTwoPi);
}

// The geometric engine. It follows four paths per microphone (direct, back wall, close and distant
// side wall), turns each length into a level and a delay, smooths the delays, reads the ring and
// combines the paths through the cabinet convolutions.
void NRotarySpeaker::ProcessMath(float** in, float** out, int n, bool written, double const* angles) noexcept
{
    double const fs = sampleRate;
    double const W = width;
    double const D = distance;
    double const h = (D + D * D) / 2.0;
    double const Rm = std::sqrt(W * W + h * h);
    double const u = Rm > 0.0 ? W / Rm : 0.0;
    double const v = Rm > 0.0 ? h / Rm : 0.0;
    double const r = 0.9 * radius + 0.1;
    double const c = cabinetDepth * (0.833333333333 * cabinetDepth + 0.166666666667);
    // Negative on purpose: distances times sigma become the zero or negative offsets that the line
    // reads expect.
    float const sigma = float(-DopplerDepth() * fs);
    if (zipperMode == NZipperProtectionMode::Filtered)
        zipperFilter.Initialize(NFilterType::LowPass6, 0.0, double(float(40.0 - 35.0 * zipperDepth)), double(float(fs)),
                                double(float(std::sqrt(0.5))));
    // Lowers the output as reflections are added. One at full level gives a factor of about 0.841,
    // all three about 0.596.
    double const normaliser = std::exp(-(closeLevel + backLevel + distantLevel) * 0.17269388197455343);
    // Whole vectors run past n up to Rounded8(n): those lanes are zeroed, the
    // rest is written before it is read.
    int const tail = Rounded8(n) - n;
    alignas(32) float sinA[kN], cosA[kN];
    for (int k = 0; k < n; ++k)
    {
        sinA[k] = float(angles[k]);
        // The cosine is taken as the sine a quarter turn ahead, so one array routine serves both.
        cosA[k] = float(angles[k] + M_PI / 2.0);
    }
    std::fill_n(sinA + n, tail, 0.0f);
    std::fill_n(cosA + n, tail, 0.0f);
    SinArray(sinA, n);
    SinArray(cosA, n);

    // The logarithm of the level lost per unit of distance. Tremolo 0 gives log(1) = 0 and no
    // level change; tremolo 1 gives log(0.2), so one unit beyond the nearest point leaves a fifth.
    float const lnLambda = float(std::log(1.0 - 0.8 * tremolo * tremolo));
    // The shortest distance the rotor's edge can have to a microphone. Measuring from it puts the
    // direct path at full level at the closest point.
    float const nearest = float(std::fabs(Rm - r));
    float const weights[4] = {1.0f, float(backLevel), float(closeLevel), float(distantLevel)};
    float const lo = float(1 - maxDelay);
    float const step = float(0.1 - 0.07 * zipperDepth);
    float const rf = float(r);

    // paths[p][channel][k]: direct, back wall, close, distant.
    alignas(32) float paths[4][2][kN];
    alignas(32) float facing[2][kN];
    alignas(32) float level[2][4][kN];
    alignas(32) float delay[2][4][kN];
    alignas(32) float X[kN], Y[kN];
    for (int k = 0; k < n; ++k)
    {
        X[k] = rf * sinA[k];
        Y[k] = -rf * cosA[k];
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        double const sx = ch == 0 ? 1.0 : -1.0;
        // The offsets place mirror images of the microphone: the side walls stand at x = -1 and x
        // = 1 and the back wall at y = c. For W = 0.5 the left channel gets 0.5, 0.5, 1.5 and
        // -2.5. The second channel is the mirror image of the first.
        float const offsets[4] = {float(sx * W), float(sx * W), float(sx * (2.0 - W)), float(-sx * (2.0 + W))};
        float const yOffsets[4] = {float(h), float(-2.0 * c - h), float(h), float(h)};
        float const fu = float(sx * u);
        float const fv = float(v);
        float* const fc = facing[ch];
        for (int k = 0; k < n; ++k)
        {
            // Measures how far the rotor's direction is from pointing away from this microphone.
            // After the root and the halving, 1 means it points straight at the microphone and 0
            // straight away.
            float const fx = sinA[k] - fu;
            float const fy = cosA[k] + fv;
            fc[k] = fx * fx + fy * fy;
        }
        std::fill_n(fc + n, tail, 0.0f);
        SqrtArray(fc, n);
        for (int k = 0; k < n; ++k)
            fc[k] *= 0.5f;
        for (int p = 0; p < 4; ++p)
        {
            float* const d = delay[ch][p];
            float const ox = offsets[p];
            float const oy = yOffsets[p];
            for (int k = 0; k < n; ++k)
            {
                float const dx = X[k] + ox;
                float const dy = Y[k] + oy;
                d[k] = dx * dx + dy * dy;
            }
            std::fill_n(d + n, tail, 0.0f);
            SqrtArray(d, n);
            float* const lv = level[ch][p];
            for (int k = 0; k < n; ++k)
                lv[k] = (d[k] - nearest) * lnLambda;
            std::fill_n(lv + n, tail, 0.0f);
            ExpArray(lv, n);
            float const wp = weights[p];
            for (int k = 0; k < n; ++k)
            {
                lv[k] *= wp;
                d[k] *= sigma;
            }
        }
    }
    if (zipperMode == NZipperProtectionMode::Filtered)
    {
        // The first-order section sample by sample in double, all eight delay
        // tracks side by side: the same for any cut of the blocks, and far
        // cheaper than the general kernel. The input terms b0·x[k] + b1·x[k-1]
        // do not depend on the recursion, so they are formed first, along the block.
        double const b0 = zipperFilter.b0, b1 = zipperFilter.b1, a1 = zipperFilter.negA1;
        alignas(32) double feed[8][kN];
        double y[8];
        double lastInputs[8];
        for (int t = 0; t < 8; ++t)
        {
            int const ch = t & 1;
            int const p = t >> 1;
            NFilterState& st = zipperStates[t];
            float const* const d = delay[ch][p];
            double* const w = feed[t];
            // The first sample needs the last input of the previous block, which the state holds.
            w[0] = b0 * double(d[0]) + b1 * st.x1;
            for (int k = 1; k < n; ++k)
                w[k] = b0 * double(d[k]) + b1 * double(d[k - 1]);
            y[t] = st.y1;
            // Saved now because the loop below overwrites the delays with filtered values, while
            // the state needs the raw input.
            lastInputs[t] = double(d[n - 1]);
        }
        {
            // Eight named chains so that they stay in registers.
            double y0 = y[0], y1 = y[1], y2 = y[2], y3 = y[3], y4 = y[4], y5 = y[5], y6 = y[6], y7 = y[7];
            // The order has to match the track numbering above: t = 5 is channel 1, path 2, which
            // is o5.
            float* const o0 = delay[0][0];
            float* const o1 = delay[1][0];
            float* const o2 = delay[0][1];
            float* const o3 = delay[1][1];
            float* const o4 = delay[0][2];
            float* const o5 = delay[1][2];
            float* const o6 = delay[0][3];
            float* const o7 = delay[1][3];
            for (int k = 0; k < n; ++k)
            {
                y0 = feed[0][k] + a1 * y0;
                y1 = feed[1][k] + a1 * y1;
                y2 = feed[2][k] + a1 * y2;
                y3 = feed[3][k] + a1 * y3;
                y4 = feed[4][k] + a1 * y4;
                y5 = feed[5][k] + a1 * y5;
                y6 = feed[6][k] + a1 * y6;
                y7 = feed[7][k] + a1 * y7;
                o0[k] = float(y0);
                o1[k] = float(y1);
                o2[k] = float(y2);
                o3[k] = float(y3);
                o4[k] = float(y4);
                o5[k] = float(y5);
                o6[k] = float(y6);
                o7[k] = float(y7);
            }
            y[0] = y0;
            y[1] = y1;
            y[2] = y2;
            y[3] = y3;
            y[4] = y4;
            y[5] = y5;
            y[6] = y6;
            y[7] = y7;
        }
        for (int t = 0; t < 8; ++t)
        {
            NFilterState& st = zipperStates[t];
            double const x = lastInputs[t];
            // Denormals flushed so a settled delay costs nothing.
            st.x1 = std::fabs(x) < 1e-30 ? 0.0 : x;
            st.y1 = std::fabs(y[t]) < 1e-30 ? 0.0 : y[t];
        }
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int p = 0; p < 4; ++p)
        {
            int const track = p * 2 + ch;
            float* dl = delay[ch][p];
            if (zipperMode == NZipperProtectionMode::Interpolated)
            {
                float last = lastDelays[track];
                for (int k = 0; k < n; ++k)
                {
                    // The delay may move by at most step per sample. With zipperDepth 0 the step
                    // is 0.1, so a jump from -10 to -12 takes about 20 samples; depth 1 lowers it
                    // to 0.03.
                    last = std::clamp(dl[k], last - step, last + step);
                    dl[k] = last;
                }
                lastDelays[track] = last;
            }
            // Every mode stays inside the ring.
            for (int k = 0; k < n; ++k)
                dl[k] = std::clamp(dl[k], lo, 0.0f);
        }
        Line& line = lines[ch];
        // The ring holds far more than a block beyond the longest delay, so the
        // block is written first and every read is made relative to the write
        // position its sample had.
        int const write0 = line.write;
        {
            int const size = line.mask + 1;
            // The block may cross the end of the ring. With 8192 samples, write0 = 8180 and n =
            // 32, 12 samples go to the end and 20 to the start.
            int const first = std::min(n, size - write0);
            std::memcpy(line.buffer.data() + write0, in[ch], size_t(first) * sizeof(float));
            if (first < n)
                std::memcpy(line.buffer.data(), in[ch] + first, size_t(n - first) * sizeof(float));
            line.write = (write0 + n) & line.mask;
        }
        for (int p = 0; p < 4; ++p)
        {
            float* const dst = paths[p][ch];
            if (highQuality)
                for (int k = 0; k < n; ++k)
                    dst[k] = level[ch][p][k] * line.GetSincAt(write0 + k, delay[ch][p][k]);
            else
                line.ReadCubic(write0, delay[ch][p], level[ch][p], dst, n);
        }
    }

    float* direct[2] = {paths[0][0], paths[0][1]};
    float* backWallPath[2] = {paths[1][0], paths[1][1]};
    double const F = filterAmount;
    // Without cabinet filtering the four paths are simply summed and none of the convolutions run.
    if (F <= 0.00000001)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < n; ++k)
                direct[ch][k] += paths[1][ch][k] + paths[2][ch][k] + paths[3][ch][k];
    }
    else
    {
        float const wet = float(F);
        float const dry = float(1.0 - F);
        alignas(32) float scratchA[2][kN], scratchB[2][kN];
        float* resultA[2] = {scratchA[0], scratchA[1]};
        float* resultB[2] = {scratchB[0], scratchB[1]};
        auto mix = [&](float** buffer, float** result) {
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < n; ++k)
                    buffer[ch][k] = buffer[ch][k] * dry + wet * result[ch][k];
        };
        backWall.ProcessSamples(backWallPath, resultA, n);
        // The back-wall path is blended with its own response first and then joins the other
        // reflections, so it passes through the reflections response as well.
        mix(backWallPath, resultA);
        float* refl[2] = {paths[2][0], paths[2][1]};
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < n; ++k)
                refl[ch][k] += paths[1][ch][k] + paths[3][ch][k];
        reflections.ProcessSamples(refl, resultA, n);
        mix(refl, resultA);
        // Added here, the reflections also go through the front and back responses and the facing
        // blend. Added after the pair instead, they keep just their own filtering.
        if (filterReflections)
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < n; ++k)
                    direct[ch][k] += refl[ch][k];
        // Both read the direct path: one forward transform serves the two.
        front.ProcessSamplesPair(back, direct, resultA, resultB, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < n; ++k)
            {
                float const fc = facing[ch][k];
                // The front response dominates while the rotor faces the microphone and the back
                // response while it faces away; the two weights sum to 1.
                direct[ch][k] = direct[ch][k] * dry + wet * (resultA[ch][k] * fc + resultB[ch][k] * (1.0f - fc));
            }
        if (!filterReflections)
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < n; ++k)
                    direct[ch][k] += refl[ch][k];
    }
    // The sine is the counterpart of the cosine gain used for the response bank in ProcessSamples.
    float const G = float(std::sin(double(algorithm) * M_PI / 2.0)) * float(double(gain) * normaliser);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Adds when an earlier band or the response bank has already written this block; otherwise
        // it overwrites whatever the output held.
        if (!written)
            for (int k = 0; k < n; ++k)
                out[ch][k] = direct[ch][k] * G;
        else
            for (int k = 0; k < n; ++k)
                out[ch][k] += direct[ch][k] * G;
    }
}
