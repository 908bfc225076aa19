// FLAC (made by flac), MP3 (made by lame) and the choice of reader in Load, with the
// system-decoder fallback reading Ogg Vorbis, CAF, W64 and AU; references come from sox's decoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "base/streams/NMemoryStream.h"
#include "tests/audio/AudioFileTestSupport.h"

using namespace audiotest;

namespace
{
// The -R option makes sox's noise repeatable, so a failing run can be repeated with the same
// input. The type wavpcm forces a plain PCM header even for 24 bits or six channels, where sox
// would otherwise write an extensible one. At 44100 Hz the default 0.3 seconds come to 13230
// frames.
void MakeWav(std::string const& path, int channels, int rate, int bits, char const* seconds = "0.3")
{
    RunTool({"sox", "-R", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b", std::to_string(bits),
             "-t", "wavpcm", path, "synth", seconds, "sine", "100-9000", "whitenoise", "vol", "0.8"});
}

struct FlacCase
{
    // Becomes part of the test's name through the generator in the INSTANTIATE call, so it must be
    // unique in the list and free of spaces and punctuation.
    char const* name;
    int channels;
    int rate;
    int bits;
};

class FlacFromFlac : public ::testing::TestWithParam<FlacCase> {};

TEST_P(FlacFromFlac, MatchesSoxDecoding)
{
    FlacCase const& c = GetParam();
    TempFolder folder;
    MakeWav(folder.File("in.wav"), c.channels, c.rate, c.bits);
    // flac refuses a plain WAV with more than two channels, because its header does not say which
    // speaker a channel belongs to. The option --channel-map=none lifts that check, and the six16
    // row depends on it.
    RunTool({"flac", "-s", "-f", "--channel-map=none", "-o", folder.File("x.flac"), folder.File("in.wav")});
    NAudioBuffer buffer;
    buffer.Load(NStringT<60>(folder.File("x.flac").c_str()));
    ASSERT_EQ(buffer.channelCount, c.channels);
    EXPECT_EQ(buffer.sampleRate, double(c.rate));
    EXPECT_EQ(buffer.sourceBits, c.bits);
    // The reference is decoded from the same FLAC file and not taken from in.wav, so the
    // comparison is between two decoders of the same bytes.
    const std::vector<int32_t> want = SoxDecodeInt(folder.File("x.flac"), folder.File("ref.raw"));
    const std::vector<float> got = Interleaved(buffer);
    ASSERT_EQ(got.size(), want.size());
    // Exact equality is possible because both sides multiply in double and round to float once.
    // The divisor is 2147483647, not 2147483648; a reader scaling by the other one, or working in
    // float, could differ in the last bit.
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], float(double(want[i]) * (1.0 / 2147483647.0))) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Depths, FlacFromFlac,
                         ::testing::Values(FlacCase{"mono8", 1, 22050, 8}, FlacCase{"stereo16", 2, 44100, 16},
                                           FlacCase{"stereo24", 2, 96000, 24}, FlacCase{"six16", 6, 48000, 16}),
                         [](auto const& p) { return std::string(p.param.name); });

