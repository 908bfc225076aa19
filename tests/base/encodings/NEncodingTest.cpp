/*
 * Pins down how text codecs are found by name and how they turn bytes into 16-bit units and back.
 * Small helpers convert between strings, buffers and plain vectors so that results compare
 * directly, and an in-memory stream limits read sizes and records writes. The same inputs go
 * through whole-buffer decoding and through line reading with small chunks or buffers, because a
 * sequence split between two reads must decode as if it were whole. The code page tables are also
 * compared with Python's codecs, which needs an interpreter on the machine.
 */
#include "base/encodings/NEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NStream.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace {

using Units = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

// An empty list gives a default-constructed string, not an empty stored one.
NStringT<60> MakeText(Units const& units)
{
    return units.empty() ? NStringT<60>() : StringOfUnits(units.data(), int(units.size()));
}

Units UnitsOf(NStringT<60> const& s)
{
    Units out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(s[i]);
    return out;
}

Units UnitsOf(char const* ascii)
{
    Units out;
    // The cast keeps a char of 0x80 or more from being sign-extended into a unit such as 0xFFE9.
    for (; *ascii; ++ascii)
        out.push_back(uint8_t(*ascii));
    return out;
}

// Copies the full size, so zero bytes that Encode appends show up in comparisons.
Bytes BytesOf(NBuffer const& b)
{
    return Bytes(b.data, b.data + b.size);
}

// Taking the bytes by value keeps the storage behind the attached pointer alive until Decode has
// returned.
NStringT<60> Decode(NEncoding::Codec& codec, Bytes bytes)
{
    NBuffer buffer;
    buffer.Attach(bytes.data(), (long long)bytes.size());
    return codec.Decode(buffer);
}

// A stream that serves its bytes in chunks of at most maxRead and records
// every Write call.
class TestStream : public NStream
{
public:
    explicit TestStream(Bytes data_ = {}, long long maxRead_ = 1 << 20) : data(std::move(data_)), maxRead(maxRead_) {}

    long long Read(void* target, long long count) override
    {
        // The smallest of the request, the chunk limit and what is left. With 11 bytes, position 9
        // and maxRead 7, a request for 1024 gives 2; at the end it gives 0, which signals the end
        // of the stream.
        long long const n = std::min({count, maxRead, (long long)data.size() - position});
        if (n <= 0)
            return 0;
        std::copy_n(data.begin() + position, n, static_cast<uint8_t*>(target));
        position += n;
        return n;
    }
    void Write(void const* bytes, long long count) override
    {
        auto const* p = static_cast<uint8_t const*>(bytes);
        written.insert(written.end(), p, p + count);
        // Kept apart from the bytes because written alone cannot show where one call ended and the
        // next began, and the flushing checks depend on that.
        writeSizes.push_back(count);
    }

    Bytes data;
    long long maxRead;
    long long position = 0;
    Bytes written;
    std::vector<long long> writeSizes;
};

// Collects lines until ReadLine returns false. The optional results also receive that last false,
// so they hold one entry more than the lines when the end is reached.
std::vector<Units> ReadAllLines(NEncoding::Codec& codec, Bytes const& bytes, long long capacity, long long maxRead,
                                std::vector<bool>* results = nullptr)
{
    TestStream stream(bytes, maxRead);
    NStreamReader reader(&stream, capacity);
    std::vector<Units> lines;
    NStringT<60> line;
    // The bound ends the loop even if ReadLine keeps returning true; the caller's comparison then
    // fails instead of the run hanging.
    for (int guard = 0; guard < 10000; ++guard)
    {
        bool const got = codec.ReadLine(reader, line);
        if (results)
            results->push_back(got);
        if (!got)
        {
            // The same string is reused for each line, so this shows that the failing call clears
            // what the previous line left in it.
            EXPECT_EQ(line.GetLength(), 0);
            break;
        }
        lines.push_back(UnitsOf(line));
    }
    return lines;
}

// ---------------------------------------------------------------- registry

