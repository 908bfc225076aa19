// AIFF and AIFC headers and NAF round trips (sox-made files: NAudioBufferFromSoxTest).
#include <gtest/gtest.h>

#include "audio/NAudioBuffer.h"
#include "audio/NAudioFileReading.h"
#include "base/streams/NMemoryStream.h"
#include "tests/audio/AudioFileTestSupport.h"

using namespace audiotest;

namespace
{
TEST(AiffRate, ExtendedFloatDecodesExactly)
{
    // The first two bytes hold sign and exponent with a bias of 16383, the rest a mantissa whose
    // top bit is the whole 1. 0x400E is 16398, so the exponent is 15, and 0xAC44 (44100) in the
    // top 16 bits gives 44100 / 2^15 * 2^15.
    const unsigned char r44100[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    const unsigned char r48000[10] = {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0};
    // Same mantissa as 44100 with an exponent of 13, two lower, hence a quarter of it: 11025. This
    // row fails if the exponent is ignored.
    const unsigned char r11025[10] = {0x40, 0x0C, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(NAudioFileReading::DecodeExtended(r44100), 44100.0);
    EXPECT_EQ(NAudioFileReading::DecodeExtended(r48000), 48000.0);
    EXPECT_EQ(NAudioFileReading::DecodeExtended(r11025), 11025.0);
}

// ---- hand-built AIFF with broken headers ----

Bytes Comm(int channels, int bits, char const* compression, uint32_t length)
{
    // `length` is written as given and not derived from the body, so a case can make it lie. The
    // true body is 18 bytes (2 + 4 + 2 + 10), or 22 with a compression tag.
    Bytes b;
    PutTag(b, "COMM");
    Put32BE(b, length);
    Put16BE(b, uint32_t(channels));
    // Two sample frames, which at one channel of 16 bits are the 4 bytes most cases store.
    Put32BE(b, 2);
    Put16BE(b, uint32_t(bits));
    for (uint8_t v : {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0})
        b.push_back(v);
    if (compression != nullptr)
        PutTag(b, compression);
    return b;
}

// The body is 8 bytes of offset and block size plus the samples, so an honest length for 4 sample
// bytes is 12. Length and offset are free of the real size, to let cases point outside the chunk.
Bytes Ssnd(uint32_t length, uint32_t offset, int sampleBytes)
{
    Bytes b;
    PutTag(b, "SSND");
    Put32BE(b, length);
    Put32BE(b, offset);
    Put32BE(b, 0);
    b.insert(b.end(), size_t(sampleBytes), uint8_t(0x22));
    return b;
}

Bytes Form(char const* kind, std::vector<Bytes> const& chunks)
{
    Bytes b;
    PutTag(b, "FORM");
    // The FORM size stays 0 in every case; the expected errors come from other parts of the file.
    Put32BE(b, 0);
    PutTag(b, kind);
    for (auto const& c : chunks)
        b.insert(b.end(), c.begin(), c.end());
    return b;
}

struct BrokenAiff
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores, as googletest demands.
    char const* name;
    Bytes bytes;
    char const* message;
    int code;
};

class AiffBroken : public ::testing::TestWithParam<BrokenAiff> {};

TEST_P(AiffBroken, FailsWithItsMessage)
{
    // The local copy is declared before the stream, so it outlives the stream attached to its
    // memory.
    Bytes bytes = GetParam().bytes;
    NMemoryStream stream;
    stream.Attach(bytes.data(), (long long)bytes.size());
    NAudioBuffer buffer;
    ExpectError([&] { buffer.LoadAIFF(stream); }, GetParam().message, GetParam().code);
}

std::vector<BrokenAiff> BrokenAiffCases()
{
    // A COMM of 10 bytes in AIFC used to move the stream back onto itself forever.
    Bytes shortComm = Comm(1, 16, nullptr, 10);
    // 8 bytes of header and 10 of body, so the chunk really is as short as its length says. The
    // cut falls after the first two bytes of the sample rate.
    shortComm.resize(18);
    Bytes backwards;
    PutTag(backwards, "junk");
    // As a signed number this is -8, the size of the chunk's own header: a signed skip would land
    // back on the chunk's start and read it again.
    Put32BE(backwards, 0xFFFFFFF8u);
    return {
        {"not_form", Form("WAVE", {}), "Invalid file contents. The stream is not an AIFF standard file.", 256},
        {"zero_channels", Form("AIFF", {Comm(0, 16, nullptr, 18), Ssnd(12, 0, 4)}), "Invalid file contents.", 256},
        {"short_comm", Form("AIFC", {shortComm, Ssnd(12, 0, 4)}), "Invalid file contents.", 256},
        {"samples_before_comm", Form("AIFF", {Ssnd(12, 0, 4), Comm(1, 16, nullptr, 18)}), "Invalid file contents.",
         256},
        {"offset_past_chunk", Form("AIFF", {Comm(1, 16, nullptr, 18), Ssnd(12, 100, 4)}), "Invalid file contents.",
         256},
        {"samples_beyond_file", Form("AIFF", {Comm(2, 16, nullptr, 18), Ssnd(0x7FFFFF00u, 0, 16)}),
         "Invalid file contents. Could not load AIFF samples.", 256},
        {"ulaw_compression", Form("AIFC", {Comm(1, 16, "ulaw", 22), Ssnd(12, 0, 4)}), "Invalid file contents.", 256},
        {"twelve_bits", Form("AIFF", {Comm(1, 12, nullptr, 18), Ssnd(12, 0, 4)}), "Invalid source bitrate.", 0},
        {"huge_chunk", Form("AIFF", {backwards, Comm(1, 16, nullptr, 18), Ssnd(12, 0, 4)}),
         "Could not read the required data from stream.", 256},
        {"no_ssnd", Form("AIFF", {Comm(1, 16, nullptr, 18)}), "Could not read the required data from stream.", 256},
    };
}

INSTANTIATE_TEST_SUITE_P(Headers, AiffBroken, ::testing::ValuesIn(BrokenAiffCases()),
                         [](auto const& p) { return std::string(p.param.name); });

// ---- NAF ----

Bytes Naf(int rate, int channels, int frames, float scale, std::vector<int32_t> const& samples)
{
    // Header fields are little-endian: rate at byte 36, channels at 40, frames at 44 and scale at
    // 48, with samples from byte 60, channel after channel. The number of samples is not checked
    // against channels * frames, which lets a case store too few.
    Bytes b;
    PutTag(b, "NAF1");
    b.resize(36, 0);
    Put32(b, uint32_t(rate));
    Put32(b, uint32_t(channels));
    Put32(b, uint32_t(frames));
    uint32_t s;
    // Copies the float's bits, as a cast would convert the value: 1.0f is stored as 0x3F800000,
    // not as 1.
    std::memcpy(&s, &scale, 4);
    Put32(b, s);
    b.resize(60, 0);
    for (int32_t v : samples)
        Put32(b, uint32_t(v));
    return b;
}

TEST(Naf, RoundTripsChannelBlocksWithScale)
{
    TempFolder folder;
    std::vector<int32_t> samples;
    for (int c = 0; c < 3; ++c)
        for (int f = 0; f < 5000; ++f)
            samples.push_back(int32_t((f * 7919 + c * 104729) % 2000000) * 1000 - 1000000000);
    samples[0] = 2147483647;
    // Written as a subtraction because 2147483648 doesn't fit an int before the minus sign
    // applies.
    samples[1] = -2147483647 - 1;
    for (float scale : {1.0f, 0.5f, 2.0f})
    {
        const std::string path = folder.File("x.naf");
        WriteFile(path, Naf(44100, 3, 5000, scale, samples));
        NAudioBuffer buffer;
        buffer.LoadNAF(NStringT<60>(path.c_str()));
        ASSERT_EQ(buffer.channelCount, 3);
        ASSERT_EQ(buffer.length, 5000);
        EXPECT_EQ(buffer.sampleRate, 44100.0);
        EXPECT_EQ(buffer.sourceBits, 32);
        // Computed in double and rounded to float once per sample. The comparison below is exact,
        // so the loader has to round the same way. At scale 2.0 the largest sample is expected as
        // 2.0, which also shows that loading doesn't clip.
        const double factor = double(scale) * (1.0 / 2147483647.0);
        for (int c = 0; c < 3; ++c)
            for (int f = 0; f < 5000; ++f)
                ASSERT_EQ(buffer.channelData[c][f], float(factor * samples[size_t(c) * 5000 + size_t(f)]));
        if (scale == 1.0f)
        {
            EXPECT_EQ(buffer.channelData[0][0], 1.0f);
        }
    }
}

TEST(Naf, BrokenHeadersFail)
{
    struct Row { char const* name; Bytes bytes; char const* message; };
    Bytes badMagic = Naf(44100, 1, 2, 1.0f, {1, 2});
    // Valid apart from the last letter of the tag, so only the tag can be the cause of the
    // failure.
    badMagic[3] = '2';
    // The zero rows break one header field each. In "cut_short" the header asks for 2 * 4 = 8
    // samples and 5 are stored. In "huge_count" 2^30 * 4 is 2^32, which is 0 in 32 bits and would
    // pass for an empty block.
    const std::vector<Row> rows = {
        {"short", Bytes(30, 0), "Invalid file contents. No NAF header found."},
        {"magic", badMagic, "Invalid file contents. Invalid NAF header."},
        {"zero_frames", Naf(44100, 1, 0, 1.0f, {}), "Invalid file contents. Invalid NAF header."},
        {"zero_channels", Naf(44100, 0, 2, 1.0f, {1, 2}), "Invalid file contents. Invalid NAF header."},
        {"zero_rate", Naf(0, 1, 2, 1.0f, {1, 2}), "Invalid file contents. Invalid NAF header."},
        {"cut_short", Naf(44100, 2, 4, 1.0f, {1, 2, 3, 4, 5}), "Invalid file contents. Could not load samples."},
        // 2^30 frames of 4 channels: the block size used to wrap in 32 bits.
        {"huge_count", Naf(44100, 4, 1 << 30, 1.0f, {1, 2}), "Invalid file contents. Could not load samples."},
        {"huge_channels", Naf(44100, 0x7FFFFFFF, 0x7FFFFFFF, 1.0f, {1}), "Invalid file contents. Could not load samples."},
    };
    for (Row const& row : rows)
    {
        // All rows share one test, so the trace is what tells which row failed.
        SCOPED_TRACE(row.name);
        Bytes bytes = row.bytes;
        NMemoryStream stream;
        stream.Attach(bytes.data(), (long long)bytes.size());
        NAudioBuffer buffer;
        ExpectError([&] { buffer.LoadNAF(stream); }, row.message, 256);
    }
}
} // namespace
