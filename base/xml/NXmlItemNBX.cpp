// Binary XML: a 4-byte magic, then one record stream of the item tree.
// All numbers little-endian; every size is checked against the data present.

#include <bit>
#include <climits>
#include <cstring>
#include <memory>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NStream.h"
#include "base/streams/NZLibStream.h"

namespace
{
constexpr unsigned char kMagic[4] = {0x00, 'N', 'B', 'X'};
constexpr long long kReadChunk = 65536;

[[noreturn]] void ThrowNBX(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}

template <class T>
void WriteLittle(NStreamWriter& writer, T v)
{
    static_assert(std::endian::native == std::endian::little, "stored little-endian as in memory");
    writer.Write(&v, sizeof(T));
}

template <class T>
T ReadLittle(NBuffer const& data, long long position)
{
    data.EnsureAvailable(position, sizeof(T));
    T v;
    std::memcpy(&v, data.data + position, sizeof(T));
    return v;
}

// Names end at a zero byte, so a zero inside would cut the record stream
// apart: a name is written up to its first zero byte.
void WriteZeroTerminated(NStreamWriter& writer, unsigned char const* bytes, long long count)
{
    void const* const zero = count > 0 ? std::memchr(bytes, 0, size_t(count)) : nullptr;
    if (zero != nullptr)
        count = static_cast<unsigned char const*>(zero) - bytes;
    if (count > 0)
        writer.Write(bytes, count);
    writer.WriteByte(0);
}

// The item name in UTF-8 (a literal as its bytes), then 0x00.
void WriteItemName(NStreamWriter& writer, NStringT<60> const& text)
{
    int const length = text.GetLength();
    if (text.GetStorageKind() != NStringT<60>::kLiteral)
    {
        // Plain ASCII names need no codec.
        NChar const* units = text.GetUnits();
        unsigned char ascii[64];
        if (length < int(sizeof(ascii)))
        {
            int i = 0;
            while (i < length && units[i] < 0x80 && units[i] != 0)
            {
                ascii[i] = static_cast<unsigned char>(units[i]);
                ++i;
            }
            if (i == length)
            {
                ascii[length] = 0;
                writer.Write(ascii, length + 1);
                return;
            }
        }
    }
    NBuffer const utf8 = text.GetUTF8(0);
    WriteZeroTerminated(writer, utf8.data, utf8.size);
}

// The 8-bit form (characters above 255 reduced to their base letter), then 0x00.
template <int N>
void WriteASCII(NStreamWriter& writer, NStringT<N> const& text)
{
    if (text.GetStorageKind() == NStringT<N>::kLiteral)
    {
        WriteZeroTerminated(writer, reinterpret_cast<unsigned char const*>(text.GetLiteral()), text.GetLength());
        return;
    }
    NBuffer const bytes = text.CreateASCII(0);
    WriteZeroTerminated(writer, bytes.data, bytes.size);
}

// Whether a text stored as units needs the 'u' form (a character above 255).
template <int N>
bool NeedsUTF8(NStringT<N> const& text)
{
    if (text.GetStorageKind() == NStringT<N>::kLiteral || text.IsEmpty())
        return false;
    NChar const* units = text.GetUnits();
    for (int i = 0, n = text.GetLength(); i < n; ++i)
        if (units[i] >= 256)
            return true;
    return false;
}

// Index of the first zero unit of a unit-stored text, -1 when there is none.
template <int N>
int FirstZeroUnit(NStringT<N> const& text)
{
    if (text.GetStorageKind() == NStringT<N>::kLiteral)
        return -1;
    NChar const* units = text.GetUnits();
    for (int i = 0, n = text.GetLength(); i < n; ++i)
        if (units[i] == 0)
            return i;
    return -1;
}

// Each byte one character, from position up to (not including) the zero byte.
template <int N>
void ReadByteText(NStringT<N>& text, NBuffer const& data, long long position, long long length)
{
    text = "";
    if (length <= 0)
        return;
    text.PrepareToModifyAndResize(int(length));
    NChar* units = text.GetUnits();
    unsigned char const* bytes = data.data + position;
    for (long long i = 0; i < length; ++i)
        units[i] = NChar(uint16_t(bytes[i]));
    units[length] = 0;
    text.SetLength(int(length));
}

long long TextLength(NBuffer const& data, long long position)
{
    long long const length = data.GetStringLength(position);
    if (length > NStringBlock::kMaxLength)
        ThrowNBX("Data range not available.");
    return length;
}

template <int N>
void ReadUTF8Text(NStringT<N>& text, NBuffer const& data, long long position, long long length)
{
    if (length > NStringBlock::kMaxLength * 3LL)
        ThrowNBX("Data range not available.");
    // Plain ASCII is its own UTF-8: no codec pass needed.
    unsigned char const* p = data.data + position;
    long long i = 0;
    while (i < length && p[i] < 0x80)
        ++i;
    if (i == length)
    {
        ReadByteText(text, data, position, length);
        return;
    }
    NBuffer bytes;
    bytes.Attach(data.data + position, length);
    text.SetUTF8(bytes);
}
} // namespace

