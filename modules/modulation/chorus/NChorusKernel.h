#pragma once

// The chorus sample loop, a template over six feature switches: B1 windowed-sinc reads with
// the dry latency line, B2 saturation, B3 a dry/wet ramp, B4 voice tremolo, B5 output tremolo,
// B6 feedback with its limiter. An instance without a switch neither reads nor writes that
// feature's state. Included by the files that instantiate the kernels only.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "dsp/kernels/NArray.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif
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

// The LFO generator's phase grid: 2^32 steps per cycle. Phases and offsets are summed on it, so
// every block split reads the same positions.
constexpr double kCycle = 4294967296.0;
inline uint32_t Fixed(double cycles) noexcept
{
    if (!std::isfinite(cycles))
        return 0;
    double const v = (cycles - std::floor(cycles)) * kCycle;
    if (!(v > 0.0) || v >= kCycle)
        return 0;
    return uint32_t(v);
}
inline uint32_t FixedStep(double increment) noexcept
{
    if (!std::isfinite(increment))
        return 0;
    double const v = (increment - std::trunc(increment)) * kCycle;
    if (!(v > 0.0) || v >= kCycle)
        return 0;
    return uint32_t(v);
}
inline double Cycles(uint32_t p) noexcept
{
    return double(p) * (1.0 / kCycle);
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
} // namespace NChorusDetail

