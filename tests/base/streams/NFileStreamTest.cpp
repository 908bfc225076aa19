// File streams, C-library and console streams, and file mapping, on files in
// a temporary folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/streams/NFileMapping.h"
#include "base/streams/NFileStream.h"
#include "tests/base/streams/StreamTestSupport.h"

using namespace streamtest;

namespace
{
// Hands the path over by pointer and length, keeping its bytes as they are.
NStringT<60> Path(std::string const& path)
{
    NStringT<60> text;
    text.AppendString(path.data(), int(path.size()));
    return text;
}

const NSet<unsigned char> kRead(NFileStream::ModeRead);
// Write with create starts an empty file, dropping any content already there; write alone keeps
// it.
const NSet<unsigned char> kWriteCreate(NFileStream::ModeWrite | NFileStream::ModeCreate);
} // namespace

TEST(NFileStreamTest, MissingFileLeavesTheStreamClosed)
{
    TempFolder folder;
    NFileStream s;
    const std::string missing = folder.File("missing.bin");
    // The slash added to the name is missing from the expected message, because the path is
    // corrected before it is used and quoted. In these tests 257 marks a failed open, 258 a stream
    // that is not open and 256 a failed operation on an open one.
    ExpectError([&] { s.Open(Path(missing + "/"), kRead); },
                "File \"" + missing + "\" could not be opened. Make sure that it exists.", 257);
    EXPECT_FALSE(s.IsOpen());
    ExpectError([&] { s.GetSize(); }, "File stream is not initialized.", 258);
    char byte;
    ExpectError([&] { s.Read(&byte, 1); }, "File stream is not initialized.", 258);
    ExpectError([&] { s.Write(&byte, 1); }, "File stream is not initialized.", 258);
    // An empty path stands for the stream's current name, and a new stream has none to fall back
    // on.
    ExpectError([&] { NFileStream empty; empty.Open(NStringT<60>(), kRead); },
                "File \"\" could not be opened. Make sure that it exists.", 257);
    // The parent folder does not exist, so even create mode fails, with its own wording but the
    // same code.
    ExpectError([&] { s.Open(Path(folder.File("no/such/folder.bin")), kWriteCreate); },
                "File \"" + folder.File("no/such/folder.bin") +
                    "\" could not be created. Make sure there is no write-protected file already existing.",
                257);
}

TEST(NFileStreamTest, PathsAreCorrectedBeforeUse)
{
    TempFolder folder;
    {
        // HOME points into the temporary folder for this block, so "~" leads there. The stream is
        // declared after it and so is destroyed first, before the file is read back below.
        ScopedEnv home("HOME", folder.path.c_str());
        NFileStream s(NStringT<60>("~/home.bin"), kWriteCreate);
        EXPECT_EQ(Narrow(s.GetFileName()), folder.File("home.bin"));
        s.Write("h", 1);
    }
    EXPECT_EQ(ReadFile(folder.File("home.bin")), (Bytes{'h'}));
}

TEST(NFileStreamTest, WriteCreateReplacesAndReadBack)
{
    TempFolder folder;
    const std::string path = folder.File("data.bin");
    // Old content of 500 bytes, so that the size of 0 after opening proves it was replaced.
    WriteFile(path, MakeBytes(500, 1));
    const Bytes data = MakeBytes(3000, 2);
    {
        NFileStream s(Path(path), kWriteCreate);
        EXPECT_EQ(s.GetSize(), 0);  // a new, empty file
        s.Write(data.data(), (long long)data.size());
        s.Flush();
        EXPECT_TRUE(s.Eof());  // compares with the size at open (0), stays true
    }
    EXPECT_EQ(ReadFile(path), data);

    NFileStream s(Path(path), kRead);
    EXPECT_EQ(s.GetSize(), 3000);
    EXPECT_FALSE(s.Eof());
    // 1000 back from the end of 3000 is 2000, which leaves 1000 bytes for the 1500 asked for
    // below.
    s.Seek(-1000, NStream::FromEnd);
    EXPECT_EQ(s.GetPosition(), 2000);
    Bytes back(1500);
    EXPECT_EQ(s.Read(back.data(), 1500), 1000);  // fewer at the end of the file
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 1000, data.begin() + 2000));
    EXPECT_TRUE(s.Eof());
    EXPECT_EQ(s.Read(back.data(), 10), 0);
    s.Seek(5, NStream::SeekOrigin(9));  // other origins count from the start
    EXPECT_EQ(s.GetPosition(), 5);
    ExpectError([&] { s.Seek(-10, NStream::FromBeginning); }, "Could not perform file seek.", 256);
    // The stream is open for reading only, so the write is refused with the general write error.
    ExpectError([&] { s.Write("x", 1); },
                "Error writing to file \"" + path + "\". Probably the disk is full.", 256);

    s.Open(NStringT<60>(), kRead);  // empty path reopens the current name
    EXPECT_TRUE(s.IsOpen());
    // The last good seek went to 5, so 0 shows that the file was opened afresh.
    EXPECT_EQ(s.GetPosition(), 0);
    s.Close();
    EXPECT_FALSE(s.IsOpen());
}

