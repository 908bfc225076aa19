// zlib and bzip2 streams, checked against Python's zlib and the bzip2 command,
// and the byte scrambler.

#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>
#include <string>

#include "base/streams/NArrayCypher.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "tests/base/streams/StreamTestSupport.h"
#include "tests/support/NSanitizerBudget.h"

using namespace streamtest;

namespace
{
// Drives compressing and decompressing streams in both directions, with external tools as the
// judge of the format. Two templates do most of the work: one opens a stream for writing, feeds
// it, finalizes and closes it, and the other opens one for reading and collects bytes until a read
// comes back short. A stream being written has to be finalized before Close, and several cases
// check the error and the state that remain when this order is broken. The later cases cover a
// byte scrambler whose state runs on between calls, and the heap that the bzip2 decoder holds.
Bytes Contents(NMemoryStream const& s)
{
    return Bytes(s.GetData(), s.GetData() + s.GetSize());
}

// Returns plain in compressed form, written in about as many pieces as chunks says. The 1 passed
// to Reset opens the stream for writing, and Finalize has to precede Close, which raises on an
// unfinished stream.
template <class Z>
Bytes Compress(Bytes const& plain, int quality, bool scramble = false, size_t chunks = 1)
{
    NMemoryStream target;
    Z z;
    z.Reset(&target, 1, quality);
    // Set between Reset and the first Write, so that the setting applies to all of the data. The
    // compile-time test keeps the member out of the bzip2 version.
    if constexpr (std::is_same_v<Z, NZLibStream>)
        z.scramble = scramble ? 1 : 0;
    // The division rounds down and the added 1 makes the pieces cover everything: 50000 bytes in 7
    // chunks give a step of 7143, that is six full pieces and one of 7142. Empty input can give a
    // step of 0, but then the loop does not run.
    const size_t step = chunks > 1 ? plain.size() / chunks + 1 : plain.size();
    for (size_t at = 0; at < plain.size(); at += step)
        z.Write(plain.data() + at, (long long)std::min(step, plain.size() - at));
    EXPECT_EQ(z.GetPosition(), (long long)plain.size());  // plain bytes, not compressed ones
    z.Finalize();
    z.Close();
    return Contents(target);
}

// Opens the stream for reading, with 0 passed to Reset, and returns all plain bytes. Errors raised
// by Read pass through to the caller, which the bad-data cases depend on.
template <class Z>
Bytes Decompress(Bytes const& packed, long long chunk = 1 << 16, bool scramble = false)
{
    NMemoryStream source;
    source.Write(packed.data(), (long long)packed.size());
    source.Seek(0, NStream::FromBeginning);
    Z z;
    z.Reset(&source, 0, 100);
    if constexpr (std::is_same_v<Z, NZLibStream>)
        z.scramble = scramble ? 1 : 0;
    Bytes out;
    std::vector<unsigned char> buffer(static_cast<size_t>(chunk));
    for (;;)
    {
        const long long got = z.Read(buffer.data(), chunk);
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
        // A short read counts as the end, so Read has to fill the buffer while enough data is
        // left. When the length is an exact multiple of chunk, one more read returning 0 ends the
        // loop.
        if (got < chunk)
            break;
    }
    EXPECT_TRUE(z.Eof());
    EXPECT_EQ(z.GetPosition(), (long long)out.size());
    unsigned char more;
    EXPECT_EQ(z.Read(&more, 1), 0);  // after the end every read gives nothing
    return out;
}
} // namespace

TEST(NZLibStreamTest, OurOutputInflatesInPython)
{
    TempFolder folder;
    const Bytes plain = MakeBytes(50000, 11);
    const Bytes packed = Compress<NZLibStream>(plain, 100, false, 7);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x78);
    // zlib keeps the level class in the top two bits of this byte, and 0xDA has both set. The two
    // header bytes taken as one number must be a multiple of 31: 0x78DA is 30938 = 31 * 998.
    EXPECT_EQ(packed[1], 0xDA);  // level 9
    WriteFile(folder.File("packed.z"), packed);
    RunTool({"python3", "-c", "import sys,zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))"},
            folder.File("packed.z"), folder.File("plain.bin"));
    EXPECT_EQ(ReadFile(folder.File("plain.bin")), plain);
}

