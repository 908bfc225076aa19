/*
 * Stores an oscillator's custom sample into an XML item and checks it from two sides: the flac
 * tool decodes the stored bytes, and a second oscillator loads them. Save and Load both go through
 * NOscillator::Store, with the store's flag giving the direction. The other tests hand Load
 * streams of the wrong length or junk bytes, and pass an audio buffer through the resampling
 * loader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "audio/NOscillatorSampleCodecFLAC.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NOscillator.h"
#include "tests/support/NToolTestSupport.h"

// The custom sample travels as FLAC inside the settings; the stream is checked with the
// reference decoder (flac -d) and loads back at 24-bit resolution.

namespace
{
using Key = NStringAndHashT<24>;

class OscillatorFLAC : public ::testing::Test
{
protected:
    // Runs before each test, so a run of the whole suite in one process calls Install more than
    // once.
    void SetUp() override { NOscillatorSampleCodecFLAC::Install(); }

    static std::vector<float> Sample()
    {
        // Sines of 3 and 17 cycles over the 8192 frames. The amplitudes add up to at most 0.9, so
        // no value reaches full scale and clipping cannot hide an error.
        std::vector<float> s(8192);
        for (int i = 0; i < 8192; ++i)
            s[i] = float(0.7 * std::sin(2 * M_PI * 3 * i / 8192.0) + 0.2 * std::sin(2 * M_PI * 17 * i / 8192.0 + 1.0));
        return s;
    }

    static void Save(NOscillator& o, NXmlItem& item)
    {
        NXmlStore store(&item, NXmlStore::kStoring);
        o.Store(store);
    }
    static void Load(NOscillator& o, NXmlItem& item)
    {
        NXmlStore store(&item, 0);
        o.Store(store);
    }
};
} // namespace

TEST_F(OscillatorFLAC, CustomSampleStoresAsFlacAndLoadsBackAt24Bits)
{
    // A missing tool fails the test instead of skipping it, and FAIL also leaves the test here.
    if (!tooltest::ToolOnPath("flac"))
        FAIL() << "the external tool 'flac' is missing; install the Debian package 'flac'";
    const auto sample = Sample();
    NOscillator a;
    a.LoadCustomSample(sample.data(), 8192);
    a.edited.CustomSampleDepth = 0.6;
    a.InitializeByEdited();
    a.Initialize();
    NXmlItem item;
    Save(a, item);
    NXmlItem* child = item.GetExistingSubItem(NStringT<60>("CustomSample"));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->HasAttribute(Key("flac")));
    EXPECT_EQ(child->GetExistingAttribute(Key("Depth")).GetDouble(), 0.6);

    // The reference decoder reads one 24-bit channel of 8192 frames.
    NMemoryStream bytes;
    child->GetValue(bytes, 0);
    tooltest::TempFolder folder{"zn_osc_flac"};
    const std::string path = folder.File("sample.flac"), raw = folder.File("sample.raw");
    tooltest::WriteFile(path, bytes.GetData(), size_t(bytes.GetSize()));
    // The raw format drops any file header, so the output is samples alone: 8192 frames of 3
    // bytes, 24576 in all. Byte order and sign are fixed because the loop below assembles the
    // bytes by hand.
    auto r = tooltest::CaptureTool(
        {"flac", "-s", "-d", "-f", "--force-raw-format", "--endian=little", "--sign=signed", "-o", raw, path});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto pcm = tooltest::ReadFile(raw);
    ASSERT_EQ(pcm.size(), 8192u * 3);
    std::vector<int32_t> ints(8192);
    for (int i = 0; i < 8192; ++i)
    {
        uint32_t v = uint32_t(pcm[3 * i]) | uint32_t(pcm[3 * i + 1]) << 8 | uint32_t(pcm[3 * i + 2]) << 16;
        // Extends the sign of a 24-bit value: the left shift moves bit 23 to bit 31 and the right
        // shift copies it down. For example 0xFFFFFF becomes 0xFFFFFF00 and then -1.
        ints[i] = int32_t(v << 8) >> 8;
        // The writer's scale is 3 below 2^23, so a value of at most 0.9 is off by up to 2.7 steps.
        // Rounding has to fit in what is left of the 4 steps.
        ASSERT_NEAR(ints[i] / 8388608.0, sample[i], 4.0 / 8388608.0) << i;
    }

    // Loading gives exactly the 24-bit values; saving again stays within the writer's
    // 24-bit rounding (its scale is 8388605, the reader's 2^31 - 1 over 2^8).
    NOscillator b;
    Load(b, item);
    EXPECT_TRUE(b.settings.CustomSampleLoaded);
    EXPECT_EQ(b.edited.CustomSampleDepth, 0.6);
    // The expected value comes from the tool's integers and not from the original sample, which is
    // why exact equality can be asked for. An integer of 4194304, for instance, gives about 0.5.
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ(b.settings.CustomSample[i], float(double(ints[i]) * 256.0 / 2147483647.0)) << i;
    NXmlItem again;
    Save(b, again);
    NOscillator c;
    Load(c, again);
    for (int i = 0; i < 8192; i += 3)
        ASSERT_NEAR(c.settings.CustomSample[i], b.settings.CustomSample[i], 4.0 / 8388608.0);
}

TEST_F(OscillatorFLAC, OtherLengthsLoadAsSilenceAndBrokenStreamsFailWhole)
{
    NOscillatorSampleCodecFLAC codec;
    struct Case
    {
        int frames;
    } lengths[] = {{100}, {8191}, {9000}};
    // One length far too short, one a single frame short and one too long, so only exactly 8192
    // frames may carry sound.
    for (auto c : lengths)
    {
        // A constant 0.5 makes the silence checked below distinct from any part of the stream that
        // got through.
        std::vector<float> s(c.frames, 0.5f);
        NMemoryStream bytes;
        codec.Encode(s.data(), c.frames, bytes);
        NXmlItem item;
        // The item is built by hand, since Save would only write what an oscillator holds.
        NXmlItem* child = item.GetSubItem(NStringT<60>("CustomSample"));
        child->SetValue(bytes.GetData(), bytes.GetSize(), 0);
        child->SetAttribute(Key("flac"), NVariant(int8_t(1)));
        NOscillator o;
        Load(o, item);
        EXPECT_TRUE(o.settings.CustomSampleLoaded) << c.frames;
        for (int i = 0; i < 8192; i += 64)
            ASSERT_EQ(o.settings.CustomSample[i], 0.0f) << c.frames;
    }
    // Broken bytes raise and leave the oscillator as it was.
    NOscillator o;
    o.edited.Shape = 2.0;
    o.InitializeByEdited();
    NXmlItem item;
    item.SetAttribute(Key("value"), NVariant(9.0));
    NXmlItem* child = item.GetSubItem(NStringT<60>("CustomSample"));
    char junk[200];
    // A fixed pattern that wraps at 256, so each run decodes the same bytes: index 7 gives 259,
    // stored as 3.
    for (int i = 0; i < 200; ++i)
        junk[i] = char(i * 37);
    child->SetValue(junk, sizeof(junk), 0);
    child->SetAttribute(Key("flac"), NVariant(int8_t(1)));
    EXPECT_THROW(Load(o, item), NException);
    EXPECT_EQ(o.edited.Shape, 2.0);
}

TEST_F(OscillatorFLAC, AudioBufferIsResampledToOnePeriod)
{
    NAudioBuffer buffer;
    buffer.Create(2, 44100.0, 3000, 1);
    for (int i = 0; i < 3000; ++i)
        buffer.channelData[0][i] = 2.0f * float(std::sin(2 * M_PI * i / 3000.0));
    NOscillator o;
    NOscillatorLoadCustomSample(o, buffer);
    // The loader resamples the caller's own buffer: its length goes from 3000 to 8192.
    EXPECT_EQ(buffer.length, 8192);
    EXPECT_TRUE(o.settings.CustomSampleLoaded);
    // Peak 2 is scaled to 1; the shape is one sine period.
    EXPECT_NEAR(o.settings.CustomSample[2048], 1.0f, 2e-3f);
    // Index 2048 is a quarter of the period, the top of the sine, and 6144 is three quarters, the
    // bottom. The tolerance leaves room for the resampling.
    EXPECT_NEAR(o.settings.CustomSample[6144], -1.0f, 2e-3f);
    // A buffer on which Create was never called is refused with an exception.
    NAudioBuffer empty;
    EXPECT_THROW(NOscillatorLoadCustomSample(o, empty), NException);
}
