/*
 * Checks the audio buffer's storage, integer conversion, resampling and stretched transfer against
 * values worked out by hand, and its sinc table against a formula. Most tests fill a buffer with a
 * ramp whose values tell channel and frame, run one operation, then check samples, lengths and the
 * zeroed guard samples around each channel. Expected failures are caught as exceptions and
 * compared by message and code. Each test builds its own buffers, so the tests share no state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "dsp/delay/NSincCoefficients.h"
#include "dsp/generators/NEnvelope.h"
#include "audio/NAudioBuffer.h"

namespace
{
// Cuts each character down to one char, which keeps the text intact only for plain ASCII such as
// the error messages compared here.
std::string Narrow(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += static_cast<char>(s[i]);
    return out;
}

// data[-1], data[length], data[length + 1] and data[length + 2] of every owned channel.
void ExpectGuardsZero(NAudioBuffer const& b)
{
    // Loops over the channel pointers and not over channelCount, because a cleared buffer keeps
    // its channel count while its pointer list is empty. Index -1 is valid only for owned
    // channels, whose sample 0 lies one float into the block; attached memory has no such guard.
    for (int c = 0; c < b.channelData.GetCount(); ++c)
    {
        float const* d = b.channelData[c];
        EXPECT_EQ(d[-1], 0.0f) << "channel " << c << " before sample 0";
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(d[b.length + k], 0.0f) << "channel " << c << " guard " << k << " at length " << b.length;
    }
}

// Gives each sample a value that tells where it came from: channel 1, frame 10 holds 1 + 10 + 1000
// = 1011. With the default start no sample is 0, so zeroed frames stand out. Channels stay
// distinct up to 1000 frames.
void FillRamp(NAudioBuffer& b, float start = 1.0f)
{
    for (int c = 0; c < b.channelData.GetCount(); ++c)
        for (int f = 0; f < b.length; ++f)
            b.channelData[c][f] = start + f + 1000.0f * c;
}

// Runs the call and returns its outcome as text, for example "Out of memory. (0)", so that one
// comparison covers both message and code. Only NException is turned into text; another exception
// type passes through and fails the test.
std::string ErrorOf(auto&& call)
{
    try
    {
        call();
    }
    catch (NException const& e)
    {
        return Narrow(e.message) + " (" + std::to_string(e.code) + ")";
    }
    return "no error";
}

// ---- storage ----

TEST(NAudioBufferStorage, NewBufferIsEmptyAt48kWith32FloatBits)
{
    NAudioBuffer b;
    EXPECT_EQ(b.channelCount, 0);
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(b.allocatedLength, 0);
    EXPECT_EQ(b.sampleRate, 48000.0);
    EXPECT_EQ(b.sourceBits, 32);
    EXPECT_TRUE(b.sourceFloat);
    EXPECT_FALSE(b.attached);
    EXPECT_FALSE(b.overflowed);
    EXPECT_EQ(b.customChunks, nullptr);
}

TEST(NAudioBufferStorage, AllocateAndCreateKeepSamplesWhenNothingChanges)
{
    NAudioBuffer b;
    b.Create(2, 44100.0, 64, 1);
    ASSERT_EQ(b.channelData.GetCount(), 2);
    ASSERT_EQ(b.channelBlocks.GetCount(), 2);
    // Sample 0 starts one float into the block, which leaves room for the guard at index -1.
    EXPECT_EQ(b.channelData[0], b.channelBlocks[0] + 1);
    ExpectGuardsZero(b);
    FillRamp(b);
    float* const before = b.channelData[1];

    // Asking for the shape the buffer already has must neither move the memory nor touch the
    // samples.
    b.Allocate(2, 64);
    EXPECT_EQ(b.channelData[1], before);
    EXPECT_EQ(b.channelData[1][10], 1011.0f);

    // Doubles near 44100 lie about 7.3e-12 apart, so this rate really is a different number. It
    // still counts as the same rate: the samples survive and the stored rate stays exactly 44100.
    b.Create(2, 44100.0 + 5e-11, 64, 0);
    EXPECT_EQ(b.channelData[1][10], 1011.0f);
    EXPECT_EQ(b.sampleRate, 44100.0);

    b.Create(2, 44100.0, 64, 1); // same shape, zeroing asked
    EXPECT_EQ(b.channelData[1][10], 0.0f);

    b.Create(2, 48000.0, 64, 1); // new rate: rebuilt
    EXPECT_EQ(b.sampleRate, 48000.0);
    EXPECT_EQ(b.length, 64);
    ExpectGuardsZero(b);
}

TEST(NAudioBufferStorage, ClearKeepsChannelCountAndRateSoResizeRebuilds)
{
    NAudioBuffer b;
    b.Create(2, 96000.0, 10, 1);
    b.Clear();
    EXPECT_EQ(b.channelCount, 2);
    EXPECT_EQ(b.channelData.GetCount(), 0);
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(b.allocatedLength, 0);

    // A cleared buffer must not pass for an allocated one of length 0.
    b.Allocate(2, 0);
    EXPECT_EQ(b.channelData.GetCount(), 2);
    b.Clear();

    // Resize is given no channel count or rate, so the two channels and the 96000 Hz come from
    // what the cleared buffer kept.
    b.Resize(100, 1, 0);
    ASSERT_EQ(b.channelData.GetCount(), 2);
    EXPECT_EQ(b.length, 100);
    EXPECT_EQ(b.sampleRate, 96000.0);
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 100; ++f)
            ASSERT_EQ(b.channelData[c][f], 0.0f);
    ExpectGuardsZero(b);
}

TEST(NAudioBufferStorage, ResizeZeroesExactlyTheNewFramesAndKeepsGuards)
{
    NAudioBuffer b;
    // Zeroing is left off because the ramp overwrites each frame anyway.
    b.Create(2, 48000.0, 100, 0);
    FillRamp(b);

    // The guards move with the end: frames 40, 41 and 42 become zero, while frame 43 still holds
    // its ramp value of 44.
    b.Resize(40, 0, 0); // shrink within the capacity: no memory moves
    EXPECT_EQ(b.length, 40);
    EXPECT_EQ(b.allocatedLength, 100);
    ExpectGuardsZero(b);
    EXPECT_EQ(b.channelData[0][39], 40.0f);
    EXPECT_EQ(b.channelData[0][43], 44.0f) << "only three guards past the new end are zeroed";

    // Frames 43 to 79 still hold the old ramp, so growing without zeroing would bring stale
    // samples back; channel 1 would show 1051 at frame 50.
    b.Resize(80, 1, 0); // regrow within the capacity with zeroing
    EXPECT_EQ(b.channelData[0][39], 40.0f);
    for (int f = 40; f < 80; ++f)
        ASSERT_EQ(b.channelData[1][f], 0.0f) << f;
    ExpectGuardsZero(b);

    // The 80 current frames must be carried over to the new blocks, and zeroing starts right after
    // them at frame 80.
    b.Resize(300, 1, 0); // past the capacity: reallocated
    EXPECT_EQ(b.length, 300);
    EXPECT_EQ(b.allocatedLength, 300);
    EXPECT_EQ(b.channelData[0][39], 40.0f);
    EXPECT_EQ(b.channelData[1][0], 1001.0f);
    for (int f = 80; f < 300; ++f)
        ASSERT_EQ(b.channelData[0][f], 0.0f) << f;
    ExpectGuardsZero(b);

    // A length of 0 releases the channels as Clear does, and the channel count is remembered here
    // too.
    b.Resize(0, 0, 0);
    EXPECT_EQ(b.channelData.GetCount(), 0);
    EXPECT_EQ(b.channelCount, 2);
}

// In wrap mode a length beyond the capacity is folded back instead of reallocating. The expected
// values follow (n - 1) % 1000 + 1, so 1300 gives 300 and 2000 gives the full 1000, not 0.
TEST(NAudioBufferStorage, WrapModeWrapsIntoTheCapacityAndMarksOverflow)
{
    struct Row
    {
        char const* name;
        int newLength;
        int expected;
    };
    // Past twice the capacity the length still wraps into the blocks.
    for (Row row : {Row{"once", 1300, 300}, Row{"exactlyTwice", 2000, 1000}, Row{"farPast", 5300, 300}})
    {
        SCOPED_TRACE(row.name);
        NAudioBuffer b;
        b.Create(1, 48000.0, 1000, 0);
        FillRamp(b);
        b.Resize(row.newLength, 1, 1);
        EXPECT_EQ(b.length, row.expected);
        EXPECT_EQ(b.allocatedLength, 1000);
        EXPECT_TRUE(b.overflowed);
        // The last frame kept still has its ramp value, which shows that the zeroing requested in
        // the same call left the wrapped range alone.
        EXPECT_EQ(b.channelData[0][row.expected - 1], static_cast<float>(row.expected));
        ExpectGuardsZero(b);
        b.Clear();
        EXPECT_FALSE(b.overflowed);
    }
}

// A file header may claim more samples than its data holds, so channels * frames * bytes per
// sample must fit the given byte count before memory is taken. The first row needs exactly 2 * 100
// * 4 = 800 bytes, and one byte less is refused.
TEST(NAudioBufferStorage, AllocateCheckedRefusesCountsTheDataCannotHold)
{
    struct Row
    {
        char const* name;
        int channels;
        long long frames;
        long long bytes;
        int bytesPerSample;
        bool isValid;
    };
    // The last three rows aim at the arithmetic. 2^31 frames would fit the data but not an int
    // length. Three factors near 2^31 multiply to about 2^93, past 64 bits. 0x40000000 * 4 is
    // 2^32, which would become 0 in 32 bits and seem to fit into 16 bytes.
    const Row rows[] = {
        {"fits", 2, 100, 800, 4, true},
        {"oneShort", 2, 100, 799, 4, false},
        {"noFrames", 1, 0, 0, 2, true},
        {"noChannels", 0, 10, 1000, 4, false},
        {"negativeFrames", 1, -1, 1000, 4, false},
        {"beyondInt32", 1, 1LL << 31, 1LL << 40, 1, false},
        {"productOverflows64", INT_MAX, (1LL << 31) - 1, 1000, INT_MAX, false},
        {"wrapsIn32Bits", 1, 0x40000000, 16, 4, false},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        NAudioBuffer b;
        const std::string error = ErrorOf([&] { b.AllocateChecked(row.channels, row.frames, row.bytes, row.bytesPerSample); });
        if (row.isValid)
        {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(b.length, row.frames);
            ExpectGuardsZero(b);
        }
        else
        {
            // A refused request must leave the buffer without channels, not half allocated.
            EXPECT_EQ(error, "Invalid file contents. (256)");
            EXPECT_EQ(b.channelData.GetCount(), 0);
        }
    }
}

// Blocks are sized in 64 bits: a length whose block size wraps in 32 bits must either get its
// full block (guards writable at the far end) or fail cleanly.
// Converting from a later frame writes only into frames the buffer holds: a
// block that would run past the end, or more channels than the buffer has,
// is refused before any sample is written.
TEST(NAudioBufferConvert, LaterFramesStayInsideTheBuffer)
{
    struct Case
    {
        char const* name;
        int channels;  // of the data
        int frames;    // of the data
        int firstFrame;
        bool fits;
    };
    Case const cases[] = {
        {"ends at the last frame", 2, 2, 2, true},
        {"one frame", 2, 1, 3, true},
        {"one frame past the end", 2, 2, 3, false},
        {"starts at the end", 2, 1, 4, false},
        {"far past the end", 2, 1, 1000000, false},
        {"more channels than the buffer", 3, 1, 1, false},
    };
    // Scale of a 16-bit sample, the same for positive and negative values.
    float const k16 = float(1.0 / 32767.0);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NAudioBuffer buffer;
        buffer.Create(2, 44100.0, 4, 1);
        // 9 lies far outside the range a converted 16-bit sample can reach, so a frame that still
        // holds 9 was not written.
        for (int ch = 0; ch < 2; ++ch)
            for (int f = 0; f < 4; ++f)
                buffer.channelData[ch][f] = 9.0f;
        std::vector<int16_t> data;
        // The data is interleaved, frame by frame. The value 1000 * (f + 1) + ch differs for each
        // sample, so a wrong channel or frame offset shows.
        for (int f = 0; f < c.frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch)
                data.push_back(int16_t(1000 * (f + 1) + ch));
        int const bytes = int(data.size() * 2);
        if (!c.fits)
        {
            // The range has to be checked before the first write. Starting at frame 3 with two
            // frames needs 5 of the buffer's 4 frames, and even frame 3, which would fit, must
            // keep its 9.
            try
            {
                buffer.Convert(data.data(), bytes, 16, c.channels, 0, 0, c.firstFrame);
                ADD_FAILURE() << "no error";
            }
            catch (NException const& e)
            {
                EXPECT_EQ(Narrow(e.message), "Invalid file contents.");
                EXPECT_EQ(e.code, 256);
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int f = 0; f < 4; ++f)
                    EXPECT_EQ(buffer.channelData[ch][f], 9.0f) << "nothing written";
            ExpectGuardsZero(buffer);
            continue;
        }
        buffer.Convert(data.data(), bytes, 16, c.channels, 0, 0, c.firstFrame);
        for (int ch = 0; ch < 2; ++ch)
            for (int f = 0; f < 4; ++f)
            {
                // Only the block from firstFrame on changes. With two frames at firstFrame 2,
                // frame 3 of channel 1 must be (1000 * 2 + 1) / 32767.
                bool const written = f >= c.firstFrame && f < c.firstFrame + c.frames;
                float const expected = written ? float(1000 * (f - c.firstFrame + 1) + ch) * k16 : 9.0f;
                EXPECT_EQ(buffer.channelData[ch][f], expected) << "channel " << ch << " frame " << f;
            }
        ExpectGuardsZero(buffer);
    }
}

// 0x40000000 floats take 2^32 bytes before the guards are added, so a 32-bit size would leave a
// tiny block. Whether the memory can be had depends on the machine, so both outcomes pass, but a
// success must prove itself by reading the guards at the far end.
TEST(NAudioBufferStorage, HugeLengthGetsItsWholeBlockOrOutOfMemory)
{
    NAudioBuffer b;
    const std::string error = ErrorOf([&] { b.Allocate(1, 0x40000000); });
    if (error == "no error")
    {
        EXPECT_EQ(b.length, 0x40000000);
        ExpectGuardsZero(b);
    }
    else
    {
        EXPECT_EQ(error, "Out of memory. (0)");
    }
}

TEST(NAudioBufferStorage, AttachRefersToForeignMemoryAndNeverFreesIt)
{
    std::vector<float> left(50, 1.0f), right(50, 2.0f);
    float* channels[2] = {left.data(), right.data()};
    NAudioBuffer b;
    // With offset 10 and length 40 the attached range ends exactly at the 50th element, so a write
    // past the capacity would leave the vectors.
    b.Attach(channels, 2, 40, 10);
    EXPECT_TRUE(b.attached);
    EXPECT_EQ(b.length, 40);
    EXPECT_EQ(b.allocatedLength, 40);
    EXPECT_EQ(b.channelData[1], right.data() + 10);

    // Shrinking writes no guard past the attached capacity (the vectors end right there).
    b.Resize(39, 0, 0);
    EXPECT_EQ(b.length, 39);
    // Frame 39 of the buffer is right[10 + 39]. Of the three guards that follow the new end, only
    // this one lies inside the attached memory and is zeroed.
    EXPECT_EQ(right[49], 0.0f);
    // Attached memory cannot grow, so one frame past the capacity of 40 is refused and the length
    // stays as it was.
    EXPECT_EQ(ErrorOf([&] { b.Resize(41, 0, 0); }), "Cannot resize attached audio buffer. (0)");
    EXPECT_EQ(b.length, 39);

    // Detaching drops the pointers only; the vectors keep their memory and their values.
    b.Detach();
    EXPECT_FALSE(b.attached);
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(b.channelData.GetCount(), 0);
    EXPECT_EQ(left[5], 1.0f);
}

TEST(NAudioBufferStorage, AttachToAnotherBufferSharesItsChannelsFromTheOffset)
{
    NAudioBuffer source;
    source.Create(2, 22050.0, 100, 0);
    FillRamp(source);
    NAudioBuffer view;
    // The capacity is what the source has left after the offset, 100 - 20 = 80. Frame 0 of the
    // view is frame 20 of the source, so channel 1 starts at 1 + 20 + 1000 = 1021.
    view.Attach(source, 30, 20);
    EXPECT_TRUE(view.attached);
    EXPECT_EQ(view.channelCount, 2);
    EXPECT_EQ(view.sampleRate, 22050.0);
    EXPECT_EQ(view.length, 30);
    EXPECT_EQ(view.allocatedLength, 80);
    EXPECT_EQ(view.channelData[1][0], 1021.0f);

    NAudioBuffer whole;
    // A length beyond the source is cut to the frames it has, so INT_MAX stands for everything
    // from the offset on.
    whole.Attach(source, INT_MAX, 0);
    EXPECT_EQ(whole.length, 100);
    whole.Clear(); // frees nothing: the source still owns and frees its blocks
    EXPECT_EQ(source.channelData[0][99], 100.0f);
}

// ---- resampling ----

struct ResampleCase
{
    char const* name;
    int from;
    int to;
    bool isHighQuality;
    // Largest absolute error allowed, applied both to the sine of amplitude 0.5 and to the
    // constant 0.25.
    float tolerance;
};

class NAudioBufferResample : public ::testing::TestWithParam<ResampleCase>
{
};

// A sine of 0.01 cycles per source frame stays the same sine at the new frame rate: level,
// frequency and phase are kept (edges excluded, where the kernels meet the silence outside).
TEST_P(NAudioBufferResample, KeepsLevelAndLength)
{
    ResampleCase const& row = GetParam();
    NAudioBuffer b;
    b.Create(2, 48000.0, row.from, 0);
    // Set away from the default of 32 so that the check below proves the value is carried over.
    // The tag, in contrast, must come back empty.
    b.sourceBits = 16;
    b.tag = "take";
    const double cycles = 0.01;
    for (int f = 0; f < row.from; ++f)
    {
        b.channelData[0][f] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * cycles * f));
        b.channelData[1][f] = 0.25f;
    }
    b.ResampleToLength(row.to, row.isHighQuality, 0);
    ASSERT_EQ(b.length, row.to);
    ASSERT_EQ(b.channelData.GetCount(), 2);
    EXPECT_FALSE(b.attached);
    EXPECT_EQ(b.allocatedLength, row.to);
    EXPECT_EQ(b.sampleRate, 48000.0);
    EXPECT_EQ(b.sourceBits, 16);
    EXPECT_TRUE(b.tag.IsEmpty());
    ExpectGuardsZero(b);
    // Source frames per output frame: 4800 to 4410 gives about 1.088. The margin covers 40 source
    // frames at each end, more than twice the sinc table's half-width, plus 4 output frames; for
    // this ratio that is 36 + 4 = 40.
    const double ratio = static_cast<double>(row.from) / row.to;
    const int margin = static_cast<int>(40 / ratio) + 4;
    float worst = 0.0f, worstDc = 0.0f;
    for (int j = margin; j < row.to - margin; ++j)
    {
        // Output frame j stands for source position j * ratio. A kernel that is off by a fraction
        // of a frame would shift the phase and show up as an error here.
        const double expected = 0.5 * std::sin(2.0 * M_PI * cycles * j * ratio);
        worst = std::max(worst, static_cast<float>(std::fabs(b.channelData[0][j] - expected)));
        worstDc = std::max(worstDc, std::fabs(b.channelData[1][j] - 0.25f));
    }
    // Only the worst errors are tested, so a bad kernel gives one or two failures with a useful
    // size instead of thousands.
    EXPECT_LT(worst, row.tolerance);
    EXPECT_LT(worstDc, row.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Ratios, NAudioBufferResample,
                         ::testing::Values(ResampleCase{"sincDown", 4800, 4410, true, 2e-4f},
                                           ResampleCase{"sincUp", 3000, 7001, true, 2e-4f},
                                           ResampleCase{"sincHalf", 5000, 2500, true, 2e-4f},
                                           ResampleCase{"cubicDown", 4800, 4410, false, 1e-4f},
                                           ResampleCase{"cubicUp", 3000, 7001, false, 1e-4f}),
                         [](auto const& p) { return std::string(p.param.name); });

TEST(NAudioBufferResampleGain, CompensationScalesByTheRatioInBothModesAndSameLengthIsANoOp)
{
    for (char isHighQuality : {0, 1})
    {
        SCOPED_TRACE(isHighQuality ? "sinc" : "cubic");
        NAudioBuffer b;
        b.Create(1, 48000.0, 1000, 0);
        for (int f = 0; f < 1000; ++f)
            b.channelData[0][f] = 0.25f;
        float* const before = b.channelData[0];
        // An equal length must return without rebuilding, which the unchanged channel pointer
        // shows.
        b.ResampleToLength(1000, isHighQuality, 1);
        EXPECT_EQ(b.channelData[0], before);

        // With compensation on, the level is multiplied by old length over new length: 1000 / 500
        // = 2 turns 0.25 into 0.5. The first and last 30 frames are skipped, where the kernel
        // reaches past the source.
        b.ResampleToLength(500, isHighQuality, 1);
        ASSERT_EQ(b.length, 500);
        for (int j = 30; j < 470; ++j)
            ASSERT_NEAR(b.channelData[0][j], 0.5f, 2e-4f) << j;
        ExpectGuardsZero(b);
    }
}

TEST(NAudioBufferResampleGain, EmptySourceGivesSilenceOfTheNewLength)
{
    for (char isHighQuality : {0, 1})
    {
        NAudioBuffer b;
        // A length of 0 still gives the buffer its channel, so resampling has a channel to fill
        // but no source sample to read. The result must be exact zeros in both modes, even with
        // compensation on and a length ratio of 0 / 64.
        b.Create(1, 48000.0, 0, 0);
        b.ResampleToLength(64, isHighQuality, 1);
        ASSERT_EQ(b.length, 64);
        for (int j = 0; j < 64; ++j)
            ASSERT_EQ(b.channelData[0][j], 0.0f);
    }
}

// The table is the Kaiser-windowed sinc of cut-off 0.8314723729548406 (half-width 19.24,
// beta 10.085) to 2e-6, with the five telling entries exact.
TEST(NAudioBufferSincTable, MatchesTheKaiserWindowedSincAndTheTellingEntries)
{
    double const* t = NInterpolation::SincCoefficients;
    EXPECT_EQ(t[0], 0.8314723729548406);
    EXPECT_EQ(t[128], 0.1586992324220288);
    EXPECT_EQ(t[256], -0.13174368939679199);
    EXPECT_EQ(t[1024], 0.014894145069194628);
    EXPECT_EQ(t[2463], 0.0);
    const double fc = 0.8314723729548406, beta = 10.085, half = 19.24;
    double worst = 0.0;
    int worstAt = 0;
    for (int k = 0; k < 2464; ++k)
    {
        // The table holds 128 entries per source sample of distance, so entry 128 belongs to
        // distance 1 and the 2464 entries reach just past 19.24.
        const double d = k / 128.0;
        const double x = M_PI * fc * d;
        // At distance 0 the quotient would be 0 / 0, so its limit 1 is used; that makes entry 0
        // the cut-off itself.
        const double sinc = k == 0 ? 1.0 : std::sin(x) / x;
        // The last entry lies at 2463 / 128 = 19.242, just beyond the half-width. Without the
        // limit of 1 the square root would get a negative number and yield NaN, and the comparison
        // with the worst error would pass over it silently.
        const double r = std::min(d / half, 1.0);
        const double window = std::cyl_bessel_i(0.0, beta * std::sqrt(1.0 - r * r)) / std::cyl_bessel_i(0.0, beta);
        const double error = std::fabs(t[k] - fc * sinc * window);
        if (error > worst)
        {
            worst = error;
            worstAt = k;
        }
    }
    EXPECT_LT(worst, 2e-6) << "at entry " << worstAt;
}

// ---- transfer ----

TEST(NAudioBufferTransfer, NegativeStartAndSourceEndAreSilence)
{
    NAudioBuffer source;
    source.Create(1, 48000.0, 100, 0);
    FillRamp(source);
    NAudioBuffer d;
    d.Create(1, 48000.0, 20, 0);
    for (int f = 0; f < 20; ++f)
        d.channelData[0][f] = -7.0f;

    // The return value is the source position after the last frame: -10 + 20 * 1 = 10. The ten
    // frames before the source start are overwritten with zeros, which the earlier fill of -7
    // makes visible, and frame 10 reads source sample 0.
    EXPECT_EQ(d.TransferStretch(0, 20, source, -10.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, 0), 10.0);
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(d.channelData[0][f], 0.0f) << f;
    for (int f = 10; f < 20; ++f)
        EXPECT_FLOAT_EQ(d.channelData[0][f], static_cast<float>(f - 10 + 1)) << f;

    // Positions 90 … 98 lie before the last source sample; the rest is past the end.
    EXPECT_EQ(d.TransferStretch(0, 20, source, 90.0, 1.0, 2.0f, 0.0f, 1.0f, nullptr, 0), 99.0);
    // Frame f reads position 90 + f, whose ramp value is 91 + f, doubled by the gain. The returned
    // position stops at 99, the last source sample, instead of running on to 110.
    for (int f = 0; f < 9; ++f)
        EXPECT_FLOAT_EQ(d.channelData[0][f], 2.0f * (91 + f)) << f;
    for (int f = 9; f < 20; ++f)
        EXPECT_EQ(d.channelData[0][f], 0.0f) << f;

    // Adding leaves the frames without source alone.
    for (int f = 0; f < 20; ++f)
        d.channelData[0][f] = 1.0f;
    // The last argument switches from replacing to adding. Frames 0 to 4 lie before the source and
    // keep their 1, frame 5 becomes 1 + 1, and frame 19 reads position 14 and becomes 1 + 15.
    EXPECT_EQ(d.TransferStretch(0, 20, source, -5.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, 1), 15.0);
    EXPECT_EQ(d.channelData[0][0], 1.0f);
    EXPECT_FLOAT_EQ(d.channelData[0][5], 2.0f);
    EXPECT_FLOAT_EQ(d.channelData[0][19], 16.0f);

    // A step that never reaches the source from before its start covers everything with silence.
    EXPECT_EQ(d.TransferStretch(0, 20, source, -1.0, 0.0, 1.0f, 0.0f, 1.0f, nullptr, 0), -1.0);
    EXPECT_EQ(d.channelData[0][19], 0.0f);
}

// Transfers longer than one block carry the position across the blocks exactly.
TEST(NAudioBufferTransfer, LongTransfersMatchTheSourceAcrossBlocks)
{
    NAudioBuffer source;
    source.Create(1, 48000.0, 5000, 0);
    FillRamp(source);
    NAudioBuffer d;
    d.Create(1, 48000.0, 4000, 0);
    // At half speed 4000 frames cover 2000 source frames. On a ramp the sample value follows the
    // position, so a position lost or repeated at a block border would shift the later values by
    // far more than the tolerance.
    EXPECT_EQ(d.TransferStretch(0, 4000, source, 0.0, 0.5, 1.0f, 0.0f, 1.0f, nullptr, 0), 2000.0);
    for (int i = 0; i < 4000; ++i)
        ASSERT_NEAR(d.channelData[0][i], 1.0f + 0.5f * i, 1e-3f) << i;

    // At a step of 1 from a whole position each sample is copied exactly, so equality is asked
    // for. The source is long enough that the transfer ends at 4001, well before its last frame.
    EXPECT_EQ(d.TransferStretch(0, 4000, source, 1.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, 0), 4001.0);
    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ(d.channelData[0][i], 2.0f + i) << i;
}

TEST(NAudioBufferTransfer, ChannelMappingByDestinationCount)
{
    NAudioBuffer mono, stereo;
    mono.Create(1, 48000.0, 64, 0);
    stereo.Create(2, 48000.0, 64, 0);
    FillRamp(mono);
    FillRamp(stereo);

    NAudioBuffer d2;
    d2.Create(2, 48000.0, 32, 0);
    // A mono source feeds both sides equally, and with the pan at the centre the level stays
    // unchanged.
    d2.TransferStretch(0, 32, mono, 0.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, 0);
    for (int f = 0; f < 32; ++f)
    {
        ASSERT_EQ(d2.channelData[0][f], d2.channelData[1][f]) << "mono into stereo, frame " << f;
        ASSERT_EQ(d2.channelData[0][f], 1.0f + f);
    }
    // A stereo source keeps its sides apart. At gain 0.5, frame 3 gives 4 * 0.5 = 2 on the left
    // and 1004 * 0.5 = 502 on the right.
    d2.TransferStretch(0, 32, stereo, 0.0, 1.0, 0.5f, 0.0f, 1.0f, nullptr, 0);
    EXPECT_EQ(d2.channelData[0][3], 2.0f);
    EXPECT_EQ(d2.channelData[1][3], 502.0f);

    // Hard right: the left side falls silent, whatever the kernel's pan law does to the right.
    d2.TransferStretch(0, 32, mono, 0.0, 1.0, 1.0f, 1.0f, 1.0f, nullptr, 0);
    EXPECT_NEAR(d2.channelData[0][10], 0.0f, 1e-5f);
    EXPECT_GT(d2.channelData[1][10], 1.0f);

    NAudioBuffer d1;
    d1.Create(1, 48000.0, 32, 0);
    // A mono destination takes the first source channel alone; a mix of both would give 505 at
    // frame 4 instead of 5.
    d1.TransferStretch(0, 32, stereo, 0.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, 0);
    EXPECT_EQ(d1.channelData[0][4], 5.0f);

    NAudioBuffer d3;
    d3.Create(3, 48000.0, 32, 0);
    // With more destination than source channels the mapping starts over, so the third channel
    // repeats source channel 0.
    d3.TransferStretch(0, 32, stereo, 0.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, 0);
    EXPECT_EQ(d3.channelData[0][4], 5.0f);
    EXPECT_EQ(d3.channelData[1][4], 1005.0f);
    EXPECT_EQ(d3.channelData[2][4], 5.0f);
}

TEST(NAudioBufferTransfer, EnvelopeValuesTimesGainBecomeThePerSampleGain)
{
    NEnvelope envelope;
    envelope.MinX = 0.0;
    envelope.MaxX = 100.0;
    envelope.AddEnvelopePoints(0.0, 1.0); // y = x / 100 over the source positions
    NEnvelopeComputer computer(envelope);
    NAudioBuffer source;
    source.Create(1, 48000.0, 200, 0);
    // A source of ones makes each output sample equal to the gain applied to it.
    for (int f = 0; f < 200; ++f)
        source.channelData[0][f] = 1.0f;
    NAudioBuffer d;
    d.Create(2, 48000.0, 50, 0);
    // The envelope is read at the source position, not at the destination frame. With a step of 2,
    // frame 25 stands at position 50, where the envelope gives 0.5, and the gain of 4 makes it 2.
    // The last frame reaches position 98, still inside the envelope's range.
    d.TransferStretch(0, 50, source, 0.0, 2.0, 4.0f, 0.0f, 1.0f, &computer, 0);
    for (int f = 0; f < 50; ++f)
    {
        ASSERT_NEAR(d.channelData[0][f], 4.0f * (2.0f * f / 100.0f), 1e-5f) << f;
        ASSERT_EQ(d.channelData[0][f], d.channelData[1][f]);
    }
}
} // namespace
