#pragma once

#include <cstdint>

#include "base/core/NBuffer.h"
#include "base/streams/NStream.h"

// Stream over a growable block of bytes. Owning: it allocates, grows and frees
// its memory. Attached: it reads and writes somebody else's memory in place and
// never frees or reallocates it; a write or SetSize beyond that memory raises
// "The stream cannot be written, because its size is out of range." (256).
//
// Invariant: 0 <= position <= size <= buffer.size (the allocated length).
class NMemoryStream : public NStream
{
public:
    NMemoryStream() noexcept = default;
    ~NMemoryStream() override;

    // Frees owned memory, then uses bytes owned elsewhere (no copy).
    void Attach(void* memory, long long byteCount);
    void Attach(NBuffer& bytes);
    // Empty and owning afterwards; attached memory is only forgotten.
    void Clear() noexcept;
    // May allocate. Grows by the growth rule, never shrinks the memory; clamps the position.
    void SetSize(long long newSize);
    // Allocates the buffer object. Hands the bytes over (trimmed to the size when
    // owned) and leaves the stream empty; the caller deletes the buffer.
    NBuffer* GetMBufferAndDetach();

    void Write(void const* data, long long count) override;
    long long Read(void* data, long long count) override;
    int ReadLineToBuffer(char* buffer, long long bufferSize) override;
    void Seek(long long offset, SeekOrigin origin) override;
    long long GetPosition() const override { return position; }
    long long GetSize() const override { return size; }
    void Flush() override {}
    bool Eof() const override { return position >= size; }

    // Direct access for readers that work in place.
    unsigned char* GetData() const noexcept { return buffer.data; }
    long long GetAllocatedLength() const noexcept { return buffer.size; }
    bool IsAttached() const noexcept { return buffer.attached != 0; }

private:
    void Reserve(long long needed);

    NBuffer buffer;
    int64_t size = 0;
    int64_t position = 0;
};

// A window of fixed length onto another stream.
class NSizeStream : public NStream
{
public:
    NSizeStream() noexcept = default;
    ~NSizeStream() override;

    // Does not close a previous inner stream. base records the inner position
    // only when seekable.
    void Open(NStream* inner, long long windowSize, bool isSeekable, bool ownsInner);
    // Deletes the inner stream when owned; forgets it in any case.
    void Close();

    NStream* GetStream() override { return inner; }
    long long Read(void* data, long long count) override;
    // Writes what fits, then raises when count did not fit.
    void Write(void const* data, long long count) override;
    void Seek(long long offset, SeekOrigin origin) override;
    long long GetPosition() const override { return position; }
    long long GetSize() const override { return size; }
    bool Eof() const override { return position == size; }
    void Flush() override;
    bool IsOpen() const override { return inner != nullptr; }

private:
    NStream* inner = nullptr;
    char ownsInner = 0;
    char seekable = 0;
    int64_t base = 0;
    int64_t position = 0;
    int64_t size = 0;
};