TEST(NZLibStreamTest, InflatesPythonOutputAtEveryLevel)
{
    TempFolder folder;
    const Bytes plain = MakeBytes(30000, 12);
    WriteFile(folder.File("plain.bin"), plain);
    // Level 0 stores without compressing, so the reader meets stored blocks as well as compressed
    // ones.
    for (int level : {0, 1, 6, 9})
    {
        const std::string out = folder.File("py" + std::to_string(level) + ".z");
        RunTool({"python3", "-c",
                 "import sys,zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read(), " +
                     std::to_string(level) + "))"},
                folder.File("plain.bin"), out);
        EXPECT_EQ(Decompress<NZLibStream>(ReadFile(out)), plain) << "level " << level;
    }
}

TEST(NZLibStreamTest, QualityGivesLevel)
{
    struct Case
    {
        int quality;
        int level;
        unsigned char header;  // second header byte marks the level class
    };
    // 10 and 11 lie on either side of a step: 10 still gives level 0 and 11 gives 1. The
    // out-of-range 500 is held at level 9. Levels 0 and 1 share the header byte 0x01, so the
    // header alone cannot tell them apart and GetLevel is checked as well.
    const Case cases[] = {{100, 9, 0xDA}, {1, 0, 0x01}, {10, 0, 0x01}, {0, 0, 0x01}, {11, 1, 0x01}, {61, 6, 0x9C},
                          {500, 9, 0xDA}};
    const Bytes plain = MakeBytes(2000, 13);
    for (auto const& c : cases)
    {
        EXPECT_EQ(NZLibStream::GetLevel(c.quality), c.level) << "quality " << c.quality;
        const Bytes packed = Compress<NZLibStream>(plain, c.quality);
        EXPECT_EQ(packed[1], c.header) << "quality " << c.quality;
        EXPECT_EQ(Decompress<NZLibStream>(packed), plain) << "quality " << c.quality;
    }
    // Level 0 stores: the plain bytes show up inside the output.
    const Bytes stored = Compress<NZLibStream>(plain, 10);
    EXPECT_NE(std::search(stored.begin(), stored.end(), plain.begin(), plain.begin() + 100), stored.end());
}