TEST(EncodingRegistry, FindsUnicodeAndAsciiCodecs)
{
    EXPECT_EQ(ToStdAscii(NEncoding::GetCodec(NStringT<60>())->GetName()), "ascii");
    for (char const* name : {"utf8", "UTF-8", "uTf-8"})
        EXPECT_EQ(ToStdAscii(NEncoding::GetCodec(NStringT<60>(name))->GetName()), "utf8") << name;
    for (char const* name : {"utf16", "Utf-16", "UTF-16"})
        EXPECT_EQ(ToStdAscii(NEncoding::GetCodec(NStringT<60>(name))->GetName()), "utf16") << name;
    // This name leads to the windows-1252 page, which is why byte 0x80 under ISO-8859-1 is
    // expected to give 0x20AC further down.
    EXPECT_EQ(ToStdAscii(NEncoding::GetCodec(NStringT<60>("iso-8859-1"))->GetName()), "windows-1252");
}

TEST(EncodingRegistry, EveryNameOfEveryPageFindsItsCodec)
{
    for (int t = 0; t < NEncoding::EncodingTableCount; ++t)
    {
        NEncoding::EncodingTable const& table = NEncoding::EncodingTables[t];
        for (char const* const* name = table.names; *name; ++name)
        {
            NEncoding::Codec* codec = NEncoding::GetCodec(NStringT<60>(*name));
            // Tables and codecs are paired by index. Comparing addresses also catches a name
            // listed by two pages, since the lookup can return only one of them.
            EXPECT_EQ(codec, &NEncoding::TableCodecs[t]) << *name;
            EXPECT_EQ(ToStdAscii(codec->GetName()), table.names[0]);
            std::string lower(*name);
            // The cast matters: tolower is undefined for a negative char other than EOF.
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(NEncoding::GetCodec(NStringT<60>(lower.c_str())), codec) << lower;
        }
    }
}

TEST(EncodingRegistry, UnknownNamesRaise)
{
    // "ascii" is what the default codec calls itself, yet it is not a name the lookup accepts.
    for (char const* name : {"latin1", "ascii", "us-ascii", "ISO-8859-15"})
    {
        try
        {
            NEncoding::GetCodec(NStringT<60>(name));
            // Reached only when the lookup did not throw.
            ADD_FAILURE() << name;
        }
        catch (NException& e)
        {
            EXPECT_EQ(ToStdAscii(e.message), std::string("No codec found for encoding ") + name + ".");
        }
    }
}

// The registry and the reverse maps are built on first use; many threads
// making that first use at once must all see complete maps.
TEST(EncodingRegistry, FirstUseFromManyThreads)
{
    for (int round = 0; round < 20; ++round)
    {
        // Discards what the previous round built, so that every round is a first use again.
        NEncoding::Clear();
        std::atomic<int> ready{0};
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int k = 0; k < 8; ++k)
        {
            threads.emplace_back([&, k] {
                ++ready;
                // Spins until all eight threads have started, so that their lookups overlap as
                // closely as possible.
                while (ready.load() < 8)
                {
                }
                char const* names[] = {"KOI8-R", "windows-1252", "latin2", "cyrillic"};
                NEncoding::Codec* codec = NEncoding::GetCodec(NStringT<60>(names[k % 4]));
                // Valid only because the four names above belong to code pages; the Unicode codecs
                // are not reached through these names.
                NEncoding::TableCodec* table = static_cast<NEncoding::TableCodec*>(codec);
                Units all;
                for (int i = 0; i < 128; ++i)
                    if (table->table->values[i] != 0xFFFD)
                        all.push_back(table->table->values[i]);
                NBuffer encoded = codec->Encode(MakeText(all), 0);
                // A unit missing from the reverse map is dropped by Encode, so an incomplete map
                // shows as a short result. Failures are only counted here and asserted after the
                // join, on the main thread.
                if (encoded.size != (long long)all.size() || UnitsOf(Decode(*codec, BytesOf(encoded))) != all)
                    ++failures;
            });
        }
        for (auto& t : threads)
            t.join();
        ASSERT_EQ(failures.load(), 0) << "round " << round;
    }
}

