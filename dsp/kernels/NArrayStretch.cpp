/*
 * Reads a source at evenly spaced fractional positions with a four-point cubic.
 * NArrayStretch_CubicFast turns start and step into 32.32 integers, writes positions into a stack
 * buffer run by run and passes each run to the vector driver with the processor. The processor's
 * read methods collect four neighbours per position and evaluate the same cubic in lanes or
 * singly. Once the walk passes the end of the source, the remaining output is zeroed.
 */
#include "dsp/kernels/NArrayStretch.h"

#include <cmath>

#include "dsp/kernels/NVectorize.h"

namespace
{

constexpr int kRun = 1024;  // positions held on the stack per run

// Four neighbouring samples and the fraction between y1 and y2: position 5.25 holds source[4] to
// source[7] with t = 0.25.
struct Taps
{
    float y0, y1, y2, y3, t;
};

inline int64_t PositionAt(int const* positions, int i)
{
    // Going through uint32_t stops sign extension. A fraction of one half or more sets the top bit
    // of the low word, which would otherwise fill the high word with ones.
    const uint64_t low = static_cast<uint32_t>(positions[2 * i]);
    const uint64_t high = static_cast<uint32_t>(positions[2 * i + 1]);
    return static_cast<int64_t>((high << 32) | low);
}

// Passes through the samples: t = 0 gives y1 and t = 1 gives y2.
inline float Cubic(float y0, float y1, float y2, float y3, float t)
{
    return y1 + t * (0.5f * (y2 - y0) + t * ((y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3) +
                                             t * 0.5f * (3.0f * (y1 - y2) + y3 - y0)));
}

// Mirrors Cubic term by term. Change both together, or results will depend on whether an element
// lands in a lane or is read singly.
template <class V>
inline V CubicLanes(V y0, V y1, V y2, V y3, V t)
{
    const V half(0.5f), twoHalf(2.5f), two(2.0f), three(3.0f);
    return y1 + t * (half * (y2 - y0) + t * ((y0 - twoHalf * y1 + two * y2 - half * y3) +
                                             t * half * (three * (y1 - y2) + y3 - y0)));
}

// Fixed-point clamp for the integer arithmetic of the walk: far positions only ever read zeros.
constexpr __int128 kFar = static_cast<__int128>(1) << 62;

inline int64_t ToFixed(double v)
{
    const double scaled = v * 4294967296.0;
    // The negated comparison also catches NaN, which becomes 0. Out-of-range values are replaced
    // before the cast, whose result would be undefined.
    if (!(scaled > -9.2e18))
        return scaled != scaled ? 0 : -static_cast<int64_t>(kFar);
    if (scaled >= 9.2e18)
        return static_cast<int64_t>(kFar);
    return static_cast<int64_t>(scaled);  // rounds toward zero
}

} // namespace

