#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "dsp/filters/generalized/NGeneralizedFilterCombs.h"
#include "tests/dsp/filters/generalized/NGeneralizedFilterTestUtil.h"

using namespace gftest;

// "Comb 1" at 48 kHz, 1 kHz, 0 dB, character 0.5: no feedback, one tap exactly on the
// second slot of the sample 26 back.
TEST(NGeneralizedFilterCombs, FeedForwardCombIsExactDelayedSum)
{
    Single s(91, Params(1000.0, 48000.0, 1.0, 0.0, 0.5));
    auto& c = s.As<GF::Filter_Comb<1, 2>>();
    EXPECT_EQ(c.maxSlots, 4800);
    EXPECT_EQ(s.state.delay.count, 8192);
    EXPECT_EQ(c.offsets[0], -48.0);
    EXPECT_EQ(c.feedback, 0.0);
    const auto x = zntest::Noise(400, 77);
    const auto y = s.Run(x);
    for (size_t n = 0; n < x.size(); ++n)
        ASSERT_EQ(y[n], n >= 26 ? x[n] + x[n - 26] : x[n]) << n;

    // "Comb 2" differs by the tap's sign only.
    Single t(92, Params(1000.0, 48000.0, 1.0, 0.0, 0.5));
    const auto z = t.Run(x);
    for (size_t n = 26; n < x.size(); ++n)
        ASSERT_EQ(z[n], x[n] - x[n - 26]) << n;

    // "BComb 1" advances one slot per sample: the tap lies 48 + 3 samples back.
    Single b(99, Params(1000.0, 48000.0, 1.0, 0.0, 0.5));
    const auto w = b.Run(x);
    for (size_t n = 51; n < x.size(); ++n)
        ASSERT_EQ(w[n], x[n] + x[n - 51]) << n;
}

TEST(NGeneralizedFilterCombs, SettingsAtTheLimits)
{
    Single low(91, Params(5.0, 48000.0, 1.0, 0.0, 1.0));
    auto& c = low.As<GF::Filter_Comb<1, 2>>();
    EXPECT_EQ(c.offsets[0], -4799.0) << "a very low frequency stays at the longest delay";
    EXPECT_DOUBLE_EQ(c.feedback, 0.995);
    struct Case
    {
        int type;
        int taps;
    };
    for (Case k : {Case{93, 2}, Case{97, 3}, Case{98, 6}, Case{110, 8}, Case{114, 12}})
    {
        Single s(k.type, Params(300.0, 44100.0, 1.0, 6.0, 1.0));
        Single z(k.type, Params(300.0, 44100.0, 1.0, 6.0, 0.0));
        // Feedback +0.995/N at 1 and -0.995/N at 0; output 10^(G/20)/sqrt(N).
        auto read = [](GF::FilterBase* o, double& fb, double& out) {
            if (auto* c2 = dynamic_cast<GF::Filter_Comb<2, 2>*>(o))
                fb = c2->feedback, out = c2->outputGain;
            else if (auto* c3 = dynamic_cast<GF::Filter_Comb<3, 2>*>(o))
                fb = c3->feedback, out = c3->outputGain;
            else if (auto* c6 = dynamic_cast<GF::Filter_Comb<6, 2>*>(o))
                fb = c6->feedback, out = c6->outputGain;
            else if (auto* c8 = dynamic_cast<GF::Filter_Comb<8, 6>*>(o))
                fb = c8->feedback, out = c8->outputGain;
            else if (auto* c12 = dynamic_cast<GF::Filter_Comb<12, 8>*>(o))
                fb = c12->feedback, out = c12->outputGain;
        };
        double fb1 = 0, out1 = 0, fb0 = 0, out0 = 0;
        read(s.filter.object, fb1, out1);
        read(z.filter.object, fb0, out0);
        EXPECT_NEAR(fb1, 0.995 / k.taps, 1e-15) << k.type;
        EXPECT_NEAR(fb0, -0.995 / k.taps, 1e-15) << k.type;
        EXPECT_NEAR(out1, std::pow(10.0, 6.0 / 20.0) / std::sqrt(double(k.taps)), 1e-12) << k.type;
    }
    // Diffuser 8 reserves up to 8 units of delay: 8·2205 slots at 44.1 kHz.
    Single d(114, Params(20.0, 44100.0, 1.0, 0.0, 0.5));
    using Diffuser8 = GF::Filter_Comb<12, 8>;
    EXPECT_EQ(d.As<Diffuser8>().maxSlots, 8 * 2205);
    EXPECT_EQ(d.state.delay.count, 32768);
}