// Extensible WAV whose valid bits are fewer than its container, so flac encodes that depth.
Bytes OddDepthWav(int container, int valid, std::vector<int32_t> const& samples)
{
    // The 22 counts the extension bytes that follow that field: 2 for the valid bits, 4 for the
    // channel mask and 16 for the subformat. Changing one of these parts means changing the count
    // too.
    Bytes fmt = Fmt(0xFFFE, 1, 44100, container);
    Put16(fmt, 22);
    Put16(fmt, uint32_t(valid));
    Put32(fmt, 4);
    for (uint8_t b : {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71})
        fmt.push_back(b);
    Bytes data;
    for (int32_t s : samples)
    {
        // Valid bits sit at the top of the container with zeros below. With 12 bits in 16 the
        // shift is 4, so 2047 becomes 0x7FF0 and -2048 ends in the low bytes 00 80. The cast to
        // unsigned comes first so that a negative sample is shifted as a plain bit pattern.
        const uint32_t v = uint32_t(s) << (container - valid);
        for (int i = 0; i < container / 8; ++i)
            data.push_back(uint8_t(v >> (8 * i)));
    }
    Bytes chunks;
    PutChunk(chunks, "fmt ", fmt);
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

TEST(FlacDepth, TwelveAndTwentyBitsReachFullScale)
{
    for (int valid : {12, 20})
    {
        SCOPED_TRACE(valid);
        // Gives 2047 for 12 bits and 524287 for 20 bits, the largest sample of that depth.
        const int32_t top = (1 << (valid - 1)) - 1;
        std::vector<int32_t> samples;
        for (int i = 0; i < 2000; ++i)
            samples.push_back(int32_t(std::lround(top * std::sin(i * 0.01))));
        // The sine starts at 0 and may miss the exact extremes, so the first two samples are
        // overwritten with the largest and the smallest value the depth can hold.
        samples[0] = top;
        samples[1] = -top - 1;
        TempFolder folder;
        WriteFile(folder.File("in.wav"), OddDepthWav(valid == 12 ? 16 : 24, valid, samples));
        RunTool({"flac", "-s", "-f", "-o", folder.File("x.flac"), folder.File("in.wav")});
        NAudioBuffer buffer;
        buffer.LoadFLAC(NStringT<60>(folder.File("x.flac").c_str()), 2147483647);
        ASSERT_EQ(buffer.length, 2000);
        EXPECT_EQ(buffer.sourceBits, valid);
        // Expected values are the samples moved to the top of 32 bits and then scaled. For 12
        // bits, 2047 << 20 is 2146435072, which gives about 0.99951, while -2048 << 20 is exactly
        // -2147483648 and rounds to -1.0f. That is why the positive peak below gets a tolerance
        // and the negative one does not.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(buffer.channelData[0][i],
                      float(double(int32_t(uint32_t(samples[size_t(i)]) << (32 - valid))) * (1.0 / 2147483647.0)));
        EXPECT_NEAR(buffer.channelData[0][0], 1.0f, 1e-3);
        EXPECT_EQ(buffer.channelData[0][1], -1.0f);
    }
}

TEST(FlacErrors, RateLimitsMaxFramesAndGarbage)
{
    TempFolder folder;
    // 8000 Hz is expected to be refused for its rate alone: the file itself is well formed, and
    // the 22050 Hz row of FlacFromFlac has to load.
    MakeWav(folder.File("low.wav"), 1, 8000, 16);
    RunTool({"flac", "-s", "-f", "-o", folder.File("low.flac"), folder.File("low.wav")});
    NAudioBuffer buffer;
    ExpectError([&] { buffer.LoadFLAC(NStringT<60>(folder.File("low.flac").c_str()), 2147483647); },
                "Could not load FLAC file.", 0);

    MakeWav(folder.File("ok.wav"), 1, 44100, 16);
    RunTool({"flac", "-s", "-f", "-o", folder.File("ok.flac"), folder.File("ok.wav")});
    // The file has 13230 frames against a limit of 100. Going over the limit has to be an error,
    // not a load shortened to 100 frames.
    ExpectError([&] { buffer.LoadFLAC(NStringT<60>(folder.File("ok.flac").c_str()), 100); },
                "Could not load FLAC file.", 0);

    Bytes junk(1000, 0x5A);
    NMemoryStream stream;
    stream.Attach(junk.data(), (long long)junk.size());
    ExpectError([&] { buffer.LoadFLAC(stream, 2147483647); }, "Could not load FLAC file.", 0);

    // A file cut in its middle ends in a decoding error, never a partial success hidden as whole.
    Bytes whole = ReadFile(folder.File("ok.flac"));
    whole.resize(whole.size() / 2);
    NMemoryStream cut;
    cut.Attach(whole.data(), (long long)whole.size());
    ExpectError([&] { buffer.LoadFLAC(cut, 2147483647); }, "Could not load FLAC file.", 0);
}

