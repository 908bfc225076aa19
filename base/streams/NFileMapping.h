#pragma once

#include <cstdint>

#include "base/streams/NStream.h"

// A whole file mapped read-only into memory, read like a memory stream.
// Several threads may read the mapped bytes at once through GetAddress, each
// with its own position; the stream's own position belongs to one thread.
class NFileMapping : public NStream
{
public:
    NFileMapping() = default;
    ~NFileMapping() override;

    // Main thread or workers. Raises (code 0) with the path when the file cannot
    // be opened, sized or mapped; an empty file cannot be mapped.
    void Open(NStringT<60> const& path);
    // Unmaps, closes the file and empties the name.
    void Clear() noexcept;

    long long Read(void* data, long long count) override;
    void Seek(long long offset, SeekOrigin origin) override;
    long long GetPosition() const override { return position; }
    long long GetSize() const override { return size; }
    bool Eof() const override { return position >= size; }
    bool IsOpen() const override { return address != nullptr; }

    unsigned char const* GetAddress() const noexcept { return address; }
    NStringT<60> const& GetName() const noexcept { return name; }

private:
    void Unmap() noexcept;

    NStringT<60> name;
    int32_t descriptor = -1;
    unsigned char const* address = nullptr;
    int64_t size = 0;
    int64_t position = 0;
};