// ---- values ----

void NVariant::Save(NStreamWriter& writer) const
{
    switch (type)
    {
    case kInt64:
    case kInt32:
    case kInt16:
    case kInt8:
    {
        int64_t const v = GetInt64();
        if (v < INT32_MIN || v > INT32_MAX)
        {
            writer.WriteByte('8');
            WriteLittle<int64_t>(writer, v);
        }
        else if (v < INT16_MIN || v > INT16_MAX)
        {
            writer.WriteByte('4');
            WriteLittle<int32_t>(writer, int32_t(v));
        }
        else if (v < INT8_MIN || v > INT8_MAX)
        {
            writer.WriteByte('2');
            WriteLittle<int16_t>(writer, int16_t(v));
        }
        else
        {
            writer.WriteByte('1');
            WriteLittle<int8_t>(writer, int8_t(v));
        }
        return;
    }
    case kFloat:
        writer.WriteByte('f');
        WriteLittle<float>(writer, value.f);
        return;
    case kDouble:
        writer.WriteByte('d');
        WriteLittle<double>(writer, value.d);
        return;
    case kString:
    {
        // Text crosses into bytes only up to a zero unit, as every byte form of
        // text ends there; cutting it here keeps save and load in step.
        int const zero = FirstZeroUnit(text);
        if (zero >= 0)
        {
            NVariant cut(text.GetSubString(0, zero));
            cut.Save(writer);
            return;
        }
        if (NeedsUTF8(text))
        {
            NBuffer const utf8 = text.GetUTF8(0);
            writer.WriteByte('u');
            WriteLittle<int32_t>(writer, int32_t(utf8.size));
            writer.Write(utf8.data, utf8.size);
        }
        else
        {
            writer.WriteByte('s');
            WriteASCII(writer, text);
        }
        return;
    }
    case kBuffer:
    {
        long long const size = buffer != nullptr ? buffer->size : 0;
        bool const compressed = value.bytes[0] != 0;
        if (size > 0x7FFFFFFF)
        {
            writer.WriteByte(compressed ? 'Z' : 'B');
            WriteLittle<int64_t>(writer, size);
        }
        else
        {
            writer.WriteByte(compressed ? 'z' : 'b');
            WriteLittle<int32_t>(writer, int32_t(size));
        }
        if (size > 0)
            writer.Write(buffer->data, size);
        return;
    }
    default:
        writer.WriteByte('!');
        return;
    }
}

