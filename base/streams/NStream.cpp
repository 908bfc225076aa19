/*
 * Supplies the behaviour streams inherit from NStream, and buffers reading and writing on top of a
 * stream. Read, Write and the position and size queries raise a not-implemented error until a
 * derived class overrides them, while seeking, line reading, copying and the text, hexadecimal and
 * Base64 conversions are built on them. These helpers share the stream's one position, so each
 * goes on where the last read stopped. NStreamWriter holds bytes back, so its target sees them
 * only after a flush, an overflow or the writer's destruction.
 */
#include "base/streams/NStream.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/streams/NBase64.h"
#include "base/streams/NStreamErrors.h"

NStream::~NStream() = default;

void NStream::ThrowNotImplemented(char const* service)
{
    NThrowStreamError("Service \"", NStringT<60>(service), "\" is not implemented.", 1);
}

void NStream::ThrowInvalidSeekOrigin()
{
    NThrowStreamError("Invalid seek origin.", 2);
}

// Only computes; the caller has to store the result as its position. With size 100 and position
// 40, an offset of 80 from the current place gives 120 and is clamped to 100, while -50 gives -10
// and becomes 0.
long long NStream::ClampedSeekTarget(long long offset, SeekOrigin origin, long long position, long long size)
{
    long long target;
    switch (origin)
    {
    case FromBeginning:
        target = offset;
        break;
    case FromCurrent:
        target = position + offset;
        break;
    case FromEnd:
        target = size + offset;
        break;
    default:
        ThrowInvalidSeekOrigin();
    }
    return target < 0 ? 0 : (target > size ? size : target);
}

long long NStream::ReadFromBytes(unsigned char const* bytes, long long size, long long position, void* data,
                                 long long count)
{
    if (count < 0)
        NThrowStreamError("Trying to read a block of negative size.", 0);
    // A position at or past the end makes n zero or negative, which must be caught before memcpy
    // takes it as a huge unsigned size. With size 10, position 7 and count 5, three bytes are
    // copied.
    long long n = size - position;
    if (count < n)
        n = count;
    if (n <= 0)
        return 0;
    std::memcpy(data, bytes + position, size_t(n));
    return n;
}

void NStream::ThrowOperatorError()
{
    NThrowStreamError("Could not read the required data from stream.", 256);
}

NStream* NStream::GetStream()
{
    ThrowNotImplemented("return substream");
}

void NStream::Write(void const*, long long)
{
    ThrowNotImplemented("write to stream");
}

long long NStream::Read(void*, long long)
{
    ThrowNotImplemented("read from stream");
}

long long NStream::GetPosition() const
{
    ThrowNotImplemented("get stream position");
}

void NStream::Flush()
{
    ThrowNotImplemented("flush stream");
}

bool NStream::Eof() const
{
    ThrowNotImplemented("end of stream test");
}

void NStream::Truncate()
{
    ThrowNotImplemented("truncate stream");
}

long long NStream::GetSize() const
{
    ThrowNotImplemented("stream size detection");
}

bool NStream::IsOpen() const
{
    return true;
}

void NStream::WriteSpace(long long count)
{
    static constexpr unsigned char kZeros[1024] = {};
    while (count > 0)
    {
        const long long n = count < 1024 ? count : 1024;
        Write(kZeros, n);
        count -= n;
    }
}

int NStream::ReadLineToBuffer(char* buffer, long long bufferSize)
{
    if (bufferSize < 2)
    {
        if (bufferSize == 1)
            buffer[0] = 0;
        return 1;
    }
    long long stored = 0;
    for (;;)
    {
        // One place is kept for the terminator: a buffer of 256 takes 255 characters and then
        // reports 1 without reading further, so the next call goes on with the following byte.
        if (stored >= bufferSize - 1)
        {
            buffer[stored] = 0;
            return 1;
        }
        unsigned char byte = 0;
        if (Read(&byte, 1) < 1)
        {
            buffer[stored] = 0;
            return stored == 0 ? 2 : 0;
        }
        if (byte == 13)
            continue;
        if (byte == 0 || byte == 10)
        {
            buffer[stored] = 0;
            return 0;
        }
        buffer[stored++] = static_cast<char>(byte);
    }
}

void NStream::WriteText(NStringT<60> const& text)
{
    NBuffer bytes = text.GetUTF8(0);
    if (bytes.size > 0)
        Write(bytes.data, bytes.size);
}

void NStream::WriteLine(NStringT<60> const& text)
{
    WriteText(text);
    static constexpr unsigned char kLineEnd[2] = {13, 10};
    Write(kLineEnd, 2);
}

void NStream::Seek(long long offset, SeekOrigin origin)
{
    long long distance = 0;
    // FromCurrent asks for neither position nor size, so it also works on streams that provide
    // only Read. With size 100, position 30 and an offset of -20 from the end, the distance is 100
    // - 20 - 30 = 50.
    switch (origin)
    {
    case FromEnd:
        distance = GetSize() + offset - GetPosition();
        break;
    case FromBeginning:
        distance = offset - GetPosition();
        break;
    case FromCurrent:
        distance = offset;
        break;
    default:
        ThrowInvalidSeekOrigin();
    }
    if (distance < 0)
        ThrowNotImplemented("backward seek in a stream");
    unsigned char scratch[1024];
    while (distance > 0)
    {
        const long long n = distance < 1024 ? distance : 1024;
        const long long got = Read(scratch, n);
        // A short read ends the seek without an error, so the position may stay before the
        // requested place.
        if (got < n)
            break;
        distance -= got;
    }
}

