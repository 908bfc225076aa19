/*
 * Exercises an equaliser whose bands change their gain with the signal level: the designed
 * filters, the level detection across channels, the audio output, the meters and the absence of
 * allocations. A test creates the bands, fills in their fields, calls Setup with the channel count
 * and rate, then Initialize to design the filters, and last InitializeState for each channel's
 * state. Later edits to a band go through Redesign, which also starts the states afresh. Results
 * are read from the output buffers and from the processor's own filters, filterGains and watched
 * entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/eq/EqShapeGraph.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "tests/dsp/eq/NEqTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
// The caller's state of the block template: one channel state each.
struct TestState
{
    std::vector<NDynamicEqProcessor::State> states;
    // The index is not checked, so states must hold an entry for each channel before a block is
    // processed.
    NDynamicEqProcessor::State& GetState(int c) { return states[size_t(c)]; }
};

// Brace lists in the tests follow this field order: type, gain in dB, frequency in Hz, and depth
// in dB, the gain change that the detector can bring about.
struct Band
{
    int type = 0;
    double gain = 0.0, frequency = 1000.0, depth = 0.0;
};

void Prepare(NDynamicEqProcessor& eq, TestState& st, std::vector<Band> const& bands, int channels,
             double rate = 48000.0)
{
    eq.Create(nullptr, int(bands.size()), 0);
    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& b = eq.bands[int(i)];
        b.Enabled = true;
        b.type = bands[i].type;
        b.Y = bands[i].gain;
        // Bands hold their frequency as log10 of Hz, so 1000 Hz is stored as 3.
        b.X = std::log10(bands[i].frequency);
        b.dynamics.Depth = bands[i].depth;
        // No harmonics, so the tests can count on the band's own filter alone.
        b.HarmonicsMaxCount = 0;
    }
    eq.Setup(channels, rate);
    eq.Initialize();
    st.states.resize(size_t(channels));
    for (auto& s : st.states)
        eq.InitializeState(s);
}

// Applies edited band fields to an already set-up processor. The states are initialised again
// after the design, so the followers and filters do not carry on from earlier blocks. With no
// states yet, the last loop does nothing and the caller must initialise them itself.
void Redesign(NDynamicEqProcessor& eq, TestState& st)
{
    for (int i = 0; i < eq.bands.GetCount(); ++i)
        eq.bands[i].RefreshSnapshot();
    eq.Initialize();
    for (auto& s : st.states)
        eq.InitializeState(s);
}

// Processes the first n samples of each channel in place, so io holds the output afterwards. Each
// channel vector must hold at least n samples, and io must not have more channels than there are
// states.
void RunBlock(NDynamicEqProcessor& eq, TestState& st, std::vector<std::vector<float>>& io, int n)
{
    // The pointers are collected anew at each call because callers replace the vectors between
    // blocks. This allocates, so the test that counts allocations calls ProcessSamples directly.
    std::vector<float*> p;
    for (auto& c : io)
        p.push_back(c.data());
    eq.ProcessSamples(st, p.data(), nullptr, p.data(), n, int(io.size()));
}
} // namespace

TEST(NDynamicEqProcessor, DesignOfDynamicBands)
{
    NDynamicEqProcessor eq;
    TestState st;
    Prepare(eq, st, {{0, 0.0, 5000.0, 0.0}}, 2);
    EXPECT_EQ(eq.filtersInUse, 0); // no gain, no depth: nothing
    // Depth alone is enough to make the band build a filter: its static gain stays 0, but it must
    // be there to be moved by the detector.
    eq.bands[0].dynamics.Depth = -6.0;
    Redesign(eq, st);
    ASSERT_EQ(eq.filtersInUse, 1);
    auto& f = *eq.filters[0];
    EXPECT_TRUE(f.dynamic);
    EXPECT_EQ(f.gain, 0.0);
    EXPECT_NEAR(f.attack, 1.0 / 1000.0, 1e-15);
    // The release is five times the attack. The rows below keep that ratio: 1/40 goes with 0.125
    // for the shelf at 60 Hz, and 1/1000 with 0.005 at 1 kHz.
    EXPECT_NEAR(f.release, 5.0 / 1000.0, 1e-15);

    struct Row
    {
        char const* what;
        int type;
        double frequency, detectorQ;
        double attack, release, depthFactor;
    };
    // Inverts q = 20 - 19.95 × width^(1/4), so a row can name the Q it wants. For q = 4 this gives
    // (16 / 19.95)^4, about 0.414; width 0 stands for q = 20 and width 1 for q = 0.05.
    auto widthOfQ = [](double q) { return std::pow((20.0 - q) / 19.95, 4.0); };
    const std::vector<Row> rows = {
        {"low shelf at 60 Hz", 6, 60.0, 0.7071067811865476, 1.0 / 40.0, 0.125, 2.290308998699194 - 0.3 * std::log10(60.0)},
        {"peak, detector Q 4", 0, 1000.0, 4.0, 1.0 / 1000.0, 0.005, 4.0},
        {"peak, detector Q 0.1", 0, 1000.0, 0.1, 1.0 / 1000.0, 0.005, 1.0},
        {"band shelf: no compensation", 2, 1000.0, 0.7071067811865476, 1.0 / 1000.0, 0.005, 1.0},
    };
    for (auto const& r : rows)
    {
        SCOPED_TRACE(r.what);
        eq.bands[0].type = r.type;
        eq.bands[0].X = std::log10(r.frequency);
        eq.bands[0].width = widthOfQ(r.detectorQ);
        Redesign(eq, st);
        ASSERT_EQ(eq.filtersInUse, 1);
        EXPECT_NEAR(eq.filters[0]->attack, r.attack, 1e-12);
        EXPECT_NEAR(eq.filters[0]->release, r.release, 1e-12);
        // The designed depth is scaled to make up for what a narrow detector misses. At Q 4 it is
        // -6 × 4 = -24, while at Q 0.1 the factor stays 1 and the depth -6.
        EXPECT_NEAR(eq.filters[0]->depth, -6.0 * r.depthFactor, 1e-9);
        // The depth as set by the user is kept unscaled beside the compensated one.
        EXPECT_EQ(eq.filters[0]->rawDepth, -6.0);
    }
}

// Entire-spectrum detection of DC levels: after the follower settles, the displayed gain
// change is depth × sqrt(mixed power), so the mix of the channel levels shows directly.
TEST(NDynamicEqProcessor, ChannelLinking)
{
    struct Row
    {
        char const* what;
        std::vector<float> levels;
        double link;
        bool grid;
        std::vector<double> mix; // expected mixed power per channel
    };
    // Without the grid, the weights on the channel powers add up to 2. A channel's own power
    // counts 2 - link and the other one's counts link, so at link 0.5 the first channel gets 1.5 ×
    // 0.01 + 0.5 × 0.04 = 0.035. Three linked channels get 2/3 each. With the grid, a cell scales
    // the amplitude, so 0.5 counts as 0.25 in power.
    const std::vector<Row> rows = {
        {"mono doubles the power", {0.1f}, 1.0, false, {0.02}},
        {"stereo linked: plain sum", {0.1f, 0.2f}, 1.0, false, {0.05, 0.05}},
        {"stereo link 0.5", {0.1f, 0.2f}, 0.5, false, {1.5 * 0.01 + 0.5 * 0.04, 1.5 * 0.04 + 0.5 * 0.01}},
        {"stereo independent", {0.1f, 0.2f}, 0.0, false, {0.02, 0.08}},
        {"three linked: sum × 2/3", {0.1f, 0.2f, 0.3f}, 1.0, false, {0.14 * 2 / 3, 0.14 * 2 / 3, 0.14 * 2 / 3}},
        {"grid cell (0, 1) = 0.5", {0.1f, 0.2f}, 1.0, true, {0.01 + 0.25 * 0.04, 0.04 + 0.01}},
    };
    for (auto const& r : rows)
    {
        SCOPED_TRACE(r.what);
        const int channels = int(r.levels.size());
        NDynamicEqProcessor eq;
        TestState st;
        eq.Create(nullptr, 1, 0);
        auto& b = eq.bands[0];
        b.Enabled = true;
        b.type = 0;
        b.X = 3.0;
        b.HarmonicsMaxCount = 0;
        b.dynamics.Depth = -6.0;
        // The band sits at 1 kHz, where a detector listening to the band alone would miss a
        // constant level.
        b.dynamics.Mode = NDynamicBandEqMode::kEntireSpectrum;
        b.dynamics.Shape = NDynamicBandEqShape::kLinear;
        b.dynamics.LinkChannels = r.link;
        b.dynamics.LinkGridEnabled = r.grid;
        eq.Setup(channels, 48000.0);
        // Set in each row, yet it matters only where the grid is enabled: the plain linked stereo
        // row has the same 0.5 in this cell and still expects the full sum.
        b.dynamics.Link(0, 1) = 0.5f;
        Redesign(eq, st);
        // Redesign ran while there were no states, so they are created and initialised here, after
        // the design.
        st.states.resize(size_t(channels));
        for (auto& s : st.states)
            eq.InitializeState(s);
        std::vector<std::vector<float>> io(static_cast<size_t>(channels));
        // 48 blocks of 1000 samples are one second at 48 kHz, time for the follower to settle.
        for (int block = 0; block < 48; ++block)
        {
            // The buffers are refilled for each block, since the previous one left its output in
            // them.
            for (int c = 0; c < channels; ++c)
                io[size_t(c)].assign(1000, r.levels[size_t(c)]);
            RunBlock(eq, st, io, 1000);
        }
        // There is one filter, so the index into filterGains is just the channel. For the mono row
        // the value is -6 × sqrt(0.02), about -0.85 dB.
        for (int c = 0; c < channels; ++c)
            EXPECT_NEAR(eq.filterGains[size_t(c)], -6.0 * std::sqrt(r.mix[size_t(c)]), 2e-3) << c;
    }
}

TEST(NDynamicEqProcessor, SteppedToneIsCutAsItsLevelRises)
{
    NDynamicEqProcessor eq;
    TestState st;
    Prepare(eq, st, {{0, 0.0, 1000.0, -6.0}}, 1);
    std::vector<std::vector<float>> io(1);
    // The offset carries the phase on from one call to the next. At 48 samples per cycle the sine
    // is sampled right at its crests, so the largest sample is the true amplitude.
    auto tone = [](double a, int n, int offset) {
        std::vector<float> x(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            x[size_t(k)] = float(a * std::sin(2.0 * M_PI * 1000.0 * (k + offset) / 48000.0));
        return x;
    };
    io[0] = tone(0.05, 24000, 0);
    RunBlock(eq, st, io, 24000);
    const double quiet = eq.filterGains[0];
    double quietOut = 0.0;
    // Measured over the last 4000 samples, when the gain has had more than 0.4 s to settle.
    for (int k = 20000; k < 24000; ++k)
        quietOut = std::max(quietOut, double(std::fabs(io[0][size_t(k)])));
    // The state is kept from the quiet block, so the follower has to rise from its earlier level.
    io[0] = tone(0.8, 24000, 24000);
    RunBlock(eq, st, io, 24000);
    const double loud = eq.filterGains[0];
    double loudOut = 0.0;
    for (int k = 20000; k < 24000; ++k)
        loudOut = std::max(loudOut, double(std::fabs(io[0][size_t(k)])));
    EXPECT_LT(loud, quiet - 1.0);
    // The cut may approach the depth but must not go beyond it.
    EXPECT_GE(loud, -6.0);
    // The output follows the designed gain: the loud part is cut by the displayed amount.
    EXPECT_NEAR(20.0 * std::log10(loudOut / 0.8), loud, 0.2);
    EXPECT_NEAR(20.0 * std::log10(quietOut / 0.05), quiet, 0.2);
}

// Runs two identical processors on the same noise, one with separate output buffers and one in
// place. In place, the first band's boost overwrites the samples that the second band's detector
// has to read. If the input were not kept aside for it, the detector would see the boosted signal
// and the two outputs would differ.
TEST(NDynamicEqProcessor, InPlaceInputMeasurementSeesTheUnfilteredInput)
{
    auto build = [](NDynamicEqProcessor& eq, TestState& st) {
        eq.Create(nullptr, 2, 0);
        eq.bands[0].Enabled = true;
        eq.bands[0].type = 0;
        eq.bands[0].X = 3.0;
        eq.bands[0].Y = 18.0; // a static boost before the dynamic band
        eq.bands[0].HarmonicsMaxCount = 0;
        eq.bands[1].Enabled = true;
        eq.bands[1].type = 0;
        eq.bands[1].X = 3.0;
        eq.bands[1].HarmonicsMaxCount = 0;
        eq.bands[1].dynamics.Depth = -12.0;
        eq.bands[1].dynamics.InputMeasurement = true;
        eq.Setup(2, 48000.0);
        Redesign(eq, st);
        st.states.resize(2);
        for (auto& s : st.states)
            eq.InitializeState(s);
    };
    NDynamicEqProcessor a, b;
    TestState sa, sb;
    build(a, sa);
    build(b, sb);
    const auto x0 = zntest::Noise(4096, 21), x1 = zntest::Noise(4096, 22);
    std::vector<float> in0 = x0, in1 = x1, out0(4096), out1(4096);
    float* ins[2] = {in0.data(), in1.data()};
    float* outs[2] = {out0.data(), out1.data()};
    a.ProcessSamples(sa, ins, nullptr, outs, 4096, 2);
    std::vector<float> io0 = x0, io1 = x1;
    float* ios[2] = {io0.data(), io1.data()};
    b.ProcessSamples(sb, ios, nullptr, ios, 4096, 2);
    // ASSERT_FLOAT_EQ accepts a few units in the last place, so this is near equality, not a
    // bit-for-bit match.
    for (size_t k = 0; k < 4096; ++k)
    {
        ASSERT_FLOAT_EQ(io0[k], out0[k]) << k;
        ASSERT_FLOAT_EQ(io1[k], out1[k]) << k;
    }
}

TEST(NDynamicEqProcessor, ProcessingAllocatesNothingAndIgnoresBlockSizes)
{
    // Each call builds a new processor with new states, so no run inherits the history of another.
    // The returned lambda shares ownership of both, which keeps them alive after this function
    // returns.
    auto make = [] {
        auto eq = std::make_shared<NDynamicEqProcessor>();
        auto st = std::make_shared<TestState>();
        Prepare(*eq, *st, {{4, 3.0, 120.0, -6.0}, {0, -3.0, 1000.0, 9.0}, {9, 0.0, 6000.0, -4.0}, {12, 0.0, 15000.0, 0.0}},
                2);
        eq->bands[1].dynamics.LinkChannels = 0.4;
        eq->bands[1].dynamics.Transient = 0.3;
        eq->bands[1].dynamics.DetectorDelay = 0.001;
        eq->bands[2].dynamics.Shape = NDynamicBandEqShape::kLogarithmic;
        eq->bands[2].dynamics.Threshold = 0.1;
        Redesign(*eq, *st);
        return zntest::InPlaceProcessor([eq, st](float* const* io, int channels, int n) {
            eq->ProcessSamples(*st, io, nullptr, io, n, channels);
        });
    };
    const zntest::Channels input = {zntest::Noise(3000, 1), zntest::Noise(3000, 2)};
    ExpectCloseForAnySplit(make, input, 2e-5);

    auto process = make();
    auto buffer = input;
    float* io[2] = {buffer[0].data(), buffer[1].data()};
    // A first short block runs before counting starts, so one-time work in it is not charged to
    // the later blocks. The following calls filter the same buffer again, which does no harm as
    // the output is merely checked for being finite.
    process(io, 2, 64);
    zntest::AllocationScope scope;
    process(io, 2, 3000);
    process(io, 2, 1);
    EXPECT_EQ(scope.Count(), 0);
    for (auto const& c : buffer)
        for (float v : c)
            ASSERT_TRUE(std::isfinite(v));
}

TEST(NDynamicEqProcessor, CurveOfTheStaticDesign)
{
    NDynamicEqProcessor eq;
    TestState st;
    Prepare(eq, st, {{0, 12.0, 1000.0, -6.0}}, 2);
    EqShapeGraph graph;
    graph.Refresh(eq);
    // The curve shows the static 12 dB and leaves the -6 dB of depth out.
    EXPECT_NEAR(graph.GetValue(3.0), 12.0, 1e-9);
    // 24 kHz is half the sample rate, where the curve reports its floor.
    EXPECT_EQ(graph.GetValue(std::log10(24000.0)), -200.0);
}

TEST(NDynamicEqProcessor, NonFiniteInputNeverEscapes)
{
    NDynamicEqProcessor eq;
    TestState st;
    Prepare(eq, st, {{0, 3.0, 1000.0, -6.0}, {6, 0.0, 100.0, 6.0}}, 2);
    std::vector<std::vector<float>> io = {zntest::Noise(512, 4), zntest::Noise(512, 5)};
    io[0][10] = NAN;
    io[1][20] = INFINITY;
    io[1][21] = -INFINITY;
    RunBlock(eq, st, io, 512);
    // The whole block is checked, including the places where the bad samples stood.
    for (auto const& c : io)
        for (size_t k = 0; k < c.size(); ++k)
            ASSERT_TRUE(std::isfinite(c[k])) << k;
    // Good input through the same states: a NaN kept in a filter's or follower's memory would come
    // out again here.
    io = {zntest::Noise(2048, 6), zntest::Noise(2048, 7)};
    RunBlock(eq, st, io, 2048);
    for (auto const& c : io)
        for (size_t k = 0; k < c.size(); ++k)
            ASSERT_TRUE(std::isfinite(c[k])) << k;
}

// A display may watch two bands: Initialize finds each one's first filter, the block records
// the gain change of both and the detector peak of the second, and the meters get them on the
// user-interface thread.
TEST(NDynamicEqProcessor, WatchedBandsReachTheirMeters)
{
    // Keeps the last values shown and counts the calls. The starting values lie outside what the
    // checks below accept, so a meter that was never shown fails them. The meters are declared
    // before the processor because it holds plain pointers to them.
    struct Meter : NEqualizerMeter
    {
        void Show(double level, double gainChangeDb) override
        {
            ++shown;
            lastLevel = level;
            lastGain = gainChangeDb;
        }
        int shown = 0;
        double lastLevel = -1.0, lastGain = 1.0;
    } first, second;
    NDynamicEqProcessor eq;
    TestState st;
    // Band 0 is static (no filter when its gain is 0), bands 1 and 2 cut dynamically.
    Prepare(eq, st, {{0, 0.0, 200.0, 0.0}, {0, 0.0, 1000.0, -6.0}, {0, 0.0, 4000.0, -12.0}}, 1);
    eq.watched[0].bandIndex = 1;
    eq.watched[1].bandIndex = 2;
    eq.watched[0].meter = &first;
    eq.watched[1].meter = &second;
    // Band indices become filter indices during the design, so the watches must be set before it.
    Redesign(eq, st);
    EXPECT_EQ(eq.watched[0].filterIndex, 0) << "band 0 built no filter, so band 1's is the first";
    EXPECT_EQ(eq.watched[1].filterIndex, 1);

    std::vector<std::vector<float>> io(1);
    io[0].resize(24000);
    // One tone sits on each dynamic band's frequency, so both detectors have something to react
    // to.
    for (int k = 0; k < 24000; ++k)
        io[0][size_t(k)] = float(0.8 * std::sin(2.0 * M_PI * 1000.0 * k / 48000.0) +
                                 0.8 * std::sin(2.0 * M_PI * 4000.0 * k / 48000.0));
    RunBlock(eq, st, io, 24000);
    eq.UpdateWatchedMeters();
    // One call passes on one result per meter, however long the block was.
    EXPECT_EQ(first.shown, 1);
    EXPECT_EQ(second.shown, 1);
    EXPECT_LT(first.lastGain, -1.0) << "a loud tone at the band is cut";
    EXPECT_GE(first.lastGain, -6.0);
    EXPECT_LT(second.lastGain, -1.0);
    EXPECT_GE(second.lastGain, -12.0);
    EXPECT_GT(second.lastLevel, 0.0) << "the second watch shows its detector peak";
    EXPECT_EQ(first.lastLevel, 0.0) << "only the second watch records a peak";

    eq.watched[1].bandIndex = 7; // no such band: nothing to show
    Redesign(eq, st);
    EXPECT_EQ(eq.watched[1].filterIndex, -1);
    eq.UpdateWatchedMeters();
    // With no filter to watch, the meter is not called, and its count stays at 1.
    EXPECT_EQ(second.shown, 1);
}

// A redesign after set-up reuses the filters and detectors the set-up's rebuild made.
TEST(NDynamicEqProcessor, RedesignAfterSetupAllocatesNothing)
{
    NDynamicEqProcessor eq;
    eq.Create(nullptr, 5, 0);
    eq.Setup(2, 48000.0);
    for (int i = 0; i < 5; ++i)
    {
        auto& b = eq.bands[i];
        b.Enabled = true;
        b.type = 2;
        b.X = std::log10(100.0 * std::pow(3.0, i));
        b.Y = 3.0;
        b.dynamics.Depth = -6.0;
        b.RefreshSnapshot();
    }
    eq.Initialize();
    int most = 0;
    zntest::AllocationScope scope;
    // Each round alters type, width and frequency. Adding 0.01 to X raises the frequency by about
    // 2.3 percent, so no round repeats the design before it.
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 0; i < 5; ++i)
        {
            eq.bands[i].type = round % 2 ? 0 : 2;
            eq.bands[i].width = 0.2 * round;
            eq.bands[i].X += 0.01;
            eq.bands[i].RefreshSnapshot();
        }
        eq.Initialize();
        most = std::max(most, eq.filtersInUse);
    }
    // The count is read before the expectations, so anything they allocate themselves stays out of
    // it.
    int64_t const allocations = scope.Count();
    EXPECT_EQ(allocations, 0);
    // Shows that a counted redesign really used five filters, as empty designs would allocate
    // nothing either.
    EXPECT_EQ(most, 5);
}
