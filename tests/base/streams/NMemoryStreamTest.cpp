// Memory streams (owning and attached) and size-limited windows.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base/streams/NMemoryStream.h"
#include "tests/base/streams/StreamTestSupport.h"

using namespace streamtest;

// Exercises a growing memory stream and a stream that exposes a window of limited size onto
// another one. The cases write known bytes, move the position and compare size, position,
// allocated length and contents. Memory can belong to the stream or be attached by the caller, and
// can be handed out again as an NBuffer, so several cases follow who has to free it. A window
// begins where the inner stream stands at Open and moves that stream along with itself.
TEST(NMemoryStreamTest, GrowthRule)
{
    struct Case
    {
        char const* name;
        std::vector<long long> writes;
        // Allocation expected after the write of the same index, so this list needs an entry for
        // each write.
        std::vector<long long> allocated;
    };
    // The first allocation is exact: 5 bytes give 5. Later growth goes to a power of two, so 5 + 1
    // = 6 gives 8 and 3 + 1000 = 1003 gives 1024. A write that fits changes nothing: 10 + 1 + 5 =
    // 16 stays at 16.
    const Case cases[] = {
        {"first exact, then power of two", {5, 1}, {5, 8}},
        {"ten then one", {10, 1}, {10, 16}},
        {"fits in place", {10, 1, 5}, {10, 16, 16}},
        {"tiny needs stay unrounded", {1, 1}, {1, 2}},
        {"large jump", {3, 1000}, {3, 1024}},
    };
    for (auto const& c : cases)
    {
        NMemoryStream s;
        for (size_t i = 0; i < c.writes.size(); ++i)
        {
            const Bytes bytes = MakeBytes(size_t(c.writes[i]), uint32_t(i));
            s.Write(bytes.data(), c.writes[i]);
            EXPECT_EQ(s.GetAllocatedLength(), c.allocated[i]) << c.name << " write " << i;
        }
    }
}

TEST(NMemoryStreamTest, SeekClampsIntoTheData)
{
    struct Case
    {
        char const* name;
        long long offset;
        NStream::SeekOrigin origin;
        long long expected;
    };
    // Every case starts at position 3 of 10 bytes. Moving by -5 would give -2 and ends at 0; 5
    // beyond the end would give 15 and ends at 10.
    const Case cases[] = {
        {"back past the start", -5, NStream::FromCurrent, 0},
        {"past the end", 5, NStream::FromEnd, 10},
        {"from end", -4, NStream::FromEnd, 6},
        {"absolute", 7, NStream::FromBeginning, 7},
        {"negative absolute", -1, NStream::FromBeginning, 0},
    };
    const Bytes data = MakeBytes(10, 3);
    for (auto const& c : cases)
    {
        NMemoryStream s;
        s.Write(data.data(), 10);
        s.Seek(3, NStream::FromBeginning);
        s.Seek(c.offset, c.origin);
        EXPECT_EQ(s.GetPosition(), c.expected) << c.name;
        EXPECT_EQ(s.GetSize(), 10) << c.name;
    }
    NMemoryStream s;
    ExpectError([&] { s.Seek(0, NStream::SeekOrigin(-1)); }, "Invalid seek origin.", 2);
}

TEST(NMemoryStreamTest, ReadWriteOverwriteAndErrors)
{
    NMemoryStream s;
    s.Write("hello world", 11);
    s.Seek(6, NStream::FromBeginning);
    // Five of the bytes replace "world" and the sixth takes the size from 11 to 12.
    s.Write("there!", 6);  // overwrites and extends
    EXPECT_EQ(s.GetSize(), 12);
    s.Seek(0, NStream::FromBeginning);
    char text[32] = {};
    EXPECT_EQ(s.Read(text, 100), 12);
    EXPECT_STREQ(text, "hello there!");
    EXPECT_TRUE(s.Eof());
    EXPECT_EQ(s.Read(text, 5), 0);
    s.Write(text, 0);
    ExpectError([&] { s.Read(text, -1); }, "Trying to read a block of negative size.", 0);
    ExpectError([&] { s.Write(text, -1); }, "Trying to write a block of negative size.", 0);
    ExpectError([&] { s.ReadLineToBuffer(text, -1); }, "Trying to read a string of negative size.", 0);
    EXPECT_EQ(s.GetSize(), 12);  // errors leave the stream as it was
}

