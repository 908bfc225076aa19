// WAV, AIFF and AIFC files made by sox, loaded by the readers and compared
// sample for sample with sox's own decoding of the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "tests/audio/AudioFileTestSupport.h"

using namespace audiotest;

namespace
{
// What the reader must give for sox's 32-bit left-justified value of an n-bit integer sample.
float ExpectedFromInt(int32_t s, int bits)
{
    // sox hands over an n-bit sample in the top bits of an int32, so the shift restores the
    // original integer before scaling: a 16-bit 16384 arrives as 0x40000000, shifts back to 16384
    // and gives 16384 / 32767. The lowest 16-bit value, -32768, lands slightly below -1. The
    // 32-bit case scales in double, because turning the integer into a float first would round it
    // before the multiplication. The results are compared for equality, so the rounding of these
    // expressions matters.
    switch (bits)
    {
    case 8: return float(s >> 24) * (1.0f / 127.0f);
    case 16: return float(s >> 16) * (1.0f / 32767.0f);
    case 24: return float(s >> 8) * (1.0f / 8388607.0f);
    default: return float(double(s) * (1.0 / 2147483647.0));
    }
}

// Rewrites a float WAV's format chunk as WAVE_FORMAT_EXTENSIBLE with the float sub-format.
Bytes MakeExtensibleFloat(Bytes const& plain)
{
    // Plain float file from sox: "fmt " of 18 bytes at offset 12, then the rest.
    const int channels = plain[22];
    // The top byte is widened to unsigned before the shift, since a byte of 128 or more shifted by
    // 24 would run into the sign bit of an int.
    const uint32_t rate = plain[24] | (plain[25] << 8) | (plain[26] << 16) | (uint32_t(plain[27]) << 24);
    Bytes fmt = Fmt(0xFFFE, channels, int(rate), 32);
    // Size of the extension that follows: 2 bytes of valid bits, 4 bytes of channel mask and the
    // 16-byte sub-format make 22.
    Put16(fmt, 22);
    Put16(fmt, 32);
    Put32(fmt, 3);
    const unsigned char guid[16] = {3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), guid, guid + 16);
    Bytes chunks;
    PutChunk(chunks, "fmt ", fmt);
    // The old chunk is dropped by starting at 12 + 8 + 18 = 38. This holds only while sox writes
    // an 18-byte format body; another length would cut into the next chunk or leave a piece of the
    // old one.
    chunks.insert(chunks.end(), plain.begin() + 12 + 8 + 18, plain.end());
    return Riff(chunks);
}

