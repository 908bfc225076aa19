// The meter container's engine half: sources, transforms, time buffers, the container's
// rules and stores, and the views' feeds, checked against the follower formulas, sox's
// statistics and numpy's pixel bands.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "audio/NMeters.h"
#include "base/core/NException.h"
#include "base/locks/NLock.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/spectral/NPitchDetector.h"
#include "tests/audio/NMetersTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

using namespace meterstest;

namespace
{
// Attributes are looked up by a hashed string, while sub-items take a plain NStringT, so this
// wrapper serves attribute names only.
NStringAndHashT<24> Key(char const* key)
{
    return NStringAndHashT<24>{NStringT<60>(key)};
}

// The item's own name is not considered: a named item without attributes or children still counts
// as empty.
bool IsEmpty(NXmlItem const& item)
{
    return item.attributes.first == nullptr && item.children.first == nullptr;
}

using Level = NMeters::NSourceSingleValueMultiChannelMaximize;
using LevelLog = NMeters::NSourceTransformLog1<Level>;
using Reduction = NMeters::NSourceTransformLog3<NMeters::NSourceGainReduction>;

// A container the builder has "made": created, with a fake GUI.
struct Built
{
    explicit Built(bool modeControl = false)
    {
        auto g = std::make_unique<FakeGUI>();
        // The container takes ownership of the GUI, so a raw pointer is kept first for the tests
        // to inspect. It stays valid as long as `meters.gui` is not replaced.
        fake = g.get();
        fake->modeControl = modeControl;
        meters.gui = std::move(g);
        // Without this flag Store would hold a loaded item back instead of applying it, and the
        // visibility checks would report nothing as shown.
        meters.created = true;
    }
    NMeters meters;
    FakeGUI* fake = nullptr;
};

// The container owns the source, hence the bare `new` and no delete. The source has to be added
// before Initialize, which sets up the channel records of the sources the container holds at that
// moment.
template <class S>
S& AddSource(NMeters& m, int channels, double rate)
{
    auto* s = new S();
    m.AddSource(*s);
    m.Initialize(channels, rate);
    m.Reset();
    return *s;
}

// All channels point at one shared block, so they carry identical samples and per-channel results
// can be compared with the same number.
void Feed(NMeters::NSource& s, int channels, float value, int n)
{
    std::vector<float> block(size_t(n), value);
    std::vector<float*> pointers(size_t(channels), block.data());
    s.ProcessChannels(pointers.data(), n, channels);
}

std::vector<float> Values(NMeters::FloatList const& list)
{
    return std::vector<float>(list.data, list.data + list.count);
}

void SetValues(NMeters::FloatList& list, std::vector<float> const& v)
{
    list.Clear();
    for (float x : v)
        list.Add(x);
}

// A level source that records the blocks it reduces.
class CountingLevel : public Level
{
public:
    // Each override records its argument and then calls the base, so the follower behaves as
    // usual. The recording grows vectors and may allocate, so this class does not suit the
    // allocation test.
    void ProcessBlock(float** channels, int n, int count) noexcept override
    {
        blocks.push_back(n);
        Level::ProcessBlock(channels, n, count);
    }
    // Called when a time-graph pixel is complete; without time buffers the count stays at zero.
    void UpdateBlock() noexcept override
    {
        ++pixels;
        Level::UpdateBlock();
    }
    void ProcessSamples(int channel, float* samples, int n) noexcept override
    {
        pieces.push_back(n);
        Level::ProcessSamples(channel, samples, n);
    }
    void ProcessChannels(float** channels, int n, int count) noexcept override
    {
        channelCounts.push_back(count);
        Level::ProcessChannels(channels, n, count);
    }
    std::vector<int> blocks, pieces, channelCounts;
    int pixels = 0;
};

std::string Sox(std::string const& path, std::vector<std::string> const& effect)
{
    // The format options stand after `-n` and before the path, so they describe the output: mono,
    // 48 kHz, 32-bit float. Float output spares the expected values any integer rounding.
    std::vector<std::string> argv = {"sox", "-n", "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point", path};
    argv.insert(argv.end(), effect.begin(), effect.end());
    tooltest::RunTool(argv);
    return path;
}

std::vector<float> LoadMono(std::string const& path)
{
    tooltest::Bytes bytes = tooltest::ReadFile(path);
    NMemoryStream stream;
    stream.Attach(bytes.data(), (long long)bytes.size());
    NAudioBuffer buffer;
    buffer.LoadWAV(stream);
    // A non-fatal check, because gtest's ASSERT macros need a function returning void.
    EXPECT_EQ(buffer.channelCount, 1);
    return std::vector<float>(buffer.channelData[0], buffer.channelData[0] + buffer.length);
}

// sox's "Pk lev dB" of a file.
std::string SoxPeakLevel(std::string const& path)
{
    auto const r = tooltest::CaptureTool({"sox", path, "-n", "stats"});
    std::istringstream lines(r.output);
    // `rfind` with position 0 tests whether the line starts with the label. The label has 9
    // characters, so `substr(9)` leaves the padding and figures, and the first word is the peak.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Pk lev dB", 0) == 0)
        {
            std::istringstream words(line.substr(9));
            std::string value;
            words >> value;
            return value;
        }
    ADD_FAILURE() << r.output;
    // The empty string makes the caller's comparison with "-6.02" fail as well, which ends that
    // test.
    return std::string();
}
} // namespace

// ---- transforms ----

