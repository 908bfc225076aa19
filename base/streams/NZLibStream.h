#pragma once

#include <cstdint>

#include "base/streams/NStream.h"

struct z_stream_s;

// Puts a zlib (RFC 1950) compressor between its user and a target stream, in
// one direction at a time: compressing, the user writes plain bytes; decom-
// pressing, the user reads them. Seeking is forward only, by reading.
// Buffers live in the object: no allocation per call beyond the codec state.
// One thread at a time.
class NZLibStream : public NStream
{
public:
    // Starting value of the scrambler's running state, for writers and readers alike.
    // Stored data depends on it: never change it.
    static constexpr unsigned char kScramblerStart = 0x5A;

    NZLibStream() noexcept = default;
    // Closes without raising (an unfinished compression is abandoned, nothing
    // more is written), then deletes the target when it owns it.
    ~NZLibStream() override;

    // Close, then starts compressing (compress = 1) or decompressing onto target.
    // Quality 100 gives level 9, qualities up to 10 give level 0. A null target
    // leaves the stream closed. Allocates the codec state; raises "Could not
    // initialize deflating." / "Could not initialize inflating." (257).
    void Reset(NStream* target, char compress, int quality);
    // Compressing only.
    void Write(void const* data, long long count) override;
    // Finishes the compressed data and writes its tail; releases the codec state.
    virtual void Finalize();
    // Decompressing only. Fewer bytes than asked only at the end of the data.
    // Corrupt data raises "Source compressed stream has invalid content." (256),
    // data cut short raises it with code 0.
    long long Read(void* data, long long count) override;
    // Decompressing only: inflates on to the end of the compressed data and
    // drops what it gives, so zlib checks the whole of it (the Adler-32 trailer
    // too) even when the reader wanted only its start. For a target that holds
    // one compressed block and nothing else: bytes after the end raise
    // "Source compressed stream has invalid content." (256), as damage does.
    void ReadToEnd();
    // Raises "ZLIB stream has not been terminated." (256) for a compression
    // that was never finalised; the stream then keeps target and state.
    void Close();

    NStream* GetStream() override { return target; }
    // Plain bytes written or read since Reset.
    long long GetPosition() const override { return position; }
    // Flushes the target, not the compressor.
    void Flush() override;
    bool Eof() const override { return endReached != 0; }

    // Set by the owner after Reset (Reset leaves them as they are).
    char ownsTarget = 0;
    char scramble = 0;

    // Deflate level for a quality: min((quality - 1) / 10, 9), 0 below 1.
    static int GetLevel(int quality) noexcept;

private:
    void ReleaseCodec() noexcept;
    // Hands what the last deflate call left in output to the target, scrambled when asked.
    void SendOutput();

    char compress = 0;
    NStream* target = nullptr;
    z_stream_s* codec = nullptr;
    int64_t position = 0;
    char endReached = 0;
    unsigned char scramblerState = kScramblerStart;
    unsigned char input[4096];
    unsigned char output[4096];
};

// The same with bzip2. Never owns its target and never scrambles.
class NBZIPStream : public NStream
{
public:
    NBZIPStream() noexcept = default;
    // Closes without raising; never deletes the target.
    ~NBZIPStream() override;

    // Quality 100 gives block size 9; qualities of 10 and below give 0, which
    // bzip2 rejects ("Could not initialize deflating.", 257).
    void Reset(NStream* target, char compress, int quality);
    // Raises "Data could not be compressed." (256) on a compressor error.
    void Write(void const* data, long long count) override;
    long long Read(void* data, long long count) override;
    // Raises "BZIP2 stream has not been terminated." (256) for an unfinished compression.
    virtual void Close();
    // Raises "Data could not be compressed." (0) on a compressor error.
    virtual void Finalize();

    NStream* GetStream() override { return target; }
    long long GetPosition() const override { return position; }
    void Flush() override;
    bool Eof() const override { return endReached != 0; }

private:
    void ReleaseCodec() noexcept;
    // The end mark is read: the decoder goes at once.
    void Finish() noexcept;

    char compress = 0;
    NStream* target = nullptr;
    void* codec = nullptr;  // the bzip2 state; its type has no name to declare
    unsigned char input[4096];
    unsigned char output[16384];
    int64_t position = 0;
    char endReached = 0;
};