TEST(NFileStreamTest, TruncateCutsAtThePosition)
{
    TempFolder folder;
    const std::string path = folder.File("cut.bin");
    const Bytes data = MakeBytes(100, 3);
    WriteFile(path, data);
    {
        // Without create the 100 bytes are kept, which gives Truncate something to cut.
        NFileStream s(Path(path), NSet<unsigned char>(NFileStream::ModeRead | NFileStream::ModeWrite));
        s.Seek(10, NStream::FromBeginning);
        s.Truncate();
        EXPECT_EQ(s.GetSize(), 10);
    }
    EXPECT_EQ(ReadFile(path), Bytes(data.begin(), data.begin() + 10));
}

TEST(NStdFileStreamTest, OpenSeekTruncate)
{
    TempFolder folder;
    const std::string path = folder.File("std.bin");
    WriteFile(path, MakeBytes(100, 4));
    NStdFileStream s;
    // Unlike NFileStream, an empty name is refused here with an error of its own.
    ExpectError([&] { s.Open(NStringT<60>(), kRead); },
                "Empty filename cannot be created. This is an internal error.", 0);
    ExpectError([&] { s.GetPosition(); }, "File stream is not initialized.", 258);
    // The message ends with the system's error text, so this expectation relies on the platform's
    // wording.
    ExpectError([&] { s.Open(Path(folder.File("none.bin")), kRead); },
                "File \"" + folder.File("none.bin") +
                    "\" could not be opened. Make sure that it exists.\nError: \"No such file or directory\".",
                257);
    s.Open(Path(path), NSet<unsigned char>(NFileStream::ModeWrite));
    EXPECT_EQ(s.GetSize(), 100);
    s.Seek(40, NStream::FromBeginning);
    EXPECT_EQ(s.GetPosition(), 40);
    // Cuts 100 bytes to 40 and leaves the position at the cut, which is now the end of the file.
    s.Truncate();
    EXPECT_EQ(s.GetSize(), 40);
    EXPECT_EQ(s.GetPosition(), 40);
    EXPECT_TRUE(s.Eof());
    ExpectError([&] { s.Seek(-5, NStream::FromBeginning); },
                "Error performing seek \"" + path + "\", error \"Invalid argument\".", 256);
    // Read while the stream is still open: the cut has reached the file without a close.
    EXPECT_EQ(ReadFile(path).size(), 40u);

    // Opens over the stream still open from above; create mode then empties the 40 bytes left.
    s.Open(Path(path), kWriteCreate);
    EXPECT_EQ(s.GetSize(), 0);
}

