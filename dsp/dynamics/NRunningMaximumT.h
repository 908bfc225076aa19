#pragma once

#include <cstdint>

#include "base/core/NListT.h"

template <typename T>
class NRunningMaximumT;

// Maximum of the last N samples (the newest included) in amortised constant time: a ring of
// the samples and a monotonic queue of ring positions whose values fall from front to back.
// One processing state owns it; no locks.
template <>
class NRunningMaximumT<float>
{
public:
    NRunningMaximumT() { SetWindowSize(1, 1); }

    // Set-up (allocates when N outgrows the storage, which is kept when N shrinks):
    // N = max(size, 1). A new N resizes and resets; an unchanged N resets only when force
    // is set.
    void SetWindowSize(int size, char force)
    {
        const int n = size < 1 ? 1 : size;
        if (n != window)
        {
            if (Capacity(n) > ring.GetCapacity())
                ring.AllocateSpecific(Capacity(n));
            ring.count = n;
            if (Capacity(n) > queue.GetCapacity())
                queue.AllocateSpecific(Capacity(n));
            queue.count = n;
            window = n;
            Reset();
        }
        else if (force)
            Reset();
    }

    // Audio-safe: as SetWindowSize when the storage holds the new window; otherwise
    // changes nothing and returns false.
    bool SetWindowSizeInPlace(int size, char force)
    {
        const int n = size < 1 ? 1 : size;
        if (n != window && (Capacity(n) > ring.GetCapacity() || Capacity(n) > queue.GetCapacity()))
            return false;
        SetWindowSize(size, force);
        return true;
    }

    // Set-up: storage for windows up to size without changing the window or its history
    // (allocates when the storage is too small).
    void Reserve(int size)
    {
        const int c = Capacity(size < 1 ? 1 : size);
        if (c > ring.GetCapacity())
            ring.AllocateSpecific(c);
        if (c > queue.GetCapacity())
            queue.AllocateSpecific(c);
    }

    // Audio-safe: history forgotten, the ring zeroed.
    void Reset() noexcept
    {
        writePosition = 0;
        for (int i = 0; i < window; ++i)
            ring.data[i] = 0.0f;
        queueCount = 1;
        queueHead = 0;
        queue.data[0] = 0;
        lastPushed = -3.4e38f;
    }

    // Set-up: releases both arrays; the next SetWindowSize allocates again.
    void Clear()
    {
        ring.count = 0;
        ring.AllocateSpecific(0);
        queue.count = 0;
        queue.AllocateSpecific(0);
        window = 0;
        lastPushed = -1.0f;
    }

    // Audio-safe: pushes x and returns the maximum of the window.
    float Process(float x) noexcept
    {
        const int N = window;
        float* r = ring.data;
        int32_t* q = queue.data;
        const int i = writePosition;
        r[i] = x;
        writePosition = i + 1 == N ? 0 : i + 1;
        bool emptied = false;
        if (x >= lastPushed && queueCount > 0)
        {
            --queueCount; // the back entry holds the previous sample, not above x
            while (queueCount > 0 && x >= r[q[Wrap(queueHead + queueCount - 1)]])
                --queueCount;
            emptied = queueCount == 0;
        }
        lastPushed = x;
        if (!emptied && queueCount > 0 && q[queueHead] == i)
        {
            queueHead = Wrap(queueHead + 1);
            --queueCount;
        }
        q[Wrap(queueHead + queueCount)] = i;
        ++queueCount;
        return r[q[queueHead]];
    }

    // Audio-safe: replaces each of n values by the windowed maximum.
    void ProcessSamples(float* x, int n) noexcept
    {
        for (int k = 0; k < n; ++k)
            x[k] = Process(x[k]);
    }

    int GetWindowSize() const noexcept { return window; }

    int32_t window = 0;
    int32_t writePosition = 0;
    NListT<float, NItemType::Value, 1, 0> ring;
    float lastPushed = -3.4e38f;
    int32_t queueCount = 0;
    int32_t queueHead = 0;
    NListT<int32_t, NItemType::Value, 1, 0> queue;

private:
    int Wrap(int p) const noexcept { return p >= window ? p - window : p; }
    static int Capacity(int n)
    {
        if (n < 3)
            return n;
        int p = 1;
        while (p < n)
            p <<= 1;
        return p;
    }
};