bool NStream::ReadLine(NStringT<60>& line)
{
    line = NStringT<60>();
    char chunk[256];
    int result;
    // A line longer than 255 characters arrives in pieces, which are joined while the result is 1.
    // strlen gives the exact length of a piece because a NUL byte ends a line and is never stored.
    do
    {
        result = ReadLineToBuffer(chunk, sizeof(chunk));
        NAppendBytesAsCharacters(line, reinterpret_cast<unsigned char const*>(chunk), int(std::strlen(chunk)));
    } while (result == 1);
    // A last line of exactly 255 characters with no line feed returns 1 and then 2; the text
    // already gathered still makes it a success.
    return !(line.IsEmpty() && result == 2);
}

NStringT<60> NStream::ReadLine()
{
    NStringT<60> line;
    if (!ReadLine(line))
        NThrowStreamError("Could not load a line from stream.", 256);
    return line;
}

NStringT<60> NStream::ReadAllLines(int maxLines)
{
    NStringT<60> result;
    for (int i = 0; i < maxLines; ++i)
    {
        NStringT<60> line;
        // ReadLine reports the end by raising, so an NException ends the loop and the lines
        // gathered so far are returned.
        try
        {
            line = ReadLine();
        }
        catch (NException const&)
        {
            break;
        }
        result << NStringT<60>("\n") << line;
    }
    return result;
}

NStringT<60> NStream::GetString(char fromStart)
{
    if (fromStart)
        Seek(0, FromBeginning);
    std::vector<unsigned char> bytes;
    unsigned char chunk[256];
    for (;;)
    {
        const long long got = Read(chunk, sizeof(chunk));
        if (got <= 0)
            break;
        for (long long i = 0; i < got; ++i)
        {
            // NUL is replaced before the filter and so survives as a line feed, whereas the CR of
            // a CR LF pair is dropped.
            unsigned char b = chunk[i] == 0 ? 10 : chunk[i];
            // Control characters other than tab and line feed never reach the text.
            if (b >= 32 || b == 9 || b == 10)
                bytes.push_back(b);
        }
    }
    NStringT<60> text;
    NAppendBytesAsCharacters(text, bytes.data(), int(bytes.size()));
    return text;
}

NStringT<60> NStream::GetHexaString(char fromStart)
{
    if (fromStart)
        Seek(0, FromBeginning);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    NStringT<60> text;
    unsigned char chunk[128];
    char digits[256];
    for (;;)
    {
        const long long got = Read(chunk, sizeof(chunk));
        if (got <= 0)
            break;
        for (long long i = 0; i < got; ++i)
        {
            digits[2 * i] = kDigits[chunk[i] >> 4];
            digits[2 * i + 1] = kDigits[chunk[i] & 15];
        }
        text.AppendString(digits, int(2 * got));
    }
    return text;
}

long long NStream::CopyTo(NStream& target, long long count)
{
    if (count < 1)
        return 0;
    constexpr long long kChunk = 65536;
    std::unique_ptr<unsigned char[]> scratch(new unsigned char[kChunk]);
    long long total = 0;
    long long remaining = count;
    for (;;)
    {
        const long long want = remaining < kChunk ? remaining : kChunk;
        const long long got = Read(scratch.get(), want);
        if (got < 1)
            break;
        target.Write(scratch.get(), got);
        total += got;
        remaining -= got;
        // A short chunk is taken as the end of the source, even if more was asked for. A count of
        // 100000 is copied as 65536 and then 34464 bytes.
        if (got != kChunk || remaining <= 0)
            break;
    }
    return total;
}

NStringT<60> NStream::GetBASE64String(char fromStart, char prefix)
{
    if (fromStart)
        Seek(0, FromBeginning);
    NStringT<60> text;
    if (prefix)
        text = "$";
    // 192 bytes are 64 groups of three and give exactly 256 characters, so a full chunk needs no
    // padding and the next one can follow directly.
    unsigned char chunk[192];
    char characters[256];
    for (;;)
    {
        const long long got = Read(chunk, sizeof(chunk));
        if (got < 1)
            break;
        const int n = NBase64::Encode(chunk, int(got), characters);
        text.AppendString(characters, n);
    }
    return text;
}