// The comb classes' clipped operations are their plain ones, bit for bit.
TEST(NGeneralizedFilterCombs, ClippedEqualsPlainForEveryComb)
{
    const auto x = zntest::Noise(3000, 31);
    for (int type = 91; type <= 114; ++type)
    {
        const auto p = Params(450.0, 48000.0, 1.0, 3.0, 0.93);
        Single a(type, p), b(type, p);
        EXPECT_EQ(a.Run(x), b.Run(x, true)) << NGeneralizedFilterType::Names[type];
    }
}

// Feedback at character 1 rings on at a bounded level; the clamp keeps loud input finite.
TEST(NGeneralizedFilterCombs, FeedbackIsBounded)
{
    std::vector<float> x(20000, 0.0f);
    for (int i = 0; i < 200; ++i)
        x[size_t(i)] = 1000.0f;
    for (int type : {91, 98, 99, 114})
    {
        Single s(type, Params(200.0, 48000.0, 1.0, 0.0, 1.0));
        for (float v : s.Run(x))
            ASSERT_LE(std::fabs(v), 1100.0f) << type; // input plus the clamped sum
    }
    // NaN input is dropped before the ring.
    Single s(91, Params(200.0, 48000.0, 1.0, 0.0, 1.0));
    std::vector<float> bad(500, 0.1f);
    bad[10] = std::nanf("");
    const auto y = s.Run(bad);
    for (size_t i = 11; i < y.size(); ++i)
        ASSERT_TRUE(std::isfinite(y[i]));
}

// The structures drawn by the polymorph generator equal an independent re-implementation.
TEST(NGeneralizedFilterCombs, PolymorphStructuresMatchReference)
{
    int cases = 0;
    for (Block const& b : LoadReference())
    {
        if (b.head[0] != "polymorph")
            continue;
        const int type = std::stoi(b.head[1]);
        const double c = D(b.head[2]);
        Single s(type, Params(D(b.head[3]), D(b.head[4]), D(b.head[5]), D(b.head[6]), c));
        auto& m = s.As<GF::Filter_Multi>();
        int section = 0, tap = 0;
        for (auto const& line : b.body)
        {
            SCOPED_TRACE(std::string(NGeneralizedFilterType::Names[type]) + " at " + b.head[2]);
            if (line[0] == "section")
            {
                NFilter const& f = m.filters[section];
                const int kind = std::stoi(line[1]);
                EXPECT_EQ(int(f.type), kind) << "section " << section;
                EXPECT_NEAR(f.frequency, D(line[2]), 1e-9 * D(line[2])) << "section " << section;
                if (kind != 6 && kind != 7)
                {
                    EXPECT_NEAR(f.gain, D(line[3]), 1e-9) << "section " << section;
                    EXPECT_NEAR(f.q, D(line[4]), 1e-9) << "section " << section;
                }
                ++section;
            }
            else if (line[0] == "comb" || line[0] == "tap")
            {
                auto check = [&](auto& pc) {
                    if (line[0] == "comb")
                        EXPECT_NEAR(pc.comb.feedback, D(line[1]), 1e-12);
                    else
                    {
                        EXPECT_NEAR(pc.combRatios[tap], D(line[1]), 1e-12);
                        EXPECT_NEAR(pc.combMultipliers[tap], D(line[2]), 1e-12);
                        EXPECT_NEAR(pc.comb.offsets[tap], D(line[3]), 1e-9);
                        ++tap;
                    }
                };
                if (type == 116)
                    check(s.As<GF::Filter_PolymorphComb<1>>());
                else if (type == 117)
                    check(s.As<GF::Filter_PolymorphComb<2>>());
                else
                    check(s.As<GF::Filter_PolymorphComb<4>>());
            }
        }
        EXPECT_EQ(m.count, section);
        ++cases;
    }
    EXPECT_EQ(cases, 20);

    // Seed 0: a two-section low-pass, no high-pass, one random peak, the octave series.
    Single p(115, Params(1000.0, 48000.0, 1.0, 6.0, 0.0));
    auto& m = p.As<GF::Filter_Multi>();
    EXPECT_EQ(m.count, 10);
    EXPECT_EQ(m.filters[0].type, NFilterType::LowPass);
    EXPECT_EQ(m.filters[1].type, NFilterType::LowPass);
    EXPECT_EQ(m.filters[2].type, NFilterType::Peak);
}

