/*
 * Keeps queued samples in an array used as a ring, with start, count and wrapped describing where
 * they lie. Put fills the space behind the newest value, then the space before the oldest, and
 * only then grows the array; Get reads from start and goes back to index 0 when the end is reached
 * or the queue runs empty. Growth is only valid on an unwrapped layout, so a wrapped queue is
 * straightened first.
 */
#include "dsp/spectral/NArrayQueue.h"

#include <algorithm>
#include <bit>
#include <cstring>

void NArrayQueue<float>::GrowTo(int length)
{
    if (length > int(values.size()))
        values.resize(size_t(std::bit_ceil(unsigned(length))));
}

// write(at, from, k) stores k values at array index at, taken from offset from of the input. It
// must fetch values.data() when called, since growing can move the array.
template <typename Writer>
void NArrayQueue<float>::PutT(int n, Writer write)
{
    if (n < 1)
        return;
    int L = int(values.size());
    if (wrapped)
    {
        // While wrapped, the free space is the single gap from w up to start; a full queue has w
        // equal to start and a gap of 0.
        const int w = (start + count) % L;
        if (start - w >= n)
        {
            write(w, 0, n);
            count += n;
            return;
        }
        EnsureBeginning();
        L = int(values.size());
    }
    const int end = start + count;
    const int fit = std::min(n, L - end);
    if (fit > 0)
    {
        write(end, 0, fit);
        count += fit;
    }
    const int r = n - std::max(fit, 0);
    if (r == 0)
        return;
    // With length 8, start 3, count 4 and n = 3, one value goes to index 7 and two to indices 0
    // and 1. With n = 6, five remain, more than the three free in front, so the array grows to
    // hold 3 + 5 + 5 = 13, rounded up to 16.
    if (r <= start)
    {
        write(0, n - r, r);
        count += r;
        wrapped = true;
        return;
    }
    GrowTo(start + count + r);
    write(start + count, n - r, r);
    count += r;
}

void NArrayQueue<float>::Put(float const* in, int n)
{
    PutT(n, [this, in](int at, int from, int k) {
        std::memcpy(values.data() + at, in + from, size_t(k) * sizeof(float));
    });
}

void NArrayQueue<float>::Put(float value, int n)
{
    PutT(n, [this, value](int at, int, int k) { std::fill_n(values.data() + at, k, value); });
}

void NArrayQueue<float>::Get(float* out, int n)
{
    if (n < 1)
        return;
    const int L = int(values.size());
    if (wrapped)
    {
        const int first = std::min(L - start, n);
        std::memcpy(out, values.data() + start, size_t(first) * sizeof(float));
        start += first;
        count -= first;
        out += first;
        n -= first;
        // Restarting at 0 lets the rest of this call read the wrapped part as one plain run.
        if (count < 1 || start >= L)
        {
            start = 0;
            wrapped = false;
        }
    }
    if (n < 1)
        return;
    std::memcpy(out, values.data() + start, size_t(n) * sizeof(float));
    start += n;
    count -= n;
    if (count < 1 || start >= L)
    {
        start = 0;
        wrapped = false;
    }
}

void NArrayQueue<float>::EnsureBeginning()
{
    if (start < 1)
        return;
    const int oldLength = int(values.size());
    if (oldLength < start + count)
        GrowTo(start + count);
    float* v = values.data();
    // Appends the wrapped head behind the old end so the values become contiguous. With length 8,
    // start 6 and count 5, the array grows to 16, indices 0 to 2 go to 8 to 10, and the move below
    // brings 6 to 10 down to 0.
    if (wrapped)
        std::memcpy(v + oldLength, v, size_t(start + count - oldLength) * sizeof(float));
    std::memmove(v, v + start, size_t(count) * sizeof(float));
    start = 0;
    wrapped = false;
}