// ------------------------------------------------------------- code pages

TEST(TableCodec, KnownBytes)
{
    auto decode1 = [](char const* name, uint8_t byte) {
        return UnitsOf(Decode(*NEncoding::GetCodec(NStringT<60>(name)), {byte}));
    };
    EXPECT_EQ(decode1("ISO-8859-1", 0x80), Units{0x20AC});
    // Unlike ISO-8859-1 above, this page passes 0x80 through as the control unit 0x0080.
    EXPECT_EQ(decode1("ISO-8859-2", 0x80), Units{0x0080});
    EXPECT_EQ(decode1("ISO-8859-3", 0xA5), Units{0xFFFD});
    EXPECT_EQ(decode1("greek", 0xA4), Units{0xFFFD});
    EXPECT_EQ(decode1("hebrew", 0xAF), Units{0x203E});
    EXPECT_EQ(decode1("roman8", 0x85), Units{0xFFFD});
    EXPECT_EQ(decode1("CP874", 0x80), Units{0x20AC});

    NEncoding::Codec* w1252 = NEncoding::GetCodec(NStringT<60>("windows-1252"));
    EXPECT_EQ(BytesOf(w1252->Encode(MakeText({0x61, 0xE9}), 0)), (Bytes{0x61, 0xE9}));
    NEncoding::Codec* cyr = NEncoding::GetCodec(NStringT<60>("ISO-8859-5"));
    // 0x20AC has no byte in this page and vanishes without a substitute: three units become two
    // bytes.
    EXPECT_EQ(BytesOf(cyr->Encode(MakeText({0x61, 0x20AC, 0x62}), 0)), (Bytes{0x61, 0x62}));
    EXPECT_EQ(BytesOf(cyr->Encode(MakeText({0x61}), 1)), (Bytes{0x61, 0}));
    // A zero byte ends the text, so 0x42 is not decoded.
    EXPECT_EQ(UnitsOf(Decode(*cyr, {0x41, 0x00, 0x42})), Units{0x41});
}

// Every page against Python's own codecs, with the deviations we keep.
TEST(TableCodec, AllPagesMatchPythonCodecs)
{
    // Prints one line per page with the units for bytes 1 to 255; byte 0 is left out because it
    // would end the text in Decode. The page list must keep the order of EncodingTables, as the
    // lines are matched by index. Since the list starts at byte 1, the fix for byte b lands at b -
    // 1. Undefined bytes come out as U+FFFD through the replace mode.
    char const* script = R"PY(
import codecs
pages = ["koi8_r", "koi8_u", "iso8859_2", "iso8859_3", "iso8859_4", "iso8859_5", "iso8859_6",
         "iso8859_7", "iso8859_8", "iso8859_9", "iso8859_10", "iso8859_13", "iso8859_14",
         "iso8859_16", "cp850", "cp874", "cp866", "cp1250", "cp1251", "cp1252", "cp1253",
         "cp1254", "cp1255", "cp1256", "cp1257", "cp1258", "mac_roman", "hp_roman8"]
fixes = {"iso8859_7": {0xA4: 0xFFFD, 0xA5: 0xFFFD, 0xAA: 0xFFFD},
         "iso8859_8": {0xAF: 0x203E, 0xFD: 0xFFFD, 0xFE: 0xFFFD},
         "hp_roman8": {b: 0xFFFD for b in range(0x80, 0xA0)}}
for p in pages:
    units = [ord(c) for c in bytes(range(1, 256)).decode(p, errors="replace")]
    for b, u in fixes.get(p, {}).items():
        units[b - 1] = u
    print(" ".join(str(u) for u in units))
)PY";
    tooltest::ToolResult const result = tooltest::RunPython(script);
    ASSERT_EQ(result.status, 0) << "/usr/bin/python3 is needed for this test and failed";
    std::vector<Units> expected;
    std::istringstream lines(result.output);
    for (std::string lineText; std::getline(lines, lineText);)
    {
        Units units;
        std::istringstream numbers(lineText);
        for (long v; numbers >> v;)
            units.push_back(uint16_t(v));
        expected.push_back(units);
    }
    // Must stop the test on a mismatch, because expected is indexed by table number below.
    ASSERT_EQ(expected.size(), size_t(NEncoding::EncodingTableCount));

    Bytes all;
    for (int b = 1; b < 256; ++b)
        all.push_back(uint8_t(b));
    for (int t = 0; t < NEncoding::EncodingTableCount; ++t)
    {
        NEncoding::TableCodec& codec = NEncoding::TableCodecs[t];
        Units const decoded = UnitsOf(Decode(codec, all));
        EXPECT_EQ(decoded, expected[size_t(t)]) << codec.table->names[0];

        // Bytes whose unit is defined and unique come back from Encode.
        for (int b = 1; b < 256; ++b)
        {
            uint16_t const u = decoded[size_t(b - 1)];
            // When two bytes share a unit, Encode can return only one of them, so such units prove
            // nothing about the other byte. U+FFFD stands for undefined bytes and has no byte to
            // return to.
            if (u == 0xFFFD || std::count(decoded.begin(), decoded.end(), u) != 1)
                continue;
            EXPECT_EQ(BytesOf(codec.Encode(MakeText({u}), 0)), Bytes{uint8_t(b)}) << codec.table->names[0] << " byte " << b;
        }
    }
}