long long NVariant::Load(NBuffer& data, long long position)
{
    data.EnsureAvailable(position, 1);
    unsigned char const code = data.data[position];
    long long const p = position + 1;
    switch (code)
    {
    case '1':
        Clear();
        SetNumber(kInt8, ReadLittle<int8_t>(data, p));
        return p + 1;
    case '2':
        Clear();
        SetNumber(kInt16, ReadLittle<int16_t>(data, p));
        return p + 2;
    case '4':
        Clear();
        SetNumber(kInt32, ReadLittle<int32_t>(data, p));
        return p + 4;
    case '8':
        Clear();
        SetNumber(kInt64, ReadLittle<int64_t>(data, p));
        return p + 8;
    case 'f':
    {
        float const v = ReadLittle<float>(data, p);
        Clear();
        type = kFloat;
        value.i64 = 0;
        value.f = v;
        return p + 4;
    }
    case 'd':
    {
        double const v = ReadLittle<double>(data, p);
        Clear();
        type = kDouble;
        value.d = v;
        return p + 8;
    }
    case 's':
    {
        long long const length = TextLength(data, p);
        Clear();
        ReadByteText(text, data, p, length);
        return p + length + 1;
    }
    case 'u':
    {
        long long const n = ReadLittle<int32_t>(data, p);
        data.EnsureAvailable(p + 4, n);
        Clear();
        ReadUTF8Text(text, data, p + 4, n);
        return p + 4 + n;
    }
    case 'b':
    case 'z':
    case 'B':
    case 'Z':
    {
        bool const wide = code == 'B' || code == 'Z';
        long long const n = wide ? ReadLittle<int64_t>(data, p) : ReadLittle<int32_t>(data, p);
        long long const start = p + (wide ? 8 : 4);
        data.EnsureAvailable(start, n);
        // Compressing never gives 0 bytes, and an empty value is stored as text.
        if (n == 0 && (code == 'z' || code == 'Z'))
            ThrowNBX("Empty compressed value.");
        std::unique_ptr<NBuffer> bytes(new NBuffer);
        if (n > 0)
            std::memcpy(bytes->Allocate(n), data.data + start, size_t(n));
        Clear();
        type = kBuffer;
        value.i64 = 0;
        value.bytes[0] = (code == 'z' || code == 'Z') ? 1 : 0;
        buffer = bytes.release();
        return start + n;
    }
    default:
        ThrowNBX("Unknown variant type.");
    }
}

// ---- items: writing ----

void NXmlItem::SaveNBX(NStream& out, char compress) const
{
    if (DisableNBX != 0)
    {
        SaveXML(out, compress, 0);
        return;
    }
    if (compress != 0)
    {
        NZLibStream zlib;
        zlib.Reset(&out, 1, 100);
        zlib.scramble = 0;
        zlib.ownsTarget = 0;
        SaveNBX(zlib, 0);
        zlib.Finalize();
        zlib.Close();
        return;
    }
    NStreamWriter writer(&out, 1024);
    writer.Write(kMagic, 4);
    SaveNBX_(writer, 0);
    writer.Flush();
}

namespace
{
void SaveItemHead(NXmlItem const& item, NStreamWriter& writer)
{
    writer.WriteByte('X');
    WriteItemName(writer, item.name);
    for (NAttribute const* a = item.attributes.first; a != nullptr; a = a->next)
    {
        writer.WriteByte('A');
        WriteASCII(writer, a->name.GetString());
        a->value.Save(writer);
    }
    if (!item.value.IsEmpty())
    {
        writer.WriteByte('V');
        item.value.Save(writer);
    }
}
} // namespace

void NXmlItem::SaveNBX_(NStreamWriter& writer, int32_t depth) const
{
    // Pre-order walk along the links: the head on entering an item, the end
    // byte on leaving it. No recursion, so any depth can be written.
    NXmlItem const* x = this;
    int32_t d = depth;
    for (;;)
    {
        SaveItemHead(*x, writer);
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            ++d;
            continue;
        }
        for (;;)
        {
            writer.WriteByte(d < 1 ? '~' : '/');
            if (x == this)
                return;
            if (x->next != nullptr)
            {
                x = x->next;
                break;
            }
            x = x->parent;
            --d;
        }
    }
}

