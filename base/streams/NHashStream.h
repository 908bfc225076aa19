#pragma once

#include <cstdint>

#include "base/streams/NStream.h"

// Write-only stream that digests everything written to it. Reading, seeking
// and sizes keep the NStream defaults (they raise).
//
// One thread at a time.
class NHashStream : public NStream
{
public:
    NHashStream() noexcept = default;
    ~NHashStream() override;

    // Buffers into blocks of blockLength bytes and hands each full block to
    // HashBuffer. Raises "Cryptographic hash stream has not been initialized."
    // (code 0) while no block length is set.
    void Write(void const* data, long long count) override;

    // Starts a new digest.
    virtual void Reset();
    // Pads a partly filled block with zero bytes and hashes it.
    virtual void Finalize();
    // Writes the finished digest to target.
    virtual void WriteHash(NStream& target) = 0;
    virtual int GetHashSize() const = 0;
    // Digests one full block; the base does nothing.
    virtual void HashBuffer(void* block);

protected:
    // Allocates. For hashes that use the base's buffering.
    void SetBlockLength(long long length);

    long long blockLength = 0;
    long long pending = 0;
    unsigned char* blockBuffer = nullptr;
};

// MD5 (RFC 1321). Does its own buffering; the base's block fields stay unused.
class NMD5Stream : public NHashStream
{
public:
    // A new stream is ready to digest (as after Reset).
    NMD5Stream() noexcept;

    // Never fails; no allocation.
    void Write(void const* data, long long count) override;
    void Reset() override;
    // Appends padding and bit count. Nothing is reset afterwards: reuse through Reset.
    void Finalize() override;
    // Writes the 16 digest bytes.
    void WriteHash(NStream& target) override;
    int GetHashSize() const override { return 16; }

    // The digest bytes after Finalize.
    void GetHash(unsigned char digest[16]) const noexcept;

    // The MD5 block transform over 16 little-endian words.
    static void Transform(uint32_t state[4], uint32_t const block[16]) noexcept;

private:
    uint32_t bitCount[2] = {0, 0};  // low, high
    unsigned char block[64] = {};
    uint32_t state[4] = {};
};
