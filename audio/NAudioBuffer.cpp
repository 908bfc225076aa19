/*
 * Manages the channel blocks behind NAudioBuffer: allocating, reusing, growing, borrowing and
 * dropping them. Create and AllocateChecked both end in Allocate, which calls AllocateChannel once
 * per channel; Resize adjusts the result and goes back to Create when there is nothing to adjust.
 * The attached flag steers the rest: it decides whether Clear frees the blocks, which guard
 * samples may be written and whether growth may reallocate. Clear leaves channelCount and
 * sampleRate in place, and Resize relies on both to rebuild a cleared buffer. The NArrayOp
 * functions at the end choose between overwriting and accumulating.
 */
#include "audio/NAudioBuffer.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/core/NException.h"
#include "dsp/kernels/NArray.h"

namespace
{
[[noreturn]] void ThrowOutOfMemory()
{
    throw NException(NStringT<60>(), NStringT<60>("Out of memory."), 0);
}

// Block bytes in 64 bits: length * 4 + 16 overflows int32 long before malloc would refuse.
long long BlockBytes(int length)
{
    // Four guard floats make the 16 bytes: a length of 10 gives 56 bytes, or 14 floats, with
    // guards at 0 and 11 to 13 and the samples at 1 to 10.
    return static_cast<long long>(length) * 4 + 16;
}
} // namespace

NAudioBuffer::NAudioBuffer() noexcept = default;

NAudioBuffer::~NAudioBuffer()
{
    Clear();
}

void NAudioBuffer::ZeroGuards(int channel)
{
    float* data = channelData[channel];
    if (!data)
        return;
    // With a capacity of 100, a length of 99 zeroes only data[99] and a length of 100 writes
    // nothing. The float before sample 0 is left alone too.
    if (attached)
    {
        // Foreign memory: only the part inside the attached capacity is ours to write.
        for (int i = length; i < length + 3 && i < allocatedLength; ++i)
            data[i] = 0.0f;
        return;
    }
    data[-1] = 0.0f;
    data[length] = 0.0f;
    data[length + 1] = 0.0f;
    data[length + 2] = 0.0f;
}

void NAudioBuffer::Clear()
{
    // Must run before attached is reset below, because the flag tells whether the blocks belong to
    // this buffer.
    if (!attached)
        for (float* block : channelBlocks)
            std::free(block);
    channelData.Clear();
    channelBlocks.Clear();
    length = 0;
    allocatedLength = 0;
    attached = false;
    overflowed = false;
    delete customChunks;
    customChunks = nullptr;
}

void NAudioBuffer::Allocate(int channels, int newLength)
{
    if (channels < 0)
        channels = 0;
    if (newLength < 0)
        newLength = 0;
    // A cleared buffer keeps its channel count with no blocks; it must not pass as allocated.
    if (channels == channelCount && newLength == length && channelData.GetCount() == channels)
        return;
    Clear();
    length = newLength;
    // The lists are filled with null first, so if a later channel fails, the Clear in the handler
    // frees the finished blocks and passes null, which free ignores, for the rest. Only guards are
    // zeroed here; the samples hold whatever malloc returned.
    channelData.AddMultiple(channels, nullptr);
    channelBlocks.AddMultiple(channels, nullptr);
    channelCount = channels;
    allocatedLength = newLength;
    try
    {
        for (int c = 0; c < channels; ++c)
            AllocateChannel(c, newLength);
    }
    catch (...)
    {
        Clear();
        throw;
    }
}

void NAudioBuffer::AllocateChecked(int channels, long long frames, long long bytesPresent, int bytesPerSample)
{
    // Counts come from untrusted headers: check them against what is there before allocating.
    bool isValid = channels >= 1 && frames >= 0 && frames <= INT_MAX && bytesPerSample >= 1 && bytesPresent >= 0;
    if (isValid)
    {
        // Three factors of up to 31 bits can need 93 bits, more than a long long holds. For
        // example, 2 channels of 1000 frames at 2 bytes need 4000 bytes, so 3999 present is
        // refused.
        const __int128 needed = static_cast<__int128>(channels) * frames * bytesPerSample;
        isValid = needed <= bytesPresent;
    }
    if (!isValid)
        throw NException(NStringT<60>(), NStringT<60>("Invalid file contents."), 256);
    Allocate(channels, static_cast<int>(frames));
}