TEST(NMemoryStreamTest, WritingItsOwnBytesWhileGrowing)
{
    // Regression: the source pointed into memory that growing had just freed.
    NMemoryStream s;
    s.Write("abcdefgh", 8);
    for (int i = 0; i < 6; ++i)
        s.Write(s.GetData(), s.GetSize());  // doubles the data, moving it each time
    ASSERT_EQ(s.GetSize(), 8 << 6);
    for (long long i = 0; i < s.GetSize(); ++i)
        ASSERT_EQ(s.GetData()[i], "abcdefgh"[i % 8]) << "byte " << i;
    s.Seek(2, NStream::FromBeginning);
    // Moves "defg" from offset 3 to offset 2, so source and target share offsets 3 to 5. The
    // result is "ab", "defg", the old "gh" and the "ab" of the next repetition; reading source
    // bytes already overwritten would break it.
    s.Write(s.GetData() + 3, 4);  // overlapping copy inside the data
    EXPECT_EQ(0, std::memcmp(s.GetData(), "abdefgghab", 10));
}

TEST(NMemoryStreamTest, LineReadingOnMemory)
{
    NMemoryStream s;
    s.Write("ab\r\n\r\r", 6);
    s.Seek(0, NStream::FromBeginning);
    char buffer[8];
    EXPECT_EQ(s.ReadLineToBuffer(buffer, 0), 0);
    EXPECT_EQ(s.GetPosition(), 0);
    // Result 0 stands for a delivered line. The carriage return is dropped from the text but still
    // consumed with the line feed, which makes 4 bytes.
    EXPECT_EQ(s.ReadLineToBuffer(buffer, 8), 0);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(s.GetPosition(), 4);  // just past the line feed
    EXPECT_EQ(s.ReadLineToBuffer(buffer, 8), 0);  // only carriage returns before the end: 0, not 2
    EXPECT_EQ(s.GetPosition(), 6);
    // With no bytes left at all the result is 2, which tells the end apart from an empty line.
    EXPECT_EQ(s.ReadLineToBuffer(buffer, 8), 2);
}

TEST(NMemoryStreamTest, AttachedMemoryIsWrittenInPlaceAndNeverGrown)
{
    unsigned char memory[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    {
        NMemoryStream s;
        s.Write("xyz", 3);  // owned memory is freed by Attach
        s.Attach(memory, 6);
        EXPECT_TRUE(s.IsAttached());
        EXPECT_EQ(s.GetSize(), 6);
        EXPECT_EQ(s.GetPosition(), 0);
        s.Seek(2, NStream::FromBeginning);
        s.Write("XY", 2);
        EXPECT_EQ(0, std::memcmp(memory, "abXYef", 6));
        s.Seek(5, NStream::FromBeginning);
        // Three bytes from position 5 would end at 8, beyond the 6 attached ones. The comparison
        // after this block still finds the 'f', so not even the byte that fits may be written.
        ExpectError([&] { s.Write("123", 3); },
                    "The stream cannot be written, because its size is out of range.", 256);
        ExpectError([&] { s.SetSize(7); }, "The stream cannot be written, because its size is out of range.",
                    256);
        s.SetSize(4);  // shrinking attached memory is fine
        // A position beyond the new size is pulled back to it.
        EXPECT_EQ(s.GetPosition(), 4);
        // The caller takes over the NBuffer object, hence the unique_ptr, while the attached mark
        // says that the bytes still belong to the array above.
        std::unique_ptr<NBuffer> handed(s.GetMBufferAndDetach());
        EXPECT_EQ(handed->data, memory);
        EXPECT_EQ(handed->size, 4);
        EXPECT_EQ(handed->attached, 1);
        EXPECT_EQ(s.GetSize(), 0);
    }
    EXPECT_EQ(0, std::memcmp(memory, "abXYef", 6));  // untouched by destruction

    NBuffer buffer;
    buffer.Attach(memory, 3);
    NMemoryStream s;
    s.Attach(buffer);
    char out[4] = {};
    EXPECT_EQ(s.Read(out, 10), 3);
    EXPECT_STREQ(out, "abX");
}

TEST(NMemoryStreamTest, SetSizeAndDetach)
{
    NMemoryStream s;
    s.SetSize(5);
    EXPECT_EQ(s.GetAllocatedLength(), 5);
    // Setting the size has to leave the position at 0, so that these bytes land at the start,
    // where the "ab" check below looks for them.
    s.Write("abc", 3);
    s.SetSize(100);
    EXPECT_EQ(s.GetAllocatedLength(), 128);
    s.SetSize(2);
    EXPECT_EQ(s.GetAllocatedLength(), 128);  // memory never shrinks
    EXPECT_EQ(s.GetPosition(), 2);
    std::unique_ptr<NBuffer> handed(s.GetMBufferAndDetach());
    EXPECT_EQ(handed->size, 2);
    EXPECT_EQ(handed->attached, 0);
    EXPECT_EQ(0, std::memcmp(handed->data, "ab", 2));
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetAllocatedLength(), 0);
    // The first allocation is exact again, so one byte gives a length of 1.
    s.Write("z", 1);  // usable again, owning
    EXPECT_EQ(s.GetAllocatedLength(), 1);
    s.Clear();
    EXPECT_EQ(s.GetAllocatedLength(), 0);
}