// ------------------------------------------------------------------ UTF-8

struct Utf8DecodeCase
{
    char const* name;
    Bytes bytes;
    Units units;
    // The lines that line reading gives for the bytes followed by a line end:
    // a zero byte ends a line there, and the line end breaks an open sequence.
    std::vector<Units> lines;
};

class Utf8Decode : public ::testing::TestWithParam<Utf8DecodeCase> {};

TEST_P(Utf8Decode, Units)
{
    auto const& c = GetParam();
    EXPECT_EQ(UnitsOf(Decode(NEncoding::GetUTF8Codec(), c.bytes)), c.units);
    // Line reading decodes the same way, in chunks of any size.
    Bytes withEnd = c.bytes;
    // Gives the last line its end. For the empty case it yields one empty line, and for 41 E2 82
    // it breaks the open sequence, so the line holds a U+FFFD that Decode does not give.
    withEnd.push_back(0x0A);
    // Chunks of one byte split every multi-byte sequence between reads, so the decoder has to
    // carry its partial state across them.
    for (long long chunk : {1LL, 2LL, 3LL, 1024LL})
        EXPECT_EQ(ReadAllLines(NEncoding::GetUTF8Codec(), withEnd, 1024, chunk), c.lines) << "chunks of " << chunk;
}

// F0 9F 98 80 is 0x1F600. Less 0x10000 that leaves 0xF600, whose upper part 0x3D gives 0xD83D and
// whose low ten bits 0x200 give 0xDE00. F4 90 80 80 is 0x110000, one past the last code point, and
// ED A0 80 is 0xD800, a surrogate; both become a single U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Encodings, Utf8Decode,
    ::testing::Values(
        // A byte that breaks a sequence gives U+FFFD and is read again.
        Utf8DecodeCase{"BreakKeepsNextCharacter", {0x41, 0xC3, 0x41}, {0x41, 0xFFFD, 0x41}, {{0x41, 0xFFFD, 0x41}}},
        Utf8DecodeCase{"BreakByLeadByte", {0xE2, 0x82, 0xC3, 0xA9}, {0xFFFD, 0xE9}, {{0xFFFD, 0xE9}}},
        Utf8DecodeCase{"BreakByZeroEndsText", {0x41, 0xE2, 0x00, 0x42}, {0x41, 0xFFFD}, {{0x41, 0xFFFD}, {0x42}}},
        Utf8DecodeCase{"ByteOrderMarkDropped", {0xEF, 0xBB, 0xBF, 0x41}, {0x41}, {{0x41}}},
        Utf8DecodeCase{"StrayContinuationSkipped", {0x80, 0x41}, {0x41}, {{0x41}}},
        Utf8DecodeCase{"ZeroEndsText", {0x41, 0x00, 0x42}, {0x41}, {{0x41}, {0x42}}},
        Utf8DecodeCase{"OpenSequenceAtEndDropped", {0x41, 0xE2, 0x82}, {0x41}, {{0x41, 0xFFFD}}},
        Utf8DecodeCase{"TwoAndThreeBytes", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}, {0xE9, 0x20AC}, {{0xE9, 0x20AC}}},
        Utf8DecodeCase{"FourBytesToPair", {0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}, {{0xD83D, 0xDE00}}},
        Utf8DecodeCase{"InvalidLeadSkipped", {0xF8, 0xFF, 0x41}, {0x41}, {{0x41}}},
        // What UTF-16 cannot hold is one U+FFFD, not units that writing drops.
        Utf8DecodeCase{"LastCodePointToPair", {0xF4, 0x8F, 0xBF, 0xBF}, {0xDBFF, 0xDFFF}, {{0xDBFF, 0xDFFF}}},
        Utf8DecodeCase{"PastTheLastCodePoint", {0xF4, 0x90, 0x80, 0x80, 0x41}, {0xFFFD, 0x41}, {{0xFFFD, 0x41}}},
        Utf8DecodeCase{"LargestFourByteValue", {0xF7, 0xBF, 0xBF, 0xBF}, {0xFFFD}, {{0xFFFD}}},
        Utf8DecodeCase{"EncodedSurrogate", {0xED, 0xA0, 0x80, 0x41}, {0xFFFD, 0x41}, {{0xFFFD, 0x41}}},
        Utf8DecodeCase{"LastBeforeSurrogates", {0xED, 0x9F, 0xBF}, {0xD7FF}, {{0xD7FF}}},
        Utf8DecodeCase{"Empty", {}, {}, {{}}}),
    [](auto const& test) { return std::string(test.param.name); });

