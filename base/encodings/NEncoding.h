#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"

class NStream;
class NStreamReader;
class NStreamWriter;

// Text codecs: bytes to 16-bit text and back, and line reading and writing
// through buffered stream readers and writers.
//
// Codec objects hold no state of their own; every operation may run on any
// thread. The code-page reverse maps and the name registry are built once,
// under a lock, on first use.
namespace NEncoding {

// Base of all codecs. The objects are static and never deleted, hence no
// virtual destructor.
class Codec
{
public:
    // Any thread; allocates.
    virtual NStringT<60> GetName() const = 0;
    // Any thread; allocates. Stops at the first terminator.
    virtual NStringT<60> Decode(NBuffer const& bytes) = 0;
    // Any thread; allocates an owned buffer sized exactly to the bytes produced
    // (plus one zero element when zeroTerminate is set).
    virtual NBuffer Encode(NStringT<60> const& text, char zeroTerminate) = 0;
    // Any thread using the stream. Consumes the byte-order header, if the codec has one.
    virtual void ReadHeader(NStream& stream);
    // Any thread using the stream. Writes the byte-order header, if the codec has one.
    virtual void WriteHeader(NStream& stream);
    // Thread of the reader; allocates. Replaces line by the next line (CR
    // skipped, LF or zero ends it). False when nothing was left.
    virtual bool ReadLine(NStreamReader& reader, NStringT<60>& line) = 0;
    // Thread of the writer. Appends the encoded text to the writer's buffer.
    virtual void WriteText(NStreamWriter& writer, NStringT<60> const& text) = 0;
    // Thread of the writer; allocates. The text and one LF through WriteText.
    virtual void WriteLine(NStreamWriter& writer, NStringT<60> const& text);

protected:
    Codec() = default;
    Codec(Codec const&) = default;
    Codec& operator=(Codec const&) = default;
    ~Codec() = default;
};

class ASCIICodec final : public Codec
{
public:
    NStringT<60> GetName() const override;
    NStringT<60> Decode(NBuffer const& bytes) override;
    NBuffer Encode(NStringT<60> const& text, char zeroTerminate) override;
    bool ReadLine(NStreamReader& reader, NStringT<60>& line) override;
    void WriteText(NStreamWriter& writer, NStringT<60> const& text) override;
};

// UTF-8. A broken sequence yields U+FFFD and the breaking byte is read again,
// so the character that follows survives.
class UTF8Codec final : public Codec
{
public:
    NStringT<60> GetName() const override;
    NStringT<60> Decode(NBuffer const& bytes) override;
    NBuffer Encode(NStringT<60> const& text, char zeroTerminate) override;
    bool ReadLine(NStreamReader& reader, NStringT<60>& line) override;
    void WriteText(NStreamWriter& writer, NStringT<60> const& text) override;
};

// Little-endian UTF-16 with the FF FE byte-order mark as its header.
class UTF16Codec final : public Codec
{
public:
    NStringT<60> GetName() const override;
    NStringT<60> Decode(NBuffer const& bytes) override;
    NBuffer Encode(NStringT<60> const& text, char zeroTerminate) override;
    // Raises the stream's read error when the two bytes are missing and
    // "Invalid file contents." (256) when they are not FF FE.
    void ReadHeader(NStream& stream) override;
    void WriteHeader(NStream& stream) override;
    bool ReadLine(NStreamReader& reader, NStringT<60>& line) override;
    void WriteText(NStreamWriter& writer, NStringT<60> const& text) override;
};

// Reverse map of one code page: unit to byte, in 32 buckets by the unit's low
// bits, each bucket sorted by unit. Duplicate units (U+FFFD) keep every entry.
struct ReverseMap
{
    struct Item
    {
        uint16_t unit;
        uint8_t byte;
    };
    static constexpr int BucketCount = 32;

    Item items[128] = {};
    uint8_t bucketStart[BucketCount + 1] = {};
    std::atomic<bool> isBuilt{false};
};

// One single-byte code page. Bytes 0x00-0x7F stand for themselves.
struct EncodingTable
{
    char const* names[7];      // main name first, null-terminated list
    uint16_t values[128];      // units of bytes 0x80-0xFF
    ReverseMap reverse;        // filled by the first Encode or WriteText
};

constexpr int EncodingTableCount = 28;
extern EncodingTable EncodingTables[EncodingTableCount];

class TableCodec final : public Codec
{
public:
    explicit constexpr TableCodec(EncodingTable* table_) noexcept : table(table_) {}

    NStringT<60> GetName() const override;
    NStringT<60> Decode(NBuffer const& bytes) override;
    // Units the page cannot hold are dropped.
    NBuffer Encode(NStringT<60> const& text, char zeroTerminate) override;
    bool ReadLine(NStreamReader& reader, NStringT<60>& line) override;
    void WriteText(NStreamWriter& writer, NStringT<60> const& text) override;

    EncodingTable* table;
};

extern TableCodec TableCodecs[EncodingTableCount];

// The process-wide codec objects. Any thread; never allocate.
ASCIICodec& GetASCIICodec() noexcept;
UTF8Codec& GetUTF8Codec() noexcept;
UTF16Codec& GetUTF16Codec() noexcept;

// Any thread; the first call that reaches a code-page name builds the name
// registry under a lock. Never null: raises "No codec found for encoding {0}."
// An empty name gives the ASCII codec.
Codec* GetCodec(NStringT<60> const& name);

// Module shutdown only, with no other thread using a codec: forgets the name
// registry and every reverse map, which are rebuilt on their next use.
void Clear();

} // namespace NEncoding
