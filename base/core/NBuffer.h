#pragma once

#include <cstddef>
#include <cstdint>

// A block of bytes that either owns its storage (malloc/realloc/free) or is
// attached to bytes owned by somebody else. The objects themselves come from
// the process-wide buffer pool.
class NBuffer
{
public:
    // Any thread. Does not allocate bytes.
    NBuffer() noexcept = default;
    // Any thread; allocates. Deep copy: the copy always owns its bytes.
    NBuffer(NBuffer const& other);
    // Any thread. Frees the bytes unless attached.
    ~NBuffer();

    NBuffer& operator=(NBuffer const&) = delete;

    // Any thread; takes the object from the buffer pool under the pool's lock.
    static void* operator new(std::size_t size);
    // Any thread; returns the object to the pool's free list under its lock.
    static void operator delete(void* p) noexcept;

    // Any thread. Empty and owning afterwards; attached bytes are only forgotten.
    void Clear() noexcept;
    // Any thread. Refers to bytes owned elsewhere; the owner must outlive this buffer.
    void Attach(void* bytes, long long byteCount) noexcept;
    // Any thread; allocates. Resizes the owned bytes keeping the common prefix.
    // Attached bytes are copied into owned storage first, never reallocated.
    // Throws NException for a negative size, std::bad_alloc when memory runs out.
    void* Allocate(long long byteCount);
    // Any thread. Length of the zero-terminated text starting at offset.
    // Throws NException when offset is outside the buffer or no terminator follows.
    long long GetStringLength(long long offset) const;
    // Any thread. Throws NException unless [position, position + count) lies inside.
    void EnsureAvailable(long long position, long long count) const;

    // Plain fields: callers (streams, variants) read them directly.
    uint8_t* data = nullptr;
    int64_t size = 0;
    char attached = 0;
};