template <int B1, int B2, int B3, int B4, int B5, int B6>
void NChorusPlugin::ProcessBlock(ProcessBlockState state, NVoice& voice, int offset, float** inputs, float** outputs,
                                 int count)
{
    using namespace NChorusDetail;
    // The tremolo phase ramps only where a tremolo reads it.
    double tremoloPhase = TremoloPhase.GetProcessing();
    double tremoloPhaseStep = 0.0;
    if constexpr (B4 != 0 || B5 != 0)
    {
        if (std::fabs(tremoloPhase - TremoloPhaseLatch) >= 1e-10 && count > 0)
        {
            tremoloPhaseStep = (tremoloPhase - TremoloPhaseLatch) / double(count);
            double const start = TremoloPhaseLatch;
            TremoloPhaseLatch = tremoloPhase;
            tremoloPhase = start;
        }
    }
    else
    {
        TremoloPhaseLatch = tremoloPhase;
    }
    if (count < 1 || voice.Channels < 1)
        return;

    int const N = std::clamp(voice.VoiceCount, 1, kMaxVoices);
    int const channels = std::min(voice.Channels, channelCount);
    double const q = voice.ChannelPhaseStep;
    double const baseOffset = q >= 0.0 ? 0.0 : -8.0 * q;
    NOscillator const& shape = *ShapeInUse;

    int const L = voice.Lines[0].count;
    int const mask = L - 1;
    double const readBase = voice.Lines[0].readBase;
    int const chunk = std::clamp(voice.ChunkLength, 1, kChunk);

    // Renders count values of every voice's LFO for channel c, from sample `from` of the call.
    auto generate = [&](int c, int from, int n) {
        double const channelOffset = baseOffset + double(c) * q;
        for (int i = 0; i < N; ++i)
        {
            float* lfo = voice.LFO[i].data() + size_t(c) * size_t(kChunk);
            // Summed in the read-out's fixed point, so the wrap is the same for every block split.
            uint32_t const p = Fixed(voice.Phase[i]) + FixedStep(voice.Increment[i]) * uint32_t(from) +
                               Fixed(channelOffset + voice.PhaseOffset[i]);
            double const phase = Cycles(p);
            ModulationGeneratorProcess<float>(voice, c, phase, voice.Increment[i], lfo, n, &voice.CrossFades[i],
                                              nullptr);
            NArray_Limit_Float(lfo, lfo, n, -1.0f, 1.0f);
        }
    };

    // One voice's read of a channel's line at the LFO value m.
    auto read = [&](NChorusLine const& line, int i, float m) -> float {
        double const pos = voice.Range[i] * (double(m) - 1.0) + voice.NegativeDelay[i] + readBase;
        int const whole = int(pos);
        double const f = pos - double(whole);
        int const idx = line.position + L + whole;
        if constexpr (B1 != 0)
            return line.GetSincValue(idx & mask, f);
        else
            return Cubic(line.buffer.data, mask, idx, float(f));
    };

    // Feedback return, limiter, filters and saturation of one input sample; writes the line and
    // gives the sample the dry path takes.
    auto enter = [&](int c, float in, double saturation) -> float {
        float x = Finite(in);
        if constexpr (B6 != 0)
        {
            x += Peek(voice.FeedbackLines[size_t(c)]);
            LimiterState& ls = voice.LimiterStates[size_t(c)];
            double const xd = double(x);
            ls.power = std::max(ls.power * LimiterDecay, LimiterPreviousWeight * ls.power + LimiterX2Weight * xd * xd);
            double const a = std::sqrt(ls.power);
            ls.amplitude = a + (ls.amplitude - a) * (a > ls.amplitude ? LimiterAttack : LimiterRelease);
            double const gain = ls.amplitude >= kLimit ? kLimit / ls.amplitude : 1.0;
            x = float(gain * xd);
        }
        double y = double(x);
        if (LowPassOn)
            y = Biquad(LowPass, voice.LowPassStates[size_t(c)], y);
        if (HighPassOn)
            y = Biquad(HighPass, voice.HighPassStates[size_t(c)], y);
        float yf = float(y);
        if constexpr (B2 != 0)
        {
            voice.Saturation.mix = float(saturation);
            yf = voice.Saturation.ProcessSample(voice.SaturationStates[size_t(c)], yf);
        }
        NChorusLine& line = voice.Lines[size_t(c)];
        line.buffer.data[line.position] = yf;
        line.position = (line.position + 1) & mask;
        return x;
    };

    // Without feedback the line's input does not depend on the output: a chunk's input is
    // filtered, saturated and written before its voices read (the lines are long enough that
    // no sample a voice reads is overwritten ahead of it).
    auto enterBlock = [&](int c, float const* in, int n, double saturation, double saturationStep) {
        float* e = voice.Entry.data() + size_t(c) * size_t(kChunk);
        FiniteCopy(in, e, n);
        if (LowPassOn || HighPassOn)
        {
            NFilterState& lowState = voice.LowPassStates[size_t(c)];
            NFilterState& highState = voice.HighPassStates[size_t(c)];
            for (int t = 0; t < n; ++t)
            {
                double y = double(e[t]);
                if (LowPassOn)
                    y = Biquad(LowPass, lowState, y);
                if (HighPassOn)
                    y = Biquad(HighPass, highState, y);
                e[t] = float(y);
            }
        }
        if constexpr (B2 != 0)
            voice.Saturation.ProcessSamples(voice.SaturationStates[size_t(c)], e, e, n, saturation, saturationStep);
        // Into the ring in at most two straight runs (the length is a power of two).
        NChorusLine& line = voice.Lines[size_t(c)];
        float* ring = line.buffer.data;
        int w = line.position & mask;
        for (int t = 0; t < n;)
        {
            int const run = std::min(n - t, L - w);
            std::copy(e + t, e + t + run, ring + w);
            t += run;
            w = (w + run) & mask;
        }
        line.position = w;
    };

    auto dryOf = [&](int c, float x, double dry) -> double {
        if constexpr (B1 != 0)
            return dry * double(Exchange(voice.DryLines[size_t(c)], x));
        else
            return dry * double(x);
    };

    auto feedbackWrite = [&](int c, double out, double feedback) {
        if constexpr (B6 != 0)
        {
            float v = float(out * feedback);
            // A non-finite sample feeds silence back, not a full-scale one.
            v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            Exchange(voice.FeedbackLines[size_t(c)], v);
        }
    };

    // The tremolo reads' phases run in the shape read-out's fixed point, so a block ends where
    // the next one starts.
    uint32_t phaseCopy[kMaxVoices] = {};
    uint32_t phaseStep[kMaxVoices] = {};
    double depth[kMaxVoices];
    for (int i = 0; i < kMaxVoices; ++i)
    {
        depth[i] = voice.Depth[i];
        phaseStep[i] = FixedStep(voice.Increment[i]);
    }

    if constexpr (B6 == 0 && B4 == 0)
    {
        // Without feedback and voice tremolo a voice's reads over a chunk depend on nothing the
        // chunk outputs: each voice runs over the whole chunk, then the chunk is mixed. The sums
        // keep the per-sample order of operations.
        double* const wetGain = voice.Work.data();
        double* const dryGain = wetGain + kChunk;
        double* const sumA = dryGain + kChunk;
        double* const sumB = sumA + kChunk;
        double* const readA = sumB + kChunk;
        double* const readB = readA + kChunk;
        float* const panA = voice.Pan.data();
        float* const panB = panA + kChunk;
        bool const stereo = channels == 2;
        uint32_t const stepOfFirst = phaseStep[0];

        // One voice's reads of channel c's line over n samples; w0 the write position before them.
        auto readVoice = [&](int c, int i, int w0, int n, double* v) {
            float const* lfo = voice.LFO[i].data() + size_t(c) * size_t(kChunk);
            NChorusLine const& line = voice.Lines[size_t(c)];
            float const* ring = line.buffer.data;
            double const r = voice.Range[i];
            double const negative = voice.NegativeDelay[i];
            int t = 0;
#if defined(__AVX2__)
            if constexpr (B1 == 0)
                t = CubicReads4(ring, mask, w0 + 1 + L, lfo, r, negative, readBase, v, n);
#endif
            for (; t < n; ++t)
            {
                double const pos = r * (double(lfo[t]) - 1.0) + negative + readBase;
                int const whole = int(pos);
                double const f = pos - double(whole);
                int const idx = w0 + t + 1 + L + whole;
                if constexpr (B1 != 0)
                    v[t] = double(line.GetSincValue(idx & mask, f));
                else
                    v[t] = double(Cubic(ring, mask, idx, float(f)));
            }
        };
        auto haas = [](NDelay<float>& h, float* x, int n) {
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
        };

        for (int c = 0; c < channels; c += stereo ? 2 : 1)
        {
            uint32_t first = Fixed(voice.Phase[0]);
            double dw = state.DryWet, trem = state.Tremolo, sat = state.Saturation, tp = tremoloPhase;
            for (int from = 0; from < count; from += chunk)
            {
                int const n = std::min(chunk, count - from);
                int const last = stereo ? 1 : c;
                int w0[2] = {};
                for (int k = c; k <= last; ++k)
                {
                    generate(k, from, n);
                    w0[k - c] = voice.Lines[size_t(k)].position;
                    enterBlock(k, inputs[k] + offset + from, n, sat, state.SaturationStep);
                }
                if constexpr (B3 != 0)
                {
                    for (int t = 0; t < n; ++t)
                    {
                        wetGain[t] = std::min(dw, 1.0);
                        dryGain[t] = std::min(2.0 - dw, 1.0);
                        dw += state.DryWetStep;
                    }
                }
                else
                {
                    std::fill(wetGain, wetGain + n, std::min(dw, 1.0));
                    std::fill(dryGain, dryGain + n, std::min(2.0 - dw, 1.0));
                }
                std::fill(sumA, sumA + n, 0.0);
                std::fill(sumB, sumB + n, 0.0);
                for (int i = 0; i < N; ++i)
                {
                    double const di = depth[i];
                    readVoice(c, i, w0[0], n, readA);
                    if (!stereo)
                    {
                        for (int t = 0; t < n; ++t)
                            sumA[t] += di * wetGain[t] * readA[t];
                        continue;
                    }
                    readVoice(c + 1, i, w0[1], n, readB);
                    double const ll = voice.GainLL[i], rl = voice.GainRL[i], lr = voice.GainLR[i], rr = voice.GainRR[i];
                    Pan(panA, panB, readA, readB, ll, rl, lr, rr, n);
                    haas(voice.Haas[i][0], panA, n);
                    haas(voice.Haas[i][1], panB, n);
                    AddLevelled(sumA, sumB, panA, panB, wetGain, di, n);
                }
                for (int k = c; k <= last; ++k)
                {
                    double const* sum = k == c ? sumA : sumB;
                    double const channelOffset = baseOffset + double(k) * q;
                    float const* in = inputs[k] + offset + from;
                    float* out = outputs[k] + offset + from;
                    if constexpr (B1 == 0 && B5 == 0)
                    {
                        DryPlusSum(in, dryGain, sum, out, n);
                        continue;
                    }
                    uint32_t p = first;
                    double tr = trem, tphase = tp;
                    for (int t = 0; t < n; ++t)
                    {
                        double o = dryOf(k, Finite(in[t]), dryGain[t]) + sum[t];
                        if constexpr (B5 != 0)
                        {
                            p += stepOfFirst;
                            o *= TremoloFactor(tr, double(shape.Get(Cycles(p) + channelOffset + tphase)));
                            tr += state.TremoloStep;
                        }
                        out[t] = float(o);
                        tphase += tremoloPhaseStep;
                    }
                }
                first += stepOfFirst * uint32_t(n);
                for (int t = 0; t < n; ++t)
                {
                    if constexpr (B5 != 0)
                        trem += state.TremoloStep;
                    if constexpr (B2 != 0)
                        sat += state.SaturationStep;
                    tp += tremoloPhaseStep;
                }
            }
        }
        return;
    }

    if (channels != 2)
    {
        for (int c = 0; c < channels; ++c)
        {
            double const channelOffset = baseOffset + double(c) * q;
            for (int i = 0; i < N; ++i)
                phaseCopy[i] = Fixed(voice.Phase[i]);
            double dw = state.DryWet, trem = state.Tremolo, vt = state.VoiceTremolo, fb = state.Feedback,
                   sat = state.Saturation, tp = tremoloPhase;
            double wet = std::min(dw, 1.0), dry = std::min(2.0 - dw, 1.0);
            float const* in = inputs[c] + offset;
            float* out = outputs[c] + offset;
            NChorusLine const& line = voice.Lines[size_t(c)];
            for (int from = 0; from < count; from += chunk)
            {
                int const n = std::min(chunk, count - from);
                generate(c, from, n);
                NChorusLine& own = voice.Lines[size_t(c)];
                int const chunkStart = own.position;
                if constexpr (B6 == 0)
                    enterBlock(c, in + from, n, sat, state.SaturationStep);
                for (int t = 0; t < n; ++t)
                {
                    if constexpr (B3 != 0)
                    {
                        wet = std::min(dw, 1.0);
                        dry = std::min(2.0 - dw, 1.0);
                    }
                    float x;
                    if constexpr (B6 != 0)
                    {
                        x = enter(c, in[from + t], sat);
                    }
                    else
                    {
                        x = Finite(in[from + t]);
                        own.position = (chunkStart + t + 1) & mask;
                    }
                    double const d = dryOf(c, x, dry);
                    double acc = 0.0;
                    for (int i = 0; i < N; ++i)
                    {
                        float const m = voice.LFO[i][size_t(c) * size_t(kChunk) + size_t(t)];
                        double v = double(read(line, i, m));
                        if constexpr (B4 != 0)
                            v *= TremoloFactor(vt, double(shape.Get(Cycles(phaseCopy[i]) + channelOffset + tp)));
                        acc += depth[i] * wet * v;
                        phaseCopy[i] += phaseStep[i];
                    }
                    double o = d + acc;
                    if constexpr (B5 != 0)
                        o *= TremoloFactor(trem, double(shape.Get(Cycles(phaseCopy[0]) + channelOffset + tp)));
                    out[from + t] = float(o);
                    feedbackWrite(c, o, fb);
                    if constexpr (B3 != 0)
                        dw += state.DryWetStep;
                    if constexpr (B5 != 0)
                        trem += state.TremoloStep;
                    if constexpr (B4 != 0)
                        vt += state.VoiceTremoloStep;
                    if constexpr (B6 != 0)
                        fb += state.FeedbackStep;
                    if constexpr (B2 != 0)
                        sat += state.SaturationStep;
                    tp += tremoloPhaseStep;
                }
            }
        }
        return;
    }

    // Stereo: both channels per sample, the voices panned and Haas-delayed.
    double const offsetL = baseOffset;
    double const offsetR = baseOffset + q;
    for (int i = 0; i < N; ++i)
        phaseCopy[i] = Fixed(voice.Phase[i]);
    double dw = state.DryWet, trem = state.Tremolo, vt = state.VoiceTremolo, fb = state.Feedback,
           sat = state.Saturation, tp = tremoloPhase;
    double wet = std::min(dw, 1.0), dry = std::min(2.0 - dw, 1.0);
    float const* inL = inputs[0] + offset;
    float const* inR = inputs[1] + offset;
    float* outL = outputs[0] + offset;
    float* outR = outputs[1] + offset;
    NChorusLine& lineL = voice.Lines[0];
    NChorusLine& lineR = voice.Lines[1];
    // The loop's state in locals (written back at the end): the rings, the voices' settings and
    // their Haas lines.
    float* const ringL = lineL.buffer.data;
    float* const ringR = lineR.buffer.data;
    int writeL = lineL.position;
    int writeR = lineR.position;
    double range[kMaxVoices], base[kMaxVoices], gLL[kMaxVoices], gRL[kMaxVoices], gLR[kMaxVoices], gRR[kMaxVoices],
        level[kMaxVoices];
    float* haasBuffer[kMaxVoices][2];
    int haasPosition[kMaxVoices][2], haasCount[kMaxVoices][2];
    for (int i = 0; i < N; ++i)
    {
        range[i] = voice.Range[i];
        base[i] = voice.NegativeDelay[i] + readBase;
        gLL[i] = voice.GainLL[i];
        gRL[i] = voice.GainRL[i];
        gLR[i] = voice.GainLR[i];
        gRR[i] = voice.GainRR[i];
        level[i] = depth[i] * wet;
        for (int side = 0; side < 2; ++side)
        {
            NDelay<float>& h = voice.Haas[i][side];
            haasBuffer[i][side] = h.buffer.data;
            haasPosition[i][side] = h.position;
            haasCount[i][side] = h.count;
        }
    }
    auto readAt = [&](NChorusLine const& line, float const* ring, int write, int i, float m) -> double {
        double const pos = range[i] * (double(m) - 1.0) + base[i];
        int const whole = int(pos);
        double const f = pos - double(whole);
        int const idx = write + L + whole;
        if constexpr (B1 != 0)
            return double(line.GetSincValue(idx & mask, f));
        else
            return double(Cubic(ring, mask, idx, float(f)));
    };
    // Feedback return, limiter, cuts and saturation of one input sample into a ring.
    auto enterStereo = [&](int c, float in, double saturation, float* ring, int& write) -> float {
        float x = Finite(in);
        if constexpr (B6 != 0)
        {
            x += Peek(voice.FeedbackLines[size_t(c)]);
            LimiterState& ls = voice.LimiterStates[size_t(c)];
            double const xd = double(x);
            ls.power = std::max(ls.power * LimiterDecay, LimiterPreviousWeight * ls.power + LimiterX2Weight * xd * xd);
            double const a = std::sqrt(ls.power);
            ls.amplitude = a + (ls.amplitude - a) * (a > ls.amplitude ? LimiterAttack : LimiterRelease);
            double const gain = ls.amplitude >= kLimit ? kLimit / ls.amplitude : 1.0;
            x = float(gain * xd);
        }
        double y = double(x);
        if (LowPassOn)
            y = Biquad(LowPass, voice.LowPassStates[size_t(c)], y);
        if (HighPassOn)
            y = Biquad(HighPass, voice.HighPassStates[size_t(c)], y);
        float yf = float(y);
        if constexpr (B2 != 0)
        {
            voice.Saturation.mix = float(saturation);
            yf = voice.Saturation.ProcessSample(voice.SaturationStates[size_t(c)], yf);
        }
        ring[write] = yf;
        write = (write + 1) & mask;
        return x;
    };
    for (int from = 0; from < count; from += chunk)
    {
        int const n = std::min(chunk, count - from);
        generate(0, from, n);
        generate(1, from, n);
        float const* lfoL[kMaxVoices];
        float const* lfoR[kMaxVoices];
        for (int i = 0; i < N; ++i)
        {
            lfoL[i] = voice.LFO[i].data();
            lfoR[i] = voice.LFO[i].data() + kChunk;
        }
        if constexpr (B6 == 0)
        {
            lineL.position = writeL;
            lineR.position = writeR;
            enterBlock(0, inL + from, n, sat, state.SaturationStep);
            enterBlock(1, inR + from, n, sat, state.SaturationStep);
        }
        for (int t = 0; t < n; ++t)
        {
            if constexpr (B3 != 0)
            {
                wet = std::min(dw, 1.0);
                dry = std::min(2.0 - dw, 1.0);
                for (int i = 0; i < N; ++i)
                    level[i] = depth[i] * wet;
            }
            float xL, xR;
            if constexpr (B6 != 0)
            {
                xL = enterStereo(0, inL[from + t], sat, ringL, writeL);
                xR = enterStereo(1, inR[from + t], sat, ringR, writeR);
            }
            else
            {
                xL = Finite(inL[from + t]);
                xR = Finite(inR[from + t]);
                writeL = (writeL + 1) & mask;
                writeR = (writeR + 1) & mask;
            }
            double const dL = dryOf(0, xL, dry);
            double const dR = dryOf(1, xR, dry);
            double accL = 0.0, accR = 0.0;
            for (int i = 0; i < N; ++i)
            {
                double const vL = readAt(lineL, ringL, writeL, i, lfoL[i][t]);
                double const vR = readAt(lineR, ringR, writeR, i, lfoR[i][t]);
                double panL = gLL[i] * vL + gRL[i] * vR;
                double panR = gLR[i] * vL + gRR[i] * vR;
                if constexpr (B4 != 0)
                {
                    panL *= TremoloFactor(vt, double(shape.Get(Cycles(phaseCopy[i]) + offsetL + tp)));
                    panR *= TremoloFactor(vt, double(shape.Get(Cycles(phaseCopy[i]) + offsetR + tp)));
                }
                double hL, hR;
                {
                    float* const b = haasBuffer[i][0];
                    int& hp = haasPosition[i][0];
                    hL = double(b[hp]);
                    b[hp] = float(panL);
                    hp = hp + 1 == haasCount[i][0] ? 0 : hp + 1;
                }
                {
                    float* const b = haasBuffer[i][1];
                    int& hp = haasPosition[i][1];
                    hR = double(b[hp]);
                    b[hp] = float(panR);
                    hp = hp + 1 == haasCount[i][1] ? 0 : hp + 1;
                }
                accL += level[i] * hL;
                accR += level[i] * hR;
                phaseCopy[i] += phaseStep[i];
            }
            double oL = dL + accL;
            double oR = dR + accR;
            if constexpr (B5 != 0)
            {
                oL *= TremoloFactor(trem, double(shape.Get(Cycles(phaseCopy[0]) + offsetL + tp)));
                oR *= TremoloFactor(trem, double(shape.Get(Cycles(phaseCopy[0]) + offsetR + tp)));
            }
            outL[from + t] = float(oL);
            outR[from + t] = float(oR);
            feedbackWrite(0, oL, fb);
            feedbackWrite(1, oR, fb);
            if constexpr (B3 != 0)
                dw += state.DryWetStep;
            if constexpr (B5 != 0)
                trem += state.TremoloStep;
            if constexpr (B4 != 0)
                vt += state.VoiceTremoloStep;
            if constexpr (B6 != 0)
                fb += state.FeedbackStep;
            if constexpr (B2 != 0)
                sat += state.SaturationStep;
            tp += tremoloPhaseStep;
        }
    }
    lineL.position = writeL;
    lineR.position = writeR;
    for (int i = 0; i < N; ++i)
        for (int side = 0; side < 2; ++side)
            voice.Haas[i][side].position = haasPosition[i][side];
}

// The instances of one value of B1 and B2: index 8 B3 + 4 B4 + 2 B5 + B6.
#define ZN_CHORUS_KERNEL_SLICE(NAME, B1, B2)                                                                           \
    NChorusPlugin::KernelFn const NAME[16] = {                                                                         \
        &NChorusPlugin::ProcessBlock<B1, B2, 0, 0, 0, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 0, 0, 0, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 0, 0, 1, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 0, 0, 1, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 0, 1, 0, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 0, 1, 0, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 0, 1, 1, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 0, 1, 1, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 1, 0, 0, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 1, 0, 0, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 1, 0, 1, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 1, 0, 1, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 1, 1, 0, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 1, 1, 0, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 1, 1, 1, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 1, 1, 1, 1>,            \
    }
