/*
 * Provides a stream over a block of memory and a window of limited length onto another stream. The
 * memory stream keeps its bytes in an NBuffer whose size is the allocated length, while its own
 * size counts the bytes in use. Write and SetSize obtain room through Reserve, which grows owned
 * memory and refuses to grow attached memory. The window stream counts its own position and passes
 * the work on to the inner stream.
 */
#include "base/streams/NMemoryStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/streams/NStreamErrors.h"

namespace
{
// Past the first allocation the memory doubles, so repeated small writes
// reallocate rarely. Lengths below 3 are used as they are.
long long GrownLength(long long allocated, long long needed)
{
    // The first allocation is exact. Later ones go to a power of two: 100 bytes allocated and 101
    // needed gives 128.
    if (allocated == 0 || needed < 3)
        return needed;
    long long rounded = 1;
    while (rounded < needed)
        rounded <<= 1;
    return rounded > allocated ? rounded : allocated;
}

[[noreturn]] void ThrowOutOfRange()
{
    NThrowStreamError("The stream cannot be written, because its size is out of range.", 256);
}
} // namespace

NMemoryStream::~NMemoryStream()
{
    Clear();
}

void NMemoryStream::Clear() noexcept
{
    // The buffer object frees owned bytes only: attached ones are forgotten.
    buffer.Clear();
    size = 0;
    position = 0;
}

void NMemoryStream::Attach(void* memory, long long byteCount)
{
    // Has to come first, since the buffer would otherwise lose its pointer to owned memory.
    Clear();
    buffer.Attach(memory, byteCount < 0 ? 0 : byteCount);
    size = buffer.size;
    position = 0;
}

void NMemoryStream::Attach(NBuffer& bytes)
{
    Attach(bytes.data, bytes.size);
}

void NMemoryStream::Reserve(long long needed)
{
    if (needed <= buffer.size)
        return;
    // Attached memory is not ours to move or grow.
    if (buffer.attached)
        ThrowOutOfRange();
    const long long length = GrownLength(buffer.size, needed);
    // The fields change only after success, so a failed allocation leaves the old bytes and length
    // in place.
    void* memory = std::realloc(buffer.data, size_t(length));
    if (memory == nullptr)
        throw std::bad_alloc();
    buffer.data = static_cast<uint8_t*>(memory);
    buffer.size = length;
}

void NMemoryStream::SetSize(long long newSize)
{
    if (newSize < 0)
        NThrowStreamError("Trying to write a block of negative size.", 0);
    // Raises before size is touched if the memory cannot grow.
    Reserve(newSize);
    size = newSize;
    if (position > size)
        position = size;
}

NBuffer* NMemoryStream::GetMBufferAndDetach()
{
    NBuffer* result = new NBuffer();
    if (buffer.attached)
    {
        // Attached memory is passed on as attached: the new buffer refers to the same bytes, and
        // their owner must keep them alive.
        result->Attach(buffer.data, size);
    }
    else if (buffer.data != nullptr)
    {
        void* memory = size > 0 ? std::realloc(buffer.data, size_t(size)) : nullptr;
        if (size > 0 && memory == nullptr)
            memory = buffer.data;  // keeping the larger block is harmless
        else if (size == 0)
            std::free(buffer.data);
        result->data = static_cast<uint8_t*>(memory);
        result->size = size;
        result->attached = 0;
        // Ownership has moved to the result, so the pointer is dropped before Clear, which would
        // free it.
        buffer.data = nullptr;
        buffer.size = 0;
    }
    Clear();
    return result;
}

void NMemoryStream::Write(void const* data, long long count)
{
    if (count < 0)
        NThrowStreamError("Trying to write a block of negative size.", 0);
    if (count == 0)
        return;
    const long long end = position + count;
    // The source may lie inside our own memory, which growing can move.
    auto const* source = static_cast<uint8_t const*>(data);
    const bool isInside = buffer.data != nullptr && source >= buffer.data && source < buffer.data + buffer.size;
    // Saved as an offset because the old pointer is worthless once realloc has moved the block.
    const long long sourceOffset = isInside ? source - buffer.data : 0;
    Reserve(end > size ? end : size);
    if (isInside)
        source = buffer.data + sourceOffset;
    // memmove, as source and target may overlap when the stream is written from its own bytes.
    std::memmove(buffer.data + position, source, size_t(count));
    position = end;
    if (end > size)
        size = end;
}

