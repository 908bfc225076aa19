/*
 * Tests an equaliser with fixed gains by following its bands through three stages: the list of
 * filter sections they turn into, the curve EqShapeGraph draws from those sections, and the audio
 * they produce. Configure creates the bands, sets them up for a rate and designs them; tests then
 * change fields and call Initialize again for the changes to count. Audio is processed one channel
 * at a time with a State for its history. The block-split check shared with the dynamic
 * equaliser's tests is defined here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <sstream>
#include <vector>

#include "dsp/eq/EqShapeGraph.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "tests/dsp/eq/NEqTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
// The fields follow the order of a band line in the reference file and of the brace lists in the
// tests. Here depth is the harmonics' depth, not a dynamic one.
struct RefBand
{
    int type;
    double gain, frequency, width, depth;
};
// One reference setup: its bands, the sections they should give in design order, and the expected
// response as pairs of frequency in Hz and level in dB.
struct RefCase
{
    std::string name;
    double rate = 0;
    std::vector<RefBand> bands;
    std::vector<std::array<double, 4>> sections; // type, gain, frequency, q
    std::vector<std::pair<double, double>> db;
};

// Reads lines that each begin with a keyword. Band, section and db lines belong to the latest case
// line, so a case line has to come first: back() on an empty list is undefined. Lines with another
// keyword are ignored.
std::vector<RefCase> LoadReference()
{
    std::vector<RefCase> cases;
    for (auto const& line : zntest::ReferenceLines("tests/dsp/eq/data/equalizer_reference.txt"))
    {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "case")
        {
            cases.emplace_back();
            int n;
            in >> cases.back().name >> cases.back().rate >> n;
        }
        else if (kind == "band")
        {
            RefBand b;
            in >> b.type >> b.gain >> b.frequency >> b.width >> b.depth;
            cases.back().bands.push_back(b);
        }
        else if (kind == "section")
        {
            std::array<double, 4> s;
            in >> s[0] >> s[1] >> s[2] >> s[3];
            cases.back().sections.push_back(s);
        }
        else if (kind == "db")
        {
            double f, v;
            in >> f >> v;
            cases.back().db.emplace_back(f, v);
        }
    }
    return cases;
}

// An equaliser with the given bands (all enabled), designed at the rate.
void Configure(NEqualizerProcessor<0>& eq, std::vector<RefBand> const& bands, double rate, int channels = 2)
{
    eq.Create(nullptr, int(bands.size()), 0);
    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& b = eq.bands[int(i)];
        b.Enabled = true;
        b.type = bands[i].type;
        b.Y = bands[i].gain;
        b.X = std::log10(bands[i].frequency);
        b.width = bands[i].width;
        // At depth 0 the band stays a single section, while 0.5 adds harmonics that halve in gain
        // from one to the next.
        b.HarmonicsDepth = bands[i].depth;
    }
    // Setup gives the design its sample rate, so it comes before Initialize.
    eq.Setup(channels, rate);
    eq.Initialize();
}

// Magnitude in dB of a measured impulse response at f.
double MeasuredDb(std::vector<float> const& h, double f, double rate)
{
    // Evaluates the Fourier sum at one frequency, which need not fall on an FFT bin. The response
    // must have died away within h, or the cut-off tail would distort the result.
    std::complex<double> sum = 0.0;
    const double w = 2.0 * M_PI * f / rate;
    for (size_t n = 0; n < h.size(); ++n)
        sum += double(h[n]) * std::polar(1.0, -w * double(n));
    return 20.0 * std::log10(std::abs(sum));
}

} // namespace

// The section kernels run four samples per step from a block matrix in long blocks and per
// sample in short ones: the same recursion, rounded differently. Splits must agree to float
// rounding.
void ExpectCloseForAnySplit(zntest::ProcessorFactory const& make, zntest::Channels const& input, double tolerance)
{
    // The reference is the whole input as a single block, so the other splits are measured against
    // the long-block path.
    const std::vector<int> whole = {int(input[0].size())};
    const auto reference = zntest::RenderInBlocks(make, input, whole);
    // A failed ASSERT leaves this helper at once, but not the test that called it, which carries
    // on with its next statement.
    for (auto const& split : zntest::StandardSplits())
    {
        const auto out = zntest::RenderInBlocks(make, input, split);
        for (size_t c = 0; c < out.size(); ++c)
            for (size_t k = 0; k < out[c].size(); ++k)
                ASSERT_NEAR(out[c][k], reference[c][k], tolerance) << "split of " << split.size() << " sizes, frame " << k;
    }
}

namespace
{
// Uses a new State, so the response starts from silence and does not depend on earlier calls. The
// length must be at least 1.
std::vector<float> ImpulseResponse(NEqualizerProcessor<0>& eq, int channel, int length)
{
    std::vector<float> x(size_t(length), 0.0f);
    x[0] = 1.0f;
    NEqualizerProcessor<0>::State st;
    eq.ProcessSamples(channel, st, x.data(), x.data(), length);
    return x;
}
} // namespace

TEST(NEqualizerProcessor, ImpulseResponseAndCurveMatchTheCookbookReference)
{
    const auto cases = LoadReference();
    // An exact count makes a missing or shortened reference file fail; with no cases the loop
    // below would pass without checking a thing.
    ASSERT_EQ(cases.size(), 4u);
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NEqualizerProcessor<0> eq;
        Configure(eq, c.bands, c.rate);
        // Stops the test on a wrong count, as the loop below indexes both lists with the same i.
        ASSERT_EQ(eq.filtersInUse, int(c.sections.size()));
        for (size_t i = 0; i < c.sections.size(); ++i)
        {
            EXPECT_EQ(int(eq.filters[i].type), int(c.sections[i][0]));
            EXPECT_NEAR(eq.filters[i].gain, c.sections[i][1], 1e-9);
            EXPECT_NEAR(eq.filters[i].frequency, c.sections[i][2], 1e-6);
            EXPECT_NEAR(eq.filters[i].q, c.sections[i][3], 1e-9);
        }
        EqShapeGraph graph;
        graph.Refresh(eq);
        // 32768 samples, about 0.7 s at 48 kHz, leave time for the filters to ring out.
        const auto h = ImpulseResponse(eq, 0, 1 << 15);
        for (auto const& [f, ref] : c.db)
        {
            // At -60 dB a tolerance of 0.01 dB is only about 1.2e-6 in amplitude, close to the
            // rounding of the float samples, so deeper points are not compared.
            if (ref < -60.0)
                continue;
            EXPECT_NEAR(graph.GetValue(std::log10(f)), ref, 0.01) << f;
            // The curve comes from the design and this value from processed audio, so comparing
            // both with one reference tells a design error from a processing error.
            EXPECT_NEAR(MeasuredDb(h, f, c.rate), ref, 0.01) << f;
        }
    }
}

TEST(NEqualizerProcessor, SinglePeakAndEmptyCurve)
{
    NEqualizerProcessor<0> eq;
    Configure(eq, {{0, 12.0, 1000.0, kEqDefaultWidth, 0.0}}, 48000.0);
    EqShapeGraph graph;
    graph.Refresh(eq);
    EXPECT_NEAR(graph.GetValue(3.0), 12.0, 1e-9);
    EXPECT_NEAR(graph.GetValue(std::log10(20.0)), 0.0, 0.02);
    EXPECT_EQ(graph.GetValue(std::log10(24000.0)), -200.0);

    NEqualizerProcessor<0> none;
    Configure(none, {{0, 0.0, 1000.0, kEqDefaultWidth, 0.0}}, 48000.0);
    none.bands[0].Enabled = false;
    none.Initialize();
    EXPECT_EQ(none.filtersInUse, 0);
    // The graph still holds the 12 dB peak from before, so the zeros below also show that Refresh
    // replaces the old curve.
    graph.Refresh(none);
    for (double x : {1.5, 2.5, 3.5, 4.3})
        EXPECT_EQ(graph.GetValue(x), 0.0);
    // The floor at half the sample rate applies even with no filter in use.
    EXPECT_EQ(graph.GetValue(std::log10(24000.0)), -200.0);
}

TEST(NEqualizerProcessor, ComplexDivisionByZeroThrows)
{
    NComplexT<double> a(1.0, 2.0);
    EXPECT_THROW(a /= NComplexT<double>(0.0, 0.0), NException);
    NComplexT<double> b(1.0, 2.0);
    // Multiplying by the conjugate gives (1+2j)(3+4j) / 25 = (-5 + 10j) / 25.
    b /= NComplexT<double>(3.0, -4.0); // (1+2j)/(3-4j) = -0.2 + 0.4j
    EXPECT_NEAR(b.re, -0.2, 1e-15);
    EXPECT_NEAR(b.im, 0.4, 1e-15);
    NComplexT<double> c(1.0, 2.0);
    c /= NComplexT<double>(0.5, 8.0);
    const std::complex<double> r = std::complex<double>(1.0, 2.0) / std::complex<double>(0.5, 8.0);
    EXPECT_NEAR(c.re, r.real(), 1e-15);
    EXPECT_NEAR(c.im, r.imag(), 1e-15);
}

TEST(NEqualizerProcessor, BandRules)
{
    struct Row
    {
        char const* what;
        int type;
        double gain, frequency;
        float curve;
        int order;
        bool listen;
        std::vector<std::array<double, 4>> sections; // type, gain, frequency, q (q < 0: not checked)
    };
    const double qd = 0.7071067811865476;
    // Order 2 gives three equal low-pass sections. Listening to the high pass builds a low pass at
    // the same 200 Hz, so one hears what the band removes. Frequencies are held between 20 Hz and
    // 1 Hz below half the rate: 5 becomes 20 and 30000 becomes 23999. A curve of +1 shrinks 12 dB
    // to 1.5, while -1 deepens -12 dB to -22.5.
    const std::vector<Row> rows = {
        {"curve +1", 0, 12.0, 1000.0, 1.0f, 0, false, {{0, 1.5, 1000.0, qd}}},
        {"curve -1", 0, -12.0, 1000.0, -1.0f, 0, false, {{0, -22.5, 1000.0, qd}}},
        {"low pass order 2", 4, 0.0, 1000.0, 0.0f, 2, false, {{4, 0, 1000, qd}, {4, 0, 1000, qd}, {4, 0, 1000, qd}}},
        {"listen 0 dB peak", 0, 0.0, 1000.0, 0.0f, 0, true, {{0, 6.020599913279624, 1000.0, qd}}},
        {"listen high pass", 5, 0.0, 200.0, 0.0f, 0, true, {{4, 0.0, 200.0, qd}}},
        {"below 20 Hz", 0, 3.0, 5.0, 0.0f, 0, false, {{0, 3.0, 20.0, qd}}},
        {"above half the rate", 0, 3.0, 30000.0, 0.0f, 0, false, {{0, 3.0, 23999.0, qd}}},
    };
    for (auto const& r : rows)
    {
        SCOPED_TRACE(r.what);
        NEqualizerProcessor<0> eq;
        Configure(eq, {{r.type, r.gain, 1000.0, kEqDefaultWidth, 0.0}}, 48000.0);
        // Replaces the 1000 Hz given to Configure by the row's frequency, unlimited, so the limits
        // are left to the design.
        eq.bands[0].X = std::log10(r.frequency);
        eq.bands[0].Order = r.order;
        eq.bands[0].RefreshSnapshot();
        eq.gainCurve = r.curve;
        eq.listenFlag = r.listen;
        // With listening off, -1 names no band.
        eq.listenedBand = r.listen ? 0 : -1;
        eq.Initialize();
        ASSERT_EQ(eq.filtersInUse, int(r.sections.size()));
        for (size_t i = 0; i < r.sections.size(); ++i)
        {
            EXPECT_EQ(int(eq.filters[i].type), int(r.sections[i][0]));
            EXPECT_NEAR(eq.filters[i].gain, r.sections[i][1], 1e-9);
            EXPECT_NEAR(eq.filters[i].frequency, r.sections[i][2], 1e-9);
            EXPECT_NEAR(eq.filters[i].q, r.sections[i][3], 1e-9);
        }
    }
}

TEST(NEqualizerProcessor, ListeningToAZeroDbPeakPassesTheBandAtUnity)
{
    NEqualizerProcessor<0> eq;
    Configure(eq, {{0, 0.0, 1000.0, kEqDefaultWidth, 0.0}}, 48000.0);
    eq.listenFlag = true;
    eq.listenedBand = 5; // beyond the count: the last band
    eq.Initialize();
    EqShapeGraph graph;
    graph.Refresh(eq);
    // The listened peak is built with 6.02 dB, a factor of 2. The figures here fit that peak less
    // the input: 2 - 1 = 1, or 0 dB, at the centre and next to nothing far away.
    EXPECT_NEAR(graph.GetValue(3.0), 0.0, 1e-9);
    EXPECT_LT(graph.GetValue(std::log10(30.0)), -25.0);
    EXPECT_LT(graph.GetValue(std::log10(20000.0)), -25.0);
}

TEST(NEqualizerProcessor, HarmonicItemsAndCascadeItems)
{
    NEqualizerProcessor<0> eq;
    Configure(eq, {{4, 0.0, 1000.0, kEqDefaultWidth, 0.0}}, 48000.0);
    eq.bands[0].Order = 2;
    // Order 2 would give three sections; switching one item off leaves two.
    eq.bands[0].harmonicItems[0] = false;
    eq.Initialize();
    EXPECT_EQ(eq.filtersInUse, 2);

    NEqualizerProcessor<0> h;
    Configure(h, {{0, 12.0, 1000.0, kEqDefaultWidth, 0.5}}, 48000.0);
    h.bands[0].harmonicItems[1] = false; // skips 4 kHz, keeps 8 and 16 kHz
    h.Initialize();
    ASSERT_EQ(h.filtersInUse, 4);
    EXPECT_NEAR(h.filters[2].frequency, 8000.0, 1e-9);
    // A skipped item still counts in the fading: 12 dB halves to 6 at 2 kHz, 3 at the missing 4
    // kHz and 1.5 at 8 kHz. The sections left are at 1, 2, 8 and 16 kHz.
    EXPECT_NEAR(h.filters[2].gain, 1.5, 1e-12);

    // A type-11 band builds nothing, listened to or not.
    NEqualizerProcessor<0> a;
    Configure(a, {{11, 0.0, 1000.0, kEqDefaultWidth, 0.0}}, 48000.0);
    EXPECT_EQ(a.filtersInUse, 0);
    a.listenFlag = true;
    a.listenedBand = 0;
    a.Initialize();
    EXPECT_EQ(a.filtersInUse, 0);
}

TEST(NEqualizerProcessor, SectionDesignAndGainScale)
{
    NEqualizerProcessor<0> eq;
    Configure(eq, {{0, 6.0, 1000.0, kEqDefaultWidth, 0.0}}, 48000.0);
    eq.highPassActivated = true;
    // Also a log10 value: 2.0 means 100 Hz.
    eq.highPassFrequency = 2.0;
    eq.highPassType = 4;
    // A scale of 0 flattens the 6 dB band to 0 dB, so it builds no filter. The high pass has no
    // gain to scale and stays on, counted apart from filtersInUse.
    eq.gainScale = 0.0f;
    eq.Initialize();
    EXPECT_EQ(eq.filtersInUse, 0);
    ASSERT_TRUE(eq.highPassOn);
    ASSERT_EQ(eq.highPassCount, 3);
    // These are 1 / (2 cos a) for a = 75, 45 and 15 degrees, the Q values of a sixth-order
    // Butterworth filter split into three second-order sections.
    const double q[3] = {1.931852, 0.707107, 0.517638};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(eq.highPassSections[i].type, NFilterType::HighPass);
        EXPECT_NEAR(eq.highPassSections[i].q, q[i], 1e-6);
        EXPECT_NEAR(eq.highPassSections[i].frequency, 100.0, 1e-9);
    }
    // Listening leaves the section off.
    eq.gainScale = 1.0f;
    eq.listenFlag = true;
    eq.listenedBand = 0;
    eq.Initialize();
    EXPECT_FALSE(eq.highPassOn);
}

TEST(NEqualizerProcessor, ChannelFlagsSkipOrCopy)
{
    NEqualizerProcessor<0> eq;
    Configure(eq, {{0, 12.0, 1000.0, kEqDefaultWidth, 0.0}}, 48000.0);
    // Switches the band off for channel 0, so the two channels no longer share one response.
    eq.bands[0].L = false;
    eq.Initialize();
    EXPECT_TRUE(eq.channelDifference);
    const auto x = zntest::Noise(256, 3);
    // Filled with a value that differs from the input, so leaving the output untouched would not
    // pass for copying it.
    std::vector<float> out(256, 7.0f);
    NEqualizerProcessor<0>::State st;
    eq.ProcessSamples(0, st, x.data(), out.data(), 256);
    EXPECT_EQ(out, x); // skipped on the left channel: copied through
    eq.ProcessSamples(1, st, x.data(), out.data(), 256);
    EXPECT_NE(out, x);
    EqShapeGraph graph;
    // The graph draws one channel at a time, and the choice is made before Refresh.
    graph.channel = 0;
    graph.Refresh(eq);
    EXPECT_NEAR(graph.GetValue(3.0), 0.0, 1e-12);
    graph.channel = 1;
    graph.Refresh(eq);
    EXPECT_NEAR(graph.GetValue(3.0), 12.0, 1e-9);
}

TEST(NEqualizerProcessor, ProcessingAllocatesNothingAndIgnoresBlockSizes)
{
    auto make = [] {
        auto eq = std::make_shared<NEqualizerProcessor<0>>();
        // The middle band adds harmonics, so the split check also runs through a longer chain of
        // sections.
        Configure(*eq, {{2, 4.0, 80.0, kEqDefaultWidth, 0.0}, {0, 12.0, 1000.0, 0.9, 0.5}, {3, -5.0, 9000.0, 0.8, 0.0}},
                  48000.0);
        eq->highPassActivated = true;
        eq->highPassFrequency = 1.6;
        eq->highPassType = 3;
        eq->Initialize();
        // One state per channel, shared with the returned lambda. Channels using the same state
        // would run into each other's filter history.
        auto states = std::make_shared<std::vector<NEqualizerProcessor<0>::State>>(2);
        return zntest::InPlaceProcessor([eq, states](float* const* io, int channels, int n) {
            for (int c = 0; c < channels; ++c)
                eq->ProcessSamples(c, (*states)[size_t(c)], io[c], io[c], n);
        });
    };
    const zntest::Channels input = {zntest::Noise(3000, 1), zntest::Noise(3000, 2)};
    ExpectCloseForAnySplit(make, input, 1e-5);

    auto process = make();
    auto buffer = input;
    float* io[2] = {buffer[0].data(), buffer[1].data()};
    process(io, 2, 100); // the first block sizes the states (reserved: no allocation either)
    // Counting starts after the first block and covers both a long block and a single sample,
    // which take different kernel paths.
    zntest::AllocationScope scope;
    process(io, 2, 3000);
    process(io, 2, 1);
    EXPECT_EQ(scope.Count(), 0);
}

TEST(NEqualizerProcessor, NonFiniteInputDoesNotStickInTheFilters)
{
    NEqualizerProcessor<0> eq;
    Configure(eq, {{0, 12.0, 1000.0, kEqDefaultWidth, 0.0}}, 48000.0);
    NEqualizerProcessor<0>::State st;
    std::vector<float> x(64, 0.5f);
    x[3] = NAN;
    x[9] = INFINITY;
    eq.ProcessSamples(0, st, x.data(), x.data(), 64);
    std::vector<float> y = zntest::Noise(256, 9);
    // The same State goes on with ordinary noise. In a recursive filter a stored NaN would feed
    // back into each later sample, so finite output shows that the memory was cleared of it.
    eq.ProcessSamples(0, st, y.data(), y.data(), 256);
    for (float v : y)
        ASSERT_TRUE(std::isfinite(v));
}

// A redesign after set-up reuses the filter list reserved for the band count, even when every
// band uses its most sections (harmonics, highest order) and the bands change between designs.
TEST(NEqualizerProcessor, RedesignAfterSetupAllocatesNothing)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 8, 0);
    eq.Setup(2, 48000.0);
    for (int i = 0; i < 8; ++i)
    {
        auto& b = eq.bands[i];
        b.Enabled = true;
        b.type = 0;
        // The bands lie an octave apart, from 40 Hz to 5120 Hz.
        b.X = std::log10(40.0 * std::pow(2.0, i));
        b.Y = 6.0;
        // A depth near 1 makes the harmonics fade slowly, and the small step below packs them
        // closely, so a band needs many sections.
        b.HarmonicsDepth = 0.95;
        b.HarmonicsSemitones = 1.0;
        b.RefreshSnapshot();
    }
    eq.highPassActivated = eq.lowPassActivated = true;
    int most = 0;
    // Counting starts before the first Initialize, so the first design after Setup must already
    // fit into the reserved memory.
    zntest::AllocationScope scope;
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 0; i < 8; ++i)
        {
            // Even rounds use peaks with harmonics, odd rounds type 3 at order 16, so the list is
            // refilled with a different mix each time.
            eq.bands[i].type = round % 2 ? 3 : 0;
            eq.bands[i].Order = round % 2 ? 16 : 0;
            eq.bands[i].X += 0.01;
            eq.bands[i].RefreshSnapshot();
        }
        // Only the third round listens automatically, so both entering and leaving that mode fall
        // inside the counted stretch.
        eq.autoListen = round == 2;
        eq.autoListenFrequency = 1000.0;
        eq.Initialize();
        most = std::max(most, eq.filtersInUse);
    }
    // Read first, so that the expectations below cannot add to the count.
    int64_t const allocations = scope.Count();
    EXPECT_EQ(allocations, 0);
    // More than 64 sections for 8 bands means over eight per band on average, so the reserved list
    // was put to real use.
    EXPECT_GT(most, 8 * 8) << "harmonics gave most bands many sections";
}