struct Utf8EncodeCase
{
    char const* name;
    Units units;
    Bytes bytes;
};

class Utf8Encode : public ::testing::TestWithParam<Utf8EncodeCase> {};

TEST_P(Utf8Encode, Bytes)
{
    auto const& c = GetParam();
    NStringT<60> const text = MakeText(c.units);
    EXPECT_EQ(BytesOf(NEncoding::GetUTF8Codec().Encode(text, 0)), c.bytes);
    TestStream stream;
    {
        // The inner scope matters: bytes still in the writer reach the stream when it is
        // destroyed, before the comparison below.
        NStreamWriter writer(&stream, 16);
        NEncoding::GetUTF8Codec().WriteText(writer, text);
    }
    EXPECT_EQ(stream.written, c.bytes) << "WriteText writes what Encode returns";
}

// In RawBytePlane the pair DBFF DE41 makes 0x10FE41, and only its low byte 0x41 is written instead
// of a four-byte form. An unpaired high surrogate is dropped, but the unit after it is looked at
// afresh and may itself begin a pair.
INSTANTIATE_TEST_SUITE_P(
    Encodings, Utf8Encode,
    ::testing::Values(Utf8EncodeCase{"Pair", {0xD83D, 0xDE00, 0x78}, {0xF0, 0x9F, 0x98, 0x80, 0x78}},
                      Utf8EncodeCase{"UnpairedHighIsDroppedButTheNextUnitKept", {0xD83D, 0x78}, {0x78}},
                      Utf8EncodeCase{"UnpairedHighBeforeAPair", {0xD83D, 0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
                      Utf8EncodeCase{"LoneLowDropped", {0xDE00, 0x78}, {0x78}},
                      Utf8EncodeCase{"RawBytePlane", {0xDBFF, 0xDE41}, {0x41}},
                      Utf8EncodeCase{"PendingAtEndDropped", {0x61, 0xD800}, {0x61}},
                      Utf8EncodeCase{"BmpForms", {0x41, 0xE9, 0x20AC, 0xFFFF}, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBF}}),
    [](auto const& test) { return std::string(test.param.name); });

TEST(UTF8Codec, RoundTripOfRandomText)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 rng(42);
    for (int round = 0; round < 200; ++round)
    {
        Units units;
        int const n = int(rng() % 200);
        while (int(units.size()) < n)
        {
            // Yields 1 to 0xFFFE, leaving out zero, which would end the text.
            uint32_t const u = 1 + rng() % 0xFFFE;
            // Lone surrogates are dropped on encoding, and a leading 0xFEFF is dropped on decoding
            // as a byte order mark, so neither would come back. A skipped draw is repeated, so the
            // text still reaches n units.
            if ((u >= 0xD800 && u <= 0xDFFF) || u == 0xFEFF)
                continue;
            units.push_back(uint16_t(u));
        }
        NStringT<60> const text = MakeText(units);
        NBuffer const encoded = NEncoding::GetUTF8Codec().Encode(text, 1);
        // The requested terminator makes the buffer at least one byte long, so this index is valid
        // even when n is 0.
        ASSERT_EQ(encoded.data[encoded.size - 1], 0);
        ASSERT_EQ(UnitsOf(NEncoding::GetUTF8Codec().Decode(encoded)), units);
    }
}