// Sets pointers and guards only; length and allocatedLength are left to the caller. A channel past
// the end of the lists extends them, with null for those in between.
void NAudioBuffer::AllocateChannel(int channel, int channelLength)
{
    if (channel < 0)
        return;
    if (channelLength < 0)
        channelLength = 0;
    if (channel >= channelData.GetCount())
    {
        channelData.AddMultiple(channel + 1 - channelData.GetCount(), nullptr);
        channelBlocks.AddMultiple(channel + 1 - channelBlocks.GetCount(), nullptr);
    }
    auto* block = static_cast<float*>(std::malloc(static_cast<size_t>(BlockBytes(channelLength))));
    if (!block)
        ThrowOutOfMemory();
    // Freed only after malloc has succeeded, so a failure leaves the old block in place. In an
    // attached buffer the old pointer is foreign and is just overwritten.
    if (!attached)
        std::free(channelBlocks[channel]);
    channelBlocks[channel] = block;
    float* data = block + 1;
    channelData[channel] = data;
    data[-1] = 0.0f;
    data[channelLength] = 0.0f;
    data[channelLength + 1] = 0.0f;
    data[channelLength + 2] = 0.0f;
}

void NAudioBuffer::Create(int channels, double rate, int newLength, char zero)
{
    const double difference = rate - sampleRate;
    // A NaN rate fails both comparisons and so counts as a change.
    const bool isSame = channels == channelCount && newLength == length && difference < 1e-10 &&
                        difference > -1e-10 && channelData.GetCount() == channels;
    if (!isSame)
    {
        // Without this Clear, a change of rate alone would let Allocate return early and keep the
        // old samples.
        Clear();
        sampleRate = rate;
        Allocate(channels, newLength);
    }
    // Uses the member length, not newLength, since Allocate has turned a negative value into 0.
    if (zero)
        for (int c = 0; c < channelData.GetCount(); ++c)
            std::memset(channelData[c], 0, static_cast<size_t>(length) * sizeof(float));
}

void NAudioBuffer::Resize(int newLength, char zero, char wrap)
{
    if (newLength < 1)
    {
        Clear();
        return;
    }
    // A cleared buffer still knows its channel count and rate, so it is rebuilt in its former
    // layout.
    if (channelData.GetCount() == 0 || (!wrap && length == 0))
    {
        Create(channelCount, sampleRate, newLength, zero);
        return;
    }
    if (newLength <= allocatedLength)
    {
        if (newLength == length)
            return;
        const int oldLength = length;
        // Set before the loop because ZeroGuards places the trailing guards by it. Shrinking from
        // 1000 to 600 therefore zeroes samples 600 to 602, and they stay zero if the buffer grows
        // again.
        length = newLength;
        for (int c = 0; c < channelData.GetCount(); ++c)
        {
            ZeroGuards(c);
            if (zero && newLength > oldLength)
                std::memset(channelData[c] + oldLength, 0, static_cast<size_t>(newLength - oldLength) * sizeof(float));
        }
        return;
    }
    if (wrap && allocatedLength > 0)
    {
        // Past twice the capacity a single subtraction would still lie outside the blocks.
        length = static_cast<int>((static_cast<long long>(newLength) - 1) % allocatedLength) + 1;
        // With a capacity of 1000, a request for 2500 gives a length of 500 and one for 2000 gives
        // 1000; taking 1 off before the remainder and adding it after keeps the result from being
        // 0.
        overflowed = true;
        for (int c = 0; c < channelData.GetCount(); ++c)
            ZeroGuards(c);
        return;
    }
    if (attached)
        throw NException(NStringT<60>(), NStringT<60>("Cannot resize attached audio buffer."), 0);

    const int oldLength = length;
    for (int c = 0; c < channelCount; ++c)
    {
        if (c >= channelData.GetCount() || !channelBlocks[c])
        {
            AllocateChannel(c, newLength);
        }
        else
        {
            // The result goes into a local first: when realloc fails the old block is still valid
            // and still listed, so Clear can free it. On success the block may have moved, hence
            // the new data pointer.
            void* block = std::realloc(channelBlocks[c], static_cast<size_t>(BlockBytes(newLength)));
            if (!block)
                ThrowOutOfMemory();
            channelBlocks[c] = static_cast<float*>(block);
            channelData[c] = channelBlocks[c] + 1;
        }
        float* data = channelData[c];
        data[-1] = 0.0f;
        data[newLength] = 0.0f;
        data[newLength + 1] = 0.0f;
        data[newLength + 2] = 0.0f;
        // Starting at oldLength also covers the former trailing guards. Without the flag, the
        // grown part is uninitialised.
        if (zero)
            std::memset(data + oldLength, 0, static_cast<size_t>(newLength - oldLength) * sizeof(float));
    }
    length = newLength;
    allocatedLength = newLength;
}

