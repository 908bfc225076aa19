/*
 * Manages byte blocks that are either owned through malloc or borrowed. The attached flag decides
 * in each release or resize whether the old bytes may be freed or reallocated, so it must change
 * together with data. The objects themselves live in the shared pool, separate from their bytes.
 */
#include "base/core/NBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/core/NException.h"
#include "base/core/NBaseGlobals.h"

namespace
{
[[noreturn]] void ThrowBufferError(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}
} // namespace

void* NBuffer::operator new(std::size_t)
{
    return NGetBaseGlobals().bufferPool.Alloc();
}

void NBuffer::operator delete(void* p) noexcept
{
    NGetBaseGlobals().bufferPool.Free(p);
}

NBuffer::NBuffer(NBuffer const& other)
{
    // An empty source leaves the defaults: null data, size 0, owning.
    if (other.size < 1)
        return;
    data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(other.size)));
    if (data == nullptr)
        throw std::bad_alloc();
    std::memcpy(data, other.data, static_cast<size_t>(other.size));
    size = other.size;
}

NBuffer::~NBuffer()
{
    if (!attached)
        std::free(data);
}

void NBuffer::Clear() noexcept
{
    if (!attached)
        std::free(data);
    data = nullptr;
    size = 0;
    attached = 0;
}

void NBuffer::Attach(void* bytes, long long byteCount) noexcept
{
    if (!attached)
        std::free(data);
    data = static_cast<uint8_t*>(bytes);
    size = byteCount;
    attached = 1;
}

void* NBuffer::Allocate(long long byteCount)
{
    if (byteCount < 0)
        ThrowBufferError("Invalid buffer size.");
    if (byteCount == 0)
    {
        // Zero bytes means an empty buffer and a null result, which avoids realloc with size 0.
        Clear();
        return data;
    }
    if (attached)
    {
        // Someone else's bytes are never reallocated: take a private copy.
        uint8_t* own = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(byteCount)));
        if (own == nullptr)
            throw std::bad_alloc();
        // Copies the common prefix: from 10 attached bytes, Allocate(4) keeps 4, while
        // Allocate(16) keeps 10 and leaves 6 uninitialised.
        if (data != nullptr && size > 0)
            std::memcpy(own, data, static_cast<size_t>(size < byteCount ? size : byteCount));
        data = own;
        attached = 0;
    }
    else
    {
        // The result goes to a temporary because a failed realloc leaves the old block valid and
        // still owned by data.
        void* p = std::realloc(data, static_cast<size_t>(byteCount));
        if (p == nullptr)
            throw std::bad_alloc();
        data = static_cast<uint8_t*>(p);
    }
    size = byteCount;
    return data;
}

long long NBuffer::GetStringLength(long long offset) const
{
    if (offset < 0 || offset >= size)
        ThrowBufferError("Invalid buffer GetStringLength call.");
    void const* zero = std::memchr(data + offset, 0, static_cast<size_t>(size - offset));
    if (zero == nullptr)
        ThrowBufferError("Not a terminated string for GetStringLength.");
    // Counted from offset, without the terminator: for the bytes a, b, c, 0 an offset of 1 gives
    // 2.
    return static_cast<uint8_t const*>(zero) - (data + offset);
}

// An empty range at the very end passes: position equal to size with count 0.
void NBuffer::EnsureAvailable(long long position, long long count) const
{
    // Written so that a huge count cannot overflow the sum.
    if (position < 0 || count < 0 || position > size || count > size - position)
        ThrowBufferError("Data range not available.");
}
