/*
 * Checks the conversions between stored strings and UTF-16, UTF-8 and single-byte buffers, looking
 * at memory as well as content. A buffer marked attached points at the string's own characters, so
 * it depends on that string; otherwise it holds converted data of its own. The argument 0 or 1 of
 * the conversion calls is the number of zero elements added at the end, and the buffer size
 * includes them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"
#include "tests/support/NStringTestUtil.h"

namespace {

std::string Bytes(NBuffer const& b)
{
    // Built from the size and not from a terminator, so that zero bytes in the buffer take part in
    // comparisons.
    return std::string(reinterpret_cast<char const*>(b.data), size_t(b.size));
}

bool PointsInto(void const* p, void const* object, size_t size)
{
    auto const* c = static_cast<char const*>(p);
    auto const* o = static_cast<char const*>(object);
    return c >= o && c < o + size;
}

// "Größe € 𝄞" as Python's str.encode gives it in UTF-16 and UTF-8.
std::vector<uint16_t> const kMixedUnits = {0x47, 0x72, 0xF6, 0xDF, 0x65, 0x20, 0x20AC, 0x20, 0xD834, 0xDD1E};
// The literal is split after \x9f because the following e is a hex digit and would be read as part
// of the escape. The last two units above are a surrogate pair and become one four-byte sequence,
// so ten units give 16 bytes.
std::string const kMixedUtf8 = "Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9d\x84\x9e";

} // namespace

TEST(NStringConvert, Utf16OfStoredUnitsIsAttachedToThem)
{
    NStringT<60> inlineText = AppendedUnits({'a', 0x263A, 'c'});
    NBuffer withZero = inlineText.GetUTF16(1);
    EXPECT_TRUE(withZero.attached);
    EXPECT_TRUE(PointsInto(withZero.data, &inlineText, sizeof(inlineText)));
    // Three units and one zero at two bytes each make 8. The assertion stops the test before the
    // reads below could leave the buffer.
    ASSERT_EQ(withZero.size, 8);
    EXPECT_EQ(reinterpret_cast<uint16_t const*>(withZero.data)[1], 0x263A);
    EXPECT_EQ(reinterpret_cast<uint16_t const*>(withZero.data)[3], 0);
    EXPECT_EQ(inlineText.GetUTF16(0).size, 6);

    NStringT<24> block;
    // Forty characters exceed the 24 of the type; the buffer must then start at GetUnits() and
    // hold 40 * 2 = 80 bytes.
    block.AppendCharacters('z', 40);
    NBuffer units = block.GetUTF16(0);
    EXPECT_TRUE(units.attached);
    EXPECT_EQ(units.data, reinterpret_cast<uint8_t const*>(block.GetUnits()));
    EXPECT_EQ(units.size, 80);
}

TEST(NStringConvert, LiteralBytesAreHandedOutWithoutCopying)
{
    static char const text[] = "Preset";
    NStringT<60> literal(text);
    NBuffer utf8 = literal.GetUTF8(1);
    EXPECT_TRUE(utf8.attached);
    EXPECT_EQ(static_cast<void const*>(utf8.data), static_cast<void const*>(text));
    EXPECT_EQ(utf8.size, 7);
    NBuffer ascii = literal.GetASCII(0);
    EXPECT_TRUE(ascii.attached);
    EXPECT_EQ(static_cast<void const*>(ascii.data), static_cast<void const*>(text));
    EXPECT_EQ(ascii.size, 6);

    // One-byte characters have to be widened for UTF-16, so this buffer cannot be attached: (6 +
    // 1) * 2 = 14 bytes.
    NBuffer utf16 = literal.GetUTF16(1);
    EXPECT_FALSE(utf16.attached);
    ASSERT_EQ(utf16.size, 14);
    uint16_t const* units = reinterpret_cast<uint16_t const*>(utf16.data);
    EXPECT_EQ(units[0], 'P');
    EXPECT_EQ(units[5], 't');
    EXPECT_EQ(units[6], 0);
}

TEST(NStringConvert, EmptyTextsGiveEmptyOrOneZeroElement)
{
    NStringT<60> literal;
    NStringT<60> owned;
    // Gives the second string storage of its own with no text in it, so both kinds of empty string
    // go through the same checks.
    owned.PrepareToModifyAndResize(0);
    ASSERT_EQ(owned.GetStorageKind(), 1);
    for (NStringT<60> const* s : {&literal, &owned})
    {
        SCOPED_TRACE(s->GetStorageKind());
        EXPECT_EQ(s->GetUTF8(0).size, 0);
        EXPECT_EQ(s->GetUTF8(1).size, 1);
        EXPECT_EQ(s->GetUTF16(0).size, 0);
        EXPECT_EQ(s->GetUTF16(1).size, 2);
        EXPECT_EQ(s->GetASCII(0).size, 0);
        EXPECT_EQ(s->GetASCII(1).size, 1);
        EXPECT_EQ(s->CreateASCII(0).size, 0);
        NBuffer zero = s->CreateASCII(1);
        ASSERT_EQ(zero.size, 1);
        EXPECT_EQ(zero.data[0], 0);
    }
}

TEST(NStringConvert, CreateAsciiKeepsLatin1AndSimplifiesTheRest)
{
    struct Case { char const* name; uint16_t unit; uint8_t byte; };
    // Units below 0x100 keep their value. Others are reduced to their base character and then cut
    // to the low byte: U+1E08 goes through U+00C7 to C, and U+0419 becomes U+0418, hence 0x18. A
    // unit without a base is only cut, so U+212B gives 0x2B.
    Case const cases[] = {
        {"e acute stays Latin-1", 0x00E9, 0xE9}, {"sharp s stays Latin-1", 0x00DF, 0xDF},
        {"A macron", 0x0100, 'A'},               {"C cedilla acute, recursive", 0x1E08, 'C'},
        {"long s dot keeps base low byte", 0x1E9B, 0x7F}, {"short I keeps base low byte", 0x0419, 0x18},
        {"not equal sign", 0x2260, '='},         {"Angstrom sign has no row", 0x212B, 0x2B},
        {"CJK outside the table", 0x4E00, 0x00}, {"Hangul left out", 0xAC00, 0x00},
        {"last row", 0xFB4E, 0xE4},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NStringT<60> s = AppendedUnits({'x', c.unit, 'y'});
        NBuffer b = s.CreateASCII(1);
        EXPECT_FALSE(b.attached);
        ASSERT_EQ(b.size, 4);
        EXPECT_EQ(b.data[1], c.byte);
        EXPECT_EQ(b.data[3], 0);
        NBuffer viaGet = s.GetASCII(0);
        EXPECT_FALSE(viaGet.attached);
        // The first buffer was made with a zero at the end and this one without, so only three
        // bytes are compared.
        EXPECT_EQ(Bytes(viaGet), Bytes(b).substr(0, 3));
    }
    NStringT<24> literal("abc");
    EXPECT_EQ(Bytes(literal.CreateASCII(0)), "abc");
    // Unlike GetASCII above, CreateASCII copies even a literal.
    EXPECT_FALSE(literal.CreateASCII(0).attached);
}

TEST(NStringConvert, Utf8MatchesPythonBothWays)
{
    NStringT<60> text = AppendedUnits(kMixedUnits);
    NBuffer encoded = text.GetUTF8(0);
    EXPECT_FALSE(encoded.attached);
    EXPECT_EQ(Bytes(encoded), kMixedUtf8);
    NBuffer terminated = text.GetUTF8(1);
    // The zero is added by count because a plain "\0" literal would convert to an empty string.
    EXPECT_EQ(Bytes(terminated), kMixedUtf8 + std::string(1, '\0'));

    NBuffer input;
    std::memcpy(input.Allocate((long long)kMixedUtf8.size()), kMixedUtf8.data(), kMixedUtf8.size());
    // The earlier text must be replaced, not extended, which the length check below would reveal.
    NStringT<24> decoded("previous");
    decoded.SetUTF8(input);
    ASSERT_EQ(decoded.GetLength(), int(kMixedUnits.size()));
    for (size_t i = 0; i < kMixedUnits.size(); ++i)
        EXPECT_EQ(uint16_t(decoded[int(i)]), kMixedUnits[i]) << i;
}

TEST(NStringConvert, SetUtf8StoresByTheTargetWidth)
{
    std::string const longText(100, 'q');
    NBuffer input;
    std::memcpy(input.Allocate((long long)longText.size()), longText.data(), longText.size());

    NStringT<60> wide;
    wide.SetUTF8(input);
    EXPECT_EQ(wide.GetStorageKind(), 2);
    EXPECT_EQ(wide.GetReferenceCount(), 1); // the temporary's reference is gone
    EXPECT_EQ(wide.GetLength(), 100);

    NBuffer shortInput;
    std::memcpy(shortInput.Allocate(3), "abc", 3);
    // The copy starts out on the storage of wide; once it takes the short text it must give up
    // that reference, so the count of wide is 1 again.
    NStringT<60> replaced(wide);
    replaced.SetUTF8(shortInput);
    EXPECT_EQ(replaced.GetStorageKind(), 1);
    EXPECT_EQ(wide.GetReferenceCount(), 1);
}
