/*
 * Keeps a ring of the last `length` samples and reads it back from the oldest. Reserve and Grow
 * are where storage is allocated; SetCount then picks the delay length within that capacity, and
 * until it has done so after a Reserve or Empty, Write and ReadOldest do nothing.
 */
#include "modules/building_blocks/feedback/NDelaySeparateRead.h"

#include <algorithm>

#include "dsp/kernels/NInterpolationResize.h"

void NDelaySeparateRead<float>::Reserve(int maxLength)
{
    int const room = std::max(maxLength, 1);
    if (room > capacity)
    {
        buffer.assign(size_t(room), 0.0f);
        capacity = room;
    }
    Empty();
}

void NDelaySeparateRead<float>::Grow(int maxLength)
{
    if (maxLength <= capacity)
        return;
    // Exactly the room asked for: a vector's own growth would round it up.
    std::vector<float> grown(size_t(maxLength), 0.0f);
    // Length and both positions stay valid, because the ring wraps at length, not at capacity.
    std::copy(buffer.begin(), buffer.end(), grown.begin());
    buffer.swap(grown);
    capacity = maxLength;
}

void NDelaySeparateRead<float>::Empty() noexcept
{
    length = 0;
    writePosition = 0;
    readPosition = 0;
}

void NDelaySeparateRead<float>::EnsureBeginning() noexcept
{
    int const w = writePosition;
    if (w < 1 || length < 1)
        return;
    float* data = buffer.data();
    // Puts the oldest sample at index 0, so that resizing sees the history in time order. With
    // length 5, write 2 and read 4, read becomes (5 + 4 - 2) % 5 = 2.
    std::rotate(data, data + w, data + length);
    readPosition = (length + readPosition - w) % length;
    writePosition = 0;
}

bool NDelaySeparateRead<float>::SetCount(int n) noexcept
{
    int const wanted = std::min(std::max(n, 1), capacity);
    int const old = length;
    if (wanted == old || wanted < 1)
        return false;
    EnsureBeginning();
    float* data = buffer.data();
    if (wanted < old)
        NInterpolation::ResizeBuffer(data, old, wanted);
    else
    {
        // Clears leftovers from earlier use; after Empty this makes the whole delay silent.
        std::fill(data + old, data + wanted, 0.0f);
        if (old >= 1)
            NInterpolation::ResizeBuffer(data, old, wanted);
    }
    length = wanted;
    readPosition = 0;
    if (writePosition >= length)
        writePosition = 0;
    return true;
}

void NDelaySeparateRead<float>::Write(float const* in, int n) noexcept
{
    if (length < 1)
        return;
    float* data = buffer.data();
    for (int i = 0; i < n; ++i)
    {
        data[writePosition] = in[i];
        if (++writePosition >= length)
            writePosition = 0;
    }
}

void NDelaySeparateRead<float>::ReadOldest(float* out, int n) noexcept
{
    if (length < 1)
        return;
    float const* data = buffer.data();
    // The slot to be overwritten next holds the oldest sample, so reading a block of n <= length
    // before writing it delays by exactly length.
    readPosition = writePosition;
    for (int i = 0; i < n; ++i)
    {
        out[i] = data[readPosition];
        if (++readPosition >= length)
            readPosition = 0;
    }
}
