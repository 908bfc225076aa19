#pragma once

// Helpers shared by the codec sources; not part of the public interface.

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include "base/core/NException.h"
#include "base/encodings/NEncoding.h"
#include "base/streams/NStream.h"

namespace NEncoding::Detail {

// Guards every lazily built map of the codecs.
std::mutex& BuildLock() noexcept;

// Calls f(unit) for every character of the text, literal bytes widened.
template <class F>
inline void ForEachUnit(NStringT<60> const& text, F&& f)
{
    int const length = text.GetLength();
    if (text.GetStorageKind() == NStringT<60>::kLiteral)
    {
        char const* bytes = text.GetLiteral();
        for (int i = 0; i < length; ++i)
            f(uint16_t(static_cast<unsigned char>(bytes[i])));
    }
    else
    {
        NChar const* units = text.GetUnits();
        for (int i = 0; i < length; ++i)
            f(uint16_t(units[i]));
    }
}

// Appends count units to the string; may allocate.
inline void AppendUnits(NStringT<60>& text, NChar const* units, int count)
{
    if (count <= 0)
        return;
    int const length = text.GetLength();
    text.PrepareToModifyAndResize(length + count);
    NChar* target = text.GetUnits();
    std::memcpy(target + length, units, sizeof(NChar) * size_t(count));
    target[length + count] = 0;
    text.SetLength(length + count);
}

// A string of exactly count units, filled by write(units); may allocate.
template <class F>
inline NStringT<60> MakeString(int count, F&& write)
{
    NStringT<60> text;
    if (count > 0)
    {
        text.PrepareToModifyAndResize(count);
        NChar* units = text.GetUnits();
        write(units);
        units[count] = 0;
        text.SetLength(count);
    }
    return text;
}

// Bytes before the first zero byte, bounded by the buffer and by the
// longest text a string can hold.
inline int TerminatedLength(NBuffer const& bytes)
{
    if (bytes.data == nullptr || bytes.size <= 0)
        return 0;
    size_t const scan = size_t(std::min<int64_t>(bytes.size, INT_MAX));
    void const* zero = std::memchr(bytes.data, 0, scan);
    return int(zero ? static_cast<uint8_t const*>(zero) - bytes.data : ptrdiff_t(scan));
}

// Gathers a line in chunks of 64 units so the line grows rarely.
class LineBuilder
{
public:
    explicit LineBuilder(NStringT<60>& line_) noexcept : line(line_) {}
    void Put(NChar unit)
    {
        if (gathered == kChunk)
            Flush();
        chunk[gathered++] = unit;
    }
    void Flush()
    {
        AppendUnits(line, chunk, gathered);
        gathered = 0;
    }

private:
    static constexpr int kChunk = 64;
    NStringT<60>& line;
    NChar chunk[kChunk];
    int gathered = 0;
};

// Refills the reader behind the keep bytes still unread (moved to the front).
// Raises the reader's end-of-data error when nothing more comes.
inline void Refill(NStreamReader& reader, int keep)
{
    if (keep > 0)
        std::memmove(reader.buffer, reader.buffer + reader.position, size_t(keep));
    long long const room = std::min<long long>(reader.capacity, INT_MAX) - keep;
    long long got = room > 0 ? reader.stream->Read(reader.buffer + keep, room) : 0;
    reader.position = 0;
    reader.count = keep;
    if (got <= 0)
        NStreamReader::ThrowNoMoreData();
    got = std::min(got, room); // a stream never hands out more than asked
    reader.count = int32_t(keep + got);
}

inline uint8_t NextByte(NStreamReader& reader)
{
    if (reader.position >= reader.count || reader.position < 0)
        Refill(reader, 0);
    return reader.buffer[reader.position++];
}

// The common frame of every ReadLine: step(reader, sink) takes bytes and
// hands the units they decode to sink. CR is skipped, LF or zero ends the
// line. An NException while reading ends the text, keeping what was read.
template <class Step>
inline bool ReadLineFrame(NStreamReader& reader, NStringT<60>& line, Step&& step)
{
    line = NStringT<60>();
    LineBuilder builder(line);
    bool hasEnded = false;
    auto sink = [&builder, &hasEnded](uint16_t unit) {
        if (hasEnded || unit == 13)
            return;
        if (unit == 10 || unit == 0)
            hasEnded = true;
        else
            builder.Put(NChar(unit));
    };
    try
    {
        while (!hasEnded)
            step(reader, sink);
        builder.Flush();
        return true;
    }
    catch (NException&)
    {
        builder.Flush();
        return line.GetLength() > 0;
    }
}

// Stores one byte in the writer, first handing the held bytes to the stream
// when the buffer is at its last free place.
inline void PutByte(NStreamWriter& writer, uint8_t byte)
{
    if (writer.used >= 1 && writer.used >= writer.capacity - 1)
    {
        writer.target->Write(writer.buffer, writer.used);
        writer.used = 0;
    }
    if (writer.used >= writer.capacity || writer.buffer == nullptr)
    {
        writer.target->Write(&byte, 1); // no buffer to hold even one byte
        return;
    }
    writer.buffer[writer.used++] = byte;
}

// Two bytes at a time, little-endian: the UTF-16 form of PutByte.
inline void PutUnitLE(NStreamWriter& writer, uint16_t unit)
{
    uint8_t const bytes[2] = {uint8_t(unit & 0xFF), uint8_t(unit >> 8)};
    if (writer.used >= 1 && writer.used >= writer.capacity - 2)
    {
        writer.target->Write(writer.buffer, writer.used);
        writer.used = 0;
    }
    if (writer.used + 2 > writer.capacity || writer.buffer == nullptr)
    {
        writer.target->Write(bytes, 2);
        return;
    }
    writer.buffer[writer.used++] = bytes[0];
    writer.buffer[writer.used++] = bytes[1];
}

// An owned buffer of worstCase bytes, filled by fill(bytes) which returns the
// number used; shrunk to that number (plus the terminator) at the end.
template <class F>
inline NBuffer EncodeInto(long long worstCase, int terminatorBytes, F&& fill)
{
    NBuffer result;
    if (worstCase + terminatorBytes <= 0)
        return result;
    uint8_t* bytes = static_cast<uint8_t*>(result.Allocate(worstCase + terminatorBytes));
    long long used = fill(bytes);
    for (int i = 0; i < terminatorBytes; ++i)
        bytes[used++] = 0;
    if (used != result.size)
        result.Allocate(used);
    return result;
}

} // namespace NEncoding::Detail
