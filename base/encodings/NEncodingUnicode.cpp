#include "base/encodings/NEncoding.h"

#include "base/encodings/NEncodingPrivate.h"

namespace NEncoding {

namespace {

constexpr uint16_t kReplacement = 0xFFFD;

// UTF-8 byte by byte. A byte that breaks a sequence yields U+FFFD and is then
// read again as a fresh byte, so a valid character right after a truncated
// sequence is kept.
class Utf8Decoder
{
public:
    bool IsInSequence() const noexcept { return expected > 0; }

    template <class Emit>
    void Feed(uint8_t byte, Emit&& emit)
    {
        if (expected > 0)
        {
            if ((byte & 0xC0) == 0x80)
            {
                code = (code << 6) | (byte & 0x3F);
                if (--expected == 0)
                    Finish(emit);
                return;
            }
            expected = 0;
            emit(kReplacement);
        }
        if (byte < 0x80)
            emit(uint16_t(byte));
        else if (byte >= 0xC0 && byte <= 0xDF)
            Start(1, byte & 0x1F);
        else if (byte >= 0xE0 && byte <= 0xEF)
            Start(2, byte & 0x0F);
        else if (byte >= 0xF0 && byte <= 0xF7)
            Start(3, byte & 0x07);
        // stray continuation bytes and 0xF8-0xFF are skipped
    }

private:
    void Start(int count, uint32_t bits) noexcept
    {
        expected = count;
        code = bits;
    }

    template <class Emit>
    void Finish(Emit&& emit)
    {
        if (code == 0xFEFF)
            return; // byte-order marks carry no text wherever they stand
        // A surrogate or a value past the last code point has no UTF-16 form: its units
        // would be dropped when the text is written again, so the text would change.
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        {
            emit(kReplacement);
            return;
        }
        if (code < 0x10000)
        {
            emit(uint16_t(code));
            return;
        }
        emit(uint16_t(0xD800 + ((code - 0x10000) >> 10)));
        emit(uint16_t(0xDC00 + (code & 0x3FF)));
    }

