#pragma once

#include <cstdint>

#include "base/strings/NString.h"

class NBuffer;
namespace NEncoding { class Codec; }

// The one byte stream of the framework. Sizes, counts and positions are signed
// 64-bit. Read returns what it delivered (0 at the end, never negative); Write
// writes everything or raises NException. Operations a stream does not provide
// raise "... is not implemented." with code 1.
//
// Streams hold no locks: any thread may use a stream, one thread at a time.
// Operations that allocate say so; the others do not, unless the wrapped stream does.
class NStream
{
public:
    // Values outside 0..2 may arrive from callers and are rejected with code 2.
    enum SeekOrigin : int
    {
        FromBeginning = 0,
        FromCurrent = 1,
        FromEnd = 2,
    };

    NStream() noexcept = default;
    NStream(NStream const&) = delete;
    NStream& operator=(NStream const&) = delete;
    virtual ~NStream();

    // The stream this one wraps.
    virtual NStream* GetStream();
    virtual void Write(void const* data, long long count);
    // Writes count zero bytes through Write, 1024 at a time.
    virtual void WriteSpace(long long count);
    virtual long long Read(void* data, long long count);
    // One line into buffer, NUL-terminated. Returns 0 when the line ended,
    // 1 when the buffer filled up (the line goes on), 2 when nothing was left.
    virtual int ReadLineToBuffer(char* buffer, long long bufferSize);
    // Allocates. UTF-8 without terminator; 8-bit literal text byte for byte.
    virtual void WriteText(NStringT<60> const& text);
    // WriteText, then CR LF.
    virtual void WriteLine(NStringT<60> const& text);
    // Generic: forward only, by reading and dropping bytes.
    virtual void Seek(long long offset, SeekOrigin origin);
    virtual long long GetPosition() const;
    virtual void Flush();
    virtual bool Eof() const;
    virtual void Truncate();
    virtual long long GetSize() const;
    virtual bool IsOpen() const;

    // Allocates. Bytes become characters of the same value. False only when
    // nothing was left to read.
    bool ReadLine(NStringT<60>& line);
    // Allocates. Raises "Could not load a line from stream." (256) at the end.
    NStringT<60> ReadLine();
    // Allocates. Every line read is preceded by a line feed.
    NStringT<60> ReadAllLines(int maxLines);
    // Allocates. The rest of the stream as text; NUL becomes line feed, other
    // control characters except tab and line feed are dropped.
    NStringT<60> GetString(char fromStart);
    // Allocates. The rest of the stream as upper-case hexadecimal digits.
    NStringT<60> GetHexaString(char fromStart);
    // Readers of fixed layouts call this when a read came up short.
    [[noreturn]] static void ThrowOperatorError();

    // Copies up to count bytes to target in 64 KiB chunks; returns the number copied.
    long long CopyTo(NStream& target, long long count);
    // Allocates. The rest of the stream (or all of it) as Base64 text, "$" first on request.
    NStringT<60> GetBASE64String(char fromStart, char prefix);
    // Writes the bytes of a Base64 text ("$"-prefixed when flag is set) or, with the
    // flag set and no "$", of a hexadecimal text. Returns the number of bytes.
    long long WriteBinarizedBASE64String(NStringT<60> text, char flag);

    // Raises the not-implemented error of the named service (code 1).
    [[noreturn]] static void ThrowNotImplemented(char const* service);
    [[noreturn]] static void ThrowInvalidSeekOrigin();

protected:
    // For streams over a known size: the seek target clamped to 0..size;
    // an origin outside 0..2 raises. Never allocates.
    static long long ClampedSeekTarget(long long offset, SeekOrigin origin, long long position, long long size);
    // For streams over bytes in memory: copies what is left of size bytes
    // from position, up to count, and returns the number copied (the caller
    // advances). A negative count raises. Never allocates.
    static long long ReadFromBytes(unsigned char const* bytes, long long size, long long position, void* data,
                                   long long count);
};

// Buffered byte reader over a stream. The text codecs refill the buffer
// themselves with one Read of up to capacity bytes.
class NStreamReader
{
public:
    // Allocates the buffer (capacity bytes, owned).
    NStreamReader(NStream* stream, long long capacity);
    NStreamReader(NStreamReader const&) = delete;
    NStreamReader& operator=(NStreamReader const&) = delete;
    ~NStreamReader();

    // Raises "No more data in source stream." (code 256).
    [[noreturn]] static void ThrowNoMoreData();

    NStream* stream = nullptr;
    unsigned char* buffer = nullptr;
    long long capacity = 0;
    int32_t count = 0;     // valid bytes in buffer
    int32_t position = 0;  // next byte to take
};

// Buffered byte writer: bytes gather in the buffer and go to the target with
// one Write when the next chunk would not fit, on Flush and on destruction.
class NStreamWriter
{
public:
    // Allocates an owned buffer of capacity bytes.
    NStreamWriter(NStream* target, long long capacity);
    // Uses memory of somebody else; it must outlive the writer.
    NStreamWriter(NStream* target, void* memory, long long capacity) noexcept;
    NStreamWriter(NStreamWriter const&) = delete;
    NStreamWriter& operator=(NStreamWriter const&) = delete;
    // Writes the pending bytes. A failing write while an exception unwinds is dropped.
    ~NStreamWriter() noexcept(false);

    // A block larger than the free room goes straight to the target after the pending bytes.
    void Write(void const* data, long long count);
    void WriteByte(unsigned char byte);
    // Writes the pending bytes to the target (not the target's own flush).
    void Flush();

    NStream* target = nullptr;
    unsigned char* buffer = nullptr;
    long long capacity = 0;
    char attached = 0;
    int32_t used = 0;
};

// Text writer: an NStreamWriter of 1024 bytes plus the codec that encodes into it.
class NStreamTextWriter : public NStreamWriter
{
public:
    NStreamTextWriter(NStream* stream, NEncoding::Codec* codec);
    ~NStreamTextWriter() noexcept(false);

    NStream* stream = nullptr;
    NEncoding::Codec* codec = nullptr;
};
