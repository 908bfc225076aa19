/*
 * Encodes audio buffers as FLAC and judges the result with outside tools, with libFLAC's own
 * status names and with the library's reader. In the file-based tests samples go from Fill through
 * Save into a temporary file, which Meta and Decode then examine by running metaflac and flac.
 * Failure tests save into small stream classes that run out of space or cannot seek, and SaveError
 * turns the exception into text to compare. The callbacks handed to libFLAC are also called
 * directly, with a state object that points at the stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "audio/NAudioBuffer.h"
#include "audio/NAudioBufferFLAC.h"
#include "base/streams/NMemoryStream.h"
#include "tests/support/NToolTestSupport.h"

// FLAC written here is checked with the reference command-line tools: flac -t verifies the
// stream and its checksum, metaflac reads the stream information, flac -d gives the samples.

namespace
{
using tooltest::CaptureTool;
using tooltest::Narrow;
using tooltest::ToolResult;

// FAIL returns from this function alone and needs it to be void. Called from SetUp, the failure
// still keeps the test body from running, and a second missing tool is reported in the same run.
void RequireTool(char const* name)
{
    if (!tooltest::ToolOnPath(name))
        FAIL() << "the external tool '" << name << "' is missing; install the Debian package 'flac'";
}

class FlacFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RequireTool("flac");
        RequireTool("metaflac");
    }

    // Saves the buffer into a memory stream and writes its bytes to a file.
    std::string Save(NAudioBuffer& buffer, char const* name)
    {
        // Encoding goes to memory first, so the encoder has a stream in which it can seek back and
        // complete its header. The name becomes the file name, so saves within one test need
        // different names.
        NMemoryStream stream;
        buffer.SaveFLAC(stream);
        const std::string path = folder.File(std::string(name) + ".flac");
        tooltest::WriteFile(path, stream.GetData(), size_t(stream.GetSize()));
        return path;
    }

    static std::string Meta(std::string const& path, char const* option)
    {
        ToolResult r = CaptureTool({"metaflac", option, path});
        EXPECT_EQ(r.status, 0) << r.output;
        // metaflac ends its answer with a line break, which is removed so that callers can compare
        // with plain text such as "44100".
        while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r'))
            r.output.pop_back();
        return r.output;
    }

    // Decodes to interleaved signed integers through flac -d.
    std::vector<int32_t> Decode(std::string const& path, int bits)
    {
        const std::string raw = path + ".raw";
        // The raw output has no header, so byte order and sign have to be fixed here; the loop
        // below depends on little-endian signed samples.
        ToolResult r = CaptureTool(
            {"flac", "-s", "-d", "-f", "--force-raw-format", "--endian=little", "--sign=signed", "-o", raw, path});
        EXPECT_EQ(r.status, 0) << r.output;
        const tooltest::Bytes bytes = tooltest::ReadFile(raw);
        // Works for whole-byte depths: 16 bits give 2 bytes and 24 bits give 3. An incomplete
        // sample at the end would be left out by the loop condition.
        const int width = bits / 8;
        std::vector<int32_t> samples;
        for (size_t i = 0; i + width <= bytes.size(); i += width)
        {
            uint32_t v = 0;
            for (int b = 0; b < width; ++b)
                v |= static_cast<uint32_t>(bytes[i + b]) << (8 * b);
            // Extends the sign by moving the sample's top bit up to bit 31 and shifting back. For
            // 24 bits, 0x800003 becomes 0x80000300 and then -8388605.
            const int shift = 32 - bits;
            samples.push_back(static_cast<int32_t>(v << shift) >> shift);
        }
        return samples;
    }

    // The frame count is taken from the first channel, so data needs one vector for each channel
    // and none longer than the first.
    static void Fill(NAudioBuffer& buffer, int channels, double rate, std::vector<std::vector<float>> const& data)
    {
        buffer.Create(channels, rate, static_cast<int>(data.empty() ? 0 : data[0].size()), 1);
        for (int c = 0; c < channels; ++c)
            for (size_t f = 0; f < data[c].size(); ++f)
                buffer.channelData[c][f] = data[c][f];
    }

    tooltest::TempFolder folder{"zn_flac"};
};

struct DepthCase
{
    char const* name;
    // The depth set on the buffer need not be the depth written: the rows expect 8 to be raised to
    // 16, and 32 to be stored as 24.
    int sourceBits;
    int expectedBits;
    // Values are scaled by 32765 or 8388605 and cut towards zero: 0.5 * 32765 = 16382.5 gives
    // 16382, and 0.25 * 8388605 = 2097151.25 gives 2097151.
    std::vector<int32_t> expected; // for 1.0, -1.0, 0.5, 0.0, 1.5, -3.0, NaN, 0.25
};

// Uses WithParamInterface because FlacFiles already derives from Test; TestWithParam would bring
// in a second Test base.
class FlacDepth : public FlacFiles, public ::testing::WithParamInterface<DepthCase>
{
};

TEST_P(FlacDepth, KnownSamplesDecodeToTheScaledIntegersAndTheToolsAccept)
{
    DepthCase const& row = GetParam();
    NAudioBuffer buffer;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The right channel mirrors the left with opposite sign, which exposes swapped channels and
    // uneven treatment of negative values. Frame 6 is the exception, with NaN on the left and a
    // plain 0 on the right.
    Fill(buffer, 2, 44100.0, {{1.0f, -1.0f, 0.5f, 0.0f, 1.5f, -3.0f, nan, 0.25f},
                              {-1.0f, 1.0f, -0.5f, 0.0f, -1.5f, 3.0f, 0.0f, -0.25f}});
    buffer.sourceBits = row.sourceBits;
    const std::string path = Save(buffer, row.name);

    ToolResult check = CaptureTool({"flac", "-t", "-s", path});
    EXPECT_EQ(check.status, 0) << "flac -t rejected the stream: " << check.output;
    EXPECT_EQ(Meta(path, "--show-bps"), std::to_string(row.expectedBits));
    EXPECT_EQ(Meta(path, "--show-sample-rate"), "44100");
    EXPECT_EQ(Meta(path, "--show-channels"), "2");
    EXPECT_EQ(Meta(path, "--show-total-samples"), "8");

    const std::vector<int32_t> samples = Decode(path, row.expectedBits);
    // Eight frames of two channels. The check has to stop the test, because the loop indexes up to
    // sample 15.
    ASSERT_EQ(samples.size(), 16u);
    for (size_t f = 0; f < 8; ++f)
    {
        EXPECT_EQ(samples[2 * f], row.expected[f]) << "left, frame " << f;
        EXPECT_EQ(samples[2 * f + 1], f == 6 ? 0 : -row.expected[f]) << "right, frame " << f;
    }
}

// Samples past ±1 are clamped (they used to wrap past the depth); NaN is written as silence.
INSTANTIATE_TEST_SUITE_P(
    Depths, FlacDepth,
    ::testing::Values(
        DepthCase{"from16bits", 16, 16, {32765, -32765, 16382, 0, 32765, -32765, 0, 8191}},
        DepthCase{"from8bits", 8, 16, {32765, -32765, 16382, 0, 32765, -32765, 0, 8191}},
        DepthCase{"from24bits", 24, 24, {8388605, -8388605, 4194302, 0, 8388605, -8388605, 0, 2097151}},
        DepthCase{"fromFloat32", 32, 24, {8388605, -8388605, 4194302, 0, 8388605, -8388605, 0, 2097151}}),
    [](auto const& p) { return std::string(p.param.name); });

struct RateCase
{
    char const* name;
    double rate;
    char const* written;
};

class FlacRate : public FlacFiles, public ::testing::WithParamInterface<RateCase>
{
};

TEST_P(FlacRate, RateIsRoundedToTheNearestIntegerTiesToEven)
{
    NAudioBuffer buffer;
    Fill(buffer, 1, GetParam().rate, {{0.1f, 0.2f, 0.3f}});
    const std::string path = Save(buffer, GetParam().name);
    EXPECT_EQ(Meta(path, "--show-sample-rate"), GetParam().written);
    EXPECT_EQ(CaptureTool({"flac", "-t", "-s", path}).status, 0);
}

// The two ties tell the rounding rules apart: 44100.5 goes down to 44100 and 44101.5 goes up to
// 44102. Rounding halves upwards would give 44101 for the first, and cutting off the fraction
// would give 44101 for the second.
INSTANTIATE_TEST_SUITE_P(Rates, FlacRate,
                         ::testing::Values(RateCase{"fraction", 44100.4, "44100"}, RateCase{"tieDown", 44100.5, "44100"},
                                           RateCase{"tieUp", 44101.5, "44102"}, RateCase{"exact", 96000.0, "96000"}),
                         [](auto const& p) { return std::string(p.param.name); });

TEST_F(FlacFiles, EmptyBufferWritesAValidStreamWithoutFrames)
{
    NAudioBuffer buffer;
    // Has channels and a rate but no frames, so the encoder starts and finishes without receiving
    // a sample. The header must still be complete enough for flac -t.
    buffer.Create(2, 48000.0, 0, 1);
    const std::string path = Save(buffer, "empty");
    ToolResult check = CaptureTool({"flac", "-t", "-s", path});
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(Meta(path, "--show-total-samples"), "0");
    EXPECT_EQ(Meta(path, "--show-channels"), "2");
}

// Long buffers cross the interleave blocks (2048 frames for stereo, 1365 for three channels,
// 4096 for mono); every sample must come back in its place.
TEST_F(FlacFiles, LongBuffersSurviveTheInterleaveBlocksSampleForSample)
{
    struct Shape
    {
        int channels;
        int frames;
    };
    // The lengths end in a partly filled block: 9000 = 2 * 4096 + 808, 5000 = 2 * 2048 + 904 and
    // 4100 = 3 * 1365 + 5. With eight channels a block would hold 512 frames, and 1000 = 512 +
    // 488.
    for (Shape shape : {Shape{1, 9000}, Shape{2, 5000}, Shape{3, 4100}, Shape{8, 1000}})
    {
        SCOPED_TRACE("channels " + std::to_string(shape.channels));
        std::vector<std::vector<float>> data(shape.channels);
        // A fixed seed and wrapping unsigned arithmetic give the same noise on each run. Since
        // neighbouring samples differ widely, a sample that lands in the wrong frame or channel
        // shows up.
        uint32_t seed = 12345;
        for (auto& channel : data)
            for (int f = 0; f < shape.frames; ++f)
            {
                seed = seed * 1664525u + 1013904223u;
                channel.push_back(static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0));
            }
        NAudioBuffer buffer;
        Fill(buffer, shape.channels, 48000.0, data);
        buffer.sourceBits = 16;
        const std::string path = Save(buffer, ("long" + std::to_string(shape.channels)).c_str());
        EXPECT_EQ(CaptureTool({"flac", "-t", "-s", path}).status, 0);
        EXPECT_EQ(Meta(path, "--show-total-samples"), std::to_string(shape.frames));
        const std::vector<int32_t> samples = Decode(path, 16);
        ASSERT_EQ(samples.size(), static_cast<size_t>(shape.channels * shape.frames));
        // Mismatches are counted and reported once, as a single shift would otherwise print
        // thousands of failures.
        int wrong = 0;
        for (int f = 0; f < shape.frames; ++f)
            for (int c = 0; c < shape.channels; ++c)
                if (samples[static_cast<size_t>(f) * shape.channels + c] !=
                    static_cast<int32_t>(data[c][f] * 32765.0f))
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

// ---- failures ----

std::string SaveError(NAudioBuffer& buffer, NStream& stream)
{
    // Returns the message of an NException, or "no error" when saving succeeds. Exceptions of
    // other types pass through to the caller.
    try
    {
        buffer.SaveFLAC(stream);
    }
    catch (NException const& e)
    {
        // Encoder errors must have code 0. ThrowingStream throws with code 256, so its exception
        // passed on unchanged would fail here.
        EXPECT_EQ(e.code, 0);
        return Narrow(e.message);
    }
    return "no error";
}

// Accepts a set number of bytes and then fails, discarding the data and keeping the position. The
// flag chooses between the library's own exception type and a foreign one.
class ThrowingStream : public NStream
{
public:
    explicit ThrowingStream(long long allowed, bool isForeign = false) : budget(allowed), foreign(isForeign) {}
    void Write(void const*, long long count) override
    {
        // A write is taken whole or not at all: with 500 bytes left, a write of 600 throws and
        // leaves both budget and position as they were.
        if (count > budget)
        {
            if (foreign)
                throw std::runtime_error("disk gone");
            throw NException(NStringT<60>(), NStringT<60>("Stream write failed."), 256);
        }
        budget -= count;
        position += count;
    }
    long long GetPosition() const override { return position; }
    // Treats the offset as absolute whatever the origin. Seeking back does not refund the budget,
    // so bytes written over earlier ones count again.
    void Seek(long long offset, SeekOrigin) override { position = offset; }

private:
    long long budget;
    bool foreign;
    long long position = 0;
};

// Writes only: no seeking, no position.
class SeeklessStream : public NStream
{
public:
    void Write(void const* data, long long count) override
    {
        bytes.append(static_cast<char const*>(data), static_cast<size_t>(count));
    }
    void Seek(long long, SeekOrigin) override
    {
        // Seeking and asking for the position raise the library's exception type, which the
        // callbacks are expected to turn into an "unsupported" status.
        throw NException(NStringT<60>(), NStringT<60>("Seek is not implemented."), 1);
    }
    long long GetPosition() const override
    {
        throw NException(NStringT<60>(), NStringT<60>("GetPosition is not implemented."), 1);
    }
    std::string bytes;
};

TEST(NAudioBufferFLAC, RefusalsNameTheLibraryStatus)
{
    NAudioBuffer nine;
    // FLAC allows at most eight channels, so nine is the first count above the limit.
    nine.Create(9, 48000.0, 10, 1);
    NMemoryStream out;
    EXPECT_EQ(SaveError(nine, out),
              "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS");

    // A buffer on which Create was not called is refused for its channel count, not saved as an
    // empty file.
    NAudioBuffer none;
    NMemoryStream out2;
    EXPECT_EQ(SaveError(none, out2),
              "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS");

    NAudioBuffer badRate;
    badRate.Create(1, 48000.0, 10, 1);
    // FLAC's stream information stores the rate in 20 bits, at most 1048575, so 2000000 cannot be
    // written. The rate is changed after Create so that the buffer itself is an ordinary one.
    badRate.sampleRate = 2000000.0;
    NMemoryStream out3;
    EXPECT_EQ(SaveError(badRate, out3),
              "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_SAMPLE_RATE");
}

TEST(NAudioBufferFLAC, StreamFailuresBecomeEncoderErrorsAndForeignOnesPassOn)
{
    NAudioBuffer buffer;
    buffer.Create(2, 48000.0, 20000, 1);
    // The signal has to encode to well over 2000 bytes, or the later budgets would not run out.
    for (int f = 0; f < 20000; ++f)
        buffer.channelData[0][f] = buffer.channelData[1][f] = std::sin(f * 0.01f) * 0.5f;

    // With no budget the first write fails. The encoder writes its stream header while being set
    // up, so the error must be the initialising one.
    ThrowingStream atOnce(0);
    const std::string first = SaveError(buffer, atOnce);
    EXPECT_EQ(first.rfind("Error initializing FLAC encoder.", 0), 0u) << first;

    ThrowingStream later(2000);
    const std::string second = SaveError(buffer, later);
    // Whether the budget runs out during encoding or at the end depends on how the encoder buffers
    // its output, so both messages are accepted. Calling rfind with position 0 tests for a prefix.
    EXPECT_TRUE(second.rfind("Error encoding FLAC stream.FLAC__STREAM_ENCODER_", 0) == 0 ||
                second.rfind("Error finishing FLAC stream.FLAC__STREAM_ENCODER_", 0) == 0)
        << second;

    // An exception that is not an NException must reach the caller with its type intact, not
    // rewritten as an encoder error.
    ThrowingStream foreign(2000, true);
    EXPECT_THROW(buffer.SaveFLAC(foreign), std::runtime_error);
}

TEST(NAudioBufferFLAC, CallbacksMapTheStreamOntoLibraryStatuses)
{
    NMemoryStream stream;
    NFLACWriteState state;
    state.stream = &stream;
    const FLAC__byte bytes[3] = {1, 2, 3};
    // The encoder argument is null throughout, so the callbacks have to work from the state alone.
    // A write of zero bytes is answered as fatal, and the size of 3 checked below shows that it
    // added nothing.
    EXPECT_EQ(NFLAC_write(nullptr, bytes, 0, 0, 0, &state), FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR);
    EXPECT_EQ(NFLAC_write(nullptr, bytes, 3, 0, 0, &state), FLAC__STREAM_ENCODER_WRITE_STATUS_OK);
    EXPECT_EQ(stream.GetSize(), 3);
    // Starts at a value that cannot be the right answer, so a callback that reports success
    // without storing the position is noticed.
    FLAC__uint64 where = 99;
    EXPECT_EQ(NFLAC_writetell(nullptr, &where, &state), FLAC__STREAM_ENCODER_TELL_STATUS_OK);
    EXPECT_EQ(where, 3u);
    // The offset counts from the start of the stream: from position 3, seeking to 1 must leave 1,
    // not 4.
    EXPECT_EQ(NFLAC_writeseek(nullptr, 1, &state), FLAC__STREAM_ENCODER_SEEK_STATUS_OK);
    EXPECT_EQ(stream.GetPosition(), 1);

    // A stream without seeking or positions answers with NException: unsupported, never a crash.
    SeeklessStream seekless;
    NFLACWriteState plain;
    plain.stream = &seekless;
    EXPECT_EQ(NFLAC_writeseek(nullptr, 0, &plain), FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED);
    EXPECT_EQ(NFLAC_writetell(nullptr, &where, &plain), FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED);
}

TEST_F(FlacFiles, StreamWithoutSeekingStillGetsAValidFile)
{
    NAudioBuffer buffer;
    buffer.Create(1, 22050.0, 3000, 1);
    for (int f = 0; f < 3000; ++f)
        buffer.channelData[0][f] = std::sin(f * 0.05f) * 0.25f;
    SeeklessStream seekless;
    // Without seeking, the encoder cannot return to its header at the end to fill in the sample
    // count and checksum. The test therefore asks for acceptance by flac -t and the right rate,
    // not for the total.
    buffer.SaveFLAC(seekless);
    const std::string path = folder.File("seekless.flac");
    tooltest::WriteFile(path, seekless.bytes.data(), seekless.bytes.size());
    ToolResult check = CaptureTool({"flac", "-t", "-s", path});
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(Meta(path, "--show-sample-rate"), "22050");
}
} // namespace

namespace
{
// Written and read back through the library's own reader: the factors one step below full
// scale mean a 1.0 comes back slightly smaller.
TEST(NAudioBufferFLAC, RoundTripThroughTheReaderComesBackJustBelowFullScale)
{
    struct Row
    {
        char const* name;
        int sourceBits;
        double top; // what 1.0 reads back as
    };
    // Tops are the stored integers moved to the top of 32 bits and divided as the reader does:
    // 32765 * 65536 / 2147483647 is about 0.99991, and the 24-bit value is about 0.9999996.
    for (Row row : {Row{"16 bits", 16, 32765.0 * 65536.0 / 2147483647.0}, Row{"24 bits", 24, 8388605.0 * 256.0 / 2147483647.0}})
    {
        SCOPED_TRACE(row.name);
        NAudioBuffer written;
        written.Create(2, 32000.0, 3, 1);
        written.sourceBits = row.sourceBits;
        const float samples[3] = {1.0f, -1.0f, 0.5f};
        for (int f = 0; f < 3; ++f)
        {
            written.channelData[0][f] = samples[f];
            written.channelData[1][f] = -samples[f];
        }
        NMemoryStream stream;
        written.SaveFLAC(stream);
        // Saving leaves the position wherever the encoder last wrote, so the stream is rewound
        // before the reader starts.
        stream.Seek(0, NStream::FromBeginning);

        NAudioBuffer read;
        read.LoadFLAC(stream, 2147483647);
        ASSERT_EQ(read.channelCount, 2);
        ASSERT_EQ(read.length, 3);
        EXPECT_EQ(read.sampleRate, 32000.0);
        EXPECT_EQ(read.sourceBits, row.sourceBits);
        EXPECT_EQ(read.channelData[0][0], static_cast<float>(row.top));
        EXPECT_EQ(read.channelData[1][0], static_cast<float>(-row.top));
        // Cutting towards zero costs a little more here: at 16 bits, 0.5 is stored as 16382 and
        // reads back as about 0.49994, some 6e-5 low and inside the tolerance.
        EXPECT_NEAR(read.channelData[0][2], 0.5f, 1e-4f);
    }
}
} // namespace