long long NMemoryStream::Read(void* data, long long count)
{
    const long long n = ReadFromBytes(buffer.data, size, position, data, count);
    position += n;
    return n;
}

int NMemoryStream::ReadLineToBuffer(char* target, long long bufferSize)
{
    if (bufferSize < 0)
        NThrowStreamError("Trying to read a string of negative size.", 0);
    if (bufferSize == 0)
        return 0;
    // Room for the terminator alone: reports a full buffer and consumes no input.
    if (bufferSize == 1)
    {
        target[0] = 0;
        return 1;
    }
    // Noted before reading, so that a last line without a line feed still returns 0 and the next
    // call returns 2.
    const bool wasAtEnd = position >= size;
    long long stored = 0;
    for (;;)
    {
        // A full buffer returns 1 and the position stays on the next unread byte: "abcdef" with
        // bufferSize 4 gives "abc", and the next call goes on at "d".
        if (stored >= bufferSize - 1)
        {
            target[stored] = 0;
            return 1;
        }
        if (position >= size)
        {
            target[stored] = 0;
            return wasAtEnd ? 2 : 0;
        }
        const unsigned char byte = buffer.data[position++];
        // CR is dropped wherever it stands, not just before LF.
        if (byte == 13)
            continue;
        if (byte == 0 || byte == 10)
        {
            target[stored] = 0;
            return 0;
        }
        target[stored++] = static_cast<char>(byte);
    }
}

void NMemoryStream::Seek(long long offset, SeekOrigin origin)
{
    position = ClampedSeekTarget(offset, origin, position, size);
}

// ---- NSizeStream ----

NSizeStream::~NSizeStream()
{
    Close();
}

void NSizeStream::Open(NStream* innerStream, long long windowSize, bool isSeekable, bool ownsInnerStream)
{
    inner = innerStream;
    size = windowSize < 0 ? 0 : windowSize;
    seekable = isSeekable ? 1 : 0;
    ownsInner = ownsInnerStream ? 1 : 0;
    position = 0;
    // Marks where the window begins in the inner stream. Without seeking it is not needed, and the
    // inner stream is not asked for its position.
    base = (isSeekable && inner != nullptr) ? inner->GetPosition() : 0;
}

void NSizeStream::Close()
{
    if (ownsInner)
        delete inner;
    inner = nullptr;
    // Cleared so that the destructor's Close does nothing after an explicit one.
    ownsInner = 0;
}

long long NSizeStream::Read(void* data, long long count)
{
    // What is left of the window limits the request: size 10 at position 8 turns a read of 5 into
    // one of 2.
    long long n = size - position;
    if (count < n)
        n = count;
    if (n <= 0)
        return 0;
    const long long got = inner->Read(data, n);
    // Advances by what the inner stream delivered, which may be less than requested.
    if (got > 0)
        position += got;
    return got > 0 ? got : 0;
}

void NSizeStream::Write(void const* data, long long count)
{
    long long n = size - position;
    if (count < n)
        n = count;
    if (n > 0)
    {
        inner->Write(data, n);
        position += n;
    }
    // Comes after the part that fits: with 2 bytes left, a write of 5 stores 2, moves the position
    // to the end and then raises.
    if (count > n)
        ThrowOutOfRange();
}

void NSizeStream::Seek(long long offset, SeekOrigin origin)
{
    if (!seekable)
    {
        if (offset == position)
            return;
        NThrowStreamError("Seeking operation is forbidden for the size-stream.", 256);
    }
    position = ClampedSeekTarget(offset, origin, position, size);
    // Window positions are relative to base: with base 100, position 20 is 120 in the inner
    // stream.
    inner->Seek(base + position, FromBeginning);
}

void NSizeStream::Flush()
{
    inner->Flush();
}