    int expected = 0;
    uint32_t code = 0;
};

template <class Put>
void EncodeCodePoint(uint32_t c, Put&& put)
{
    if (c < 0x80)
        put(uint8_t(c));
    else if (c < 0x800)
    {
        put(uint8_t(0xC0 | (c >> 6)));
        put(uint8_t(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        put(uint8_t(0xE0 | (c >> 12)));
        put(uint8_t(0x80 | ((c >> 6) & 0x3F)));
        put(uint8_t(0x80 | (c & 0x3F)));
    }
    else if (c >= 0x10FE01 && c <= 0x10FEFF)
        put(uint8_t(c & 0xFF)); // private code points that carry one raw byte
    else
    {
        put(uint8_t(0xF0 | (c >> 18)));
        put(uint8_t(0x80 | ((c >> 12) & 0x3F)));
        put(uint8_t(0x80 | ((c >> 6) & 0x3F)));
        put(uint8_t(0x80 | (c & 0x3F)));
    }
}

// Unpaired surrogates are dropped. The unit after an unpaired high surrogate
// is encoded on its own, so a valid character never goes with it.
template <class Put>
void EncodeUtf8(NStringT<60> const& text, Put&& put)
{
    uint32_t pending = 0;
    Detail::ForEachUnit(text, [&](uint16_t unit) {
        if (pending != 0)
        {
            const uint32_t high = pending;
            pending = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF)
            {
                EncodeCodePoint(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00u), put);
                return;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            pending = unit;
        else if (unit < 0xDC00 || unit > 0xDFFF)
            EncodeCodePoint(unit, put);
    });
}

} // namespace

// ------------------------------------------------------------------- UTF-8

NStringT<60> UTF8Codec::GetName() const
{
    return NStringT<60>("utf8");
}

NStringT<60> UTF8Codec::Decode(NBuffer const& bytes)
{
    int const length = Detail::TerminatedLength(bytes);
    // A zero byte that cuts a sequence short breaks it like any other byte.
    bool const isCutByZero = length < bytes.size;
    auto run = [&](auto&& emit) {
        Utf8Decoder decoder;
        for (int i = 0; i < length; ++i)
            decoder.Feed(bytes.data[i], emit);
        if (decoder.IsInSequence() && isCutByZero)
            emit(kReplacement);
    };
    int count = 0;
    run([&count](uint16_t) { ++count; });
    return Detail::MakeString(count, [&](NChar* units) {
        int at = 0;
        run([&](uint16_t unit) { units[at++] = NChar(unit); });
    });
}

NBuffer UTF8Codec::Encode(NStringT<60> const& text, char zeroTerminate)
{
    return Detail::EncodeInto(3LL * text.GetLength(), zeroTerminate ? 1 : 0, [&text](uint8_t* bytes) {
        long long used = 0;
        EncodeUtf8(text, [&](uint8_t byte) { bytes[used++] = byte; });
        return used;
    });
}

bool UTF8Codec::ReadLine(NStreamReader& reader, NStringT<60>& line)
{
    Utf8Decoder decoder;
    return Detail::ReadLineFrame(reader, line, [&decoder](NStreamReader& r, auto&& sink) {
        decoder.Feed(Detail::NextByte(r), sink);
    });
}

void UTF8Codec::WriteText(NStreamWriter& writer, NStringT<60> const& text)
{
    EncodeUtf8(text, [&writer](uint8_t byte) { Detail::PutByte(writer, byte); });
}

// ------------------------------------------------------------------ UTF-16

NStringT<60> UTF16Codec::GetName() const
{
    return NStringT<60>("utf16");
}

NStringT<60> UTF16Codec::Decode(NBuffer const& bytes)
{
    long long const available = bytes.data == nullptr ? 0 : std::max<int64_t>(bytes.size, 0) / 2;
    int length = 0;
    while (length < available && length < INT_MAX &&
           (bytes.data[2 * length] | bytes.data[2 * length + 1]) != 0)
        ++length;
    return Detail::MakeString(length, [&bytes, length](NChar* units) {
        for (int i = 0; i < length; ++i)
            units[i] = NChar(uint16_t(bytes.data[2 * i] | (bytes.data[2 * i + 1] << 8)));
    });
}

NBuffer UTF16Codec::Encode(NStringT<60> const& text, char zeroTerminate)
{
    return Detail::EncodeInto(2LL * text.GetLength(), zeroTerminate ? 2 : 0, [&text](uint8_t* bytes) {
        long long used = 0;
        Detail::ForEachUnit(text, [&](uint16_t unit) {
            bytes[used++] = uint8_t(unit & 0xFF);
            bytes[used++] = uint8_t(unit >> 8);
        });
        return used;
    });
}

void UTF16Codec::ReadHeader(NStream& stream)
{
    uint8_t first = 0;
    uint8_t second = 0;
    if (stream.Read(&first, 1) != 1)
        NStream::ThrowOperatorError();
    if (stream.Read(&second, 1) != 1)
        NStream::ThrowOperatorError();
    if (first != 0xFF || second != 0xFE)
        throw NException(NStringT<60>(), NStringT<60>("Invalid file contents."), 256);
}

void UTF16Codec::WriteHeader(NStream& stream)
{
    uint8_t const first = 0xFF;
    uint8_t const second = 0xFE;
    stream.Write(&first, 1);
    stream.Write(&second, 1);
}

bool UTF16Codec::ReadLine(NStreamReader& reader, NStringT<60>& line)
{
    return Detail::ReadLineFrame(reader, line, [](NStreamReader& r, auto&& sink) {
        while (r.position < 0 || r.position > r.count || r.count - r.position < 2)
        {
            // An odd byte waits at the front for its partner.
            int const keep = (r.position < 0 || r.position > r.count) ? 0 : r.count - r.position;
            Detail::Refill(r, keep);
        }
        uint16_t const unit = uint16_t(r.buffer[r.position] | (r.buffer[r.position + 1] << 8));
        r.position += 2;
        sink(unit);
    });
}

void UTF16Codec::WriteText(NStreamWriter& writer, NStringT<60> const& text)
{
    Detail::ForEachUnit(text, [&writer](uint16_t unit) { Detail::PutUnitLE(writer, unit); });
}

} // namespace NEncoding