TEST(NMeterTransforms, KnownPoints)
{
    struct Case
    {
        char const* what;
        double got, want;
    };
    // These are the amplitudes 0.1 and 0.001.
    double const m20 = std::pow(10.0, -20.0 / 20.0);
    double const m60 = std::pow(10.0, -60.0 / 20.0);
    // Each scale is 1 + dB / range, with 40 dB for TLogByMeter(x, -40), 80 for MLog1 and 20 for
    // MLog3. An amplitude of 0.5 is -6.0206 dB, which gives 0.84949, 0.92474 and 0.69897. Results
    // below 0 and above 1 are passed through, and zero or negative input counts as -400 dB.
    Case const cases[] = {
        {"TLogByMeter -20 dB", NMeterTransforms::TLogByMeter(m20, -40), 0.5},
        {"TLogByMeter -60 dB", NMeterTransforms::TLogByMeter(m60, -40), -0.5},
        {"TLogByMeter 0 dB", NMeterTransforms::TLogByMeter(1.0, -40), 1.0},
        {"TLogByMeter 0.5", NMeterTransforms::TLogByMeter(0.5, -40), 0.84949},
        {"MLog1 0.5", NMeterTransforms::MLog1(0.5), 0.92474},
        {"MLog1 -80 dB", NMeterTransforms::MLog1(1e-4), 0.0},
        {"MLog3 0.5", NMeterTransforms::MLog3(0.5), 0.69897},
        {"MLog3 -20 dB", NMeterTransforms::MLog3(0.1), 0.0},
        {"MLog1 of 0 is -400 dB", NMeterTransforms::MLog1(0.0), 1.0 - 400.0 / 80.0},
        {"MLog3 of a negative", NMeterTransforms::MLog3(-1.0), 1.0 - 400.0 / 20.0},
        {"louder than 0 dB is not clamped", NMeterTransforms::MLog3(10.0), 2.0},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(c.got, c.want, 1e-5) << c.what;
}

// ---- level source ----

TEST(NMeterSources, LevelFollowerTable)
{
    NMeters m;
    Level& s = AddSource<Level>(m, 2, 48000.0);

    // A full-scale block sets the follower to 1, then 480 zeros let it decay. With a = exp(-10 /
    // 48000), a^480 is exp(-0.1) for the square, and its root is exp(-0.05), about 0.951, for the
    // channel value.
    Feed(s, 2, 1.0f, 480);
    Feed(s, 2, 0.0f, 480);
    EXPECT_NEAR(s.channelRecords[0].valueSquared, std::exp(-0.1), 1e-9) << "a^480 of the squared value";
    EXPECT_NEAR(s.GetChannelValue(1), std::exp(-0.05), 1e-9);
    EXPECT_DOUBLE_EQ(s.GetValue(), 0.0) << "the source's own value has no release";
    EXPECT_DOUBLE_EQ(s.GetMaxValue(), 1.0);

    // A top of 0.8 holds for 2 s of smaller peaks; the 200th block replaces it.
    s.Reset();
    Feed(s, 2, 0.8f, 480);
    // The loop runs 199 times, so 199 * 480 = 95520 samples pass and the hold of 96000 is not yet
    // used up. The next block reaches it exactly, and the top drops to 0.5.
    for (int block = 1; block < 200; ++block)
    {
        Feed(s, 2, 0.5f, 480);
        ASSERT_DOUBLE_EQ(s.GetTopValue(), double(0.8f)) << block;
    }
    Feed(s, 2, 0.5f, 480);
    EXPECT_DOUBLE_EQ(s.GetTopValue(), 0.5) << "96000 samples after it was set";
    EXPECT_DOUBLE_EQ(s.GetChannelTopValue(0), 0.5);
    Feed(s, 2, 0.9f, 16);
    EXPECT_DOUBLE_EQ(s.GetTopValue(), double(0.9f)) << "a higher peak at once";

    // An uninitialised source already has a usable release factor and hold length. Initialize
    // replaces them with values derived from the rate: at 48 kHz the hold is 2 * 48000 = 96000
    // samples.
    Level fresh;
    EXPECT_DOUBLE_EQ(fresh.main.a, 0.9961013694701175) << "before Initialize";
    EXPECT_EQ(fresh.main.holdLength, 256);
    EXPECT_DOUBLE_EQ(s.main.a, std::exp(-10.0 / 48000.0));
    EXPECT_EQ(s.main.holdLength, 96000);
}

// A sox sine at -6.0206 dB: its top, its texts as sox prints its peak, and both scales.
TEST(NMeterSources, SoxSineTextsAndScales)
{
    tooltest::TempFolder folder("zn_meters");
    std::string const path = Sox(folder.path + "/sine.wav", {"synth", "1", "sine", "1000", "gain", "-6.0206"});
    std::vector<float> samples = LoadMono(path);
    std::string const soxPeak = SoxPeakLevel(path);
    // Confirms sox's own figure before it serves as the reference for the container's texts.
    ASSERT_EQ(soxPeak, "-6.02");

    Built b;
    LevelLog& s = AddSource<LevelLog>(b.meters, 1, 48000.0);
    // One second at 48 kHz is exactly 100 blocks of 480, so no samples are left over; a shorter
    // tail would be ignored.
    for (size_t at = 0; at + 480 <= samples.size(); at += 480)
        s.ProcessSamples(0, samples.data() + at, 480);
    EXPECT_NEAR(s.GetTopValue(), 0.5, 1e-4);
    // A second argument of 1 appends the unit and 0 leaves it out. It also selects "silence" or
    // "-inf" for the tiny value below.
    EXPECT_EQ(Utf8(s.GetString(s.GetTopValue(), 1)), soxPeak + " dB");
    EXPECT_EQ(Utf8(s.GetString(s.GetTopValue(), 0)), soxPeak);
    // The same top has two heights: 1 - 6.02 / 80 on the meter and 1 - 6.02 / 40 on the time
    // graph.
    EXPECT_NEAR(s.ConvertMeterValue(s.GetTopValue()), 0.92474, 1e-4);
    EXPECT_NEAR(s.ConvertTimeGraphValue(s.GetTopValue()), 0.84949, 1e-4) << "range -40";
    EXPECT_EQ(Utf8(s.GetString(1e-11, 1)), "silence");
    EXPECT_EQ(Utf8(s.GetString(1e-11, 0)), "-inf");
}

// ---- gain reduction ----

TEST(NMeterSources, GainReductionTable)
{
    struct Case
    {
        float gain;
        double channelValue, top, maximum, value;
    };
    // Reduction is tracked as the lowest gain, so the extremes run downwards from 1. The rows pin
    // the limits: the channel value stops at 0.01 while the others reach 1e-5, and both 0.999995
    // and gains above 1 read as no reduction.
    Case const cases[] = {
        {0.5f, 0.5, 0.5, 0.5, 0.5},      {0.001f, 0.01, double(0.001f), double(0.001f), double(0.001f)},
        {0.999995f, 1.0, 1.0, 1.0, 1.0}, {1.5f, 1.0, 1.0, 1.0, 1.0},
        {0.0f, 0.01, 1e-5, 1e-5, 1e-5},
    };
    for (Case const& c : cases)
    {
        NMeters m;
        Reduction& s = AddSource<Reduction>(m, 2, 48000.0);
        EXPECT_FLOAT_EQ(s.floor, 1.0f);
        EXPECT_DOUBLE_EQ(s.GetMaxValue(), 1.0) << "reset: no reduction";
        // Fifty blocks are 24000 samples, half a second, which gives the smoothed channel value
        // time to settle before it is compared to 1e-9.
        for (int block = 0; block < 50; ++block)
            Feed(s, 2, c.gain, 480);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR(s.GetChannelValue(ch), c.channelValue, 1e-9) << c.gain;
            EXPECT_NEAR(s.GetChannelTopValue(ch), c.top, 1e-9) << c.gain;
            EXPECT_NEAR(s.GetChannelMaxValue(ch), c.maximum, 1e-9) << c.gain;
        }
        EXPECT_NEAR(s.GetTopValue(), c.top, 1e-9) << c.gain;
        EXPECT_NEAR(s.GetMaxValue(), c.maximum, 1e-9) << c.gain;
        EXPECT_NEAR(s.GetValue(), c.value, 1e-9) << c.gain;
    }
    NMeters m;
    Reduction& s = AddSource<Reduction>(m, 1, 48000.0);
    Feed(s, 1, 0.5f, 480);
    EXPECT_NEAR(s.ConvertMeterValue(s.GetTopValue()), 0.69897, 1e-5) << "MLog3";
    // NaN sits in the first slot on purpose: a minimum seeded from the first sample would remain
    // NaN, since comparisons with NaN are false.
    float nan[4] = {std::nanf(""), 0.5f, std::nanf(""), 1.0f};
    float* one[1] = {nan};
    s.Reset();
    s.ProcessChannels(one, 4, 1);
    EXPECT_DOUBLE_EQ(s.GetChannelTopValue(0), 0.5) << "NaN gains are skipped";
}