TEST(NZLibStreamTest, EmptyDataAndSmallChunks)
{
    // Write is not called at all for empty input, so Finalize alone has to produce a complete
    // stream.
    const Bytes empty = Compress<NZLibStream>({}, 100);
    EXPECT_EQ(empty, (Bytes{0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_TRUE(Decompress<NZLibStream>(empty).empty());

    const Bytes plain = MakeBytes(20000, 14);
    const Bytes packed = Compress<NZLibStream>(plain, 100);
    EXPECT_EQ(Decompress<NZLibStream>(packed, 1), plain);
    // 20000 = 4 * 4093 + 3628, so the last read is a short one; the chunk of 1 above ends with an
    // extra read of 0 bytes.
    EXPECT_EQ(Decompress<NZLibStream>(packed, 4093), plain);
}

TEST(NZLibStreamTest, BadDataRaisesNeverCrashes)
{
    const Bytes plain = MakeBytes(20000, 15);
    const Bytes packed = Compress<NZLibStream>(plain, 100);
    const Bytes cut(packed.begin(), packed.begin() + long(packed.size() / 2));
    // The same message comes with two numbers: 0 where the input ends too soon, as for this half
    // and the empty stream, and 256 where the bytes themselves are wrong.
    ExpectError([&] { Decompress<NZLibStream>(cut); }, "Source compressed stream has invalid content.", 0);
    Bytes corrupt = packed;
    corrupt[0] = 0x12;  // not a zlib header
    ExpectError([&] { Decompress<NZLibStream>(corrupt); }, "Source compressed stream has invalid content.", 256);
    Bytes flipped = packed;
    // Starting at 10 leaves the two header bytes intact, so the failure has to come from the data
    // behind them.
    for (size_t i = 10; i < flipped.size(); i += 37)
        flipped[i] ^= 0x5A;
    ExpectError([&] { Decompress<NZLibStream>(flipped); }, "Source compressed stream has invalid content.", 256);
    ExpectError([&] { Decompress<NZLibStream>({}); }, "Source compressed stream has invalid content.", 0);
}

TEST(NZLibStreamTest, CloseWithoutFinalizeRaisesAndKeepsState)
{
    NMemoryStream target;
    NZLibStream z;
    z.Reset(&target, 1, 100);
    z.Write("abc", 3);
    ExpectError([&] { z.Close(); }, "ZLIB stream has not been terminated.", 256);
    EXPECT_EQ(z.GetStream(), &target);
    // Reset is refused for the same reason as Close: it would abandon a stream that still lacks
    // its end.
    ExpectError([&] { z.Reset(nullptr, 0, 100); }, "ZLIB stream has not been terminated.", 256);
    // Both refused calls must have left the stream as it was, since it is now finished normally
    // and has to decompress to "abc".
    z.Finalize();
    z.Close();
    EXPECT_EQ(z.GetStream(), nullptr);
    EXPECT_EQ(Decompress<NZLibStream>(Contents(target)), (Bytes{'a', 'b', 'c'}));

    // Destroyed unfinished: nothing more is written, nothing raised.
    NMemoryStream other;
    long long sizeBefore = -1;
    {
        NZLibStream unfinished;
        unfinished.Reset(&other, 1, 100);
        unfinished.Write("abc", 3);
        sizeBefore = other.GetSize();
    }
    // The target outlives the stream, so anything written during destruction would show as a
    // larger size.
    EXPECT_EQ(other.GetSize(), sizeBefore);
}

TEST(NZLibStreamTest, WrongDirectionRaises)
{
    NMemoryStream target;
    NZLibStream z;
    char byte = 0;
    ExpectError([&] { z.Write(&byte, 1); }, "Service \"write to stream\" is not implemented.", 1);
    ExpectError([&] { z.Read(&byte, 1); }, "Service \"read from stream\" is not implemented.", 1);
    z.Reset(&target, 1, 100);
    // Opening for writing enables that direction alone; before Reset both were refused.
    ExpectError([&] { z.Read(&byte, 1); }, "Service \"read from stream\" is not implemented.", 1);
    z.Finalize();
}

TEST(NZLibStreamTest, OwnedTargetIsDeletedEvenAfterClose)
{
    // The sanitizer build reports the target if it leaks.
    NZLibStream z;
    auto* target = new NMemoryStream();
    z.Reset(target, 1, 100);
    z.ownsTarget = 1;
    z.Write("abc", 3);
    z.Finalize();
    z.Close();
    // Uses the target after Close, so Close must leave it alive. The test has no delete of its
    // own, which leaves that to the destruction of z.
    EXPECT_GT(target->GetSize(), 0);
}

TEST(NZLibStreamTest, Scrambling)
{
    const Bytes plain = MakeBytes(40000, 16);
    const Bytes clear = Compress<NZLibStream>(plain, 100);
    const Bytes scrambled = Compress<NZLibStream>(plain, 100, true, 13);
    // Scrambling replaces bytes one for one and so must not change the length, even though this
    // stream was written in pieces.
    ASSERT_EQ(scrambled.size(), clear.size());
    EXPECT_NE(scrambled, clear);
    EXPECT_EQ(Decompress<NZLibStream>(scrambled, 777, true), plain);
    // Unscrambled data read with scrambling switched on no longer makes a valid zlib stream.
    ExpectError([&] { Decompress<NZLibStream>(clear, 1 << 16, true); },
                "Source compressed stream has invalid content.", 256);
}

TEST(NArrayCypherTest, SelfInverseSplitIndependentAndOrderDependent)
{
    const Bytes plain = MakeBytes(1000, 17);
    Bytes once = plain;
    // Passed by reference and moved on by the calls, so two runs match only if they begin with the
    // same value.
    unsigned char state = NZLibStream::kScramblerStart;
    NArray_MCypher(once.data(), int(once.size()), state);
    EXPECT_NE(once, plain);
    const unsigned char stateAfter = state;

    // Chunks of any size continue the same sequence.
    Bytes chunks = plain;
    state = NZLibStream::kScramblerStart;
    // The pieces go through NArray_NCypher while the whole went through NArray_MCypher, so the two
    // must agree in bytes and in final state. 1000 = 142 * 7 + 6, which makes the last piece
    // shorter.
    for (size_t at = 0; at < chunks.size(); at += 7)
        NArray_NCypher(chunks.data() + at, int(std::min<size_t>(7, chunks.size() - at)), state);
    EXPECT_EQ(chunks, once);
    EXPECT_EQ(state, stateAfter);

    // Running it again from the same start restores the bytes.
    state = NZLibStream::kScramblerStart;
    // The same call serves both directions, so restoring needs nothing but the original start
    // value.
    NArray_MCypher(once.data(), int(once.size()), state);
    EXPECT_EQ(once, plain);

    // The same bytes at another point of the sequence come out differently.
    Bytes second(plain.begin(), plain.begin() + 100);
    Bytes first = second;
    state = NZLibStream::kScramblerStart;
    NArray_MCypher(first.data(), 100, state);
    // The state is deliberately not set back, so this run begins 100 steps further on.
    NArray_MCypher(second.data(), 100, state);
    EXPECT_NE(first, second);

    // The state alone carries the sequence: 256 steps bring it back.
    state = 0;
    // With zeros as input, differences in the output can come from the state alone.
    Bytes zeros(256, 0);
    NArray_MCypher(zeros.data(), 256, state);
    EXPECT_EQ(state, 0);
    // std::unique drops adjacent duplicates only, so the values have to be sorted before the
    // distinct ones are counted.
    std::sort(zeros.begin(), zeros.end());
    EXPECT_EQ(std::unique(zeros.begin(), zeros.end()) - zeros.begin(), 256);  // every key once per period
}

TEST(NBZIPStreamTest, BothWaysWithTheBzip2Command)
{
    TempFolder folder;
    const Bytes plain = MakeBytes(120000, 18);
    const Bytes packed = Compress<NBZIPStream>(plain, 100, false, 5);
    ASSERT_GE(packed.size(), 4u);
    // The digit after "BZh" is the block size, and 9 is the largest that bzip2 has.
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "BZh9");
    WriteFile(folder.File("ours.bz2"), packed);
    RunTool({"bzip2", "-d", "-c"}, folder.File("ours.bz2"), folder.File("ours.bin"));
    EXPECT_EQ(ReadFile(folder.File("ours.bin")), plain);

    WriteFile(folder.File("plain.bin"), plain);
    // The smallest and the largest block size, so that both ends of the range are read.
    for (char const* level : {"-1", "-9"})
    {
        RunTool({"bzip2", "-c", level}, folder.File("plain.bin"), folder.File("theirs.bz2"));
        EXPECT_EQ(Decompress<NBZIPStream>(ReadFile(folder.File("theirs.bz2")), 3001), plain) << level;
    }
}

TEST(NBZIPStreamTest, ErrorsAndEmptyData)
{
    const Bytes empty = Compress<NBZIPStream>({}, 100);
    EXPECT_TRUE(Decompress<NBZIPStream>(empty).empty());

    const Bytes plain = MakeBytes(5000, 19);
    const Bytes packed = Compress<NBZIPStream>(plain, 100);
    // Twenty bytes take away the closing marker and checksum, so the input runs out before the
    // stream has ended.
    const Bytes cut(packed.begin(), packed.end() - 20);
    ExpectError([&] { Decompress<NBZIPStream>(cut); }, "Source compressed stream has invalid content.", 0);
    Bytes corrupt = packed;
    // The second byte belongs to the "BZh" signature, so the data is no longer recognised as
    // bzip2.
    corrupt[1] = 'X';
    ExpectError([&] { Decompress<NBZIPStream>(corrupt); }, "Source compressed stream has invalid content.", 256);

    NMemoryStream target;
    NBZIPStream z;
    // Quality 10 is level 0 in the zlib mapping tested above, while bzip2 itself accepts block
    // sizes from 1 to 9.
    ExpectError([&] { z.Reset(&target, 1, 10); }, "Could not initialize deflating.", 257);
    // A failed Reset must not keep the target, and the next Reset has to work without a Close in
    // between.
    EXPECT_EQ(z.GetStream(), nullptr);
    z.Reset(&target, 1, 100);
    z.Write("abc", 3);
    ExpectError([&] { z.Close(); }, "BZIP2 stream has not been terminated.", 256);
    z.Finalize();
    z.Close();
    EXPECT_EQ(Decompress<NBZIPStream>(Contents(target)), (Bytes{'a', 'b', 'c'}));
}

namespace
{
// Large blocks come from their own mappings, which uordblks leaves out.
long long HeapInUse()
{
    // These totals are not tied to one stream, so they mean something only as a difference between
    // two calls.
    struct mallinfo2 const m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
}
} // namespace

// A block-size-9 stream needs the decoder's whole block memory: the small
// decoder keeps it near 2.3 MB, and the read that takes the last byte gives
// it back at once instead of when the stream is closed.
TEST(NBZIPStreamTest, DecoderMemoryIsSmallAndGoesWithTheLastByte)
{
    TempFolder folder;
    const Bytes plain = MakeBytes(1000, 21);
    WriteFile(folder.File("plain.bin"), plain);
    RunTool({"bzip2", "-c", "-9"}, folder.File("plain.bin"), folder.File("theirs.bz2"));
    const Bytes packed = ReadFile(folder.File("theirs.bz2"));
    ASSERT_EQ(std::string(packed.begin(), packed.begin() + 4), "BZh9");
    // Measures once just after the first byte and once just before the last of 1000, so the memory
    // has to stay for the whole time between.
    for (long long const first : {1LL, 999LL})
    {
        NMemoryStream source;
        source.Write(packed.data(), (long long)packed.size());
        source.Seek(0, NStream::FromBeginning);
        // Allocated before the first measurement, like the source, so that neither counts as
        // memory of the stream.
        Bytes out(plain.size());
        long long const before = HeapInUse();
        NBZIPStream z;
        z.Reset(&source, 0, 100);
        ASSERT_EQ(z.Read(out.data(), first), first);
        long long const open = HeapInUse() - before;
        // A sanitizer's allocator is not malloc's: its heap is not counted there.
        if (!zntest::kSanitized)
        {
            // The small decoder needs about 2.5 bytes for each byte of a block: 900000 * 2.5 =
            // 2250000, which lies between the two limits. The normal one needs about 4, or
            // 3600000, and would fail the upper limit.
            EXPECT_GT(open, 2000000) << first;  // the block memory is there while bytes remain
            EXPECT_LT(open, 2600000) << first;  // and it is the small decoder's
        }
        EXPECT_FALSE(z.Eof());
        // Asks for exactly what is left and not a byte more, so Eof has to turn true without a
        // further read to discover the end.
        ASSERT_EQ(z.Read(out.data() + first, (long long)plain.size() - first), (long long)plain.size() - first);
        EXPECT_TRUE(z.Eof()) << first;
        if (!zntest::kSanitized)
        {
            // Measured before Close, with some room left for small allocations that the open
            // stream may still hold.
            EXPECT_LT(HeapInUse() - before, 65536) << first;
        }
        EXPECT_EQ(out, plain);
        unsigned char more;
        // The block memory is already given back here, and a further read still has to return 0.
        EXPECT_EQ(z.Read(&more, 1), 0);
        z.Close();
    }
}