void NAudioBuffer::Attach(float** channels, int count, int newLength, int offset)
{
    Clear();
    if (count < 0)
        count = 0;
    for (int c = 0; c < count; ++c)
    {
        channelData.Add(channels[c] + offset);
        channelBlocks.Add(channels[c]);
    }
    channelCount = count;
    length = newLength < 0 ? 0 : newLength;
    // The capacity equals the length, so any later growth either wraps or raises.
    allocatedLength = length;
    attached = true;
}

void NAudioBuffer::Attach(NAudioBuffer& source, int maxLength, int offset)
{
    // Attaching to itself would free the very blocks it is about to refer to.
    if (&source == this)
        return;
    Clear();
    channelCount = source.channelCount;
    sampleRate = source.sampleRate;
    // The view starts offset samples in, so that much less of the source's blocks lies ahead.
    allocatedLength = source.allocatedLength - offset > 0 ? source.allocatedLength - offset : 0;
    tag = source.tag;
    filePath = source.filePath;
    length = source.length < maxLength ? source.length : maxLength;
    if (length < 0)
        length = 0;
    // Null entries stay null, as adding an offset to them would make them look valid. The custom
    // chunks are not shared, so each buffer deletes only its own.
    for (int c = 0; c < source.channelData.GetCount(); ++c)
    {
        channelData.Add(source.channelData[c] ? source.channelData[c] + offset : nullptr);
        channelBlocks.Add(source.channelBlocks[c] ? source.channelBlocks[c] + offset : nullptr);
    }
    attached = true;
}

// Unlike Clear it never frees, so the pointers to any blocks this buffer owns are lost here.
// Channel count, rate and custom chunks stay.
void NAudioBuffer::Detach()
{
    channelData.Clear();
    channelBlocks.Clear();
    length = 0;
    allocatedLength = 0;
    attached = false;
}

// ---- NArrayOp ----

template <>
void NArrayOp::MultiplyOrAdd<float>(float* dst, const float* src, int n, float k, char add)
{
    // The replacing branch never reads dst, so dst may be uninitialised there.
    if (add)
        NArray_MultiplyAdd_Float(dst, src, n, k);
    else
        for (int i = 0; i < n; ++i)
            dst[i] = src[i] * k;
}

template <>
void NArrayOp::MultiplyArraysOrAdd<float>(float* dst, const float* a, const float* b, int n, char add)
{
    // With dst 1, a 2 and b 3, adding gives 7 and replacing gives 6.
    if (add)
        for (int i = 0; i < n; ++i)
            dst[i] += a[i] * b[i];
    else
        for (int i = 0; i < n; ++i)
            dst[i] = a[i] * b[i];
}

template <>
void NArrayOp::Multiply2DstOrAdd<float>(float* dstA, float* dstB, const float* src, int n, float k, char add)
{
    if (add)
        NArray_Multiply2DstAdd_Float(dstA, dstB, src, n, k);
    else
        NArray_Multiply2Dst_Float(dstA, dstB, src, n, k);
}

template <>
void NArrayOp::MultiplyArrays2DstOrAdd<float>(float* dstA, float* dstB, const float* a, const float* b, int n, char add)
{
    if (add)
        NArray_MultiplyArrays2DstAdd_Float(dstA, dstB, a, b, n);
    else
        NArray_MultiplyArrays2Dst_Float(dstA, dstB, a, b, n);
}
