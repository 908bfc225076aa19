/*
 * Keeps a delay line in a ring and reads it at whole or fractional positions. position marks the
 * oldest sample, which is also the next to be overwritten, so taking a sample out before writing
 * the new one gives a delay of count samples. Length changes either resample the stored signal or
 * restart the ring. The interpolated reads wrap by masking with count - 1, so they need a
 * power-of-two count.
 */
#include "dsp/delay/NDelay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/delay/NSincCoefficients.h"
#include "dsp/kernels/NBlockPieces.h"
#include "dsp/kernels/NInterpolationResize.h"

namespace
{

// Doubles from 1 until c is reached: 5 gives 8, 8 stays 8, and anything below 2 gives 1.
int PowerOfTwoAtLeast(int c)
{
    int p = 1;
    while (p < c)
        p <<= 1;
    return p;
}

} // namespace

// Rotates the ring so the oldest sample sits at index 0, without changing the order in time.
void NDelay<float>::EnsureBeginning()
{
    const int p = position;
    if (p == 0)
        return;
    const int L = count;
    if (buffer.count < L + p)
    {
        buffer.AllocateUp(L + p);
        buffer.count = L + p;
    }
    float* d = buffer.data;
    // The first p samples are parked behind the ring, then everything slides down by p. With L = 4
    // and p = 1, a b c d becomes a b c d a, then b c d a. The slide overlaps itself, hence
    // memmove.
    std::memcpy(d + L, d, size_t(p) * sizeof(float));
    std::memmove(d, d + p, size_t(L) * sizeof(float));
    position = 0;
}

bool NDelay<float>::SetCount(int count_)
{
    // The unclamped request is kept: below 1 it makes ProcessSamples pass through, while the ring
    // still holds one sample.
    requestedCount = count_;
    const int L2 = std::max(count_, 1);
    const int L = count;
    if (L2 == L)
        return false;
    // Resampling treats the data as one run in time, so a wrapped ring would put a jump in its
    // middle.
    EnsureBeginning();
    if (L2 < L)
    {
        NInterpolation::ResizeBuffer(buffer.data, L, L2);
        // Very long lines give their storage back; shorter ones keep it for regrowth.
        if (L2 >= 1250000)
        {
            buffer.count = L2;
            buffer.AllocateSpecific(PowerOfTwoAtLeast(L2));
        }
    }
    else
    {
        // Growing needs the room before resampling, as the longer result is written in place.
        if (buffer.count < L2)
            buffer.AddMultiple(L2 - buffer.count, 0.0f);
        if (L == 0)
            std::fill_n(buffer.data, L2, 0.0f); // no ring before: a silent one
        else
            NInterpolation::ResizeBuffer(buffer.data, L, L2);
    }
    count = L2;
    return true;
}

// Restarts the ring at the new length without resampling or silencing it; a caller that needs
// silence fills it afterwards, as SetCountZeroIfChanged does.
bool NDelay<float>::ResizeExactly(int count_)
{
    requestedCount = count_;
    const int L2 = std::max(count_, 1);
    // Just the capacity is rounded up: a length of 100 asks for 128 but still delays by 100.
    const int capacity = L2 <= 2 ? L2 : PowerOfTwoAtLeast(L2);
    if (buffer.count > L2)
        buffer.count = L2;
    buffer.AllocateSpecific(capacity);
    buffer.count = L2;
    count = L2;
    position = 0;
    return true;
}

bool NDelay<float>::SetCountZeroIfChanged(int count_)
{
    if (count_ == count)
        return false;
    const int L2 = std::max(count_, 1);
    if (buffer.GetCapacity() >= L2)
    {
        // The storage holds it: no allocation, so detectors may change length in the block.
        requestedCount = count_;
        buffer.count = L2;
        count = L2;
        position = 0;
    }
    else
        ResizeExactly(count_);
    std::fill_n(buffer.data, count, 0.0f);
    return true;
}

