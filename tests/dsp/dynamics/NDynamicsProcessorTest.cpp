/*
 * Checks the dynamics processor in two layers. CreateShape turns thresholds, ratios and ranges
 * into a curve of output level against input level, which the first tests compare point by point
 * in dB. The processor then takes such a curve through Settings and replaces detector samples with
 * gains, that is, curve output divided by input. The Gains struct drives it with the follower
 * bypassed, so that a single sample gives a predictable gain. The remaining tests cover channel
 * linking, non-finite input, block splits and allocation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/dynamics/NDynamicsProcessor.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{

using DP = NDynamicsProcessor;
constexpr double kRate = 48000.0;

// Amplitude scale, so 0.5 is -6.02 dB. Zero would give minus infinity, which is why PointsDb
// replaces it with -1000 before comparing.
double Db(double v)
{
    return 20.0 * std::log10(v);
}
double Lin(double d)
{
    return std::pow(10.0, d / 20.0);
}

// Points of a built curve in dB (x, y); a zero level maps to -1000.
std::vector<std::pair<double, double>> PointsDb(NEnvelope& curve)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < curve.GetCount(); ++i)
    {
        auto const& p = curve.Point(i);
        out.emplace_back(p.x > 0 ? Db(p.x) : -1000.0, p.y > 0 ? Db(p.y) : -1000.0);
    }
    return out;
}

// The curve's output in dB at an input in dB, from its points (straight segments).
double CurveDb(NEnvelope& curve, double inDb)
{
    NEnvelopeComputer c(curve);
    return Db(c.Get(Lin(inDb)));
}

TEST(NDynamicsProcessorShape, KnownCurves)
{
    // The range counts input dB from the threshold. With ratio 2 above -20 dB and range 6, the
    // input rises 6 dB to -14 while the output rises 3 to -17; from there the slope is 1 again, so
    // 0 dB gives -3. The expander works downwards: 20 dB below -40 the output has fallen by 40, to
    // -80.
    struct Case
    {
        const char* name;
        std::vector<DP::ItemSettings> items;
        bool gate;
        double top;
        std::vector<std::pair<double, double>> expect; // dB points after the origin
    };
    const double half = Db(0.5);
    const Case cases[] = {
        {"no items: unity", {}, false, 20.0, {{20.0, 20.0}}},
        {"ratio 4 above 0.5", {{0.5, 4.0, 0.0, 96.0, true}}, false, 0.0, {{half, half}, {0.0, 0.75 * half}}},
        {"ratio 20 is infinite", {{0.5, 20.0, 0.0, 96.0, true}}, false, 0.0, {{half, half}, {0.0, half}}},
        {"range 6 returns to slope 1", {{0.1, 2.0, 0.0, 6.0, true}}, false, 0.0,
         {{-20.0, -20.0}, {-14.0, -17.0}, {0.0, -3.0}}},
        {"expander 2 below -40", {{0.01, 2.0, 0.0, 96.0, false}}, false, 0.0,
         {{-90.0, -1000.0}, {-40.0, -40.0}, {0.0, 0.0}}},
        {"expander with range 20", {{0.01, 2.0, 0.0, 20.0, false}}, false, 0.0,
         {{-60.0, -80.0}, {-40.0, -40.0}, {0.0, 0.0}}},
        {"gate at -60, range 10", {}, true, 0.0, {{-70.0, -1000.0}, {-60.0, -60.0}, {0.0, 0.0}}},
    };
    for (auto const& c : cases)
    {
        NEnvelope curve;
        DP::GateSettings g{Lin(-60.0), 0.0, 10.0, 1e-40};
        // CreateShape takes a pointer to items that may be changed, so a copy is passed and the
        // table stays constant.
        auto items = c.items;
        const double smallest = DP::CreateShape(items.data(), int(items.size()), c.gate ? &g : nullptr, curve,
                                                c.top, 0);
        const auto pts = PointsDb(curve);
        // Has to stop the case on a mismatch, because the loop below indexes pts by the length of
        // the expected list. The extra one is the origin.
        ASSERT_EQ(pts.size(), c.expect.size() + 1) << c.name;
        EXPECT_EQ(curve.Point(0).x, 0.0) << c.name;
        EXPECT_EQ(curve.Point(0).y, 0.0) << c.name;
        for (size_t j = 0; j < c.expect.size(); ++j)
        {
            EXPECT_NEAR(pts[j + 1].first, c.expect[j].first, 1e-9) << c.name << " point " << j;
            EXPECT_NEAR(pts[j + 1].second, c.expect[j].second, 1e-9) << c.name << " point " << j;
        }
        EXPECT_EQ(curve.Point(0).flags & 1, 1) << c.name;
        EXPECT_EQ(curve.Point(curve.GetCount() - 1).flags & 1, 1) << c.name;
        // The return value is the lowest item threshold. Without items it is 1.7e308, and the
        // gate's own threshold does not count, as the last row shows.
        EXPECT_EQ(smallest, items.empty() ? 1.7e308 : items[0].threshold) << c.name;
    }
}

TEST(NDynamicsProcessorShape, CompressorAtFullScaleAndExpanderSlope)
{
    NEnvelope comp;
    DP::ItemSettings c{0.5, 4.0, 0.0, 96.0, true};
    DP::CreateShape(&c, 1, nullptr, comp, 0.0, 0);
    // The threshold is at -6.0206 dB, and ratio 4 lets a quarter of the remaining 6.0206 dB
    // through, leaving 0.75 * -6.0206 = -4.51545.
    EXPECT_NEAR(CurveDb(comp, 0.0), -4.51545, 1e-5);

    // An expander with a range of 20 dB: 2 dB down per dB from -40 to -60 dB, straight in the
    // log domain.
    NEnvelope exp;
    DP::ItemSettings e{0.01, 2.0, 0.0, 20.0, false};
    DP::CreateShape(&e, 1, nullptr, exp, 0.0, 0);
    for (int i = 0; i < exp.GetCount(); ++i)
    {
        auto& p = exp.Point(i);
        // Segments are straight between points in whatever domain the points are in, so they are
        // moved to logarithms to get a line in dB. The origin has no logarithm, hence the lower
        // bound of 1e-30.
        p.x = std::log(std::max(p.x, 1e-30));
        p.y = std::log(std::max(p.y, 1e-30));
    }
    exp.BumpChangeStamp();
    NEnvelopeComputer logCurve(exp);
    // For -45 dB, 5 dB under the threshold, the output is -40 - 10 = -50 dB. The inputs stay
    // inside the range, above -60.
    for (double in : {-41.0, -45.0, -59.0})
        EXPECT_NEAR(Db(std::exp(logCurve.Get(std::log(Lin(in))))), -40.0 + 2.0 * (in + 40.0), 1e-9) << in;
}

TEST(NDynamicsProcessorShape, ExtendAddsAPointAt64dB)
{
    NEnvelope curve;
    DP::ItemSettings c{0.5, 4.0, 0.0, 96.0, true};
    DP::CreateShape(&c, 1, nullptr, curve, 0.0, 1);
    auto const& last = curve.Point(curve.GetCount() - 1);
    // 64 dB is 10^(64/20) = 1584.893. From 0 dB the ratio of 4 goes on, so the output there is
    // -4.515 + 16 = 11.485 dB.
    EXPECT_NEAR(last.x, 1584.893192461113, 1e-9);
    EXPECT_NEAR(Db(last.y), 0.75 * Db(0.5) + 64.0 / 4.0, 1e-9);
}

// Keeps a processor, its settings and one channel's state together. The curve and the settings
// must be complete before Init, which initialises the processor first and then the state.
struct Gains
{
    DP proc;
    DP::Settings s;
    DP::State st;
    explicit Gains(int32_t mode = DP::NShapeProcessor::Linear)
    {
        s.SampleRate = kRate;
        s.ShapeMode = mode;
    }
    // Output is half the input at each point, so the gain is 0.5 at any level on the curve and the
    // tests using it need not care which level they feed.
    void HalfGainCurve()
    {
        for (double x : {0.0, 1.0, 10.0})
            s.Shape.points.Add(new NEnvelopeItem(x, 0.5 * x, 0.0));
        s.Shape.BumpChangeStamp();
    }
    void Init()
    {
        proc.Initialize(s);
        proc.InitializeState(st);
    }
    // One buffer serves both ways: the level goes in and the gain comes out. The follower is
    // switched off so that the level reaches the curve unsmoothed, and it stays off for this
    // processor afterwards.
    float Gain(float level)
    {
        proc.UseFollower = false;
        proc.ProcessSamples(st, &level, 1);
        return level;
    }
};

TEST(NDynamicsProcessor, MixInvertAndMakeup)
{
    struct Case
    {
        const char* name;
        double mix;
        bool invert;
        double autoMakeup;
        double expectGain;
        double expectMakeup;
    };
    // The dry share has gain 1 and the wet share is subtracted when inverted: 0.5 * 1 - 0.5 * 0.5
    // = 0.25. Full makeup undoes the curve's gain of 0.5 with a factor of 2; at 0.5 the factor is
    // halfway between 1 and 2, so 1.5 * 0.5 = 0.75.
    const Case cases[] = {
        {"mix 0 is unity", 0.0, false, 0.0, 1.0, 1.0},
        {"full mix", 1.0, false, 0.0, 0.5, 1.0},
        {"invert at half mix", 0.5, true, 0.0, 0.5 - 0.25, 1.0},
        {"auto makeup 1 doubles", 1.0, false, 1.0, 1.0, 2.0},
        {"auto makeup 0.5", 1.0, false, 0.5, 0.75, 1.5},
    };
    for (auto const& c : cases)
    {
        Gains g;
        g.s.Mix = c.mix;
        g.s.Invert = c.invert;
        g.s.AutoMakeup = c.autoMakeup;
        g.HalfGainCurve();
        g.proc.ReportGains = true;
        g.Init();
        EXPECT_NEAR(g.Gain(0.8f), c.expectGain, 1e-6) << c.name;
        EXPECT_NEAR(g.proc.makeupGain, c.expectMakeup, 1e-12) << c.name;
        if (c.mix == 0.0)
        {
            // With no mix the result must be exactly 1, not just close, and the gain report still
            // has to be filled.
            EXPECT_EQ(g.Gain(0.3f), 1.0f) << c.name;
            EXPECT_EQ(g.st.gainReport[0], 1.0f) << c.name;
        }
    }
}

TEST(NDynamicsProcessor, ShapeModesAgreeAtCurvePointsAndLogIsStraightInDb)
{
    for (int32_t mode : {DP::NShapeProcessor::Linear, DP::NShapeProcessor::Squared, DP::NShapeProcessor::Logarithmic})
    {
        Gains g(mode);
        DP::ItemSettings c{0.5, 4.0, 0.0, 96.0, true};
        DP::CreateShape(&c, 1, nullptr, g.s.Shape, 0.0, 1);
        g.Init();
        // The modes interpolate in different domains, so they are compared at a curve point and in
        // the unity part below the threshold, where the domain makes no difference.
        EXPECT_NEAR(Db(g.Gain(1.0f)), 0.75 * Db(0.5), 1e-4) << mode;
        EXPECT_NEAR(g.Gain(0.25f), 1.0f, 1e-5) << mode;
        if (mode == DP::NShapeProcessor::Logarithmic)
        {
            // Between the points only the logarithmic mode is straight in dB. At -3 dB the output
            // is -6.021 + 3.021 / 4 = -5.265, so the gain is about -2.265 dB.
            EXPECT_NEAR(Db(g.Gain(float(Lin(-3.0)))), (Db(0.5) + (-3.0 - Db(0.5)) / 4.0) + 3.0, 1e-4);
            // A point at x = 0 is stored as ln 1e-30.
            EXPECT_NEAR(g.s.Shape.Point(0).x, std::log(1e-30), 1e-9);
            // After Init the points in the caller's Shape are logarithms themselves, as the line
            // above shows. For a tiny level such as 1e-12 the gain is exactly 1.
            EXPECT_NEAR(DP::NShapeProcessor::LogarithmicGain(g.proc.shapeParams, 1.0), Lin(0.75 * Db(0.5)), 1e-6);
            EXPECT_EQ(DP::NShapeProcessor::LogarithmicGain(g.proc.shapeParams, 1e-12), 1.0);
        }
    }
}

TEST(NDynamicsProcessor, ChannelLinking)
{
    const int n = 256;
    // Link 0.5, follower off: each channel hears 0.75 of itself and 0.25 of the other.
    {
        Gains g;
        g.HalfGainCurve();
        g.s.InputGain = 2.0;
        g.proc.ReportLevels = true;
        g.Init();
        g.proc.UseFollower = false;
        DP::State second;
        g.proc.InitializeState(second);
        // Each channel needs its own state, although both share one processor.
        DP::State* states[2] = {&g.st, &second};
        std::vector<float> a(n, 0.2f), b(n, 0.6f), ga(n), gb(n);
        float* det[2] = {a.data(), b.data()};
        float* out[2] = {ga.data(), gb.data()};
        g.proc.ProcessChannels(det, out, n, 2, states, 0.5, 1);
        // In numbers: 0.75 * 0.2 + 0.25 * 0.6 = 0.3, doubled by the input gain to 0.6. The other
        // channel hears 0.5 and reports 1.0, so the report holds the level after linking and input
        // gain.
        EXPECT_NEAR(g.st.levelReport[0], 2.0 * (0.75 * 0.2 + 0.25 * 0.6), 1e-6);
        EXPECT_NEAR(second.levelReport[n - 1], 2.0 * (0.75 * 0.6 + 0.25 * 0.2), 1e-6);
        EXPECT_NEAR(ga[0], 0.5 * 2.0, 1e-6); // curve gain 0.5 times the input gain
        EXPECT_EQ(g.proc.reportChannelCount, 2);
    }
    // Link 1 with two identical channels: the gain of one channel alone.
    {
        auto x = zntest::Noise(n, 3);
        Gains one, two;
        for (Gains* g : {&one, &two})
        {
            DP::ItemSettings c{0.1, 4.0, 0.0, 96.0, true};
            DP::CreateShape(&c, 1, nullptr, g->s.Shape, 0.0, 1);
            g->s.ShapeMode = DP::NShapeProcessor::Squared;
            g->Init();
        }
        // The copies are made before the single-channel run, so the linked run gets the original
        // noise whatever happens to x.
        std::vector<float> g1(n), a(x), b(x), ga(n), gb(n);
        float* d1[1] = {x.data()};
        float* o1[1] = {g1.data()};
        DP::State* s1[1] = {&one.st};
        one.proc.ProcessChannels(d1, o1, n, 1, s1, 0.0, 1);
        DP::State other;
        two.proc.InitializeState(other);
        DP::State* s2[2] = {&two.st, &other};
        float* d2[2] = {a.data(), b.data()};
        float* o2[2] = {ga.data(), gb.data()};
        two.proc.ProcessChannels(d2, o2, n, 2, s2, 1.0, 1);
        // Full linking reports one channel instead of two, since both share the same detection.
        EXPECT_EQ(two.proc.reportChannelCount, 1);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_NEAR(ga[size_t(i)], g1[size_t(i)], 1e-6) << i;
            // The two outputs must match bit for bit, while the comparison with the single channel
            // allows for rounding in the link sum.
            ASSERT_EQ(ga[size_t(i)], gb[size_t(i)]) << i;
        }
    }
}

// Fault pinned: a NaN or infinite detector sample made the gain NaN; it now counts as silence.
TEST(NDynamicsProcessor, NonFiniteDetectorGivesFiniteGains)
{
    // Both settings are needed because the bad samples reach the curve by different routes:
    // through the follower's history or directly.
    for (bool follower : {true, false})
    {
        Gains g(DP::NShapeProcessor::Logarithmic);
        DP::ItemSettings c{0.1, 4.0, 0.0, 96.0, true};
        DP::CreateShape(&c, 1, nullptr, g.s.Shape, 0.0, 1);
        g.Init();
        g.proc.UseFollower = follower;
        std::vector<float> x(300, 0.5f);
        x[4] = NAN;
        x[100] = INFINITY;
        g.proc.ProcessSamples(g.st, x.data(), int(x.size()));
        for (float v : x)
            ASSERT_TRUE(std::isfinite(v)) << follower;
    }
}

// Builds a new processor and two new states per call, so compared runs do not share history. The
// settings end with that call while the processor lives on, so the test relies on Initialize
// keeping what it needs from them.
zntest::ProcessorFactory CompressorFactory(double link, int32_t mode)
{
    return [=]() -> zntest::InPlaceProcessor {
        auto proc = std::make_shared<DP>();
        auto states = std::make_shared<std::vector<DP::State>>(2);
        DP::Settings s;
        s.SampleRate = kRate;
        s.ShapeMode = mode;
        s.RMSLength = 0.002;
        s.Release = 0.05;
        // A compressor above 0.3 and an expander below 0.01 share one curve, so the noise meets
        // both bent parts and the unity part between them.
        DP::ItemSettings items[2] = {{0.3, 4.0, 0.0, 96.0, true}, {0.01, 2.0, 0.0, 96.0, false}};
        DP::CreateShape(items, 2, nullptr, s.Shape, 0.0, 1);
        // With both reports on, writing them is part of the split comparison and of the allocation
        // count.
        proc->ReportLevels = proc->ReportGains = true;
        proc->Initialize(s);
        for (auto& st : *states)
            proc->InitializeState(st);
        return [proc, states, link](float* const* io, int channels, int n) {
            DP::State* sp[2] = {&(*states)[0], &(*states)[1]};
            // The same buffers serve as detector input and gain output. Two state pointers are
            // passed, so channels must be at most 2.
            proc->ProcessChannels(const_cast<float**>(io), const_cast<float**>(io), n, channels, sp, link, 0);
        };
    };
}

TEST(NDynamicsProcessor, SameOutputForAnySplitAndNoAllocation)
{
    const zntest::Channels input = {zntest::Noise(5000, 11), zntest::Noise(5000, 12)};
    // Separate, partly linked and fully linked channels, each tried with all three shape modes
    // used in this file.
    for (double link : {0.0, 0.4, 1.0})
        for (int32_t mode : {DP::NShapeProcessor::Linear, DP::NShapeProcessor::Squared,
                             DP::NShapeProcessor::Logarithmic})
        {
            auto make = CompressorFactory(link, mode);
            zntest::ExpectSameForAnySplit(make, input);
            auto process = make();
            auto a = input[0], b = input[1];
            float* io[2] = {a.data(), b.data()};
            // Begins counting after the processor and the copies of the input are made, so it sees
            // the processing call alone.
            zntest::AllocationScope scope;
            process(io, 2, 4096);
            EXPECT_EQ(scope.Count(), 0) << link << " " << mode;
        }
}

} // namespace