namespace
{
inline Taps Gather(NArray_InterpolateByIndicesCubic_Processor const& p, int const* positions, int i)
{
    const int64_t pos = PositionAt(positions, i);
    // Rounds down, so the fraction stays non-negative: -0.25 becomes k = -1 with t = 0.75.
    const int64_t k = pos >> 32;  // arithmetic shift: the integer part of a negative position
    const float t = static_cast<float>(static_cast<uint32_t>(pos)) * (1.0f / 4294967296.0f);
    const int64_t n = p.sourceCount;
    float y[4];
    // All four taps, k - 1 to k + 2, must lie inside the source.
    if (k >= 1 && k + 2 < n)
    {
        for (int j = 0; j < 4; ++j)
            y[j] = p.source[k - 1 + j];
    }
    else
    {
        // Guard elements: outside the source reads as zero, like silence past its ends.
        for (int j = 0; j < 4; ++j)
        {
            const int64_t index = k - 1 + j;
            y[j] = (index >= 0 && index < n) ? p.source[index] : 0.0f;
        }
    }
    return {y[0], y[1], y[2], y[3], t};
}

template <class V, int Count>
inline V ReadLanes(NArray_InterpolateByIndicesCubic_Processor const& p, int const* positions, int i)
{
    float y0[Count], y1[Count], y2[Count], y3[Count], t[Count];
    const int64_t kFirst = PositionAt(positions, i) >> 32;
    const int64_t kLast = PositionAt(positions, i + Count - 1) >> 32;
    // With a constant step, a first-to-last distance of Count - 1 means that neighbouring lanes
    // are exactly one sample apart. That lets Count + 3 consecutive samples serve them all; eight
    // lanes need 11.
    if (p.contiguous && kLast - kFirst == Count - 1 && kFirst >= 1 && kLast + 2 < p.sourceCount)
    {
        // One contiguous run src[kFirst - 1 .. kLast + 2] serves every lane.
        float const* run = p.source + (kFirst - 1);
        for (int j = 0; j < Count; ++j)
        {
            y0[j] = run[j];
            y1[j] = run[j + 1];
            y2[j] = run[j + 2];
            y3[j] = run[j + 3];
            t[j] = static_cast<float>(static_cast<uint32_t>(PositionAt(positions, i + j))) * (1.0f / 4294967296.0f);
        }
    }
    else
    {
        for (int j = 0; j < Count; ++j)
        {
            const Taps taps = Gather(p, positions, i + j);
            y0[j] = taps.y0;
            y1[j] = taps.y1;
            y2[j] = taps.y2;
            y3[j] = taps.y3;
            t[j] = taps.t;
        }
    }
    return CubicLanes(V::Load(y0), V::Load(y1), V::Load(y2), V::Load(y3), V::Load(t));
}
} // namespace

NVec8F NArray_InterpolateByIndicesCubic_Processor::Read8(int const* positions, int i) const
{
    return ReadLanes<NVec8F, 8>(*this, positions, i);
}

NVec4F NArray_InterpolateByIndicesCubic_Processor::Read4(int const* positions, int i) const
{
    return ReadLanes<NVec4F, 4>(*this, positions, i);
}

float NArray_InterpolateByIndicesCubic_Processor::Read1(int const* positions, int i) const
{
    const Taps taps = Gather(*this, positions, i);
    return Cubic(taps.y0, taps.y1, taps.y2, taps.y3, taps.t);
}

void NArrayStretch_CubicFast(float* dst, int m, float const* src, int n, double start, double step)
{
    if (m < 1)
        return;
    // NaN compares unequal to itself; such input yields zeros.
    if (start != start || step != step)
    {
        for (int i = 0; i < m; ++i)
            dst[i] = 0.0f;
        return;
    }
    // 128-bit arithmetic keeps i * stride from overflowing for large steps and long outputs.
    const __int128 first = ToFixed(start);
    const __int128 stride = ToFixed(step);
    const __int128 limit = static_cast<__int128>(n) << 32;
    NArray_InterpolateByIndicesCubic_Processor processor(src, n, true);

    int positions[2 * kRun];
    int done = 0;
    bool isExhausted = false;
    while (done < m && !isExhausted)
    {
        int count = 0;
        const int runEnd = (m - done < kRun) ? m - done : kRun;
        for (; count < runEnd; ++count)
        {
            const int i = done + count;
            // Multiplying from the start, not adding up, keeps each position exact in relation to
            // the fixed-point step.
            __int128 pos = first + static_cast<__int128>(i) * stride;
            if (pos > kFar)
                pos = kFar;
            else if (pos < -kFar)
                pos = -kFar;
            const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(pos));
            positions[2 * count] = static_cast<int>(static_cast<uint32_t>(bits));
            positions[2 * count + 1] = static_cast<int>(static_cast<uint32_t>(bits >> 32));
            // Tests the next position and leaves before count includes this one. With n = 4, start
            // 0 and step 1.5, outputs 0 and 1 are made; output 2 is not, as its successor would be
            // at 4.5.
            if (first + static_cast<__int128>(i + 1) * stride > limit)
            {
                isExhausted = true;
                break;
            }
        }
        NVectorizeManualto1<float, 8, NArray_InterpolateByIndicesCubic_Processor, int, float>(processor, dst + done,
                                                                                            positions, count);
        done += count;
    }
    for (int i = done; i < m; ++i)
        dst[i] = 0.0f;
}
