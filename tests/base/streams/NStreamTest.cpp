// Generic stream operations: defaults, line reading, text forms, forward seek,
// copying and the buffered reader/writer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "base/streams/NMemoryStream.h"
#include "base/streams/NStream.h"
#include "tests/base/streams/StreamTestSupport.h"

using namespace streamtest;

namespace
{
// Forward-only source that implements Read (and position/size) and nothing
// else, so every other operation runs the NStream generic code.
class ForwardStream : public NStream
{
public:
    explicit ForwardStream(Bytes b) : bytes(std::move(b)) {}
    long long Read(void* data, long long count) override
    {
        // Counted before the end test, so reads that return nothing are counted as well.
        ++readCalls;
        // At the end the difference is 0 and the method returns before the copy.
        long long n = std::min<long long>(count, (long long)bytes.size() - position);
        if (n <= 0)
            return 0;
        std::memcpy(data, bytes.data() + position, size_t(n));
        position += n;
        return n;
    }
    long long GetPosition() const override { return position; }
    long long GetSize() const override { return (long long)bytes.size(); }

    Bytes bytes;
    long long position = 0;
    int readCalls = 0;
};

// Records every Write call.
class SinkStream : public NStream
{
public:
    void Write(void const* data, long long count) override
    {
        auto const* p = static_cast<unsigned char const*>(data);
        written.insert(written.end(), p, p + count);
        writes.push_back(count);
    }
    Bytes written;
    // Sizes of the single calls, kept apart from the joined bytes so that tests can check how the
    // output was split.
    std::vector<long long> writes;
};

Bytes B(std::string const& s)
{
    return Bytes(s.begin(), s.end());
}
} // namespace