// ---- pixels across blocks ----

TEST(NMeterSources, PixelsAcrossBlocks)
{
    NMeters m;
    CountingLevel& s = AddSource<CountingLevel>(m, 2, 48000.0);
    // 0.005 seconds per pixel at 48000 Hz makes 240 samples.
    ASSERT_EQ(m.samplesPerPixel, 240);

    // No time buffer yet: one reduction per audio block, of its own length.
    Feed(s, 2, 0.25f, 100);
    Feed(s, 2, 0.25f, 333);
    EXPECT_EQ(s.blocks, (std::vector<int>{100, 333}));
    EXPECT_EQ(s.pixels, 0);

    s.blocks.clear();
    // From here on there is a buffer to fill, so reductions follow pixel boundaries instead of
    // block boundaries. The 433 samples fed earlier do not count towards the first pixel, or it
    // would be complete after the first block.
    s.PrepareTimeGraphs(32);
    std::vector<int> completedAfter;
    for (int block = 1; block <= 10; ++block)
    {
        int const before = s.pixels;
        Feed(s, 2, 0.25f, 100);
        if (s.pixels != before)
            completedAfter.push_back(block);
    }
    // Blocks of 100 pass 240, 480, 720 and 960 samples at totals of 300, 500, 800 and 1000, that
    // is in blocks 3, 5, 8 and 10. The last 40 samples wait for the next pixel.
    EXPECT_EQ(completedAfter, (std::vector<int>{3, 5, 8, 10}));
    EXPECT_EQ(s.blocks, std::vector<int>(4, 240)) << "every pixel holds exactly 240 samples";

    // Channel by channel: the block runs when the last channel arrives.
    s.blocks.clear();
    s.channelCounts.clear();
    std::vector<float> block(240, 0.5f);
    // Channel 0 alone starts nothing. Channel 1 completes the set and causes a single call
    // covering both channels, so the channels of a block must arrive in order.
    s.ProcessSamples(0, block.data(), 240);
    EXPECT_TRUE(s.channelCounts.empty());
    s.ProcessSamples(1, block.data(), 240);
    EXPECT_EQ(s.channelCounts, (std::vector<int>{2}));
}

