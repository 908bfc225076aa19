/*
 * Exercises the word parser on short texts, looking at the words returned, at what remains unread
 * and at when isEnd is set. Source joins a stream, a UTF-8 reader and a parser whose class table
 * sorts characters into separators, specials and words. Tests for plain reading come first, then
 * reading up to a character and up to a sequence, with whitespace either collapsed or kept.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "base/encodings/NEncoding.h"
#include "base/xml/NWordParser.h"
#include "base/streams/NMemoryStream.h"

namespace
{

// Keeps the low byte of each character, so it suits ASCII results; the test with wider characters
// compares them one by one instead.
std::string Narrow(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

// A parser over UTF-8 text with the mark-up class table.
struct Source
{
    // The stream is attached to the member bytes and not to the argument, which may be a
    // temporary. Specials are set after the separator range, and characters given neither class
    // count as parts of words.
    explicit Source(std::string const& text) : bytes(text)
    {
        stream.Attach(bytes.data(), (long long)bytes.size());
        reader = std::make_unique<NStreamTextReader>(&stream, NEncoding::GetCodec(NStringT<60>("utf-8")));
        parser.reader = reader.get();
        parser.SetClass(0, 32, NWordParser::kSeparator);
        for (char c : std::string("!\"/<=>"))
            parser.classTable[(unsigned char)c] = NWordParser::kSpecial;
    }
    // The order matters: members are destroyed from last to first, so the parser goes before the
    // reader it points to, and the reader before its stream.
    std::string bytes;
    NMemoryStream stream;
    std::unique_ptr<NStreamTextReader> reader;
    NWordParser parser;
};

// FAIL() returns from the enclosing function, which therefore has to return void. The context must
// be empty as well as the message and code being right.
void ExpectNoEndingDelimiter(std::function<void()> const& f)
{
    try
    {
        f();
        FAIL() << "expected the end-of-input error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Narrow(e.message), "Invalid file contents. No ending delimiter found.");
        EXPECT_EQ(e.code, 256);
        EXPECT_TRUE(e.context.IsEmpty());
    }
}

TEST(NWordParser, ReadStopsAtSpecialCharacterAndLeavesItUnread)
{
    Source s("name=");
    EXPECT_EQ(Narrow(s.parser.Read()), "name");
    // Read shows a special character without consuming it; ReadSpecChar is what moves past it. A
    // loop that calls Read alone would get "=" again and again.
    EXPECT_EQ(Narrow(s.parser.Read()), "=");
    EXPECT_EQ(s.parser.ReadSpecChar(), NChar('='));
    EXPECT_EQ(Narrow(s.parser.Read()), "");
    EXPECT_TRUE(s.parser.isEnd);

    Source t("  =x");
    EXPECT_EQ(Narrow(t.parser.Read()), "=");
    EXPECT_EQ(t.parser.ReadSpecChar(), NChar('='));
    EXPECT_EQ(t.parser.ReadSpecChar(), NChar(0)) << "a word character is not consumed";
    EXPECT_EQ(Narrow(t.parser.Read()), "x");
}

TEST(NWordParser, ReadConsumesOneSeparatorAndNeverSpansLines)
{
    Source s("abc def");
    EXPECT_EQ(Narrow(s.parser.Read()), "abc");
    // Three letters and the one space after them are consumed, so the next word starts at 4.
    EXPECT_EQ(s.parser.position, 4);
    EXPECT_EQ(Narrow(s.parser.Read()), "def");

    Source lines("xx ab\ncd");
    EXPECT_EQ(Narrow(lines.parser.Read()), "xx");
    EXPECT_EQ(Narrow(lines.parser.Read()), "ab");
    EXPECT_EQ(Narrow(lines.parser.Read()), "cd");
    // Returning the last word does not set isEnd. The flag follows with the next Read, which finds
    // nothing, so callers must test it after an empty result.
    EXPECT_FALSE(lines.parser.isEnd);
    EXPECT_EQ(Narrow(lines.parser.Read()), "");
    EXPECT_TRUE(lines.parser.isEnd);
}

TEST(NWordParser, WithoutReaderTheLineIsTheWholeInput)
{
    NWordParser p;
    p.SetClass(0, 32, NWordParser::kSeparator);
    p.line = "a b";
    EXPECT_EQ(Narrow(p.Read()), "a");
    EXPECT_EQ(Narrow(p.Read()), "b");
    EXPECT_FALSE(p.isEnd);
    EXPECT_EQ(Narrow(p.Read()), "");
    EXPECT_TRUE(p.isEnd);
}

// The field rest shows where the parser stopped, and thereby that the delimiter itself was
// consumed.
struct CollapseCase
{
    char const* name;
    char const* input;
    char const* expected;
    bool endFlag;
    char const* rest;  // what Read gives afterwards
};

class NWordParserCollapse : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(NWordParserCollapse, ReadToCharacterNoException)
{
    CollapseCase const& c = GetParam();
    Source s(c.input);
    EXPECT_EQ(Narrow(s.parser.ReadToCharacterNoException(NChar('<'))), c.expected);
    EXPECT_EQ(s.parser.isEnd, c.endFlag);
    EXPECT_EQ(Narrow(s.parser.Read()), c.rest);
}

// Runs of whitespace become one space, also at the start. A line end between words counts as a
// space, but directly before the delimiter it adds nothing: "ab\n<" gives "ab". In threeLines the
// tab after the line end is what leaves the closing space.
INSTANTIATE_TEST_SUITE_P(
    Cases, NWordParserCollapse,
    ::testing::Values(CollapseCase{"word", "abc<", "abc", false, ""},
                      CollapseCase{"delimiterOnly", "<x", "", false, "x"},
                      CollapseCase{"spacesOnly", "  <", " ", false, ""},
                      CollapseCase{"endOfInput", "a  b", "a b", true, ""},
                      CollapseCase{"threeLines", "\n\tHello   world\n\t<z", " Hello world ", false, "z"},
                      CollapseCase{"lineEndIsASpace", "ab\ncd<", "ab cd", false, ""},
                      CollapseCase{"lineEndBeforeDelimiter", "ab\n<", "ab", false, ""},
                      CollapseCase{"emptyInput", "", "", true, ""}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(NWordParser, ReadToCharacterRawJoinsLinesDirectly)
{
    Source s("ab\ncd\"rest");
    // The second argument selects the mode: 0 keeps the characters as they are, 1 collapses
    // whitespace. In raw mode the line end itself disappears.
    EXPECT_EQ(Narrow(s.parser.ReadToCharacter(NChar('"'), 0)), "abcd");
    EXPECT_EQ(Narrow(s.parser.Read()), "rest");

    Source raw("  a\t b \"");
    EXPECT_EQ(Narrow(raw.parser.ReadToCharacter(NChar('"'), 0)), "  a\t b ") << "raw keeps whitespace";
}

// Unlike ReadToCharacterNoException, this method raises when text was read but the delimiter never
// came.
TEST(NWordParser, ReadToCharacterRaisesWhenInputEndsFirst)
{
    Source raw("ab\ncd");
    ExpectNoEndingDelimiter([&] { raw.parser.ReadToCharacter(NChar('"'), 0); });
    EXPECT_TRUE(raw.parser.isEnd);

    Source collapsed("DOCTYPE x");
    ExpectNoEndingDelimiter([&] { collapsed.parser.ReadToCharacter(NChar('>'), 1); });

    // Nothing left at the start: quiet, end flag set.
    Source empty("");
    EXPECT_EQ(Narrow(empty.parser.ReadToCharacter(NChar('>'), 1)), "");
    EXPECT_TRUE(empty.parser.isEnd);
    Source emptyRaw("");
    EXPECT_EQ(Narrow(emptyRaw.parser.ReadToCharacter(NChar('"'), 0)), "");
    EXPECT_TRUE(emptyRaw.parser.isEnd);
}

TEST(NWordParser, ReadToSequence)
{
    // The single hyphen inside the text must not be taken for the start of the sequence.
    Source s("x - y-->z");
    EXPECT_EQ(Narrow(s.parser.ReadToSequence(NStringT<60>("-->"))), "x - y");
    EXPECT_EQ(Narrow(s.parser.Read()), "z");

    // Whitespace at both ends is dropped here, whereas ReadToCharacterNoException keeps one space.
    Source lines("  one\n two -->");
    EXPECT_EQ(Narrow(lines.parser.ReadToSequence(NStringT<60>("-->"))), "one two");

    Source caseless("a xEnDy");
    EXPECT_EQ(Narrow(caseless.parser.ReadToSequence(NStringT<60>("end"))), "a x") << "ASCII case ignored";
    EXPECT_EQ(Narrow(caseless.parser.Read()), "y");

    // The sequence has to be unbroken; "-- >" with its space does not end the text.
    Source split("x -- >");
    ExpectNoEndingDelimiter([&] { split.parser.ReadToSequence(NStringT<60>("-->")); });
    EXPECT_TRUE(split.parser.isEnd);

    Source empty("");
    EXPECT_EQ(Narrow(empty.parser.ReadToSequence(NStringT<60>("-->"))), "");
    EXPECT_TRUE(empty.parser.isEnd);
}

TEST(NWordParser, CharactersAbove255AreWordCharacters)
{
    // "é" and "€" in UTF-8 around a separator.
    Source s("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC=");
    NStringT<60> const first = s.parser.Read();
    // The length counts characters, not bytes: the word takes five bytes in UTF-8.
    ASSERT_EQ(first.GetLength(), 3);
    EXPECT_EQ(first.GetCharacter(0), NChar(0xE9));
    NStringT<60> const second = s.parser.Read();
    ASSERT_EQ(second.GetLength(), 1);
    EXPECT_EQ(second.GetCharacter(0), NChar(0x20AC));
    EXPECT_EQ(s.parser.ReadSpecChar(), NChar('='));
}

} // namespace
