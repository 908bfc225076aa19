// Base64 text forms of bytes, checked against Python's base64 with the '-' alphabet.

#include <gtest/gtest.h>

#include <string>

#include "base/streams/NBase64.h"
#include "base/streams/NMemoryStream.h"
#include "tests/base/streams/StreamTestSupport.h"

using namespace streamtest;

namespace
{
std::string Encode(Bytes const& bytes)
{
    // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8,
    // none give 0. The returned length then cuts the buffer, so a wrong count shows in the
    // comparison.
    std::string out(4 * ((bytes.size() + 2) / 3), '?');
    const int n = NBase64::Encode(bytes.data(), int(bytes.size()), out.data());
    out.resize(size_t(n));
    return out;
}

// Returns what landed in the stream, while count receives the number the call itself reported, so
// a test can hold the two against each other.
Bytes Decode(NStringT<60> const& text, char flag, long long* count = nullptr)
{
    NMemoryStream out;
    const long long n = out.WriteBinarizedBASE64String(text, flag);
    if (count)
        *count = n;
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
}
} // namespace

TEST(NBase64Test, KnownAnswers)
{
    struct Case
    {
        char const* name;
        Bytes bytes;
        char const* text;
    };
    // The dash row in bits: FB FF splits into 62, 63 and 60 (four bits filled up with zeros),
    // which gives '+', '-' and '8', then one '=' for the missing third byte.
    const Case cases[] = {
        {"empty", {}, ""},
        {"abc", {'a', 'b', 'c'}, "YWJj"},
        {"one byte", {'a'}, "YQ=="},
        {"value 63 is a dash", {0xFB, 0xFF}, "+-8="},
        {"all ones", {0xFF, 0xFF, 0xFF}, "----"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Encode(c.bytes), c.text) << c.name;
    // A negative length must return 0 before anything is written, as the output pointer is null.
    unsigned char one = 1;
    EXPECT_EQ(NBase64::Encode(&one, -4, static_cast<char*>(nullptr)), 0);
}

TEST(NBase64Test, DecodingForms)
{
    struct Case
    {
        char const* name;
        char const* text;
        char flag;
        Bytes bytes;
        long long count;
    };
    // With flag 1 a leading '$' selects Base64 and text without it is read as hexadecimal; with
    // flag 0 the '$' is just an invalid character. Whole groups survive a stop, an open one is
    // dropped: "QU JD" gives nothing. At the plain end of the text, two pending characters hold 12
    // bits and still give a byte, one holds only 6 and gives none.
    const Case cases[] = {
        {"buffer text", "$+-8=", 1, {0xFB, 0xFF}, 2},
        {"plain", "QUJD", 0, {'A', 'B', 'C'}, 3},
        {"blank stops decoding", "QU JD", 0, {}, 0},
        {"line feed skipped", "QU\nJD", 0, {'A', 'B', 'C'}, 3},
        {"invalid drops the open group", "QUJDRA!x", 0, {'A', 'B', 'C'}, 3},
        {"padding ends the text", "YQ==QUJD", 0, {'a'}, 1},
        {"two pending without padding", "QUJDRA", 0, {'A', 'B', 'C', 'D'}, 4},
        {"one pending gives nothing", "QUJDR", 0, {'A', 'B', 'C'}, 3},
        {"dollar without flag", "$QUJD", 0, {}, 0},
        {"hexadecimal", "4a4B", 1, {0x4A, 0x4B}, 2},
        {"odd hexadecimal", "4a4", 1, {0x4A}, 1},
        {"empty", "", 1, {}, 0},
    };
    for (auto const& c : cases)
    {
        // No case expects -1, so an expected 0 has to come from the call.
        long long count = -1;
        EXPECT_EQ(Decode(NStringT<60>(c.text), c.flag, &count), c.bytes) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
}

TEST(NBase64Test, BadHexadecimalKeepsBytesBeforeIt)
{
    NMemoryStream out;
    // "41" is already in the stream when "zz" raises the error, and "42" is never reached.
    ExpectError([&] { out.WriteBinarizedBASE64String(NStringT<60>("41zz42"), 1); },
                "Invalid character to be converted to a number.", 0);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out.GetData()[0], 0x41);
}

TEST(NBase64Test, NonAsciiCharacterStopsDecoding)
{
    NStringT<60> text("QUJD");
    text.AppendCharacters(NChar(0x0141), 1);  // folds to 'A' in 8 bits, must not decode as 'A'
    text << NStringT<60>("QUJD");
    // The wide character falls on a group boundary, so the first three bytes stay and the second
    // "QUJD" adds nothing.
    EXPECT_EQ(Decode(text, 0), (Bytes{'A', 'B', 'C'}));
}

TEST(NBase64Test, StreamTextMatchesPythonBothWays)
{
    TempFolder folder;
    const Bytes data = MakeBytes(1000, 42);  // several 192-byte chunks and a padded tail
    NMemoryStream source;
    source.Write(data.data(), (long long)data.size());
    // The write left the position at the end, yet this call gives the whole content with its '$'
    // prefix. 1000 bytes are 5 * 192 + 40, and 40 leaves one byte over, so the text ends in "==".
    const std::string ours = Narrow(source.GetBASE64String(1, 1));
    ASSERT_EQ(ours[0], '$');

    WriteFile(folder.File("data.bin"), data);
    RunTool({"python3", "-c",
             "import base64,sys; sys.stdout.write(base64.b64encode(sys.stdin.buffer.read(), altchars=b'+-').decode())"},
            folder.File("data.bin"), folder.File("python.txt"));
    const Bytes python = ReadFile(folder.File("python.txt"));
    // Python writes no '$', so ours is compared without it.
    EXPECT_EQ(ours.substr(1), std::string(python.begin(), python.end()));

    // And Python's text decodes to the same bytes here.
    NStringT<60> text;
    std::string pythonText(python.begin(), python.end());
    text.AppendString(pythonText.data(), int(pythonText.size()));
    EXPECT_EQ(Decode(text, 0), data);

    // Without prefix and from the current position.
    source.Seek(999, NStream::FromBeginning);
    // Position 999 of 1000 leaves a single byte to encode.
    EXPECT_EQ(Narrow(source.GetBASE64String(0, 0)), Encode({data[999]}));
}