TEST(NConsoleStreamTest, ReadsLinesInChunksAndWritesEightBitText)
{
    TempFolder folder;
    // One line ends in carriage return and line feed, the other in a line feed alone, to show that
    // both endings are stripped.
    WriteFile(folder.File("in.txt"), {'s', 'h', 'o', 'r', 't', '\r', '\n', 'a', 'b', 'c', 'd', 'e', 'f', '\n'});
    FILE* in = std::fopen(folder.File("in.txt").c_str(), "rb");
    FILE* out = std::fopen(folder.File("out.txt").c_str(), "wb");
    ASSERT_TRUE(in && out);
    {
        NConsoleStream console(in, out);
        char buffer[4];
        char big[32];
        EXPECT_EQ(console.ReadLineToBuffer(big, sizeof big), 0);
        EXPECT_STREQ(big, "short");
        // Four bytes hold three characters and the terminator, so "abcdef" comes as "abc" and
        // "def". The line feed still unread then gives one empty chunk, and only the next call
        // returns 2 for the end of the input.
        EXPECT_EQ(console.ReadLineToBuffer(buffer, 4), 0);  // a long line comes in chunks
        EXPECT_STREQ(buffer, "abc");
        EXPECT_EQ(console.ReadLineToBuffer(buffer, 4), 0);
        EXPECT_STREQ(buffer, "def");
        EXPECT_EQ(console.ReadLineToBuffer(buffer, 4), 0);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(console.ReadLineToBuffer(buffer, 4), 2);

        NStringT<60> text("caf");
        // Must come out as the single byte E9, not as a two-byte UTF-8 sequence.
        text.AppendCharacters(NChar(0xE9), 1);
        console.WriteLine(text);
        console.Write("xy", 2);
        console.Flush();
    }
    // The console never closes its files.
    EXPECT_EQ(std::fclose(in), 0);
    // Closing also writes out what the C library may still buffer, so it comes before the file is
    // read back.
    EXPECT_EQ(std::fclose(out), 0);
    EXPECT_EQ(ReadFile(folder.File("out.txt")), (Bytes{'c', 'a', 'f', 0xE9, '\n', 'x', 'y'}));
}

TEST(NFileMappingTest, MapsAndReadsLikeMemory)
{
    TempFolder folder;
    const std::string path = folder.File("map.bin");
    const Bytes data = MakeBytes(5000, 5);
    WriteFile(path, data);
    NFileMapping m;
    m.Open(Path(path));
    EXPECT_TRUE(m.IsOpen());
    // Stops the test on a wrong size, since the comparison below reads 5000 bytes from the
    // mapping.
    ASSERT_EQ(m.GetSize(), 5000);
    EXPECT_EQ(0, std::memcmp(m.GetAddress(), data.data(), 5000));
    // Moves to 4900 of 5000, so a read of 200 gets only the last 100.
    m.Seek(-100, NStream::FromEnd);
    Bytes back(200);
    EXPECT_EQ(m.Read(back.data(), 200), 100);
    EXPECT_TRUE(m.Eof());
    // A target before the start is held at 0, where the file streams raise an error.
    m.Seek(-99999, NStream::FromCurrent);
    EXPECT_EQ(m.GetPosition(), 0);
    ExpectError([&] { m.Read(back.data(), -1); }, "Trying to read a block of negative size.", 0);
    // An unknown origin raises here, while NFileStream counts it from the start.
    ExpectError([&] { m.Seek(0, NStream::SeekOrigin(3)); }, "Invalid seek origin.", 2);
    ExpectError([&] { m.Write("x", 1); }, "Service \"write to stream\" is not implemented.", 1);
    // Clear drops the name as well as the mapping.
    m.Clear();
    EXPECT_FALSE(m.IsOpen());
    EXPECT_EQ(m.GetName().GetLength(), 0);
}

TEST(NFileMappingTest, Failures)
{
    TempFolder folder;
    WriteFile(folder.File("empty.bin"), {});
    NFileMapping m;
    const std::string empty = folder.File("empty.bin");
    // The empty file opens but has no bytes to map, so the failure comes one step later than for a
    // missing file and has a different message.
    ExpectError([&] { m.Open(Path(empty)); }, "Could not map file " + empty + " to memory.", 0);
    EXPECT_EQ(m.GetAddress(), nullptr);
    const std::string missing = folder.File("missing.bin");
    // Uses the same object again: the failed mapping before it must not get in the way of a new
    // Open.
    ExpectError([&] { m.Open(Path(missing)); }, "Could not open file " + missing + " for mapping.", 0);
    EXPECT_FALSE(m.IsOpen());
}