TEST(NStreamDefaults, UnprovidedOperationsRaiseNotImplemented)
{
    NStream plain;
    const NStream& constant = plain;
    char byte = 0;
    ExpectError([&] { plain.GetStream(); }, "Service \"return substream\" is not implemented.", 1);
    ExpectError([&] { plain.Write(&byte, 1); }, "Service \"write to stream\" is not implemented.", 1);
    ExpectError([&] { plain.Read(&byte, 1); }, "Service \"read from stream\" is not implemented.", 1);
    ExpectError([&] { constant.GetPosition(); }, "Service \"get stream position\" is not implemented.", 1);
    ExpectError([&] { plain.Flush(); }, "Service \"flush stream\" is not implemented.", 1);
    ExpectError([&] { constant.Eof(); }, "Service \"end of stream test\" is not implemented.", 1);
    ExpectError([&] { plain.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
    ExpectError([&] { constant.GetSize(); }, "Service \"stream size detection\" is not implemented.", 1);
    // The one query here that raises nothing: a plain base stream answers true.
    EXPECT_TRUE(plain.IsOpen());
    ExpectError([] { NStream::ThrowOperatorError(); }, "Could not read the required data from stream.", 256);
    ExpectError([] { NStreamReader::ThrowNoMoreData(); }, "No more data in source stream.", 256);
}

// Line reading runs through both the generic code and the memory stream's own.
template <class S>
class NStreamLines : public ::testing::Test
{
};
using LineSources = ::testing::Types<ForwardStream, NMemoryStream>;
// Runs each typed test below once per source type, so both line readers are held to the same
// results.
TYPED_TEST_SUITE(NStreamLines, LineSources);

// Fills a stream so that reading starts at its first byte. A memory stream stands at its end after
// writing and has to be rewound. ForwardStream takes the bytes directly and must be fresh, because
// its position is not reset.
template <class S>
void Load(S& stream, Bytes const& bytes)
{
    if constexpr (std::is_same_v<S, NMemoryStream>)
    {
        stream.Write(bytes.data(), (long long)bytes.size());
        stream.Seek(0, NStream::FromBeginning);
    }
    else
    {
        stream.bytes = bytes;
    }
}

// Makes a loaded stream on the heap. ForwardStream has no constructor without arguments, so it
// starts with empty bytes and Load fills it.
template <class S>
std::unique_ptr<S> Source(Bytes const& bytes)
{
    std::unique_ptr<S> s;
    if constexpr (std::is_same_v<S, NMemoryStream>)
        s = std::make_unique<S>();
    else
        s = std::make_unique<S>(Bytes());
    Load(*s, bytes);
    return s;
}

TYPED_TEST(NStreamLines, CrLfLinesThenEnd)
{
    auto s = Source<TypeParam>({'a', 'b', 13, 10, 'c', 'd'});
    NStringT<60> line;
    ASSERT_TRUE(s->ReadLine(line));
    EXPECT_EQ(Narrow(line), "ab");
    ASSERT_TRUE(s->ReadLine(line));
    EXPECT_EQ(Narrow(line), "cd");  // final line without line feed still comes back once
    EXPECT_FALSE(s->ReadLine(line));
    // This overload returns the line itself and so cannot report the end with false; it raises
    // instead.
    ExpectError([&] { s->ReadLine(); }, "Could not load a line from stream.", 256);
}

TYPED_TEST(NStreamLines, LongLineComesBackWhole)
{
    // 700 bytes are two chunks of 255 and a rest of 190, so the line has to be joined from three
    // pieces. The changing letters reveal a lost or swapped piece, which equal letters would hide.
    std::string longLine(700, 'x');
    for (size_t i = 0; i < longLine.size(); ++i)
        longLine[i] = char('a' + i % 26);
    auto s = Source<TypeParam>(B(longLine + "\nnext"));
    EXPECT_EQ(Narrow(s->ReadLine()), longLine);
    EXPECT_EQ(Narrow(s->ReadLine()), "next");
}

TYPED_TEST(NStreamLines, LineOfExactlyOneChunkBeforeEnd)
{
    // 255 bytes fill one chunk to the brim; the end must still give the line once.
    std::string line(255, 'q');
    auto s = Source<TypeParam>(B(line));
    NStringT<60> text;
    ASSERT_TRUE(s->ReadLine(text));
    EXPECT_EQ(Narrow(text), line);
    EXPECT_FALSE(s->ReadLine(text));
}

TYPED_TEST(NStreamLines, BytesAreCharactersNotUtf8)
{
    auto s = Source<TypeParam>({0xC3, 0xA9, 0x00, 'z'});
    NStringT<60> line = s->ReadLine();
    // Decoding these two bytes as UTF-8 would give a single character.
    ASSERT_EQ(line.GetLength(), 2);
    EXPECT_EQ(uint16_t(line.GetCharacter(0)), 0xC3);
    EXPECT_EQ(uint16_t(line.GetCharacter(1)), 0xA9);
    EXPECT_EQ(Narrow(s->ReadLine()), "z");  // NUL ends a line like a line feed
}

TYPED_TEST(NStreamLines, ReadAllLines)
{
    struct Case
    {
        char const* name;
        std::string input;
        int maxLines;
        std::string expected;
    };
    // A line feed goes in front of each line instead of between lines, so "x" and "y" give
    // "\nx\ny". Two empty lines before "w" therefore give three line feeds in a row.
    const Case cases[] = {
        {"two of three", "x\ny\nz", 2, "\nx\ny"},
        {"all", "x\ny\nz", 10, "\nx\ny\nz"},
        {"empty stream", "", 5, ""},
        {"zero lines", "x\n", 0, ""},
        {"empty line kept", "\n\nw", 3, "\n\n\nw"},
    };
    for (auto const& c : cases)
    {
        auto s = Source<TypeParam>(B(c.input));
        EXPECT_EQ(Narrow(s->ReadAllLines(c.maxLines)), c.expected) << c.name;
    }
}

TYPED_TEST(NStreamLines, StringAndHexaForms)
{
    auto s = Source<TypeParam>({'a', 0, 13, 'b', 9, 1});
    // Six bytes give four characters: the zero and the carriage return together leave one line
    // feed, the tab stays and the byte 1 disappears.
    EXPECT_EQ(Narrow(s->GetString(0)), "a\nb\t");
    auto h = Source<TypeParam>({0x00, 0xAB, 0x7F});
    EXPECT_EQ(Narrow(h->GetHexaString(0)), "00AB7F");
}

TEST(NStreamLines, GenericReadLineToBufferResults)
{
    ForwardStream s(B("abc\r\r"));
    char buffer[3];
    // The capacity includes the terminating zero, so 3 leaves room for two bytes.
    EXPECT_EQ(s.ReadLineToBuffer(buffer, 3), 1);  // two bytes fit, the line goes on
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(s.ReadLineToBuffer(buffer, 3), 0);  // 'c', carriage returns skipped, then the end
    EXPECT_STREQ(buffer, "c");
    EXPECT_EQ(s.ReadLineToBuffer(buffer, 3), 2);
    // Room for the terminator alone gives 1 with an empty string, even at the end of the stream,
    // where capacity 3 has just given 2.
    EXPECT_EQ(s.ReadLineToBuffer(buffer, 1), 1);
    EXPECT_STREQ(buffer, "");
}

TEST(NStreamSeek, GenericForwardSeek)
{
    ForwardStream s(MakeBytes(5000, 1));
    // ForwardStream has no Seek of its own and its position changes in Read alone, so reaching
    // 3000 means that the base read its way there.
    s.Seek(3000, NStream::FromBeginning);
    EXPECT_EQ(s.position, 3000);
    s.Seek(100, NStream::FromCurrent);
    EXPECT_EQ(s.position, 3100);
    s.Seek(-10, NStream::FromEnd);
    EXPECT_EQ(s.position, 4990);
    // The target 10 lies behind position 4990, and a source that can only be read forward has no
    // way back.
    ExpectError([&] { s.Seek(10, NStream::FromBeginning); },
                "Service \"backward seek in a stream\" is not implemented.", 1);
    ExpectError([&] { s.Seek(0, NStream::SeekOrigin(3)); }, "Invalid seek origin.", 2);
    s.Seek(100000, NStream::FromCurrent);  // past the end stops there without error
    EXPECT_EQ(s.position, 5000);
}

TEST(NStreamText, WriteTextLineAndSpace)
{
    SinkStream sink;
    sink.WriteText(NStringT<60>("plain"));
    NStringT<60> accented;
    accented.AppendCharacters(NChar(0xE9), 1);  // é
    accented.AppendCharacters(NChar(0x20AC), 1);  // €
    sink.WriteLine(accented);
    sink.WriteSpace(2500);
    // Neither this call nor the negative one may reach Write, since an extra entry would shift the
    // last three sizes compared below.
    sink.WriteSpace(0);
    sink.WriteSpace(-3);
    Bytes expected = B("plain");
    // The text goes out as UTF-8: 0xE9 becomes two bytes and 0x20AC three, followed by the
    // carriage return and line feed of WriteLine.
    for (unsigned char b : {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 13, 10})
        expected.push_back(b);
    expected.insert(expected.end(), 2500, 0);
    EXPECT_EQ(sink.written, expected);
    // WriteSpace goes out in chunks of at most 1024 bytes.
    const std::vector<long long> tail(sink.writes.end() - 3, sink.writes.end());
    // 1024 + 1024 + 452 = 2500.
    EXPECT_EQ(tail, (std::vector<long long>{1024, 1024, 452}));
}

TEST(NStreamCopy, CopiesInChunksOf64KiB)
{
    ForwardStream source(MakeBytes(70000, 7));
    NMemoryStream target;
    EXPECT_EQ(source.CopyTo(target, 0), 0);
    // A count of 0 must return without touching the source.
    EXPECT_EQ(source.readCalls, 0);
    EXPECT_EQ(source.CopyTo(target, 70000), 70000);
    // 70000 = 65536 + 4464 makes two reads. The requested count is then reached, so no third read
    // may look for the end.
    EXPECT_EQ(source.readCalls, 2);
    ASSERT_EQ(target.GetSize(), 70000);
    EXPECT_EQ(0, std::memcmp(target.GetData(), source.bytes.data(), 70000));

    ForwardStream shortSource(MakeBytes(100, 8));
    NMemoryStream shortTarget;
    EXPECT_EQ(shortSource.CopyTo(shortTarget, 1 << 20), 100);  // copies what there is
}

TEST(NStreamWriterTest, GathersAndFlushesOnDestruction)
{
    SinkStream sink;
    {
        NStreamWriter writer(&sink, 8);
        writer.Write("abc", 3);
        writer.Write("defg", 4);
        // 3 + 4 = 7 bytes fit into the buffer of 8, so nothing has gone out yet.
        EXPECT_TRUE(sink.writes.empty());
        writer.Write("hijklmnopq", 10);  // larger than the room left: pending bytes, then the block
        EXPECT_EQ(sink.writes, (std::vector<long long>{7, 10}));
        // Stays in the buffer until the writer is destroyed at the end of this block, which is why
        // the remaining checks follow it.
        writer.WriteByte('r');
    }
    EXPECT_EQ(sink.written, B("abcdefghijklmnopqr"));
    EXPECT_EQ(sink.writes.back(), 1);
}

TEST(NStreamWriterTest, TextWriterWritesPendingBytesOnce)
{
    SinkStream sink;
    {
        NStreamTextWriter writer(&sink, nullptr);
        EXPECT_EQ(writer.capacity, 1024);
        // Filling the buffer and setting used directly puts three bytes in the pending state
        // without going through Write.
        std::memcpy(writer.buffer, "xyz", 3);
        writer.used = 3;
    }
    // A second flush during destruction would add another entry here.
    EXPECT_EQ(sink.writes, (std::vector<long long>{3}));
    EXPECT_EQ(sink.written, B("xyz"));
}

TEST(NStreamReaderTest, OwnsItsBuffer)
{
    ForwardStream source(B("hello"));
    NStreamReader reader(&source, 1024);
    EXPECT_EQ(reader.capacity, 1024);
    // The caller fills the buffer itself: capacity bounds the read and count then tells how many
    // bytes are valid, here 5 of 1024.
    reader.count = int32_t(reader.stream->Read(reader.buffer, reader.capacity));
    EXPECT_EQ(reader.count, 5);
    EXPECT_EQ(0, std::memcmp(reader.buffer, "hello", 5));
}