TEST(NSizeStreamTest, ReadsOnlyTheWindow)
{
    NMemoryStream inner;
    const Bytes data = MakeBytes(10, 5);
    inner.Write(data.data(), 10);
    inner.Seek(2, NStream::FromBeginning);
    NSizeStream window;
    // The two flags are seekable and owning, as their use in the cases below shows. The inner
    // stream is a local variable here, so the window must not own it.
    window.Open(&inner, 4, false, false);
    unsigned char out[10];
    EXPECT_EQ(window.Read(out, 10), 4);
    EXPECT_EQ(0, std::memcmp(out, data.data() + 2, 4));
    EXPECT_EQ(window.Read(out, 10), 0);
    EXPECT_TRUE(window.Eof());
    EXPECT_EQ(window.GetSize(), 4);
    EXPECT_EQ(window.GetStream(), &inner);
}

TEST(NSizeStreamTest, SeekRules)
{
    NMemoryStream inner;
    const Bytes data = MakeBytes(20, 6);
    inner.Write(data.data(), 20);
    inner.Seek(5, NStream::FromBeginning);

    NSizeStream fixed;
    fixed.Open(&inner, 10, false, false);
    unsigned char out[4];
    fixed.Read(out, 4);
    fixed.Seek(4, NStream::FromBeginning);  // accepted: already there
    fixed.Seek(4, NStream::FromCurrent);    // accepted as well: the offset equals the position
    EXPECT_EQ(fixed.GetPosition(), 4);
    // Offset 0 from the current position would not move anything, yet it is refused: a window
    // without seeking compares the raw offset with its position, and 0 is not 4.
    ExpectError([&] { fixed.Seek(0, NStream::FromCurrent); },
                "Seeking operation is forbidden for the size-stream.", 256);

    // Reading through the first window moved the inner stream on, so it is put back to make 5 the
    // base of the next window.
    inner.Seek(5, NStream::FromBeginning);
    NSizeStream seekable;
    seekable.Open(&inner, 10, true, false);
    seekable.Seek(-3, NStream::FromEnd);
    EXPECT_EQ(seekable.GetPosition(), 7);
    EXPECT_EQ(inner.GetPosition(), 12);  // base 5 + 7
    // From position 7 only three of the ten bytes remain, and they are bytes 12 to 14 of the inner
    // stream.
    EXPECT_EQ(seekable.Read(out, 4), 3);
    EXPECT_EQ(0, std::memcmp(out, data.data() + 12, 3));
    seekable.Seek(50, NStream::FromBeginning);
    EXPECT_EQ(seekable.GetPosition(), 10);
    ExpectError([&] { seekable.Seek(0, NStream::SeekOrigin(7)); }, "Invalid seek origin.", 2);
}

TEST(NSizeStreamTest, WriteBeyondWindowWritesWhatFitsThenRaises)
{
    // Comes from new because the window opened with the owning flag deletes it; the pointer must
    // not be used after the block below.
    auto* inner = new NMemoryStream();
    {
        NSizeStream window;
        window.Open(inner, 4, false, true);
        window.Write("ab", 2);
        // Two of the four places are taken, so "cd" is still written before the error is raised.
        // Attached memory, by contrast, refuses such a write as a whole.
        ExpectError([&] { window.Write("cdef", 4); },
                    "The stream cannot be written, because its size is out of range.", 256);
        EXPECT_EQ(window.GetPosition(), 4);
        ASSERT_EQ(inner->GetSize(), 4);
        EXPECT_EQ(0, std::memcmp(inner->GetData(), "abcd", 4));
        EXPECT_TRUE(window.IsOpen());
    }  // owns the inner stream: deleted here (the sanitizer build checks the leak)
}
