/*
 * Converts between text and single-byte code pages, each described by one EncodingTable. Decoding
 * indexes the page's 128 values directly; encoding needs the opposite direction and goes through a
 * reverse map, built on the first Encode or WriteText. Units below 0x80 bypass both tables. The
 * finished map is read without a lock.
 */
#include "base/encodings/NEncoding.h"

#include "base/encodings/NEncodingPrivate.h"

namespace NEncoding {

namespace {

// Fills the reverse map once. Several threads may encode through one page
// at the same time, so the build runs under the codecs' lock.
ReverseMap const& EnsureReverseMap(EncodingTable& table)
{
    // The lock is not recursive, so the caller must not hold it already.
    ReverseMap& map = table.reverse;
    if (map.isBuilt.load(std::memory_order_acquire))
        return map;
    std::lock_guard<std::mutex> guard(Detail::BuildLock());
    if (map.isBuilt.load(std::memory_order_relaxed))
        return map;

    // Counts the units per bucket, then turns the counts into running starts: sizes 3, 0, 5 give
    // starts 0, 3, 3, 8. U+20AC falls into bucket 12, its low five bits.
    int sizes[ReverseMap::BucketCount] = {};
    for (uint16_t unit : table.values)
        ++sizes[unit & (ReverseMap::BucketCount - 1)];
    map.bucketStart[0] = 0;
    for (int b = 0; b < ReverseMap::BucketCount; ++b)
        map.bucketStart[b + 1] = uint8_t(map.bucketStart[b] + sizes[b]);

    // Insertion in byte order; an equal unit goes after the ones already there.
    int filled[ReverseMap::BucketCount] = {};
    for (int i = 0; i < 128; ++i)
    {
        uint16_t const unit = table.values[i];
        int const b = unit & (ReverseMap::BucketCount - 1);
        ReverseMap::Item* first = map.items + map.bucketStart[b];
        int at = filled[b]++;
        // The strict comparison stops at an equal unit, which keeps duplicates in byte order.
        while (at > 0 && first[at - 1].unit > unit)
        {
            first[at] = first[at - 1];
            --at;
        }
        first[at] = {unit, uint8_t(0x80 + i)};
    }
    // Set last, so that a thread passing the unlocked test above finds the map complete.
    map.isBuilt.store(true, std::memory_order_release);
    return map;
}

// The byte of a unit from 0x80 up, or -1 when the page has none.
int LookUp(ReverseMap const& map, uint16_t unit)
{
    // An empty bucket has equal bounds, so high starts below low and the search ends at once with
    // -1. Among duplicate units the search returns whichever entry it meets first, not necessarily
    // the lowest byte.
    int const b = unit & (ReverseMap::BucketCount - 1);
    int low = map.bucketStart[b];
    int high = int(map.bucketStart[b + 1]) - 1;
    while (low <= high)
    {
        int const middle = (low + high) / 2;
        uint16_t const found = map.items[middle].unit;
        if (found == unit)
            return map.items[middle].byte;
        if (found < unit)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

inline NChar DecodeByte(EncodingTable const& table, uint8_t byte)
{
    return byte < 0x80 ? NChar(byte) : NChar(table.values[byte - 0x80]);
}

} // namespace

NStringT<60> TableCodec::GetName() const
{
    return NStringT<60>(table->names[0]);
}

NStringT<60> TableCodec::Decode(NBuffer const& bytes)
{
    int const length = Detail::TerminatedLength(bytes);
    EncodingTable const& page = *table;
    return Detail::MakeString(length, [&](NChar* units) {
        for (int i = 0; i < length; ++i)
            units[i] = DecodeByte(page, bytes.data[i]);
    });
}

// One byte per unit is the upper bound, and EncodeInto trims what dropped units leave over: ten
// units with two unknown to the page give eight bytes, or nine with the terminator.
NBuffer TableCodec::Encode(NStringT<60> const& text, char zeroTerminate)
{
    ReverseMap const& map = EnsureReverseMap(*table);
    return Detail::EncodeInto(text.GetLength(), zeroTerminate ? 1 : 0, [&](uint8_t* bytes) {
        long long used = 0;
        Detail::ForEachUnit(text, [&](uint16_t unit) {
            if (unit < 0x80)
                bytes[used++] = uint8_t(unit);
            else if (int const byte = LookUp(map, unit); byte >= 0)
                bytes[used++] = uint8_t(byte);
        });
        return used;
    });
}

// Bytes are decoded before the frame tests for CR, LF and zero, so those tests see units, not raw
// bytes.
bool TableCodec::ReadLine(NStreamReader& reader, NStringT<60>& line)
{
    EncodingTable const& page = *table;
    return Detail::ReadLineFrame(reader, line, [&page](NStreamReader& r, auto&& sink) {
        sink(uint16_t(DecodeByte(page, Detail::NextByte(r))));
    });
}

// Follows the same rule as Encode, dropping units without a byte, but sends the bytes through the
// writer's buffer.
void TableCodec::WriteText(NStreamWriter& writer, NStringT<60> const& text)
{
    ReverseMap const& map = EnsureReverseMap(*table);
    Detail::ForEachUnit(text, [&](uint16_t unit) {
        if (unit < 0x80)
            Detail::PutByte(writer, uint8_t(unit));
        else if (int const byte = LookUp(map, unit); byte >= 0)
            Detail::PutByte(writer, uint8_t(byte));
    });
}

} // namespace NEncoding