// Offset of the first audio frame: after "fLaC" and the metadata blocks.
size_t FlacAudioStart(Bytes const& file)
{
    // Skips the four marker bytes, then walks the metadata blocks. A block has a 4-byte header,
    // whose top bit marks the last block and whose other three bytes give the body length, high
    // byte first. A first block of 34 bytes moves the offset from 4 to 4 + 4 + 34 = 42.
    size_t at = 4;
    for (;;)
    {
        // ASSERT macros need a void function, so the failure is recorded here and the file size is
        // returned. The caller's ASSERT_LT on the offset then stops the test before it cuts
        // anything.
        EXPECT_LE(at + 4, file.size());
        if (at + 4 > file.size())
            return file.size();
        const bool last = (file[at] & 0x80) != 0;
        at += 4 + ((size_t(file[at + 1]) << 16) | (size_t(file[at + 2]) << 8) | size_t(file[at + 3]));
        if (last)
            return at;
    }
}

// Regression: a FLAC file cut off (or damaged) inside its audio loaded without
// error: a 1 s stereo file cut to 20000 of its bytes gave 16384 of 44100
// frames, and a one-frame file cut anywhere in its audio gave length 0. Each
// must fail with the loader's message and leave the buffer as it was.
TEST(FlacErrors, FilesCutOrDamagedInsideTheirAudioFailWithoutAHalfLoad)
{
    struct Shape
    {
        char const* name;
        int channels;
        char const* seconds;
    };
    TempFolder folder;
    // The second shape has 0.05 * 44100 = 2205 samples, fewer than flac's usual block of 4096, so
    // the audio is a single frame. Damage to it leaves no earlier good frame to load.
    for (Shape shape : {Shape{"one second stereo", 2, "1"}, Shape{"one frame mono", 1, "0.05"}})
    {
        SCOPED_TRACE(shape.name);
        MakeWav(folder.File("in.wav"), shape.channels, 44100, 16, shape.seconds);
        // Without padding the metadata stays small, so the cut at 20000 bytes falls inside the
        // audio of the longer file.
        RunTool({"flac", "-s", "-f", "--no-padding", "-o", folder.File("x.flac"), folder.File("in.wav")});
        const Bytes whole = ReadFile(folder.File("x.flac"));
        const size_t audio = FlacAudioStart(whole);
        // Guarantees some audio to cut, so that the offsets computed from the span are distinct
        // and lie strictly inside it.
        ASSERT_LT(audio + 16, whole.size());

        struct Damage
        {
            std::string name;
            Bytes bytes;
        };
        std::vector<Damage> damaged;
        const size_t span = whole.size() - audio;
        // With a span of 1000 bytes these cuts leave 1, 250, 500, 750 and 999 bytes of audio, from
        // a bare frame start to a file lacking just its last byte.
        for (size_t cut : {audio + 1, audio + span / 4, audio + span / 2, audio + span * 3 / 4, whole.size() - 1})
            damaged.push_back({"cut to " + std::to_string(cut) + " of " + std::to_string(whole.size()),
                               Bytes(whole.begin(), whole.begin() + long(cut))});
        if (whole.size() > 20000)
            damaged.push_back({"cut to 20000", Bytes(whole.begin(), whole.begin() + 20000)});
        Bytes flipped = whole;
        // The size stays right here, so a check on length cannot notice the damage. FLAC frames
        // carry checksums, and those no longer fit.
        flipped[audio + span / 2] ^= 0x10;
        damaged.push_back({"one bit flipped in the audio", flipped});

        for (Damage const& d : damaged)
        {
            SCOPED_TRACE(d.name);
            NAudioBuffer buffer;
            // Gives the buffer a recognisable state before the load: one channel, 8000 Hz, three
            // frames and 0.5 in the middle. A loader that resized or filled the buffer before
            // knowing that the stream is whole would change one of these.
            buffer.Create(1, 8000.0, 3, 1);
            buffer.channelData[0][1] = 0.5f;
            NMemoryStream stream;
            stream.Attach(const_cast<uint8_t*>(d.bytes.data()), (long long)d.bytes.size());
            ExpectError([&] { buffer.LoadFLAC(stream, 2147483647); }, "Could not load FLAC file.", 0);
            EXPECT_EQ(buffer.channelCount, 1);
            EXPECT_EQ(buffer.length, 3);
            EXPECT_EQ(buffer.sampleRate, 8000.0);
            EXPECT_EQ(buffer.channelData[0][1], 0.5f) << "nothing half-loaded";
        }

        // The whole file, and the whole file with bytes after its last frame, load whole.
        for (size_t trailing : {size_t(0), size_t(100)})
        {
            Bytes bytes = whole;
            // A FLAC frame starts with the byte 0xFF, so a run of 0x5A cannot be taken for another
            // frame. The reader has to finish at the last real frame without calling the rest an
            // error.
            bytes.insert(bytes.end(), trailing, uint8_t(0x5A));
            NMemoryStream stream;
            stream.Attach(bytes.data(), (long long)bytes.size());
            NAudioBuffer buffer;
            buffer.LoadFLAC(stream, 2147483647);
            // Rounding keeps the expected count right should the double product fall just under a
            // whole number: "0.05" gives 2205 and "1" gives 44100.
            EXPECT_EQ(buffer.length, int(std::lround(std::atof(shape.seconds) * 44100.0))) << trailing;
            EXPECT_EQ(buffer.channelCount, shape.channels);
        }
    }
}