// Whatever bytes are read, the text they give (up to a zero unit) is written and read back
// unchanged: a document loaded from damaged bytes saves as the text it shows.
TEST(UTF8Codec, DecodedTextOfAnyBytesSurvivesEncodeAndDecode)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round)
    {
        Bytes bytes(rng() % 64);
        // About half the bytes are drawn from 0x80 to 0xFF and the rest from 1 to 0xFF, which
        // makes broken and complete sequences frequent. No byte is zero, as that would cut the
        // text short.
        for (uint8_t& b : bytes)
            b = uint8_t(rng() % 2 == 0 ? 0x80 + rng() % 0x80 : 1 + rng() % 0xFF);
        Units once = UnitsOf(Decode(NEncoding::GetUTF8Codec(), bytes));
        // An overlong zero decodes to a zero unit, and every byte form of text ends there.
        once.erase(std::find(once.begin(), once.end(), uint16_t(0)), once.end());
        NBuffer const encoded = NEncoding::GetUTF8Codec().Encode(MakeText(once), 1);
        ASSERT_EQ(UnitsOf(NEncoding::GetUTF8Codec().Decode(encoded)), once) << "round " << round;
    }
}

// ------------------------------------------------------------ ASCII, UTF-16

TEST(Codecs, ZeroTerminationAndSizes)
{
    NStringT<60> const ab = MakeText({0x61, 0x62});
    // Units are stored low byte first, and one terminator is a whole zero unit, thus two bytes
    // here against one in the other codecs.
    EXPECT_EQ(BytesOf(NEncoding::GetUTF16Codec().Encode(ab, 1)), (Bytes{0x61, 0, 0x62, 0, 0, 0}));
    EXPECT_EQ(BytesOf(NEncoding::GetASCIICodec().Encode(ab, 1)), (Bytes{0x61, 0x62, 0}));
    EXPECT_EQ(BytesOf(NEncoding::GetUTF8Codec().Encode(NStringT<60>(), 1)), Bytes{0});
    EXPECT_EQ(NEncoding::GetUTF8Codec().Encode(NStringT<60>(), 0).size, 0);
    EXPECT_EQ(BytesOf(NEncoding::GetUTF16Codec().Encode(NStringT<60>("hi"), 0)), (Bytes{'h', 0, 'i', 0}));

    // Only a zero unit ends the text: the zero high byte of 0x0041 does not, while the pair 00 00
    // does, and 0x42 is left out.
    EXPECT_EQ(UnitsOf(Decode(NEncoding::GetUTF16Codec(), {0x0D, 0x01, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00})),
              (Units{0x010D, 0x41}));
    EXPECT_EQ(UnitsOf(Decode(NEncoding::GetUTF16Codec(), {0x41, 0x00, 0x42})), Units{0x41}) << "odd byte ignored";
    EXPECT_EQ(UnitsOf(Decode(NEncoding::GetASCIICodec(), {0x41, 0xE9, 0x00, 0x42})), (Units{0x41, 0xE9}));
}