TEST(NGeneralizedFilterCombs, PolymorphCombSeedsDependOnTapCount)
{
    Single two(117, Params(1000.0, 48000.0, 1.0, 0.0, 0.6));
    Single one(116, Params(1000.0, 48000.0, 1.0, 0.0, 0.6));
    EXPECT_NE(two.As<GF::Filter_PolymorphComb<2>>().combRatios[0], one.As<GF::Filter_PolymorphComb<1>>().combRatios[0]);
    // The chain itself is the same for every polymorph type at one character.
    auto& a = two.As<GF::Filter_Multi>();
    auto& b = one.As<GF::Filter_Multi>();
    ASSERT_EQ(a.count, b.count);
    for (int k = 0; k < a.count; ++k)
        EXPECT_EQ(a.filters[k].b0, b.filters[k].b0);
}

// A chain with no sections passes its input; the comb forms then output the comb alone.
TEST(NGeneralizedFilterCombs, EmptyPolymorphChainPassesInput)
{
    // Search the characters for a structure with no sections (a = 0, b >= 4, p = 0, e = 0).
    double empty = -1.0;
    for (int i = 0; i <= 32767 && empty < 0.0; ++i)
    {
        Single s(115, Params(1000.0, 48000.0, 1.0, 6.0, double(i) / 32767.0));
        if (s.As<GF::Filter_Multi>().count == 0)
            empty = double(i) / 32767.0;
    }
    ASSERT_GE(empty, 0.0);
    const auto x = zntest::Noise(300, 2);
    Single s(115, Params(1000.0, 48000.0, 1.0, 6.0, empty));
    EXPECT_EQ(s.Run(x), x);
    Single pc(116, Params(1000.0, 48000.0, 1.0, 6.0, empty));
    auto& chain = pc.As<GF::Filter_Multi>();
    EXPECT_EQ(chain.count, 0);
    auto& comb = pc.As<GF::Filter_PolymorphComb<1>>().comb;
    const auto y = pc.Run(x);
    // The same comb settings in a plain comb object over its own State.
    GF::State st;
    comb.InitializeState(st);
    auto copy = comb;
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(y[i], copy.Process(st, x[i])) << i;
}

// Processing before InitializeState is outside the contract, yet a comb without a ring
// passes its input instead of reading outside the State.
TEST(NGeneralizedFilterCombs, CombWithoutRingPassesInput)
{
    GF f;
    f.SetFilterType(Type(98));
    f.object->Initialize(Params(1000.0, 48000.0, 1.0, 0.0, 0.9));
    GF::State s;
    EXPECT_EQ(f.object->ProcessClipped(s, 0.25f), 0.25f);
    f.SetFilterType(Type(106));
    f.object->Initialize(Params(1000.0, 48000.0, 1.0, 0.0, 0.9));
    EXPECT_EQ(f.object->Process(s, -0.5f), -0.5f);
}
