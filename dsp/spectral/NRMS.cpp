/*
 * Keeps a moving mean by adding the newest value to a running sum and subtracting the one it
 * replaces in a ring. position is the next slot to overwrite, which holds the oldest value, and
 * sum must match the ring's contents, so resizing and clearing set them together. A window has to
 * be set before samples go in; with a length of 0 the sample methods return without touching their
 * output.
 */
#include "dsp/spectral/NRMS.h"

#include "dsp/kernels/NInterpolationResize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

int WindowLength(double length)
{
    // NaN and lengths below 1 give 1, and the cap keeps the conversion within int: 48.9 gives 48.
    const double t = std::trunc(length);
    return t >= 1.0 ? int(std::min(t, 1e9)) : 1;
}

int Capacity(int count)
{
    // Longer windows round up to a power of two, so 100 takes room for 128 and can later grow to
    // 128 without allocating.
    if (count <= 8)
        return count;
    int p = 1;
    while (p < count)
        p <<= 1;
    return p;
}

} // namespace

void NRMS::SetWindowSize(double length)
{
    const int L = WindowLength(length);
    // An unchanged length keeps the history and sum.
    if (L == ring.count)
        return;
    if (Capacity(L) > ring.GetCapacity())
        ring.AllocateSpecific(Capacity(L));
    ring.count = L;
    reciprocalWindow = 1.0 / L;
    // Must follow the new count, since Reset clears exactly that many values.
    Reset();
}

bool NRMS::SetWindowSizeInPlace(double length)
{
    const int L = WindowLength(length);
    // Once this passes, SetWindowSize has enough storage and does not reach its allocation.
    if (L != ring.count && Capacity(L) > ring.GetCapacity())
        return false;
    SetWindowSize(length);
    return true;
}

void NRMS::Reserve(double length)
{
    const int c = Capacity(WindowLength(length));
    if (c > ring.GetCapacity())
        ring.AllocateSpecific(c);
}

void NRMS::SetWindowSizeInterpolated(double length, char allowNegative)
{
    const int L2 = WindowLength(length);
    const int L = ring.count;
    if (L2 == L)
        return;
    // Time order first: oldest at index 0.
    std::vector<float> history(size_t(std::max(L, 1)), 0.0f);
    // With L = 4 and position = 1 the slots are read as 1, 2, 3, 0.
    for (int i = 0; i < L; ++i)
        history[size_t(i)] = ring.data[(position + i) % L];
    std::vector<float> resampled(size_t(L2), 0.0f);
    if (L > 0)
        NInterpolation::ResizeBufferOutPlace(history.data(), L, resampled.data(), L2);
    if (!allowNegative)
        for (float& v : resampled)
            v = std::max(v, 0.0f);
    ring.AllocateSpecific(Capacity(L2));
    ring.count = L2;
    double s = 0.0;
    for (int i = 0; i < L2; ++i)
    {
        ring.data[i] = resampled[size_t(i)];
        s += resampled[size_t(i)];
    }
    // Summed afresh from the resampled values; position 0 is then the oldest one again.
    sum = s;
    position = 0;
    reciprocalWindow = 1.0 / L2;
}

void NRMS::Reset()
{
    position = 0;
    sum = 0.0;
    if (ring.count > 0)
        std::fill_n(ring.data, ring.count, 0.0f);
}

void NRMS::Clear()
{
    position = 0;
    sum = 0.0;
    ring.count = 0;
    ring.AllocateSpecific(0);
}

void NRMS::WriteSamplesLinear(float const* x, int n)
{
    const int L = ring.count;
    if (n < 1 || L < 1)
        return;
    // Older input would be pushed out anyway, so the last L values replace the ring: L = 4 and n =
    // 10 copies x[6] to x[9]. Summing anew also discards accumulated rounding error.
    if (n >= L)
    {
        std::memcpy(ring.data, x + (n - L), size_t(L) * sizeof(float));
        double s = 0.0;
        for (int i = 0; i < L; ++i)
            s += ring.data[i];
        sum = s;
        position = 0;
        return;
    }
    for (int i = 0; i < n; ++i)
        Push(x[i]);
}

void NRMS::ProcessSamplesLinear(float const* x, float* out, int n)
{
    const int L = ring.count;
    if (n < 1 || L < 1)
        return;
    for (int i = 0; i < n; ++i)
    {
        // x[i] is consumed before out[i] is written, so both may be the same buffer.
        Push(x[i]);
        out[i] = float(sum);
    }
    const float r = float(reciprocalWindow);
    // The running sum can drift slightly below 0 for non-negative input.
    for (int i = 0; i < n; ++i)
        out[i] = std::max(out[i] * r, 0.0f);
}