TEST(UTF16Codec, HeaderAndLines)
{
    {
        // The mark in swapped byte order is refused, and so is a stream that ends after half a
        // mark.
        TestStream wrong({0xFE, 0xFF});
        EXPECT_THROW(NEncoding::GetUTF16Codec().ReadHeader(wrong), NException);
        TestStream shortStream({0xFF});
        EXPECT_THROW(NEncoding::GetUTF16Codec().ReadHeader(shortStream), NException);
    }
    // With room for 3 bytes, a two-byte unit can straddle two fills of the buffer.
    for (long long capacity : {3LL, 4LL, 1024LL})
    {
        TestStream stream({0xFF, 0xFE, 0x0D, 0x01, 0x0D, 0x00, 0x0A, 0x00, 0x78, 0x00, 0x79});
        // Takes the two mark bytes straight from the stream, so it has to run before the buffered
        // reader starts reading. What remains is 0x010D, CR, LF, 0x78 and half a unit.
        NEncoding::GetUTF16Codec().ReadHeader(stream);
        NStreamReader reader(&stream, capacity);
        NStringT<60> line;
        ASSERT_TRUE(NEncoding::GetUTF16Codec().ReadLine(reader, line));
        EXPECT_EQ(UnitsOf(line), Units{0x010D}) << "0x010D is not a CR";
        ASSERT_TRUE(NEncoding::GetUTF16Codec().ReadLine(reader, line));
        EXPECT_EQ(UnitsOf(line), Units{0x78}) << "the odd last byte is dropped";
        EXPECT_FALSE(NEncoding::GetUTF16Codec().ReadLine(reader, line));
    }
    TestStream out;
    NEncoding::GetUTF16Codec().WriteHeader(out);
    // The header goes out as two writes of one byte each, past any writer, so it must come before
    // the writer's text.
    EXPECT_EQ(out.writeSizes, (std::vector<long long>{1, 1}));
    {
        NStreamWriter writer(&out, 64);
        NEncoding::GetUTF16Codec().WriteLine(writer, NStringT<60>("x"));
    }
    EXPECT_EQ(out.written, (Bytes{0xFF, 0xFE, 0x78, 0x00, 0x0A, 0x00}));
}

// ------------------------------------------------------------- line reading

TEST(ReadLine, LinesAcrossCodecsAndBufferSizes)
{
    NEncoding::Codec* codecs[] = {&NEncoding::GetASCIICodec(), &NEncoding::GetUTF8Codec(),
                                  NEncoding::GetCodec(NStringT<60>("windows-1252"))};
    std::string const longLine(150, 'z');
    Bytes longBytes(longLine.begin(), longLine.end());
    for (NEncoding::Codec* codec : codecs)
    {
        // With a buffer of one byte, CR and LF arrive in separate fills and must still count as
        // one line end.
        for (long long capacity : {1LL, 5LL, 1024LL})
        {
            std::vector<bool> results;
            auto lines = ReadAllLines(*codec, {0x61, 0x62, 0x0D, 0x0A, 0x63, 0x64}, capacity, 1 << 20, &results);
            EXPECT_EQ(lines, (std::vector<Units>{UnitsOf("ab"), UnitsOf("cd")}));
            // Text after the last line end is a line of its own, and only the call after it
            // returns false.
            EXPECT_EQ(results, (std::vector<bool>{true, true, false}));

            lines = ReadAllLines(*codec, {0x0A, 0x0A}, capacity, 1 << 20);
            // Two line feeds give two empty lines; nothing follows the last one, so there is no
            // third.
            EXPECT_EQ(lines, (std::vector<Units>{Units{}, Units{}}));

            // At most 7 bytes come per read, so the 150 characters are joined from at least 22
            // reads.
            lines = ReadAllLines(*codec, longBytes, capacity, 7);
            EXPECT_EQ(lines, (std::vector<Units>{UnitsOf(longLine.c_str())}));

            lines = ReadAllLines(*codec, {0x61, 0x00, 0x62}, capacity, 1 << 20);
            EXPECT_EQ(lines, (std::vector<Units>{UnitsOf("a"), UnitsOf("b")}));
        }
    }
    auto lines = ReadAllLines(*NEncoding::GetCodec(NStringT<60>("KOI8-R")), {0xC1, 0x0A}, 8, 8);
    EXPECT_EQ(lines, (std::vector<Units>{Units{0x0430}}));
    // Reads of one byte split both the three-byte mark and the two-byte character, and the mark
    // must still be recognised and dropped.
    lines = ReadAllLines(NEncoding::GetUTF8Codec(), {0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0x0D, 0x0A}, 2, 1);
    EXPECT_EQ(lines, (std::vector<Units>{Units{0xE9}}));
}