// Puts an odd-length chunk (5 bytes, padded to 6) and a LIST chunk before "data".
Bytes WithExtraChunks(Bytes const& file)
{
    // Chunks start after the 12-byte RIFF header. Each step adds the 8-byte chunk header and the
    // body rounded up to an even size, so a 5-byte body advances by 8 + 6. Only the low three
    // length bytes are read, which is enough for chunks below 16 MiB.
    size_t data = 12;
    while (data + 8 <= file.size() && std::memcmp(&file[data], "data", 4) != 0)
        data += 8 + ((file[data + 4] | (file[data + 5] << 8) | (file[data + 6] << 16)) + 1) / 2 * 2;
    Bytes chunks(file.begin() + 12, file.begin() + long(data));
    // A reader that steps by the stored length of 5 and forgets the pad byte lands one byte early
    // and misses both the LIST chunk and the data.
    PutChunk(chunks, "odd ", Bytes{1, 2, 3, 4, 5});
    PutChunk(chunks, "LIST", Bytes{'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 3, 0, 0, 0, 'a', 'b', 0, 0});
    chunks.insert(chunks.end(), file.begin() + long(data), file.end());
    return Riff(chunks);
}

// Works on its own copy and changes bytes in place, so no chunk length or offset moves. AIFF
// lengths are big-endian, unlike those in the WAV helpers. COMM has to come before SSND, because
// the walk stops at the sample data.
Bytes ToSowt(Bytes file, int bytesPerSample)
{
    size_t at = 12;
    while (at + 8 <= file.size())
    {
        const uint32_t len = (uint32_t(file[at + 4]) << 24) | (file[at + 5] << 16) | (file[at + 6] << 8) | file[at + 7];
        if (std::memcmp(&file[at], "COMM", 4) == 0)
            std::memcpy(&file[at + 8 + 18], "sowt", 4);
        if (std::memcmp(&file[at], "SSND", 4) == 0)
        {
            // The samples begin 16 bytes into SSND, after the 8-byte chunk header and the 8 bytes
            // of offset and block size. Each sample is reversed as a unit, so a 16-bit 12 34
            // becomes 34 12.
            for (size_t i = at + 16; i + size_t(bytesPerSample) <= at + 8 + len; i += size_t(bytesPerSample))
                std::reverse(file.begin() + long(i), file.begin() + long(i) + bytesPerSample);
            break;
        }
        at += 8 + (len + 1) / 2 * 2;
    }
    return file;
}


// Change applied to sox's output before it is read. The reader and the reference decoding both get
// the changed file.
enum class Edit
{
    None,
    ExtensibleFloat, // WAV: float format chunk rewritten as extensible
    ExtraChunks,     // WAV: an odd-length and a LIST chunk before the data
    Sowt,            // AIFC: samples turned little-endian, compression "sowt"
};

// One row of the test. The channel count and rate both build the sox command and serve as expected
// values, while the bit depth reaches sox only through the format options, so the two must agree.
struct SoxCase
{
    char const* name;
    char const* extension; // "wav" reads through LoadWAV, "aiff"/"aifc" through LoadAIFF
    std::vector<std::string> format; // sox output options
    int channels;
    int rate;
    int bits;
    bool isFloat;
    int wavTag; // the format tag sox writes (WAV only, 0 otherwise)
    Edit edit;
};

class FromSox : public ::testing::TestWithParam<SoxCase> {};

// Makes a file with sox, applies the row's edit, loads the result and compares it with sox's
// decoding of that same edited file.
TEST_P(FromSox, MatchesSoxDecoding)
{
    SoxCase const& c = GetParam();
    const bool wav = std::string(c.extension) == "wav";
    TempFolder folder;
    const std::string made = folder.File(std::string("made.") + c.extension);
    // -R makes sox's random numbers repeatable, so the noise is the same on every run. The format
    // options must stand before the output name and the effects after it.
    std::vector<std::string> argv = {"sox", "-R", "-n", "-r", std::to_string(c.rate), "-c", std::to_string(c.channels)};
    argv.insert(argv.end(), c.format.begin(), c.format.end());
    argv.push_back(made);
    // The synth generators are dealt out to the channels in turn: a sweep, noise and a 700 Hz
    // sine. Channels of one file therefore differ, and swapped channels show up as wrong samples.
    for (char const* a : {"synth", "0.05", "sine", "100-9000", "whitenoise", "sine", "700", "vol", "0.9"})
        argv.push_back(a);
    RunTool(argv);
    Bytes bytes = ReadFile(made);
    switch (c.edit)
    {
    case Edit::None: break;
    case Edit::ExtensibleFloat: bytes = MakeExtensibleFloat(bytes); break;
    case Edit::ExtraChunks: bytes = WithExtraChunks(bytes); break;
    case Edit::Sowt: bytes = ToSowt(bytes, c.bits / 8); break;
    }
    const std::string path = folder.File(std::string("file.") + c.extension);
    WriteFile(path, bytes);
    if (wav)
    {
        // The tag sits at offset 20, after the RIFF header and the chunk header. It is read after
        // the edit, so the rewritten float file must show 0xFFFE here.
        ASSERT_EQ(bytes[20] | (bytes[21] << 8), c.wavTag) << "sox wrote another format tag than this row covers";
    }

    NAudioBuffer buffer;
    if (wav)
        buffer.LoadWAV(NStringT<60>(path.c_str()));
    else
        buffer.LoadAIFF(NStringT<60>(path.c_str()));
    ASSERT_EQ(buffer.channelCount, c.channels);
    EXPECT_EQ(buffer.sampleRate, double(c.rate));
    EXPECT_EQ(buffer.sourceBits, c.bits);
    if (wav)
    {
        EXPECT_EQ(buffer.sourceFloat, c.isFloat);
    }
    const std::vector<float> got = Interleaved(buffer);
    if (c.isFloat)
    {
        // The sizes are asserted before the loop, so neither vector is indexed past its end when
        // the frame counts differ.
        const std::vector<float> want = SoxDecodeFloat(path, folder.File("ref.raw"));
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1e-6) << "sample " << i;
    }
    else
    {
        const std::vector<int32_t> want = SoxDecodeInt(path, folder.File("ref.raw"));
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], ExpectedFromInt(want[i], c.bits)) << "sample " << i;
    }
}

