/*
 * Pins down how a variant stores a value and converts it to numbers, text and bytes. Most tests
 * are tables of named rows, run in a loop with SCOPED_TRACE so that a failure tells which row it
 * came from. The buffer tests follow bytes through SetBuffer, optional compression, the text form
 * and GetBuffer, and let Python's zlib judge the compressed data independently. The rest cover
 * comparison, copying and appending.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/core/NVariant.h"
#include "base/streams/NMemoryStream.h"
#include "tests/base/xml/NXmlTestUtil.h"

namespace
{
NVariant Text(char const* t) { return NVariant(NStringT<60>(t)); }
} // namespace

// A default variant has no type of its own for "nothing": it is a string of length zero, and its
// integer value is 0.
TEST(NVariant, NewVariantIsTheEmptyString)
{
    NVariant v;
    EXPECT_EQ(v.GetType(), NVariant::kString);
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.GetInt32(), 0);
    EXPECT_EQ(Narrow(v.GetString()), "");
}

TEST(NVariant, ConstructionPicksTheTypeByWidth)
{
    EXPECT_EQ(NVariant(int64_t(1)).GetType(), NVariant::kInt64);
    EXPECT_EQ(NVariant(int32_t(1)).GetType(), NVariant::kInt32);
    EXPECT_EQ(NVariant(int16_t(1)).GetType(), NVariant::kInt16);
    EXPECT_EQ(NVariant(char(1)).GetType(), NVariant::kInt8);
    EXPECT_EQ(NVariant(1.0f).GetType(), NVariant::kFloat);
    EXPECT_EQ(NVariant(1.0).GetType(), NVariant::kDouble);
    EXPECT_EQ(NVariant("x").GetType(), NVariant::kString);
    // Being empty is about missing content, not about the value: the number 0 counts as content.
    EXPECT_FALSE(NVariant(0).IsEmpty());
}

// One value with the result expected from each of the four integer getters.
struct GetterCase
{
    char const* name;
    NVariant value;
    int8_t i8;
    int16_t i16;
    int32_t i32;
    int64_t i64;
};

// The 8-bit getter stands apart. For numbers held in a wider type it gives 1 for nonzero and 0 for
// zero, so int32 256 yields 1 and not the low byte 0. Values held as int8 come back unchanged, and
// text is parsed and cut to its low byte: 300 - 256 = 44.
TEST(NVariant, IntegerGettersConvertEveryType)
{
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Narrow getters keep the
    // low bits of the 64-bit result: 5000000000 - 4294967296 = 705032704, and the saturated 1e30
    // has all low bits set, which reads as -1. Text is parsed up to the first character that does
    // not fit, so "12abc" gives 12, while a leading blank gives 0.
    GetterCase const cases[] = {
        {"int32 256", NVariant(int32_t(256)), 1, 256, 256, 256},
        {"int8 5", NVariant(char(5)), 5, 5, 5, 5},
        {"int8 -3", NVariant(char(-3)), -3, -3, -3, -3},
        {"int64 2^32+7", NVariant(int64_t(4294967303LL)), 1, 7, 7, 4294967303LL},
        {"int16 -5", NVariant(int16_t(-5)), 1, -5, -5, -5},
        {"int64 zero", NVariant(int64_t(0)), 0, 0, 0, 0},
        {"float 1e-11", NVariant(1e-11f), 0, 0, 0, 0},
        {"float 2.5", NVariant(2.5f), 1, 2, 2, 2},
        {"double 2.5", NVariant(2.5), 1, 2, 2, 2},
        {"double 3.5", NVariant(3.5), 1, 4, 4, 4},
        {"double -2.5", NVariant(-2.5), 1, -2, -2, -2},
        {"double 3e9", NVariant(3e9), 1, int16_t(uint16_t(3000000000LL)), int32_t(3000000000U), 3000000000LL},
        {"double 1e30 saturates", NVariant(1e30), 1, -1, -1, std::numeric_limits<int64_t>::max()},
        {"double nan", NVariant(std::nan("")), 0, 0, 0, 0},
        {"text -3", Text("-3"), -3, -3, -3, -3},
        {"text 300", Text("300"), 44, 300, 300, 300},
        {"text 2", Text("2"), 2, 2, 2, 2},
        {"text true", Text("true"), 0, 0, 0, 0},
        {"text blank 12", Text(" 12"), 0, 0, 0, 0},
        {"text 12abc", Text("12abc"), 12, 12, 12, 12},
        {"text minus", Text("-"), 0, 0, 0, 0},
        {"text 5000000000", Text("5000000000"), int8_t(uint8_t(705032704u)), int16_t(uint16_t(705032704u)), 705032704, 5000000000LL},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.GetInt8(), c.i8);
        EXPECT_EQ(c.value.GetInt16(), c.i16);
        EXPECT_EQ(c.value.GetInt32(), c.i32);
        EXPECT_EQ(c.value.GetInt64(), c.i64);
    }
}

TEST(NVariant, FloatingGettersAndTexts)
{
    EXPECT_EQ(NVariant(int32_t(7)).GetDouble(), 7.0);
    EXPECT_EQ(NVariant(0.1).GetFloat(), 0.1f);
    // Widening a float keeps its rounding error, so the expected value is double(0.1f) and not
    // 0.1.
    EXPECT_EQ(NVariant(0.1f).GetDouble(), double(0.1f));
    // A comma is accepted as the decimal separator.
    EXPECT_EQ(Text("1,5").GetDouble(), 1.5);
    EXPECT_EQ(Text("abc").GetFloat(), 0.0f);

    // A float is written with six decimals even when they are zeros, whereas a double drops
    // trailing zeros and changes to an exponent for large values.
    struct { char const* name; NVariant value; char const* text; } const texts[] = {
        {"int16", NVariant(int16_t(-5)), "-5"},
        {"int64 min", NVariant(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {"float precision 6", NVariant(0.5f), "0.500000"},
        {"double precision 12", NVariant(1234.5), "1234.5"},
        {"double exponent", NVariant(1e20), "1e+20"},
        {"string", Text("abc"), "abc"},
    };
    for (auto const& c : texts)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Narrow(c.value.GetString()), c.text);
    }
}

TEST(NVariant, BufferTextIsDollarAndBase64)
{
    unsigned char const bytes[] = {0x00, 0x01, 0x02};
    NVariant v;
    v.SetBuffer(bytes, 3, 0);
    EXPECT_EQ(Narrow(v.GetString()), "$AAEC");
    // These bytes split into the 6-bit groups 62, 63 and 60. Group 63 is written as '-' here where
    // standard Base64 has '/', so a standard decoder would not accept this text as it stands.
    unsigned char const tricky[] = {0xFB, 0xFF};
    v.SetBuffer(tricky, 2, 0);
    EXPECT_EQ(Narrow(v.GetString()), "$+-8=");
    // Strings made from a variant take that text.
    NStringT<60> s(v);
    EXPECT_EQ(Narrow(s), "$+-8=");
    // The text has eight characters, more than the 4 in the string's template argument, and must
    // still arrive complete.
    NStringT<4> small;
    small = NVariant(int32_t(-1234567));
    EXPECT_EQ(Narrow(NStringT<60>(small)), "-1234567");
}

TEST(NVariant, CompareFollowsTypesAndTolerance)
{
    // The overflow rows rule out comparing by subtraction: 2000000000 - (-2000000000) does not fit
    // in 32 bits and would wrap to a negative number. A text on either side makes it a comparison
    // of texts, so "10" sorts before 9 because '1' is less than '9'.
    struct { char const* name; NVariant a; NVariant b; int sign; } const cases[] = {
        {"int32 vs double within 1e-10", NVariant(int32_t(1)), NVariant(1.00000000001), 0},
        {"int32 difference overflows", NVariant(int32_t(2000000000)), NVariant(int32_t(-2000000000)), 1},
        {"int32 difference overflows other way", NVariant(int32_t(-2000000000)), NVariant(int32_t(2000000000)), -1},
        {"text vs int compares texts", Text("10"), NVariant(int32_t(9)), -1},
        {"int64 order", NVariant(int64_t(-1)), NVariant(int64_t(1)), -1},
        {"float tolerance", NVariant(1.0f), NVariant(1.0f), 0},
        {"double beyond tolerance", NVariant(1.0), NVariant(1.000001), -1},
        {"texts case-sensitive", Text("abc"), Text("ABC"), 1},
        {"texts diacritics ignored", NVariant(Wide(u"\u00c9")), Text("E"), 0},
        {"int8 vs int16 numerically", NVariant(char(3)), NVariant(int16_t(3)), 0},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        int const r = c.a.Compare(c.b);
        // Reduces the result to -1, 0 or 1, since callers may rely on its sign but not on its
        // size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    unsigned char const a[] = {1, 2, 3}, b[] = {1, 2, 4}, shortOne[] = {9};
    NVariant va, vb, vs;
    va.SetBuffer(a, 3, 0);
    vb.SetBuffer(b, 3, 0);
    vs.SetBuffer(shortOne, 1, 0);
    EXPECT_LT(va.Compare(vb), 0);
    // Three bytes outrank one byte, although 9 is greater than 1.
    EXPECT_GT(va.Compare(vs), 0); // sizes first
    EXPECT_EQ(va.Compare(NVariant(va)), 0);
}

TEST(NVariant, CompressedBufferRoundTripsAndPythonInflatesIt)
{
    Bytes zeros(1000, 0);
    NVariant v;
    v.SetBuffer(zeros.data(), 1000, 1);
    ASSERT_EQ(v.GetType(), NVariant::kBuffer);
    EXPECT_NE(v.GetCompressedFlag(), 0);
    ASSERT_NE(v.GetStoredBuffer(), nullptr);
    // The stored buffer holds the compressed bytes, not the thousand that went in.
    EXPECT_LT(v.GetStoredBuffer()->size, 100);
    EXPECT_EQ(v.GetStoredBuffer()->data[0], 0x78); // zlib header, level 9
    EXPECT_EQ(v.GetStoredBuffer()->data[1], 0xDA);
    NMemoryStream out;
    // The return value counts the bytes after inflating.
    EXPECT_EQ(v.GetBuffer(out, 1, 1, INT64_MAX), 1000);
    EXPECT_EQ(StreamBytes(out), zeros);

    NBuffer const* stored = v.GetStoredBuffer();
    Bytes packed(stored->data, stored->data + stored->size);
    // Python has to inflate the stored bytes as they are, which shows that they form a complete
    // zlib stream and not just something this code can read back.
    Bytes const inflated = RunPython("import sys,zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))", packed);
    EXPECT_EQ(inflated, zeros);

    // A limit cuts the inflated bytes.
    NMemoryStream limited;
    EXPECT_EQ(v.GetBuffer(limited, 1, 1, 10), 10);
}

// A compressed value is one zlib block: damage anywhere in it, its Adler-32
// trailer included, is refused even when the reader wants only its first
// bytes, as a state's slot array reader does.
TEST(NVariant, DamagedCompressedBufferIsRefusedWhereverTheDamageLies)
{
    // 135 doubles make 1080 bytes, and the repeating values give the compressor something to
    // shorten. The first 8 bytes, which the short reads below ask for, are slot 0.
    std::vector<double> slots(135);
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i] = double(i % 7) / 7.0;
    NVariant intact;
    intact.SetBuffer(slots.data(), (long long)slots.size() * 8, 1);
    NBuffer const* stored = intact.GetStoredBuffer();
    Bytes const packed(stored->data, stored->data + stored->size);

    struct Case
    {
        std::string name;
        Bytes block;
    };
    std::vector<Case> cases;
    // Gives one case per byte of the block, so header, compressed data and checksum are each hit.
    // XOR with 0xFF changes all eight bits, so the byte is sure to differ.
    for (size_t i = 0; i < packed.size(); ++i)
    {
        Bytes b = packed;
        b[i] ^= 0xFF;
        cases.push_back({"byte " + std::to_string(i) + " flipped", b});
    }
    // Cutting 4 bytes removes exactly the Adler-32 trailer, and the last value leaves a single
    // byte of the block.
    for (size_t cut : {size_t(1), size_t(4), packed.size() / 2, packed.size() - 1})
        cases.push_back({std::to_string(cut) + " bytes cut", Bytes(packed.begin(), packed.end() - long(cut))});
    // The one case longer than the intact block. The Python check further down leaves it out by
    // its size and subtracts it from the count.
    Bytes longer = packed;
    longer.push_back(0);
    cases.push_back({"a byte after the end", longer});

    // The value as a binary document carries it: 'z', its size, its bytes.
    auto valueOf = [](Bytes const& block) {
        Bytes encoded = {'z'};
        uint32_t const n = uint32_t(block.size());
        // The size goes out lowest byte first: 300 becomes 2C 01 00 00.
        for (int k = 0; k < 4; ++k)
            encoded.push_back((unsigned char)(n >> (8 * k)));
        encoded.insert(encoded.end(), block.begin(), block.end());
        NBuffer data;
        data.Attach(encoded.data(), (long long)encoded.size());
        NVariant v;
        // Load reports how much it consumed, which must be the tag, four size bytes and the whole
        // block. Damage in the block is not noticed here but when the buffer is read.
        EXPECT_EQ(v.Load(data, 0), (long long)encoded.size());
        return v;
    };
    NMemoryStream first;
    // The intact block passes through the same wrapping first, so a refusal below comes from the
    // damage and not from the way the value was built.
    EXPECT_EQ(valueOf(packed).GetBuffer(first, 1, 1, 8), 8);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NVariant const v = valueOf(c.block);
        // With a limit of 8 the wanted bytes may be inflated long before the damage is reached,
        // yet the read must still fail.
        for (long long max : {8LL, (long long)INT64_MAX})
        {
            try
            {
                NMemoryStream out;
                v.GetBuffer(out, 1, 1, max);
                // Reached when GetBuffer returns normally, which means that the damage went
                // unnoticed.
                ADD_FAILURE() << "accepted, reading at most " << max;
            }
            catch (NException const& e)
            {
                EXPECT_EQ(Narrow(e.message), "Source compressed stream has invalid content.");
            }
        }
    }

    // Python's zlib agrees that each of them is damaged (it ignores bytes
    // after the end, which a block of known length does not have).
    Bytes all;
    // Puts a size before each block and joins them all, so that one Python process can check every
    // case.
    for (Case const& c : cases)
    {
        if (c.block.size() > packed.size())
            continue;
        uint32_t const n = uint32_t(c.block.size());
        for (int k = 0; k < 4; ++k)
            all.push_back((unsigned char)(n >> (8 * k)));
        all.insert(all.end(), c.block.begin(), c.block.end());
    }
    Bytes const verdict = RunPython("import sys,zlib,struct\n"
                                    "d=sys.stdin.buffer.read(); p=0; bad=0; n=0\n"
                                    "while p < len(d):\n"
                                    "    k=struct.unpack_from('<I',d,p)[0]; b=d[p+4:p+4+k]; p+=4+k; n+=1\n"
                                    "    try: zlib.decompress(b)\n"
                                    "    except zlib.error: bad+=1\n"
                                    "print(bad, n)\n",
                                    all);
    // Python prints the number of refused blocks and the number read; both must equal the number
    // of cases sent.
    size_t const checked = cases.size() - 1;
    EXPECT_EQ(std::string(verdict.begin(), verdict.end()), std::to_string(checked) + " " + std::to_string(checked) + "\n");
}

TEST(NVariant, SetBufferEdgeCases)
{
    NVariant v(int32_t(5));
    // A size of 0 stores no buffer. The variant turns into the empty string, and the earlier
    // integer is gone.
    v.SetBuffer("abc", 0, 0);
    EXPECT_EQ(v.GetType(), NVariant::kString);
    EXPECT_TRUE(v.IsEmpty());

    // Data taken from the variant's own bytes.
    v.SetBuffer("abcdef", 6, 0);
    // The source points into the buffer being replaced, so its bytes must be taken before that
    // buffer is released or overwritten. Bytes 2 to 4 are "cde", in Base64 Y2Rl.
    v.SetBuffer(v.GetStoredBuffer()->data + 2, 3, 0);
    EXPECT_EQ(Narrow(v.GetString()), "$Y2Rl");

    NMemoryStream out;
    ExpectInsideException([&] { NVariant(1.5).GetBuffer(out, 0, 1, 10); }, "Not a buffer variant.");
}

TEST(NVariant, TextValuesDecodeAsBytes)
{
    // A leading '$' marks Base64; without it the text is read as pairs of hexadecimal digits in
    // either case. When inflating is asked for but the decoded bytes are not zlib data, they are
    // returned as decoded.
    struct { char const* name; char const* text; char decompress; Bytes expected; } const cases[] = {
        {"base64 not zlib falls back", "$AAEC", 1, {0, 1, 2}},
        {"base64 without decompress", "$AAEC", 0, {0, 1, 2}},
        {"hexadecimal", "4a4B", 0, {0x4A, 0x4B}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NMemoryStream out;
        EXPECT_EQ(Text(c.text).GetBuffer(out, c.decompress, 1, INT64_MAX), (long long)c.expected.size());
        EXPECT_EQ(StreamBytes(out), c.expected);
    }
    // A text holding the Base64 of zlib data inflates when asked.
    Bytes const plain = {'h', 'e', 'l', 'l', 'o'};
    NVariant packed;
    packed.SetBuffer(plain.data(), 5, 1);
    // The text form of a compressed buffer encodes the compressed bytes, so reading it back takes
    // both the decoding and the inflating.
    NVariant const asText(packed.GetString());
    NMemoryStream out;
    EXPECT_EQ(asText.GetBuffer(out, 1, 1, INT64_MAX), 5);
    EXPECT_EQ(StreamBytes(out), plain);
    ExpectInsideException([] { NMemoryStream o; Text("4g").GetBuffer(o, 0, 1, 10); },
                     "Invalid character to be converted to a number.");
}

TEST(NVariant, CopiesAreIndependentAndSelfAssignmentKeepsTheValue)
{
    NVariant a;
    a.SetBuffer("xyz", 3, 0);
    NVariant b(a);
    // Different addresses mean that the copy has a buffer of its own; changing a afterwards must
    // leave both b and c at "xyz".
    EXPECT_NE(b.GetStoredBuffer(), a.GetStoredBuffer());
    NVariant c;
    c = a;
    a.SetBuffer("q", 1, 0);
    EXPECT_EQ(Narrow(b.GetString()), "$eHl6");
    EXPECT_EQ(Narrow(c.GetString()), "$eHl6");

    // Regression: assigning a variant to itself used to clear it first.
    NVariant& alias = c;
    c = alias;
    EXPECT_EQ(c.GetType(), NVariant::kBuffer);
    EXPECT_EQ(Narrow(c.GetString()), "$eHl6");
    NVariant t = Text("keep");
    NVariant& talias = t;
    t = talias;
    EXPECT_EQ(Narrow(t.GetString()), "keep");
}

TEST(NVariant, AppendString)
{
    NVariant v = Text("ab");
    v.AppendString(NStringT<60>("cd"));
    EXPECT_EQ(Narrow(v.GetString()), "abcd");
    NVariant n(int32_t(5));
    // Appending to a variant that is not a string drops the old value: the result is "x", not
    // "5x".
    n.AppendString(NStringT<60>("x"));
    EXPECT_EQ(n.GetType(), NVariant::kString);
    EXPECT_EQ(Narrow(n.GetString()), "x");
}