// The waveform view's time buffer for a sox file is numpy's band per 240-sample pixel, and
// it does not depend on how the audio was cut into blocks.
TEST(NMeterViews, WaveformBandEqualsNumpyForAnySplit)
{
    tooltest::TempFolder folder("zn_meters");
    std::string const path =
        Sox(folder.path + "/wave.wav", {"synth", "0.5", "sine", "37", "sine", "1900", "remix", "1v0.7,2v0.2"});
    std::vector<float> samples = LoadMono(path);
    ASSERT_EQ(samples.size(), 24000u);
    std::string const raw = folder.path + "/wave.raw";
    // Headerless little-endian floats let numpy read the same samples without going through the
    // WAV loader.
    tooltest::RunTool({"sox", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", raw});
    // The band holds the smallest and largest magnitude of a pixel. All-negative pixels are
    // mirrored, and one that crosses zero has a low edge of 0 even if no sample is exactly 0.
    // `repr` prints enough digits for the values to convert back exactly, which the equality
    // checks below need.
    auto const numpy = tooltest::RunPython(R"(
import sys, numpy as np
x = np.fromfile(sys.argv[1], dtype='<f4').reshape(-1, 240)
lo, hi = x.min(axis=1), x.max(axis=1)
L = np.where(hi < 0, -hi, np.maximum(lo, 0))
H = np.where(hi < 0, -lo, np.maximum(hi, -lo))
for a, b in zip(L, H):
    print(repr(float(a)), repr(float(b)))
)",
                                           {raw});
    ASSERT_EQ(numpy.status, 0) << numpy.output;
    std::vector<float> wantLow, wantHigh;
    std::istringstream lines(numpy.output);
    for (double a = 0, h = 0; lines >> a >> h;)
    {
        wantLow.push_back(float(a));
        wantHigh.push_back(float(h));
    }
    // 24000 samples at 240 per pixel give 100 rows.
    ASSERT_EQ(wantLow.size(), 100u);

    FakeServices services;
    std::vector<std::vector<float>> results;
    // A split of 0 selects the cycling lengths in `varying`, which mix blocks shorter than, equal
    // to and longer than one pixel.
    for (int split : {1, 100, 441, 0})
    {
        Built b;
        NMeters::NViewWaveformAbs view(b.meters);
        view.CreateObjects(NStringT<60>("Input"), NStringT<60>("Input"));
        view.AddObjects(b.meters);
        b.meters.Initialize(1, 48000.0);
        b.meters.Reset();
        ASSERT_NE(view.timeGraph, nullptr);
        EXPECT_FLOAT_EQ(view.timeGraph->fillAlpha, 0.8f);
        NMeters::FloatList low, high;
        int lowAt = -1, highAt = -1;
        // The first call creates the 100-pixel buffers, and its output is not used. Audio fed
        // before it would have no buffer to land in. The second call, after feeding, fetches the
        // result.
        view.timeGraph->PrepareAndCopy(100, low, lowAt, &high, &highAt);
        int const varying[] = {7, 300, 1, 512, 240, 33};
        int k = 0;
        for (size_t at = 0; at < samples.size();)
        {
            int n = split > 0 ? split : varying[k++ % 6];
            // The last block is cut to what remains; 441 does not divide 24000, for example.
            n = std::min(n, int(samples.size() - at));
            view.ProcessSamples(0, samples.data() + at, n);
            at += size_t(n);
        }
        view.timeGraph->PrepareAndCopy(100, low, lowAt, &high, &highAt);
        EXPECT_EQ(lowAt, 0) << "static: painted as stored";
        EXPECT_EQ(b.meters.staticPosition, 0) << "100 pixels filled the ring once";
        std::vector<float> const l = Values(low), h = Values(high);
        ASSERT_EQ(l.size(), 100u);
        for (size_t i = 0; i < 100; ++i)
        {
            // Exact equality is intended: minimum and maximum pick existing samples and do no
            // arithmetic beyond a sign change, so any difference means a sample fell into the
            // wrong pixel.
            EXPECT_EQ(l[i], wantLow[i]) << "split " << split << " pixel " << i;
            EXPECT_EQ(h[i], wantHigh[i]) << "split " << split << " pixel " << i;
        }
        // Low and high are joined into one list so that a single comparison covers both edges for
        // each split.
        std::vector<float> all = l;
        all.insert(all.end(), h.begin(), h.end());
        results.push_back(all);
    }
    for (size_t i = 1; i < results.size(); ++i)
        EXPECT_EQ(results[i], results[0]) << "split " << i;

    // The band rule on two hand-made pixels.
    NMeters m;
    auto& w = AddSource<NMeters::NSourceWaveformAbs>(m, 1, 48000.0);
    float negative[4] = {-0.6f, -0.2f, -0.4f, -0.3f};
    float crossing[4] = {-0.5f, 0.3f, 0.1f, 0.0f};
    float* p[1] = {negative};
    // This source has no time buffer, so a block of four samples is reduced at once. GetValue
    // gives the low edge and GetTopValue the high one: 0.2 and 0.6 here, then 0 and 0.5 for the
    // block that crosses zero.
    w.ProcessChannels(p, 4, 1);
    EXPECT_FLOAT_EQ(float(w.GetValue()), 0.2f);
    EXPECT_FLOAT_EQ(float(w.GetTopValue()), 0.6f);
    p[0] = crossing;
    w.ProcessChannels(p, 4, 1);
    EXPECT_FLOAT_EQ(float(w.GetValue()), 0.0f);
    EXPECT_FLOAT_EQ(float(w.GetTopValue()), 0.5f);
}

// ---- time buffers and container ----

TEST(NMeterBuffers, ResizeAndSyncTable)
{
    // The filler is -1 so that padding stands out from the stored values 1 to 4.
    float const a = 1, b = 2, c = 3, d = 4, f = -1;
    struct Case
    {
        char const* what;
        bool isStatic;
        int position, count;
        std::vector<float> want;
        int wantPosition;
    };
    // In scrolling mode the write position marks the oldest value: with position 2 the order in
    // time is c, d, a, b. Growing unrolls the ring and pads in front, and shrinking keeps the
    // newest two. Static buffers keep their places, pad or cut at the end, and restart at 0 if the
    // position no longer fits.
    Case const cases[] = {
        {"scrolling to 6", false, 2, 6, {f, f, c, d, a, b}, 0},
        {"scrolling to 2", false, 2, 2, {a, b}, 0},
        {"scrolling, same count", false, 2, 4, {a, b, c, d}, 2},
        {"static pads at its end", true, 2, 6, {a, b, c, d, f, f}, 2},
        {"static cut below the position", true, 3, 2, {a, b}, 0},
    };
    for (Case const& k : cases)
    {
        NMeters::NChannel ch;
        SetValues(ch.timeBuffer, {a, b, c, d});
        ch.writePosition = k.position;
        ch.PrepareBuffers(k.count, k.isStatic ? 1 : 0, f);
        EXPECT_EQ(Values(ch.timeBuffer), k.want) << k.what;
        EXPECT_EQ(ch.writePosition, k.wantPosition) << k.what;
    }
    NMeters::NChannel ch;
    SetValues(ch.timeBuffer, {a, b, c, d});
    ch.writePosition = 2;
    // Sync rotates the ring until the value at the old write position sits at the new one: c moves
    // from index 2 to 0, and the others follow in order.
    ch.Sync(0);
    EXPECT_EQ(Values(ch.timeBuffer), (std::vector<float>{c, d, a, b}));
    EXPECT_EQ(ch.writePosition, 0);
    // Position 9 does not exist in four values, so there is nothing to rotate to; the position is
    // adopted all the same.
    ch.Sync(9);
    EXPECT_EQ(ch.timeBuffer.count, 0) << "too short for the position: dropped";
    EXPECT_EQ(ch.writePosition, 9);
}

TEST(NMeters, InitializeTable)
{
    struct Case
    {
        int channels;
        double rate;
        int wantChannels, wantPixel;
    };
    // Channels are capped at 8, and the offset survives only when there are more than that to
    // choose from. 44100 * 0.005 is 220.5 and rounds to the even 220. Rate 0 still yields one
    // sample per pixel, which keeps the pixel length from being zero.
    Case const cases[] = {{12, 48000.0, 8, 240}, {1, 44100.0, 1, 220}, {2, 96000.0, 2, 480}, {2, 0.0, 2, 1}};
    for (Case const& k : cases)
    {
        NMeters m;
        m.channelOffset = 3;
        auto* s = new Level();
        m.AddSource(*s);
        m.Initialize(k.channels, k.rate);
        EXPECT_EQ(m.channelCount, k.wantChannels) << k.rate;
        EXPECT_EQ(m.channelOffset, k.channels > 8 ? 3 : 0) << k.rate;
        EXPECT_EQ(m.samplesPerPixel, k.wantPixel) << "halves to even at 44.1 kHz";
        EXPECT_EQ(s->channelRecords.GetCount(), k.rate >= 1.0 ? k.wantChannels : 0) << "rate 0 initialises nothing";
    }
    // With the offset left at its default, 12 channels do not shift it.
    NMeters twelve;
    twelve.Initialize(12, 48000.0);
    EXPECT_EQ(twelve.channelOffset, 0);
}

TEST(NMeters, StoreTable)
{
    // A default container stores no attribute.
    Built fresh;
    NXmlItem empty;
    NXmlStore save(&empty, NXmlStore::kStoring);
    fresh.meters.Store(save);
    EXPECT_TRUE(IsEmpty(empty));

    // The mode is stored and loaded only with mode control, and the second-per-pixel detection
    // depends on the feature bits. Both are switched on here and again in the container that
    // loads.
    Built b(true);
    NMeters& m = b.meters;
    m.featureBits = 3;
    m.SecondsPerPixel = 0.01;
    m.DetectSecondsPerPixel = true;
    m.TempoSyncValue = 4;
    m.mode = 1;
    m.Enabled = false;
    m.TimeGraphStatic = false;
    m.ProcessHiddenGraphs = true;
    m.Guide[2] = 0.5;
    // Meter and graph share a name on purpose; the suffixes M and T keep their sub-items apart.
    // The graph called "Quiet" keeps its defaults, so it has nothing to store.
    auto* meter = new FakeMeter(NStringT<60>("Input Level"));
    auto* gr = new FakeMeter(NStringT<60>("Gain-Reduction 1"));
    auto* graph = new FakeTimeGraph(NStringT<60>("Input Level"));
    auto* quiet = new FakeTimeGraph(NStringT<60>("Quiet"));
    m.AddMeter(*meter);
    m.AddMeter(*gr);
    m.AddTimeGraph(*graph);
    m.AddTimeGraph(*quiet);
    meter->DisplayMaximum = true;
    gr->DisplayMaximum = true;
    graph->visible = false;
    graph->alpha = 0.25f;
    graph->color = NColor(200, 100, 50, 255);
    NXmlItem item;
    NXmlStore store(&item, NXmlStore::kStoring);
    m.Store(store);
    for (char const* key : {"SecondsPerPixel", "DetectSecondsPerPixel", "TempoSyncValue", "Mode", "Enabled",
                            "TimeGraphStatic", "ProcessHiddenGraphs", "Guide2"})
        EXPECT_TRUE(item.HasAttribute(Key(key))) << key;
    EXPECT_FALSE(item.HasAttribute(Key("Guide0")));
    // HasSubItem also selects the item it finds, and GetSubItem without a name returns that
    // selection. Another lookup in between would make the next line read a different item.
    ASSERT_TRUE(item.HasSubItem(NStringT<60>("InputLevelM")));
    EXPECT_EQ(item.GetSubItem()->GetExistingAttribute(Key("DisplayMaximum")).GetInt8(), 1);
    EXPECT_TRUE(item.HasSubItem(NStringT<60>("GainReduction1M")));
    ASSERT_TRUE(item.HasSubItem(NStringT<60>("InputLevelT")));
    // The components 200, 100, 50 and 255 are C8, 64, 32 and FF in hexadecimal.
    EXPECT_EQ(Utf8(item.GetSubItem()->GetExistingAttribute(Key("Color")).GetString()), "C86432FF");
    EXPECT_FALSE(item.HasSubItem(NStringT<60>("QuietT"))) << "empty sub-items are deleted";

    Built back(true);
    back.meters.featureBits = 3;
    // The objects must exist before the load, because their settings are matched through sub-item
    // names built from their own names.
    auto* meter2 = new FakeMeter(NStringT<60>("Input Level"));
    auto* graph2 = new FakeTimeGraph(NStringT<60>("Input Level"));
    back.meters.AddMeter(*meter2);
    back.meters.AddTimeGraph(*graph2);
    NXmlStore load(&item, 0);
    back.meters.Store(load);
    EXPECT_DOUBLE_EQ(back.meters.SecondsPerPixel, 0.01);
    EXPECT_TRUE(back.meters.DetectSecondsPerPixel);
    EXPECT_EQ(back.meters.TempoSyncValue, 4);
    EXPECT_EQ(back.meters.mode, 1);
    EXPECT_FALSE(back.meters.Enabled);
    EXPECT_FALSE(back.meters.TimeGraphStatic);
    EXPECT_TRUE(back.meters.ProcessHiddenGraphs);
    EXPECT_DOUBLE_EQ(back.meters.Guide[2], 0.5);
    EXPECT_TRUE(meter2->DisplayMaximum);
    EXPECT_FALSE(graph2->visible);
    EXPECT_FLOAT_EQ(graph2->alpha, 0.25f);
    EXPECT_EQ(graph2->color.GetString().GetLength(), 8);
    EXPECT_EQ(Utf8(graph2->color.GetString()), "C86432FF");

    // A missing sub-item gives the time graph its defaults back; missing flags turn on.
    NXmlItem none;
    // The container still holds the values loaded above, so this shows that loading resets what
    // the item lacks instead of leaving the old setting.
    NXmlStore loadNone(&none, 0);
    back.meters.Store(loadNone);
    EXPECT_TRUE(graph2->visible);
    EXPECT_FLOAT_EQ(graph2->alpha, 0.5f);
    EXPECT_TRUE(back.meters.Enabled);
    EXPECT_TRUE(back.meters.TimeGraphStatic);
    EXPECT_EQ(back.meters.mode, 0);

    // Keys of an absent feature are neither read nor written.
    Built plain;
    // The item does contain mode 1 and the detection flag, so the defaults checked below prove
    // that those keys were passed over.
    NXmlStore again(&item, 0);
    plain.meters.Store(again);
    EXPECT_FALSE(plain.meters.DetectSecondsPerPixel);
    EXPECT_EQ(plain.meters.mode, 0) << "no mode control";
}

TEST(NMeters, SubItemNames)
{
    struct Case
    {
        char const* name;
        char suffix;
        char const* want;
    };
    // Spaces and hyphens are dropped, digits and case are kept, and the suffix comes last. An
    // empty name leaves the suffix alone. Names differing only in spaces or hyphens would
    // therefore share one sub-item.
    Case const cases[] = {{"Input Level", 'M', "InputLevelM"},
                          {"Input Level", 'T', "InputLevelT"},
                          {"Gain-Reduction 1", 'M', "GainReduction1M"},
                          {"", 'T', "T"}};
    for (Case const& c : cases)
        EXPECT_EQ(Utf8(NMeters::SubItemName(NStringT<60>(c.name), c.suffix)), c.want);
}

// Before the GUI exists the item is kept whole and written back unchanged; the builder's
// ApplyDeferred then loads it.
TEST(NMeters, DeferredItemIsWrittenBackUnchanged)
{
    NXmlItem loaded;
    loaded.name = NStringT<60>("NDynamicsMeters2");
    loaded.SetAttribute(Key("SecondsPerPixel"), NVariant(0.02));
    // An attribute outside the container's own keys: it can survive only if the item is kept as a
    // whole, not rebuilt from known settings.
    loaded.SetAttribute(Key("Whatever"), NVariant(NStringT<60>("kept")));
    loaded.GetSubItem(NStringT<60>("InputLevelM"))->SetAttribute(Key("DisplayMaximum"), NVariant(int8_t(1)));
    loaded.GetSubItem(NStringT<60>("Guide1"))->SetAttribute(Key("value"), NVariant(0.25));

    NMeters m;
    NXmlStore load(&loaded, 0);
    m.Store(load);
    EXPECT_TRUE(m.loadPending);
    EXPECT_DOUBLE_EQ(m.SecondsPerPixel, 0.005) << "nothing applied yet";

    NXmlItem saved;
    // The root gets the same name as the loaded one, so that the two complete serialisations can
    // be compared.
    saved.name = NStringT<60>("NDynamicsMeters2");
    NXmlStore save(&saved, NXmlStore::kStoring);
    m.Store(save);
    EXPECT_EQ(Utf8(saved.SaveBASE64()), Utf8(loaded.SaveBASE64()));

    // Nothing loaded: nothing written.
    NMeters none;
    NXmlItem blank;
    NXmlStore saveBlank(&blank, NXmlStore::kStoring);
    none.Store(saveBlank);
    EXPECT_TRUE(IsEmpty(blank));

    // Order matters: the GUI, the flag and the meter have to be in place before ApplyDeferred,
    // which then finds "InputLevelM" a meter to go to.
    m.gui = std::make_unique<FakeGUI>();
    m.created = true;
    auto* meter = new FakeMeter(NStringT<60>("Input Level"));
    m.AddMeter(*meter);
    m.ApplyDeferred();
    EXPECT_FALSE(m.loadPending);
    EXPECT_DOUBLE_EQ(m.SecondsPerPixel, 0.02);
    // Guides load from a sub-item with a `value` attribute here, while Store writes them as plain
    // attributes such as "Guide2".
    EXPECT_DOUBLE_EQ(m.Guide[1], 0.25);
    EXPECT_TRUE(meter->DisplayMaximum);
}

TEST(NMeters, GuideSubItemsNeedTheirValue)
{
    NXmlItem item;
    item.GetSubItem(NStringT<60>("Guide1"))->SetAttribute(Key("value"), NVariant(0.25));
    Built b;
    NXmlStore load(&item, 0);
    b.meters.Store(load);
    EXPECT_DOUBLE_EQ(b.meters.Guide[1], 0.25);
    NXmlItem broken;
    // Asking for a sub-item by name creates it, so this one exists but has no attributes. Loading
    // it raises an error instead of assuming a value.
    broken.GetSubItem(NStringT<60>("Guide3"));
    NXmlStore loadBroken(&broken, 0);
    tooltest::ExpectError([&] { b.meters.Store(loadBroken); }, "Could not find required attribute (value).", 0);
}

// Who is fed, by display mode, mode control and the container's switches.
TEST(NMeters, VisibilityTable)
{
    struct Case
    {
        char const* what;
        bool created, modeControl, hidden, enabled, suspended;
        uint8_t mode;
        bool graphVisible;
        bool wantMeter, wantGraph;
    };
    // With mode control, mode 0 feeds meters and mode 1 feeds graphs; without it both are fed.
    // ProcessHiddenGraphs overrides both the mode and a graph's own hidden state. A container that
    // is not created, is disabled or is suspended feeds nothing.
    Case const cases[] = {
        {"not created", false, false, false, true, false, 0, true, false, false},
        {"no mode control: both", true, false, false, true, false, 0, true, true, true},
        {"mode 0: meters only", true, true, false, true, false, 0, true, true, false},
        {"mode 1: graphs only", true, true, false, true, false, 1, true, false, true},
        {"mode 1, graph hidden", true, true, false, true, false, 1, false, false, false},
        {"hidden graphs processed", true, true, true, true, false, 0, false, true, true},
        {"disabled", true, false, false, false, false, 0, true, false, false},
        {"suspended", true, false, false, true, true, 0, true, false, false},
    };
    for (Case const& c : cases)
    {
        Built b(c.modeControl);
        NMeters& m = b.meters;
        m.created = c.created;
        m.ProcessHiddenGraphs = c.hidden;
        m.Enabled = c.enabled;
        m.suspended = c.suspended;
        m.mode = c.mode;
        // These two live on the stack and are not added, since the container would take ownership.
        // The checks need just the object and the container's switches.
        FakeMeter meter(NStringT<60>("L"));
        FakeTimeGraph graph(NStringT<60>("L"));
        graph.visible = c.graphVisible;
        EXPECT_EQ(m.IsMeterVisible(meter), c.wantMeter) << c.what;
        EXPECT_EQ(m.IsTimeGraphVisible(graph), c.wantGraph) << c.what;
    }
}

// Update refreshes what is shown; UpdateMode lines the buffers up when the graphs appear.
TEST(NMeters, UpdateAndModeSwitch)
{
    // Mode control with the initial mode 0 means that only the meter counts as shown, so the first
    // Update leaves the graph alone.
    Built b(true);
    NMeters& m = b.meters;
    auto* s = new Level();
    auto* meter = new FakeMeter(NStringT<60>("L"));
    auto* graph = new FakeTimeGraph(NStringT<60>("L"));
    meter->source = s;
    graph->source = s;
    m.AddSource(*s);
    m.AddMeter(*meter);
    m.AddTimeGraph(*graph);
    m.Initialize(2, 48000.0);
    m.Update();
    EXPECT_EQ(meter->updates, 1);
    EXPECT_EQ(graph->updates, 0);
    b.fake->shown = false;
    m.Update();
    EXPECT_FALSE(m.visible);
    EXPECT_EQ(meter->updates, 1) << "off screen";
    b.fake->shown = true;

    s->PrepareTimeGraphs(4);
    // The write position is 3, so 4 is the oldest value. UpdateMode has to bring it to the
    // container's position 1, which rotates the buffer to 3, 4, 1, 2 and leaves the source writing
    // at the same place as the container.
    SetValues(s->main.timeBuffer, {1, 2, 3, 4});
    s->main.writePosition = 3;
    m.staticPosition = 1;
    m.mode = 1;
    m.UpdateMode();
    EXPECT_EQ(Values(s->main.timeBuffer), (std::vector<float>{3, 4, 1, 2}));
    EXPECT_EQ(s->main.writePosition, 1);
    EXPECT_EQ(b.fake->modeUpdates, 1);
    m.Update();
    EXPECT_EQ(graph->updates, 1);
    // Still the one update from the start: mode 1 hides the meter, so the last Update passed it
    // by.
    EXPECT_EQ(meter->updates, 2 - 1);

    m.LoadUpdateGUI();
    EXPECT_EQ(meter->guiInitialized, 1);
    EXPECT_EQ(graph->guiInitialized, 1);
    EXPECT_EQ(b.fake->relayouts, 1);
}

TEST(NMeters, ResetAndMeterReset)
{
    Built b;
    Level& s = AddSource<Level>(b.meters, 2, 48000.0);
    FakeMeter* meter = new FakeMeter(NStringT<60>("L"));
    meter->source = &s;
    b.meters.AddMeter(*meter);
    Feed(s, 2, 0.7f, 64);
    meter->ResetMeters(true);
    EXPECT_DOUBLE_EQ(s.GetTopValue(), 0.0);
    // The source is fed again so that the second reset has something to clear; otherwise the zero
    // could come from the first one.
    Feed(s, 2, 0.7f, 64);
    meter->ResetMeters(false);
    EXPECT_DOUBLE_EQ(s.GetMaxValue(), 0.0);
}

TEST(NMeters, PitchDetectorSetUp)
{
    NMeters m;
    m.featureBits = 1;
    m.pitchDetector = std::make_unique<NPitchDetectorFFT>();
    m.Initialize(1, 48000.0);
    // The reference is read again after the second Initialize, so it relies on the detector being
    // set up anew in place and not replaced.
    NPitchDetectorFFT& d = *m.pitchDetector;
    // The FFT size is the power of two nearest to a fixed duration, so the window lasts about as
    // long at other rates: 0.0853 * 48000 is roughly 4094.
    EXPECT_EQ(d.NAudioFFTReader::fftSize, 4096) << "4096 nearest to 0.0853 s at 48 kHz";
    EXPECT_DOUBLE_EQ(d.NAudioFFTReader::overlap, 0.8);
    EXPECT_DOUBLE_EQ(d.speed, 0.75);
    EXPECT_DOUBLE_EQ(d.stabilizationTime, 0.001);
    EXPECT_DOUBLE_EQ(d.levelThreshold, 0.001);
    EXPECT_DOUBLE_EQ(d.lowestFrequency, 20.0);
    m.Initialize(1, 44100.0);
    EXPECT_EQ(d.NAudioFFTReader::fftSize, 4096) << "3763 lies nearer 4096 than 2048";
}

// ---- views ----

TEST(NMeterViews, FeedsAndSettings)
{
    FakeServices services;
    using View = NMeters::NViewMT<CountingLevel, NMeters::NMeterClassic, NMeters::NTimeGraphSingle>;
    Built b(true);
    View view(b.meters);
    // No meter or graph exists yet, so this call must cope with null pointers. After CreateObjects
    // they exist but are not yet in the container, and the call still has no effect.
    view.SetVisible(0);
    view.CreateObjects(NStringT<60>("Level"), NStringT<60>("Level graph"));
    view.SetVisible(0);
    ASSERT_NE(view.meter, nullptr);
    EXPECT_TRUE(view.timeGraph->visible) << "SetVisible before AddObjects changes nothing";
    EXPECT_EQ(services.meterKinds, (std::vector<int>{NMetersGUIServices::kMeterClassic}));
    view.AddObjects(b.meters);
    b.meters.Initialize(8, 48000.0);

    // A constant value is spread over a small buffer of 64 samples, so 150 samples go out as 64 +
    // 64 + 22.
    view.ProcessSamplesConst(0, 0.5f, 150);
    EXPECT_TRUE(view.source->pieces.empty() == false);
    EXPECT_EQ(view.source->pieces, (std::vector<int>{64, 64, 22}));

    std::vector<float> block(32, 0.1f);
    std::vector<float*> twelve(12, block.data());
    // Twelve channels are offered, but the container was initialised for 8, and the source
    // receives that many.
    view.ProcessChannels(twelve.data(), 32, 12);
    EXPECT_EQ(view.source->channelCounts.back(), 8);

    // Meter hidden by the display mode, time graph visible: still fed; both hidden: not.
    b.meters.mode = 1;
    // The count of calls is taken before the switch, so one more entry means the block was passed
    // on and an unchanged size means it was held back.
    size_t const before = view.source->channelCounts.size();
    view.ProcessChannels(twelve.data(), 32, 2);
    EXPECT_EQ(view.source->channelCounts.size(), before + 1);
    view.timeGraph->visible = false;
    view.ProcessChannels(twelve.data(), 32, 2);
    EXPECT_EQ(view.source->channelCounts.size(), before + 1);

    view.SetVisible(1);
    EXPECT_TRUE(view.timeGraph->visible);
    view.SetColor(NColor(1, 2, 3, 4));
    EXPECT_EQ(Utf8(view.timeGraph->defaultColor.GetString()), "01020304");
    // After Clear the view has let go of its objects, so the feed that follows must do nothing,
    // while the source remains in the container.
    view.Clear();
    view.ProcessSamplesConst(0, 0.5f, 10);
    EXPECT_EQ(b.meters.sources.GetCount(), 1) << "the container still owns the objects";
}

// "Maximum value" through the menu: offered with its icons, toggled by id 1000, stored.
TEST(NMeterViews, MaximumValueMenu)
{
    FakeServices services;
    Built b;
    NMeters::NViewGainReduction view(b.meters);
    view.CreateObjects(NStringT<60>("Gain Reduction"), NStringT<60>("Gain Reduction"));
    view.AddObjects(b.meters);
    EXPECT_EQ(services.meterKinds, (std::vector<int>{NMetersGUIServices::kMeterFromTop}));
    EXPECT_FLOAT_EQ(view.timeGraph->fillAlpha, 0.5f);
    NControl* const anyControl = reinterpret_cast<NControl*>(&services.menuStandIn);
    view.ShowMenu(*anyControl);
    ASSERT_EQ(services.items.size(), 1u);
    EXPECT_EQ(services.items[0].text, "Maximum value");
    EXPECT_EQ(services.items[0].text2, "Displays maximum value instead of current temporary maximum");
    EXPECT_EQ(services.items[0].icon, 92);
    EXPECT_EQ(services.items[0].id, 1000);
    // The chosen id travels in the notification. Handling it toggles the flag and also deletes the
    // menu, so the next ShowMenu starts from a new one.
    NOnNotifyParams chosen(nullptr, 1000);
    view.OnShowMenuHandler(chosen);
    EXPECT_TRUE(view.meter->DisplayMaximum);
    EXPECT_EQ(view.menu, nullptr);
    EXPECT_EQ(services.menusDeleted, 1);
    view.ShowMenu(*anyControl);
    // The icon reflects the current state: 92 while the option is off, 93 once it is on.
    EXPECT_EQ(services.items[0].icon, 93);
    NOnNotifyParams other(nullptr, 7);
    view.OnShowMenuHandler(other);
    EXPECT_TRUE(view.meter->DisplayMaximum) << "another id changes nothing";

    NXmlItem item;
    NXmlStore store(&item, NXmlStore::kStoring);
    b.meters.Store(store);
    ASSERT_TRUE(item.HasSubItem(NStringT<60>("GainReductionM")));
    EXPECT_EQ(item.GetSubItem()->GetExistingAttribute(Key("DisplayMaximum")).GetInt8(), 1);

    // The waveform view offers no maximum option, so id 1000 is left unhandled and ProcessMenu
    // reports false.
    NMeters::NViewWaveformAbs waveform(b.meters);
    waveform.AddMenuItems(*reinterpret_cast<NMenu*>(&services.menuStandIn));
    EXPECT_FALSE(waveform.ProcessMenu(*reinterpret_cast<NMenu*>(&services.menuStandIn), 1000, *anyControl));
}

// The limiter's view tries the lock once and skips a busy block; it feeds the real source.
TEST(NMeterViews, GainReductionTryFeed)
{
    FakeServices services;
    Built b;
    NMeters& m = b.meters;
    NMeters::NViewGainReduction view(m);
    // The lowest gain in the first two channels is 0.5. The third channel holds 0.1 and would pull
    // the result down if it were read.
    float a[4] = {1.0f, 0.5f, 0.75f, 0.75f};
    float c[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    float* buffers[3] = {a, a, c};
    // True means that the block was not turned away by a busy lock, which also covers the case of
    // a view that has nothing to feed.
    EXPECT_TRUE(view.TryFeed(buffers, 4, 3)) << "nothing made yet: harmless";
    view.CreateObjects(NStringT<60>("GR"), NStringT<60>("GR"));
    view.AddObjects(m);
    m.Initialize(2, 48000.0);
    m.Reset();
    EXPECT_TRUE(view.TryFeed(buffers, 4, 3));
    EXPECT_DOUBLE_EQ(view.source->GetMaxValue(), 0.5) << "the third channel is beyond the set's two";

    NLock lock;
    m.lock = &lock;
    std::atomic<int> stage{0};
    // A second thread holds the lock, so it is busy for this one even if the lock can be
    // re-entered by its owner. Stage 1 says the lock is held and stage 2 asks for its release,
    // which makes the outcome independent of timing.
    std::thread holder([&] {
        lock.Enter(true, 1, false);
        stage.store(1);
        while (stage.load() != 2)
            std::this_thread::yield();
        lock.Exit(1);
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    float* deep[2] = {c, c};
    EXPECT_FALSE(view.TryFeed(deep, 4, 2)) << "a busy lock is not waited for";
    stage.store(2);
    // Joining guarantees that the lock has been released before the next attempt.
    holder.join();
    EXPECT_DOUBLE_EQ(view.source->GetMaxValue(), 0.5) << "the busy block was dropped";
    // The same block is now accepted and lowers the result to 0.1, so the earlier 0.5 was due to
    // the lock and not to the data.
    EXPECT_TRUE(view.TryFeed(deep, 4, 2));
    EXPECT_NEAR(view.source->GetMaxValue(), 0.1, 1e-7);
}

// After set-up, feeding blocks up to the owner's largest allocates nothing; a longer block
// fed channel by channel is dropped and counted.
TEST(NMeterViews, FeedingNeverAllocates)
{
    FakeServices services;
    Built b;
    NMeters& m = b.meters;
    // Set before Initialize, so that the buffers collecting channel-by-channel audio can be sized
    // for blocks of 1024.
    m.maxBlockSize = 1024;
    NMeters::NViewMT<LevelLog, NMeters::NMeterClassic, NMeters::NTimeGraphSingle> level(m);
    NMeters::NViewWaveformAbs waveform(m);
    NMeters::NViewGainReduction reduction(m);
    level.CreateObjects(NStringT<60>("Level"), NStringT<60>("Level"));
    waveform.CreateObjects(NStringT<60>("Wave"), NStringT<60>("Wave"));
    reduction.CreateObjects(NStringT<60>("GR"), NStringT<60>("GR"));
    level.AddObjects(m);
    waveform.AddObjects(m);
    reduction.AddObjects(m);
    m.Initialize(2, 48000.0);
    m.Reset();
    NMeters::FloatList copy, upper;
    int at = 0, upperAt = 0;
    // Creates the time buffers in advance, so that the counted part includes completing pixels and
    // not just the followers.
    for (NMeters::NTimeGraph* t : m.timeGraphs)
        t->PrepareAndCopy(500, copy, at, &upper, &upperAt);
    std::vector<float> block(1024, 0.25f);
    std::vector<float> longer(2048, 0.25f);
    float* two[2] = {block.data(), block.data()};
    int64_t allocations = 0;
    {
        // The scope covers nothing but feeding: the sample vectors exist already, and the count is
        // read before the checks, whose own output could allocate.
        zntest::AllocationScope scope;
        for (int n : {32, 100, 441, 1024, 7})
            for (int repeat = 0; repeat < 20; ++repeat)
            {
                level.ProcessSamplesConst(0, 0.5f, n);
                level.ProcessSamplesConst(1, 0.5f, n);
                waveform.ProcessSamples(0, block.data(), n);
                waveform.ProcessSamples(1, block.data(), n);
                reduction.TryFeed(two, n, 2);
            }
        // 2048 samples exceed the agreed 1024, and enlarging a buffer here would allocate. Both
        // channels belong to one block, so the counter ends at 1 and not 2.
        waveform.ProcessSamples(0, longer.data(), 2048);
        waveform.ProcessSamples(1, longer.data(), 2048);
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(waveform.source->droppedBlocks, 1);
    EXPECT_GT(level.source->GetTopValue(), 0.49);
}

// A feed thread against a painting thread that resizes and copies: the time buffers are
// only touched under the container's lock, which the feed only tries (TSan checks it).
TEST(NMeterViews, PaintingResizesWhileTheAudioThreadFeeds)
{
    FakeServices services;
    Built b;
    NMeters& m = b.meters;
    NLock lock;
    m.lock = &lock;
    NMeters::NViewGainReduction view(m);
    NMeters::NViewWaveformAbs waveform(m);
    view.CreateObjects(NStringT<60>("GR"), NStringT<60>("GR"));
    waveform.CreateObjects(NStringT<60>("W"), NStringT<60>("W"));
    view.AddObjects(m);
    waveform.AddObjects(m);
    m.Initialize(2, 48000.0);
    m.Reset();
    std::atomic<bool> stop{false};
    std::atomic<int> fed{0}, skipped{0};
    // TryFeed takes the container's lock by itself. The waveform's ProcessChannels is called under
    // a lock the thread takes here, and Exit runs only when Enter succeeded, so neither path waits
    // for the painter.
    std::thread audio([&] {
        std::vector<float> gains(256, 0.5f);
        float* two[2] = {gains.data(), gains.data()};
        while (!stop.load())
        {
            if (view.TryFeed(two, 256, 2))
                fed.fetch_add(1);
            else
                skipped.fetch_add(1);
            if (lock.Enter(false, 1, false))
            {
                waveform.ProcessChannels(two, 256, 2);
                lock.Exit(1);
            }
        }
    });
    NMeters::FloatList list, upper;
    int at = 0, upperAt = 0;
    // At least 3000 rounds run, and more if fewer than 100 blocks got through, since the feeding
    // thread may start late or often find the lock taken.
    for (int round = 0; round < 3000 || fed.load() < 100; ++round)
    {
        // 37 and 700 share no factor, so 700 rounds visit every width from 1 to 700, with frequent
        // jumps between growing and shrinking.
        int const width = 1 + (round * 37) % 700;
        for (NMeters::NTimeGraph* t : m.timeGraphs)
            t->PrepareAndCopy(width, list, at, &upper, &upperAt);
        // The copy has the requested width even right after a resize, whatever the feeding thread
        // did in between.
        EXPECT_EQ(list.count, width);
        if (round % 100 == 0)
            m.UpdateMode();
    }
    stop.store(true);
    // The result is read below without a lock, so the feeding thread must have ended first.
    audio.join();
    EXPECT_GT(fed.load(), 0);
    EXPECT_NEAR(view.source->GetMaxValue(), 0.5, 1e-9);
}