std::vector<std::string> Args(std::initializer_list<char const*> list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

// The last argument turns the row's name into the test's suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, FromSox,
    ::testing::Values(
        SoxCase{"wav_pcm8_mono", "wav", Args({"-e", "unsigned", "-b", "8", "-t", "wavpcm"}), 1, 22050, 8, false, 1, Edit::None},
        SoxCase{"wav_pcm16_stereo", "wav", Args({"-b", "16", "-t", "wavpcm"}), 2, 44100, 16, false, 1, Edit::None},
        SoxCase{"wav_pcm16_extra_chunks", "wav", Args({"-b", "16", "-t", "wavpcm"}), 2, 44100, 16, false, 1, Edit::ExtraChunks},
        SoxCase{"wav_pcm24_plain", "wav", Args({"-b", "24", "-t", "wavpcm"}), 2, 48000, 24, false, 1, Edit::None},
        SoxCase{"wav_pcm24_extensible", "wav", Args({"-b", "24", "-t", "wav"}), 2, 96000, 24, false, 0xFFFE, Edit::None},
        SoxCase{"wav_pcm32_plain", "wav", Args({"-e", "signed", "-b", "32", "-t", "wavpcm"}), 3, 44100, 32, false, 1, Edit::None},
        SoxCase{"wav_pcm32_extensible", "wav", Args({"-e", "signed", "-b", "32", "-t", "wav"}), 2, 44100, 32, false, 0xFFFE, Edit::None},
        SoxCase{"wav_float32_mono", "wav", Args({"-e", "floating-point", "-b", "32"}), 1, 44100, 32, true, 3, Edit::None},
        SoxCase{"wav_float32_stereo", "wav", Args({"-e", "floating-point", "-b", "32"}), 2, 48000, 32, true, 3, Edit::None},
        SoxCase{"wav_float32_stereo_extra_chunks", "wav", Args({"-e", "floating-point", "-b", "32"}), 2, 48000, 32, true, 3, Edit::ExtraChunks},
        SoxCase{"wav_float32_three_channels", "wav", Args({"-e", "floating-point", "-b", "32"}), 3, 32000, 32, true, 3, Edit::None},
        SoxCase{"wav_float64_stereo", "wav", Args({"-e", "floating-point", "-b", "64"}), 2, 44100, 64, true, 3, Edit::None},
        SoxCase{"wav_float32_extensible", "wav", Args({"-e", "floating-point", "-b", "32"}), 2, 44100, 32, true, 0xFFFE, Edit::ExtensibleFloat},
        SoxCase{"aiff8_signed", "aiff", Args({"-b", "8"}), 1, 22050, 8, false, 0, Edit::None},
        SoxCase{"aiff16_44100", "aiff", Args({"-b", "16"}), 2, 44100, 16, false, 0, Edit::None},
        SoxCase{"aiff24", "aiff", Args({"-b", "24"}), 2, 48000, 24, false, 0, Edit::None},
        SoxCase{"aiff32_integer", "aiff", Args({"-e", "signed", "-b", "32"}), 2, 96000, 32, false, 0, Edit::None},
        SoxCase{"aifc_none16", "aifc", Args({"-b", "16"}), 3, 44100, 16, false, 0, Edit::None},
        SoxCase{"aifc_sowt16", "aifc", Args({"-b", "16"}), 2, 44100, 16, false, 0, Edit::Sowt},
        SoxCase{"aifc_sowt24", "aifc", Args({"-b", "24"}), 1, 32000, 24, false, 0, Edit::Sowt},
        SoxCase{"aifc_fl32", "aifc", Args({"-e", "floating-point", "-b", "32"}), 2, 44100, 32, true, 0, Edit::None},
        SoxCase{"aifc_fl64", "aifc", Args({"-e", "floating-point", "-b", "64"}), 1, 44100, 64, true, 0, Edit::None}),
    [](auto const& p) { return std::string(p.param.name); });
} // namespace