// ---- items: reading ----

void NXmlItem::LoadNBX(NStream& in)
{
    Clear();
    unsigned char magic[4];
    long long got = 0;
    while (got < 4)
    {
        long long const n = in.Read(magic + got, 4 - got);
        if (n < 1)
            break;
        got += n;
    }
    if (got < 4 || std::memcmp(magic, kMagic, 4) != 0)
        ThrowNBX("Not an NBX file.");

    NMemoryStream rest;
    std::unique_ptr<unsigned char[]> chunk(new unsigned char[kReadChunk]);
    for (;;)
    {
        long long const n = in.Read(chunk.get(), kReadChunk);
        if (n > 0)
            rest.Write(chunk.get(), n);
        if (n < kReadChunk)
            break;
    }
    NBuffer data;
    if (rest.GetSize() > 0)
        data.Attach(rest.GetData(), rest.GetSize());
    LoadNBX_(data, 0);
}

void NXmlItem::LoadNBX_(NBuffer& data, long long position)
{
    NXmlItem* current = nullptr;
    int depth = 0;
    for (;;)
    {
        if (position < 0 || position >= data.size)
            ThrowNBX("Unexpected NBX end.");
        unsigned char const command = data.data[position++];
        switch (command)
        {
        case 'X':
        {
            long long const length = TextLength(data, position);
            NStringT<60> itemName;
            ReadUTF8Text(itemName, data, position, length);
            position += length + 1;
            if (current == nullptr)
            {
                name = itemName;
                current = this;
                break;
            }
            if (depth >= kMaxNBXDepth)
                ThrowNBX("NBX items are nested deeper than 256 levels.");
            NXmlItem* const child = new NXmlItem;
            child->name = itemName;
            current->AppendChild(child);
            current = child;
            ++depth;
            break;
        }
        case 'A':
        {
            if (current == nullptr)
                ThrowNBX("Incorrect NBX command identifier.");
            long long const length = TextLength(data, position);
            NStringT<60> attributeName;
            ReadByteText(attributeName, data, position, length);
            position += length + 1;
            std::unique_ptr<NAttribute> attribute(new NAttribute);
            position = attribute->value.Load(data, position);
            for (int i = 0; i < attributeName.GetLength(); ++i)
            {
                if (attributeName[i] == NChar(' '))
                {
                    attributeName.CutOffInsideT(NStringT<60>::CutOffClassificators::Whitespace());
                    break;
                }
            }
            attribute->name.SetString(attributeName);
            current->attributes.Append(attribute.release());
            break;
        }
        case 'V':
            if (current == nullptr)
                ThrowNBX("Incorrect NBX command identifier.");
            position = current->value.Load(data, position);
            break;
        case '/':
            if (current == nullptr)
                ThrowNBX("Incorrect NBX command identifier.");
            // The loaded root may itself hang in another tree: its parent is not ours.
            if (current == this)
                ThrowNBX("Incorrect NBX ending.");
            current = current->parent;
            --depth;
            break;
        case '~':
            if (current != this)
                ThrowNBX("Unexpected NBX end.");
            return;
        default:
            ThrowNBX("Incorrect NBX command identifier.");
        }
    }
}

void NXmlItem::LoadNBXCompressed(NStream& in)
{
    long long start = 0;
    try
    {
        start = in.GetPosition();
    }
    catch (NException&)
    {
        start = 0;
    }
    try
    {
        NZLibStream zlib;
        zlib.Reset(&in, 0, 100);
        zlib.scramble = 0;
        zlib.ownsTarget = 0;
        LoadNBX(zlib);
        zlib.Close();
        return;
    }
    catch (NException&)
    {
        // Not compressed (or not valid when inflated): try the plain form.
    }
    in.Seek(start, NStream::FromBeginning);
    LoadNBX(in);
}