// Best alignment of two decodings within a window (decoders differ in the delay they drop).
double BestAlignedError(std::vector<float> const& got, std::vector<float> const& want, int channels, int* lagOut)
{
    // Tries shifts of up to 2400 frames either way and keeps the one whose largest single
    // difference is smallest. Comparison starts at frame 3000, so the earliest frame read from got
    // is 3000 - 2400 = 600, and it stops 3000 frames before the end of want or after 4000 frames.
    // The reference must therefore have more than 6000 frames for there to be anything to compare.
    double best = 1e9;
    for (int lag = -2400; lag <= 2400; ++lag)
    {
        double worst = 0;
        size_t compared = 0;
        for (size_t f = 3000; f + 3000 < want.size() / size_t(channels) && compared < 4000; ++f, ++compared)
        {
            const long g = long(f) + lag;
            if (g < 0 || size_t(g) * size_t(channels) >= got.size())
            {
                // A shift that runs past the end of got is ruled out as a whole, so it cannot win
                // by having compared fewer frames.
                worst = 1e9;
                break;
            }
            for (int c = 0; c < channels; ++c)
                worst = std::max(worst, double(std::fabs(got[size_t(g) * size_t(channels) + size_t(c)] -
                                                         want[f * size_t(channels) + size_t(c)])));
        }
        // The strict comparison keeps the first of equal shifts. If every shift is ruled out,
        // lagOut is not written, so the caller has to initialise it.
        if (worst < best)
        {
            best = worst;
            *lagOut = lag;
        }
    }
    return best;
}