// Reserving the longest length beforehand lets SetCountZeroIfChanged take its branch without
// allocation.
void NDelay<float>::Reserve(int maxCount)
{
    buffer.AllocateUp(std::max(maxCount, 1));
}

bool NDelay<float>::SetCountNoInterpolation(int count_)
{
    if (count_ == count)
        return false;
    return ResizeExactly(count_);
}

// n <= count samples: the n oldest out, the n inputs in, each in at most two parts.
// in and out must not be the same buffer.
void NDelay<float>::Exchange(float const* in, float* out, int n) noexcept
{
    float* ring = buffer.data;
    // With count 8, position 6 and n 5, two samples are exchanged at 6 and 7, three at 0 to 2, and
    // position goes to 11 - 8 = 3. One subtraction is enough because n never exceeds count.
    const int first = std::min(n, count - position);
    std::memcpy(out, ring + position, size_t(first) * sizeof(float));
    std::memcpy(ring + position, in, size_t(first) * sizeof(float));
    if (first < n)
    {
        std::memcpy(out + first, ring, size_t(n - first) * sizeof(float));
        std::memcpy(ring, in + first, size_t(n - first) * sizeof(float));
    }
    position += n;
    if (position >= count)
        position -= count;
}

void NDelay<float>::ProcessSamples(float const* source, float* destination, int n) noexcept
{
    if (n < 1)
        return;
    // Exchange writes the output before it reads the input, so one shared buffer would feed the
    // delayed samples back in.
    if (source == destination)
    {
        ProcessSamples(destination, n);
        return;
    }
    if (requestedCount < 1)
    {
        std::memmove(destination, source, size_t(n) * sizeof(float));
        return;
    }
    const int L = count;
    // Exchange takes at most L samples at a time. Rings under 16 samples would be cut into tiny
    // pieces for a longer block, so they go sample by sample.
    if (n <= L || L >= 16)
    {
        for (auto const [done, chunk] : NBlockPieces::Of(n, L))
            Exchange(source + done, destination + done, chunk);
        return;
    }
    float* ring = buffer.data;
    for (int i = 0; i < n; ++i)
    {
        destination[i] = ring[position];
        ring[position] = source[i];
        if (++position >= L)
            position = 0;
    }
}

void NDelay<float>::ProcessSamples(float* samples, int n) noexcept
{
    if (n < 1 || requestedCount < 1)
        return;
    const int L = count;
    // The piece must fit both the ring and scratch: n 300 with L 200 gives 128, n 100 with L 200
    // gives 16, and L 10 gives the sample loop.
    const int chunk = (n >= 128 && L >= 128) ? 128 : (n >= 16 && L >= 16) ? 16 : 0;
    if (chunk == 0)
    {
        float* ring = buffer.data;
        for (int i = 0; i < n; ++i)
        {
            const float out = ring[position];
            ring[position] = samples[i];
            samples[i] = out;
            if (++position >= L)
                position = 0;
        }
        return;
    }
    float scratch[128];
    for (auto const [done, c] : NBlockPieces::Of(n, chunk))
    {
        Exchange(samples + done, scratch, c);
        std::memcpy(samples + done, scratch, size_t(c) * sizeof(float));
    }
}

// Runs from sample i at t = 0 to sample i + 1 at t = 1, with one more neighbour on each side
// shaping the slope.
float NDelayInterpolated<float>::Cubic(int i, float t) const noexcept
{
    const int mask = count - 1;
    const float* x = buffer.data;
    const float a = x[(i - 1) & mask], b = x[i & mask], c = x[(i + 1) & mask], d = x[(i + 2) & mask];
    return b + t * (0.5f * (c - a) + t * (a - 2.5f * b + 2.0f * c - 0.5f * d + 0.5f * t * (3.0f * (b - c) + d - a)));
}

