#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Resampling a buffer to another length by linear interpolation, keeping the first and last
// values exactly. In place without scratch memory: forward when shrinking, backward when
// growing, so every read happens before the element is overwritten. Any thread, on buffers it
// owns; the buffer forms never allocate (ResizeArray may, to fit the list's storage).
namespace NInterpolation
{

namespace ResizeDetail
{
template <class T>
inline T Interpolate(T const* b, int i, int n, int m)
{
    const double pos = static_cast<double>(i) * (n - 1) * (1.0 / (m - 1));
    int k = static_cast<int>(pos);
    if (k > n - 2)
        k = n - 2;  // rounding can never reach the last interval's end, but never read past it
    const double f = pos - k;
    const double a = b[k];
    return static_cast<T>(a + (static_cast<double>(b[k + 1]) - a) * f);
}

template <class TList>
inline int32_t CapacityGoal(int32_t c)
{
    if (c <= 0)
        return 0;
    if (c <= TList::kInlineRoom)
        return c;
    uint32_t v = 1;
    while (v < static_cast<uint32_t>(c))
        v <<= 1;
    return static_cast<int32_t>(v);
}
} // namespace ResizeDetail

// The first n values of buffer become its first m values; the buffer holds max(n, m).
// m < 2 or n == m leaves it untouched; n == 0 leaves it untouched; n == 1 repeats the value.
template <class T>
void ResizeBuffer(T* buffer, int n, int m)
{
    if (m < 2 || n == m || n < 1)
        return;
    if (n > m)
    {
        for (int i = 1; i <= m - 2; ++i)
            buffer[i] = ResizeDetail::Interpolate(buffer, i, n, m);
        buffer[m - 1] = buffer[n - 1];
        return;
    }
    if (n == 1)
    {
        for (int i = 1; i < m; ++i)
            buffer[i] = buffer[0];
        return;
    }
    buffer[m - 1] = buffer[n - 1];
    for (int i = m - 2; i >= 1; --i)
        buffer[i] = ResizeDetail::Interpolate(buffer, i, n, m);
}

// The same result in dst (src may equal dst). When shrinking, src serves as the work area:
// its first m values are replaced by the result as well.
template <class T>
void ResizeBufferOutPlace(T* src, int n, T* dst, int m)
{
    if (src == dst)
    {
        ResizeBuffer(src, n, m);
        return;
    }
    if (n >= m)
    {
        ResizeBuffer(src, n, m);
        if (m >= 1)
            std::memmove(dst, src, sizeof(T) * static_cast<size_t>(m));
        return;
    }
    if (n >= 1)
        std::memmove(dst, src, sizeof(T) * static_cast<size_t>(n));
    ResizeBuffer(dst, n, m);
}

// Resamples a list's values to m values and sets its count to m, fitting its storage: grows to
// m (inline room) or the next power of two; shrinking moves back inside the inline room when
// it fits. Main thread (may allocate; a failed allocation throws before anything changes).
template <class TList>
void ResizeArray(TList& list, int m)
{
    const int n = list.count;
    if (n < m)
    {
        const int32_t goal = ResizeDetail::CapacityGoal<TList>(m);
        if (list.capacity < goal)
            list.AllocateSpecific(goal);
        for (int i = n; i < m; ++i)
            list.data[i] = 0;
        list.count = m;
        ResizeBuffer(list.data, n, m);
        return;
    }
    if (n > m)
    {
        ResizeBuffer(list.data, n, m);
        list.count = m > 0 ? m : 0;
        const int32_t goal = ResizeDetail::CapacityGoal<TList>(list.count);
        if (goal != list.capacity)
            list.AllocateSpecific(goal);
    }
}

} // namespace NInterpolation

namespace NInterpolation
{
// Reads m points from a periodic source of n points at i * step (i = 0..m-1) by the
// four-point Catmull-Rom cubic, source points taken modulo n. The flag is unused. Any thread;
// no allocation. n < 1 or m < 1 writes nothing; non-finite positions read point 0.
template <class T>
void ResizeBufferPeriodic(T const* source, int n, T* destination, int m, double step, char /*flag*/)
{
    if (n < 1 || m < 1)
        return;
    auto at = [source, n](long long k) {
        long long r = k % n;
        return static_cast<double>(source[r < 0 ? r + n : r]);
    };
    for (int i = 0; i < m; ++i)
    {
        double x = i * step;
        if (!(x > -1e15 && x < 1e15))
            x = 0.0;
        const double whole = std::floor(x);
        const long long k = static_cast<long long>(whole);
        const double f = x - whole;
        const double p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
        destination[i] = static_cast<T>(p1 + 0.5 * f * (p2 - p0) + f * f * (p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3) +
                                        0.5 * f * f * f * (3.0 * (p1 - p2) + p3 - p0));
    }
}
} // namespace NInterpolation
