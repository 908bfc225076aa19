// WAV reading: hand-built files for known samples and for the broken headers a
// reader of untrusted files must refuse (sox-made files: NAudioBufferFromSoxTest).
#include <gtest/gtest.h>

#include "audio/NAudioBuffer.h"
#include "base/streams/NMemoryStream.h"
#include "tests/audio/AudioFileTestSupport.h"

using namespace audiotest;

namespace
{
// The scale divides by the largest positive integer, so the most negative one lands just below -1:
// for 16 bits, -32768 * k16 is about -1.00003. Expected values are written as integer times scale
// because they are compared exactly, and another order of arithmetic could round differently.
constexpr float k8 = 1.0f / 127.0f;
constexpr float k16 = 1.0f / 32767.0f;
constexpr float k24 = 1.0f / 8388607.0f;

// Taking the bytes by value lets a caller pass a temporary. The parameter outlives the stream
// attached to it, so the memory stays valid throughout the load.
void LoadBytes(NAudioBuffer& buffer, Bytes bytes)
{
    NMemoryStream stream;
    stream.Attach(bytes.data(), (long long)bytes.size());
    buffer.LoadWAV(stream);
}

TEST(WavSamples, EightBitIsUnsignedAroundOneHundredTwentyEight)
{
    Bytes chunks;
    PutChunk(chunks, "fmt ", Fmt(1, 1, 8000, 8));
    // 128 is the zero line, so the bytes become 0, 127, -128, -1 and 1 before scaling.
    PutChunk(chunks, "data", Bytes{128, 255, 0, 127, 129});
    NAudioBuffer buffer;
    LoadBytes(buffer, Riff(chunks));
    ASSERT_EQ(buffer.length, 5);
    EXPECT_EQ(buffer.channelData[0][0], 0.0f);
    EXPECT_EQ(buffer.channelData[0][1], 127.0f * k8);
    EXPECT_EQ(buffer.channelData[0][2], -128.0f * k8);
    EXPECT_EQ(buffer.channelData[0][3], -1.0f * k8);
    EXPECT_EQ(buffer.channelData[0][4], 1.0f * k8);
}

TEST(WavSamples, OddChunkIsSkippedWithItsPadByteAndStreamStopsAfterSamples)
{
    Bytes chunks;
    PutChunk(chunks, "fmt ", Fmt(1, 2, 44100, 16));
    // Five body bytes are followed by one pad byte. A reader that skipped only the declared five
    // would look for the next identifier one byte early and miss "data".
    PutChunk(chunks, "abcd", Bytes{9, 9, 9, 9, 9});
    Bytes data;
    // Two channels interleave, so four values make two frames: 1000 and 32767 go left, -1000 and
    // -32768 go right.
    for (int v : {1000, -1000, 32767, -32768})
        Put16(data, uint32_t(v));
    PutChunk(chunks, "data", data);
    PutChunk(chunks, "tail", Bytes{1, 2});
    Bytes file = Riff(chunks);
    NMemoryStream stream;
    stream.Attach(file.data(), (long long)file.size());
    NAudioBuffer buffer;
    buffer.LoadWAV(stream);
    ASSERT_EQ(buffer.channelCount, 2);
    ASSERT_EQ(buffer.length, 2);
    EXPECT_EQ(buffer.channelData[0][0], 1000.0f * k16);
    EXPECT_EQ(buffer.channelData[1][0], -1000.0f * k16);
    EXPECT_EQ(buffer.channelData[0][1], 32767.0f * k16);
    EXPECT_EQ(buffer.channelData[1][1], -32768.0f * k16);
    // The "tail" chunk takes 10 bytes: 4 of identifier, 4 of length and 2 of body. Ending 10
    // before the end shows that nothing after the samples was consumed.
    EXPECT_EQ(stream.GetPosition(), (long long)file.size() - 10);
}

TEST(WavSamples, NoDataChunkGivesEmptyBuffer)
{
    // Having no data chunk at all is accepted as zero samples, whereas a data chunk that declares
    // length 0 is refused in the table below.
    Bytes chunks;
    PutChunk(chunks, "fmt ", Fmt(1, 1, 44100, 16));
    NAudioBuffer buffer;
    LoadBytes(buffer, Riff(chunks));
    EXPECT_EQ(buffer.length, 0);
}

struct BrokenWav
{
    char const* name;
    Bytes bytes;
    char const* message;
    int code;
};

// Both lengths are written as given, independent of the bytes that really follow, so a case can
// declare a false size. The bytes in `before` go in raw between the format and data chunks.
Bytes WavWith(Bytes const& fmt, uint32_t fmtLength, Bytes const& before, uint32_t dataLength, int dataBytes)
{
    Bytes chunks;
    PutTag(chunks, "fmt ");
    Put32(chunks, fmtLength);
    chunks.insert(chunks.end(), fmt.begin(), fmt.end());
    chunks.insert(chunks.end(), before.begin(), before.end());
    PutTag(chunks, "data");
    Put32(chunks, dataLength);
    chunks.insert(chunks.end(), size_t(dataBytes), uint8_t(0x11));
    return Riff(chunks);
}

// A header without a body, which lets a case declare a huge length without supplying the bytes.
Bytes UnknownChunkHeader(uint32_t length)
{
    Bytes b;
    PutTag(b, "junk");
    Put32(b, length);
    return b;
}

std::vector<BrokenWav> BrokenWavCases()
{
    const Bytes pcm16 = Fmt(1, 2, 44100, 16);
    Bytes extensibleOther = Fmt(0xFFFE, 2, 44100, 16);
    // The extension adds 2 + 2 + 4 + 16 bytes to the basic 16, giving the 40 passed as the format
    // length below. The 22 counts what follows its own field.
    Put16(extensibleOther, 22);
    Put16(extensibleOther, 16);
    Put32(extensibleOther, 3);
    for (uint8_t b : {0x92, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71})
        extensibleOther.push_back(b);
    Bytes dataFirst;
    PutChunk(dataFirst, "data", Bytes(8, 0));
    PutChunk(dataFirst, "fmt ", pcm16);
    Bytes truncatedId = Riff(Bytes{'f', 'm'});
    Bytes rifx = WavWith(pcm16, 16, {}, 8, 8);
    // Index 3 is the last letter of "RIFF" and index 11 the last of "WAVE", so each copy breaks
    // one signature and keeps the rest valid.
    rifx[3] = 'X';
    Bytes wavx = WavWith(pcm16, 16, {}, 8, 8);
    wavx[11] = 'X';
    // Lengths are chosen at the signed 32-bit edges. 0x80000000 reads as negative; 0x7FFFFFF0 is
    // positive, about 2 GB, with 64 bytes behind it. 0xFFFFFFFF is odd, so adding a pad byte would
    // wrap it to 0, while 0xFFFFFFFE is even and needs no padding. Unsupported bit depth is the
    // one case with code 0.
    return {
        {"short_header", Bytes{'R', 'I', 'F', 'F', 0, 0}, "Invalid file contents. No WAVe header found.", 256},
        {"not_riff", rifx, "Invalid file contents. The stream is not a RIFF standard file.", 256},
        {"not_wave", wavx, "Invalid file contents. Note a WAVe file.", 256},
        {"cut_identifier", truncatedId, "Invalid file contents. No chunk identifier found.", 256},
        {"zero_channels", WavWith(Fmt(1, 0, 44100, 16), 16, {}, 8, 8), "Invalid file contents.", 256},
        {"zero_rate", WavWith(Fmt(1, 2, 0, 16), 16, {}, 8, 8), "Invalid file contents.", 256},
        {"negative_rate", WavWith(Fmt(1, 2, -44100, 16), 16, {}, 8, 8), "Invalid file contents.", 256},
        {"format_shorter_than_16", WavWith(Bytes(pcm16.begin(), pcm16.begin() + 14), 14, {}, 8, 8),
         "Invalid file contents.", 256},
        {"format_tag_2", WavWith(Fmt(2, 2, 44100, 16), 16, {}, 8, 8),
         "Invalid file contents. Invalid WAVe file format tag contents.", 256},
        {"extensible_unknown_subformat", WavWith(extensibleOther, 40, {}, 8, 8),
         "Invalid file contents. Invalid WAVe file format tag contents.", 256},
        {"twelve_bits", WavWith(Fmt(1, 1, 44100, 12), 16, {}, 8, 8), "Invalid source bitrate.", 0},
        {"chunk_length_minus_1", WavWith(pcm16, 16, UnknownChunkHeader(0xFFFFFFFFu), 8, 8),
         "Invalid file contents. Invalid unknown chunk length.", 256},
        {"chunk_length_minus_2", WavWith(pcm16, 16, UnknownChunkHeader(0xFFFFFFFEu), 8, 8),
         "Invalid file contents. Invalid unknown chunk length.", 256},
        {"data_before_format", Riff(dataFirst), "Invalid file contents. No format chunk found.", 256},
        {"data_length_zero", WavWith(pcm16, 16, {}, 0, 8), "Invalid file contents. Invalid data chunk length.", 256},
        {"data_length_negative", WavWith(pcm16, 16, {}, 0x80000000u, 8),
         "Invalid file contents. Invalid data chunk length.", 256},
        {"data_beyond_file", WavWith(pcm16, 16, {}, 0x7FFFFFF0u, 64), "Invalid file contents. Could not load WAV samples.",
         256},
        {"float_beyond_file", WavWith(Fmt(3, 2, 44100, 32), 16, {}, 0x7FFFFFF0u, 64),
         "Invalid file contents. Could not load WAV samples.", 256},
    };
}

class WavBroken : public ::testing::TestWithParam<BrokenWav> {};

TEST_P(WavBroken, FailsWithItsMessage)
{
    NAudioBuffer buffer;
    ExpectError([&] { LoadBytes(buffer, GetParam().bytes); }, GetParam().message, GetParam().code);
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Headers, WavBroken, ::testing::ValuesIn(BrokenWavCases()),
                         [](auto const& p) { return std::string(p.param.name); });

// ---- custom chunks ----

Bytes SmplBody(int bytes, uint32_t loops)
{
    // Nine header words take 36 bytes and one loop record of six words takes 24, 60 in all. Word 7
    // holds the loop count; the others count up from 100 and 200 so a misplaced field shows. The
    // final resize can cut the record off.
    Bytes b;
    for (uint32_t i = 0; i < 9; ++i)
        Put32(b, i == 7 ? loops : 100 + i);
    for (uint32_t i = 0; i < 6; ++i)
        Put32(b, 200 + i);
    b.resize(size_t(bytes));
    return b;
}

TEST(WavCustomChunks, KeepsSmplInstAndOtherChunksInOrder)
{
    TempFolder folder;
    Bytes chunks;
    PutChunk(chunks, "fmt ", Fmt(1, 1, 44100, 16));
    PutChunk(chunks, "smpl", SmplBody(60, 1));
    PutChunk(chunks, "inst", Bytes{60, 1, 2, 3, 4, 5, 6});
    PutChunk(chunks, "data", Bytes{1, 0, 2, 0});
    PutChunk(chunks, "cue ", Bytes{7, 7, 7});
    const std::string path = folder.File("chunks.wav");
    WriteFile(path, Riff(chunks));
    NAudioBuffer buffer;
    buffer.LoadWAV(NStringT<60>(path.c_str()));
    ASSERT_EQ(buffer.length, 2);
    ASSERT_NE(buffer.customChunks, nullptr);
    NWAVCustomChunks const& kept = *buffer.customChunks;
    // The format and data chunks are not kept, but "cue " is, although it follows the samples:
    // this load by path reads on past the data.
    ASSERT_EQ(kept.chunks.GetCount(), 3);
    EXPECT_EQ(std::memcmp(kept.chunks[0]->data, "smpl", 4), 0);
    EXPECT_EQ(std::memcmp(kept.chunks[1]->data, "inst", 4), 0);
    EXPECT_EQ(std::memcmp(kept.chunks[2]->data, "cue ", 4), 0);
    EXPECT_EQ(kept.chunks[1]->size, 8 + 8);  // 7 bytes padded to 8
    // Byte 4 is the low byte of the stored length, so the kept header carries the padded 8, not
    // the 7 that was written.
    EXPECT_EQ(kept.chunks[1]->data[4], 8);
    EXPECT_TRUE(kept.hasSmpl);
    EXPECT_TRUE(kept.hasLoop);
    EXPECT_TRUE(kept.hasInst);
    EXPECT_EQ(kept.smpl[0], 100u);
    EXPECT_EQ(kept.smpl[7], 1u);
    EXPECT_EQ(kept.firstLoop[0], 200u);
    EXPECT_EQ(kept.firstLoop[5], 205u);
    EXPECT_EQ(kept.inst[0], 60);
    EXPECT_EQ(kept.inst[6], 6);
}

TEST(WavCustomChunks, SmplOf36BytesWithALoopSetsHasLoopOnly)
{
    TempFolder folder;
    Bytes chunks;
    PutChunk(chunks, "fmt ", Fmt(1, 1, 44100, 16));
    // The body ends exactly where the loop record would begin, yet its header still announces one
    // loop. The flag follows the announced count, and the record's fields stay zero.
    PutChunk(chunks, "smpl", SmplBody(36, 1));
    PutChunk(chunks, "data", Bytes{1, 0});
    const std::string path = folder.File("smpl.wav");
    WriteFile(path, Riff(chunks));
    NAudioBuffer buffer;
    buffer.LoadWAV(NStringT<60>(path.c_str()));
    ASSERT_NE(buffer.customChunks, nullptr);
    EXPECT_TRUE(buffer.customChunks->hasLoop);
    for (uint32_t v : buffer.customChunks->firstLoop)
        EXPECT_EQ(v, 0u);
}
} // namespace