// Catmull-Rom through the four samples around the read position, in the fused form: each
// line one multiply-add, so every caller of the line hears the same rounding.
float NDelayInterpolated<float>::Get(double offset) const noexcept
{
    // Larger offsets read newer samples: p = 5.25 lies a quarter of the way from position + 5 to
    // position + 6. trunc rounds towards zero, so p must not be negative for the fraction to stay
    // within 0 to 1.
    const double p = latencyBase + offset;
    const double whole = std::trunc(p);
    const float f = float(p - whole);
    const int b = position + int(whole) + count;
    const int mask = count - 1;
    const float* x = buffer.data;
    const float ym1 = x[(b - 1) & mask], y0 = x[b & mask], y1 = x[(b + 1) & mask], y2 = x[(b + 2) & mask];
    const float u = std::fma(y0 - y1, 3.0f, y2 - ym1);
    const float v = std::fma(u, f, y0 * -5.0f - y2);
    const float w = std::fma(v, 0.5f, 2.0f * y1 + ym1);
    const float z = std::fma(w, f, (y1 - ym1) * 0.5f);
    return std::fma(z, f, y0);
}

float NDelayInterpolated<float>::GetSinc(double offset) const noexcept
{
    const double p = latencyBase + offset;
    const double whole = std::trunc(p);
    return GetSincValue(position + int(whole), p - whole);
}

float NDelayInterpolated<float>::GetNoLatency(double offset) const noexcept
{
    const double p = noLatencyBase + offset;
    const double whole = std::trunc(p);
    const int i = position + int(whole) + count;
    const float t = float(p - whole);
    // Close to the newest sample the read is linear, which needs one sample after i where Cubic
    // needs two.
    if (offset >= -2.0)
    {
        const int mask = count - 1;
        const float a = buffer.data[i & mask], b = buffer.data[(i + 1) & mask];
        return a + (b - a) * t;
    }
    return Cubic(i, t);
}

float NDelayInterpolated<float>::GetSincNoLatency(double offset) const noexcept
{
    // The sinc window reaches 18 samples past the read point, so offsets nearer than half the
    // guard fall back to the shorter interpolations.
    if (offset < -double(guard / 2))
    {
        const double p = noLatencyBase + offset;
        const double whole = std::trunc(p);
        return GetSincValue(position + int(whole), p - whole);
    }
    return GetNoLatency(offset);
}

float NDelayInterpolated<float>::GetSincValue(int index, double fraction) const noexcept
{
    const int L = count;
    const double* K = NInterpolation::SincCoefficients;
    // The second wrap handles negative indices: -3 with L = 64 gives 61.
    const int i = ((index % L) + L) % L;
    // The table holds 128 steps per sample of distance. For fraction 0.25, j0 is 32 and j1 is 96:
    // the tap k to the left is k + 0.25 away, at entry 32 + 128k, and the one to the right k -
    // 0.25, at 96 + 128(k - 1). W blends neighbouring entries for the steps between.
    const double t = 128.0 * fraction;
    const int j0 = int(t);
    const double f0 = t - j0;
    const double u = 128.0 - t;
    const int j1 = int(u);
    const double f1 = u - j1;
    auto W = [K](int j, double f) { return K[j] + (K[j + 1] - K[j]) * f; };
    const float* ring = buffer.data;
    float window[37];
    const float* x; // x[18] is the sample at i
    // All 37 samples are read straight from the ring when they lie in one piece. Otherwise they
    // are gathered with wrapping: i = 10 in a ring of 64 takes 56 to 63, then 0 to 28.
    if (L > 36 && i >= 18 && i + 18 < L)
        x = ring + i - 18;
    else
    {
        const int mask = L - 1;
        for (int m = 0; m < 37; ++m)
            window[m] = ring[(index + 2 * L - 18 + m) & mask];
        x = window;
    }
    double y = W(j0, f0) * double(x[18]);
    // Taps are summed from the centre outwards, left before right; another order could change the
    // rounding.
    for (int k = 1; k <= 18; ++k)
    {
        y = std::fma(W(j0 + 128 * k, f0), double(x[18 - k]), y);
        y = std::fma(W(j1 + 128 * (k - 1), f1), double(x[18 + k]), y);
    }
    return float(y);
}