TEST(Mp3, LameFileMatchesSoxDecodingWithinDecoderTolerance)
{
    TempFolder folder;
    // The left channel is a sweep because it lines up at one shift. The 300 Hz tone on the right
    // repeats every 44100 / 300 = 147 frames and would by itself fit at many shifts.
    RunTool({"sox", "-R", "-n", "-r", "44100", "-c", "2", "-b", "16", "-t", "wavpcm", folder.File("in.wav"), "synth",
             "1", "sine", "200-4000", "sine", "300", "vol", "0.5"});
    RunTool({"lame", "--quiet", "-b", "192", folder.File("in.wav"), folder.File("x.mp3")});
    NAudioBuffer buffer;
    buffer.LoadMP3(NStringT<60>(folder.File("x.mp3").c_str()));
    ASSERT_EQ(buffer.channelCount, 2);
    EXPECT_EQ(buffer.sampleRate, 44100.0);
    // A lower bound and not an exact count, since MP3 holds whole frames and the encoder's padding
    // may remain in the decoded length.
    EXPECT_GE(buffer.length, 44100);
    const std::vector<float> want = SoxDecodeFloat(folder.File("x.mp3"), folder.File("ref.raw"));
    int lag = 0;
    EXPECT_LT(BestAlignedError(Interleaved(buffer), want, 2, &lag), 2e-3) << "lag " << lag;
}

TEST(Mp3, GarbageDecodesToNothing)
{
    // No byte is 0xFF, so there is no MP3 frame start to find. Unlike LoadFLAC on junk, LoadMP3 is
    // expected to return normally with an empty buffer; the fallback tests for Load build on this.
    Bytes junk(5000, 0x33);
    NMemoryStream stream;
    stream.Attach(junk.data(), (long long)junk.size());
    NAudioBuffer buffer;
    buffer.LoadMP3(stream);
    EXPECT_EQ(buffer.length, 0);
}

// ---- Load: choice of reader and the fallback chain ----

TEST(Load, ChoosesReaderByExtensionAndFallsBack)
{
    TempFolder folder;
    MakeWav(folder.File("a.wav"), 2, 44100, 16, "0.05");
    const Bytes wav = ReadFile(folder.File("a.wav"));
    RunTool({"sox", folder.File("a.wav"), folder.File("a.aiff")});
    const Bytes aiff = ReadFile(folder.File("a.aiff"));
    // The rows point at the two byte arrays above, which must outlive them. Two contents under
    // five names make the file name the thing that varies.
    struct Row { char const* name; char const* file; Bytes const* bytes; int channels; };
    const std::vector<Row> rows = {
        {"wav_capitals", "A.WAV", &wav, 2},
        {"aifc_extension", "b.aifc", &aiff, 2},
        {"aif_extension", "b.aif", &aiff, 2},
        {"no_extension_wav", "plainwav", &wav, 2},
        {"other_extension_aiff", "x.sample", &aiff, 2},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        WriteFile(folder.File(row.file), *row.bytes);
        NAudioBuffer buffer;
        buffer.Load(NStringT<60>(folder.File(row.file).c_str()));
        EXPECT_EQ(buffer.channelCount, row.channels);
        // 0.05 seconds at 44100 Hz.
        EXPECT_EQ(buffer.length, 2205);
        EXPECT_EQ(buffer.sampleRate, 44100.0);
    }
}

TEST(Load, UnknownAndEmptyFiles)
{
    TempFolder folder;
    WriteFile(folder.File("junk.xyz"), Bytes(3000, 0x41));
    // Kept in a variable because the expected message has to repeat the full path, temporary
    // folder included.
    const std::string junk = folder.File("junk.xyz");
    NAudioBuffer buffer;
    ExpectError([&] { buffer.Load(NStringT<60>(junk.c_str())); }, "Unknown audio format " + junk + ".", 0);

    // Decodes as MP3 to nothing: the fallback chain calls that empty.
    WriteFile(folder.File("junk.mpg"), Bytes(3000, 0x41));
    ExpectError([&] { buffer.Load(NStringT<60>(folder.File("junk.mpg").c_str())); }, "Empty audio file.", 0);
    // With extension mp3 the MP3 reader's empty result stands.
    WriteFile(folder.File("junk.mp3"), Bytes(3000, 0x41));
    // The same bytes raised an error under .mpg, so the two cases together fix that the emptiness
    // check belongs to the fallback chain and not to the MP3 reader.
    buffer.Load(NStringT<60>(folder.File("junk.mp3").c_str()));
    EXPECT_EQ(buffer.length, 0);

    // A WAV without data chunk, reached through the chain, is empty.
    Bytes chunks;
    // The format chunk is valid, so the WAV is recognised but contributes no frames. The .smp
    // extension sends it through the chain, where an empty result is an error.
    PutChunk(chunks, "fmt ", Fmt(1, 1, 44100, 16));
    WriteFile(folder.File("nodata.smp"), Riff(chunks));
    ExpectError([&] { buffer.Load(NStringT<60>(folder.File("nodata.smp").c_str())); }, "Empty audio file.", 0);
}