long long NStream::WriteBinarizedBASE64String(NStringT<60> text, char flag)
{
    const int length = text.GetLength();
    if (length == 0)
        return 0;
    if (flag && text.GetCharacter(0) != '$')
    {
        // Each byte goes out as soon as its two digits are converted, so an invalid digit raises
        // after the earlier bytes were written. "4A" gives 16 * 4 + 10 = 74; an odd last digit is
        // left out.
        for (int i = 0; 2 * i + 1 < length; ++i)
        {
            const int high = text.GetCharacter(2 * i).ConvertHexaToNumber();
            const int low = text.GetCharacter(2 * i + 1).ConvertHexaToNumber();
            const unsigned char byte = static_cast<unsigned char>(16 * high + low);
            Write(&byte, 1);
        }
        return length / 2;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(size_t(length) / 4 * 3 + 3);
    unsigned group = 0;
    int pending = 0;
    bool complete = true;  // false when an invalid character cut the text short
    for (int i = flag ? 1 : 0; i < length; ++i)
    {
        const unsigned c = text.GetCharacter(i);
        if (c == 10)
            continue;
        if (c == '=')
            break;
        const int value = NBase64::DecodeCharacter(c);
        if (value < 0)
        {
            complete = false;
            break;
        }
        // Four characters of six bits make 24 bits, or three bytes. "TWFu" has the values 19, 22,
        // 5 and 46, which join to 0x4D616E and give 4D 61 6E.
        group = (group << 6) | unsigned(value);
        if (++pending == 4)
        {
            bytes.push_back(static_cast<unsigned char>(group >> 16));
            bytes.push_back(static_cast<unsigned char>(group >> 8));
            bytes.push_back(static_cast<unsigned char>(group));
            group = 0;
            pending = 0;
        }
    }
    // Two or three characters left over are shifted up as if the group were full and give one or
    // two bytes: "TQ" gives 0x4D. A single one holds six bits, too few for a byte. An invalid
    // character drops its open group, but the whole groups before it are still written.
    if (complete && pending >= 2)
    {
        group <<= 6 * (4 - pending);
        bytes.push_back(static_cast<unsigned char>(group >> 16));
        if (pending == 3)
            bytes.push_back(static_cast<unsigned char>(group >> 8));
    }
    if (!bytes.empty())
        Write(bytes.data(), static_cast<long long>(bytes.size()));
    return static_cast<long long>(bytes.size());
}

// ---- NStreamReader ----

NStreamReader::NStreamReader(NStream* s, long long bufferCapacity)
    : stream(s), buffer(static_cast<unsigned char*>(std::malloc(size_t(bufferCapacity > 0 ? bufferCapacity : 1)))),
      capacity(bufferCapacity)
{
    // At least one byte is requested, because malloc(0) may return null and would look like
    // exhausted memory here.
    if (buffer == nullptr)
        throw std::bad_alloc();
}

NStreamReader::~NStreamReader()
{
    std::free(buffer);
}

void NStreamReader::ThrowNoMoreData()
{
    NThrowStreamError("No more data in source stream.", 256);
}

// ---- NStreamWriter ----

NStreamWriter::NStreamWriter(NStream* t, long long bufferCapacity)
    : target(t), buffer(static_cast<unsigned char*>(std::malloc(size_t(bufferCapacity > 0 ? bufferCapacity : 1)))),
      capacity(bufferCapacity)
{
    if (buffer == nullptr)
        throw std::bad_alloc();
}

NStreamWriter::NStreamWriter(NStream* t, void* memory, long long bufferCapacity) noexcept
    : target(t), buffer(static_cast<unsigned char*>(memory)), capacity(bufferCapacity), attached(1)
{
}

NStreamWriter::~NStreamWriter() noexcept(false)
{
    const bool isUnwinding = std::uncaught_exceptions() > 0;
    try
    {
        Flush();
    }
    catch (...)
    {
        // A second exception while one unwinds would terminate the program.
        if (!isUnwinding)
        {
            // Rethrowing leaves the destructor at this point, so an owned buffer has to be freed
            // first; the release further down is not reached.
            if (!attached)
                std::free(buffer);
            buffer = nullptr;
            throw;
        }
    }
    if (!attached)
        std::free(buffer);
    buffer = nullptr;
    target = nullptr;
}

void NStreamWriter::Flush()
{
    if (used >= 1 && target != nullptr)
    {
        const int32_t n = used;
        // Cleared before the write, so bytes whose write raised are not sent again by a later
        // Flush or the destructor.
        used = 0;
        target->Write(buffer, n);
    }
}

void NStreamWriter::Write(void const* data, long long count)
{
    if (count <= 0)
        return;
    // With capacity 1024 and 1000 bytes used, a block of 24 is still buffered, while one of 25
    // first pushes out the pending bytes to keep the order.
    if (count > capacity - used)
    {
        Flush();
        target->Write(data, count);
        return;
    }
    std::memcpy(buffer + used, data, size_t(count));
    used += int32_t(count);
}

void NStreamWriter::WriteByte(unsigned char byte)
{
    if (used >= capacity)
        Flush();
    buffer[used++] = byte;
}

// ---- NStreamTextWriter ----

NStreamTextWriter::NStreamTextWriter(NStream* s, NEncoding::Codec* textCodec)
    : NStreamWriter(s, 1024), stream(s), codec(textCodec)
{
}

NStreamTextWriter::~NStreamTextWriter() noexcept(false)
{
    // Pending bytes are not lost by this: the base destructor runs afterwards and flushes through
    // target, a pointer of its own.
    stream = nullptr;
    codec = nullptr;
}
