/*
 * Collects written bytes into fixed-size blocks for hashes that derive from it. A derived class
 * sets the block length before the first Write; full blocks then go to HashBuffer, and Finalize
 * sends the rest.
 */
#include "base/streams/NHashStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/core/NException.h"

NHashStream::~NHashStream()
{
    std::free(blockBuffer);
}

void NHashStream::SetBlockLength(long long length)
{
    void* memory = std::realloc(blockBuffer, size_t(length));
    // On failure realloc leaves the old block valid and blockBuffer still owns it, so the
    // destructor can free it.
    if (memory == nullptr)
        throw std::bad_alloc();
    blockBuffer = static_cast<unsigned char*>(memory);
    blockLength = length;
    pending = 0;
}

void NHashStream::Write(void const* data, long long count)
{
    if (blockLength < 1)
        throw NException(NStringT<60>(), NStringT<60>("Cryptographic hash stream has not been initialized."), 0);
    auto const* bytes = static_cast<unsigned char const*>(data);
    while (count > 0)
    {
        // With length 64 and 60 bytes pending, a write of 10 fills 4, hashes the block and leaves
        // 6 pending.
        const long long n = count < blockLength - pending ? count : blockLength - pending;
        std::memcpy(blockBuffer + pending, bytes, size_t(n));
        pending += n;
        bytes += n;
        count -= n;
        if (pending == blockLength)
        {
            HashBuffer(blockBuffer);
            pending = 0;
        }
    }
}

void NHashStream::Reset()
{
    pending = 0;
}

void NHashStream::Finalize()
{
    if (pending > 0)
    {
        std::memset(blockBuffer + pending, 0, size_t(blockLength - pending));
        HashBuffer(blockBuffer);
    }
    pending = 0;
}

void NHashStream::HashBuffer(void*)
{
}