// Formats none of the own readers take reach the system decoder through Load.
struct SystemDecoderCase
{
    char const* name;
    char const* file;
    // Placed between the input and the output path, where sox reads options as belonging to the
    // output file.
    std::vector<std::string> soxOptions;
    int channels;
    int rate;
    int bits;
    // Largest difference allowed for a sample. One 16-bit step is 1/32768, about 3.1e-5, so 1e-4
    // lets Vorbis differ by about three steps, while 1e-6 does not let a 16-bit PCM file be off by
    // even one.
    double tolerance;
};

class SystemDecoder : public ::testing::TestWithParam<SystemDecoderCase> {};

TEST_P(SystemDecoder, LoadsThroughTheFallbackLikeSox)
{
    SystemDecoderCase const& c = GetParam();
    TempFolder folder;
    MakeWav(folder.File("in.wav"), c.channels, c.rate, c.bits, "0.5");
    std::vector<std::string> args = {"sox", folder.File("in.wav")};
    args.insert(args.end(), c.soxOptions.begin(), c.soxOptions.end());
    args.push_back(folder.File(c.file));
    RunTool(args);
    NAudioBuffer buffer;
    buffer.Load(NStringT<60>(folder.File(c.file).c_str()));
    ASSERT_EQ(buffer.channelCount, c.channels);
    EXPECT_EQ(buffer.sampleRate, double(c.rate));
    const std::vector<float> want = SoxDecodeFloat(folder.File(c.file), folder.File("ref.raw"));
    const std::vector<float> got = Interleaved(buffer);
    // The frame count must agree exactly, with no search for a shift as in the MP3 test; the loop
    // below also relies on equal sizes.
    ASSERT_EQ(got.size(), want.size());
    double worst = 0;
    for (size_t i = 0; i < got.size(); ++i)
        worst = std::max(worst, double(std::fabs(got[i] - want[i])));
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SystemDecoder,
    ::testing::Values(
        // sox hands Vorbis on as 16-bit integers.
        SystemDecoderCase{"ogg_vorbis", "x.ogg", {"-C", "6"}, 2, 48000, 16, 1e-4},
        SystemDecoderCase{"caf_pcm24", "x.caf", {"-b", "24"}, 2, 44100, 24, 1e-6},
        SystemDecoderCase{"w64_pcm16", "x.w64", {"-b", "16"}, 1, 22050, 16, 1e-6},
        SystemDecoderCase{"au_pcm16", "x.au", {"-b", "16"}, 3, 32000, 16, 1e-6}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(Load, SystemDecoderErrorsNameThePath)
{
    NAudioBuffer buffer;
    try
    {
        // Calls the system decoder directly, so no other reader or fallback can replace its
        // message.
        buffer.LoadOSX(NStringT<60>("/nonexistent/file.ogg"));
        // Reached when nothing was thrown. An exception of another type is not caught here and
        // fails the test through the framework.
        ADD_FAILURE() << "no exception";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Narrow(e.message), "Error loading audio file /nonexistent/file.ogg (error -43).");
        EXPECT_EQ(e.code, 0);
    }
}
} // namespace