// Line reading breaks sequences the way Decode does: U+FFFD, then the breaking
// byte counts again, also when it is the line end.
TEST(ReadLine, Utf8BreaksKeepTheBreakingByte)
{
    struct Case
    {
        char const* name;
        Bytes bytes;
        std::vector<Units> lines;
    };
    // In ByLineFeed the line feed does two jobs: it turns the open E2 into U+FFFD and then ends
    // the line. In OpenAtEndDropped no byte follows to break the sequence, so it leaves nothing
    // behind.
    Case const cases[] = {
        {"ByAscii", {0x41, 0xC3, 0x42, 0x0A}, {Units{0x41, 0xFFFD, 0x42}}},
        {"ByLeadByte", {0xE2, 0x82, 0xC3, 0xA9, 0x0A}, {Units{0xFFFD, 0xE9}}},
        {"ByLineFeed", {0x61, 0xE2, 0x0A, 0x62}, {Units{0x61, 0xFFFD}, UnitsOf("b")}},
        {"OpenAtEndDropped", {0x61, 0xE2, 0x82}, {UnitsOf("a")}},
    };
    for (Case const& c : cases)
    {
        for (long long capacity : {1LL, 3LL, 1024LL})
            EXPECT_EQ(ReadAllLines(NEncoding::GetUTF8Codec(), c.bytes, capacity, 1 << 20), c.lines)
                << c.name << ", buffer " << capacity;
    }
}

// ------------------------------------------------------------- line writing

TEST(WriteText, FlushesAtTheLastFreePlace)
{
    TestStream stream;
    {
        NStreamWriter writer(&stream, 4);
        NEncoding::GetASCIICodec().WriteText(writer, NStringT<60>("abcdefg"));
        // A buffer of 4 is flushed once 3 bytes are in it: abc and def go out, and g stays in the
        // writer. The check sits inside the scope because destroying the writer sends g as well.
        EXPECT_EQ(stream.writeSizes, (std::vector<long long>{3, 3}));
        EXPECT_EQ(writer.used, 1);
    }
    EXPECT_EQ(stream.written, (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g'}));

    TestStream lines;
    {
        NStreamWriter writer(&lines, 1024);
        NEncoding::Codec* cp = NEncoding::GetCodec(NStringT<60>("windows-1252"));
        // 0x20AC maps to byte 0x80 in this page, 0x61 stays as it is, and 0x0100 has no byte.
        cp->WriteLine(writer, MakeText({0x20AC, 0x61, 0x0100}));
    }
    EXPECT_EQ(lines.written, (Bytes{0x80, 0x61, 0x0A})) << "unmapped units are dropped, LF only";

    TestStream ascii;
    {
        NStreamWriter writer(&ascii, 1024);
        NEncoding::GetASCIICodec().WriteText(writer, MakeText({0x0100, 0xE9}));
    }
    EXPECT_EQ(ascii.written, (Bytes{0x00, 0xE9})) << "WriteText keeps the low byte";
    // The two paths differ for units above 0xFF: Encode turns 0x0100 into the plain letter A,
    // where WriteText wrote its low byte 0x00.
    EXPECT_EQ(BytesOf(NEncoding::GetASCIICodec().Encode(MakeText({0x0100, 0xE9}), 0)), (Bytes{'A', 0xE9}));
}

} // namespace
