/*
 * Checks filter designs by their coefficients and by the frequency response these give, against
 * reference data from a file, closed formulas and related designs. Sections store the feedback
 * coefficients negated, so b1 = -negA1 means that numerator and denominator agree. The changed
 * flag links designing to later use: a design sets it, and building the fourth-order block from
 * two sections clears it in both. The later tests cover what a failed design leaves behind and how
 * that block is created, reused and refreshed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/core/NException.h"
#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NFilter.h"
#include "dsp/filters/NFilterKernels.h"
#include "tests/dsp/filters/NFilterTestUtil.h"

using namespace filtertest;

namespace
{

// Gain comes before frequency, rate and Q, and all four are doubles, so swapped arguments compile
// without a warning.
NFilter Design(NFilterType::Enum type, double gainDb, double hz, double rate, double q)
{
    NFilter f;
    f.Initialize(type, gainDb, hz, rate, q);
    return f;
}

} // namespace

// Every cookbook design against scipy.signal.freqz of independently written coefficients.
TEST(NFilterDesign, MatchesScipyReferenceResponses)
{
    const auto blocks = LoadReference();
    ASSERT_FALSE(blocks.empty()) << "tests/dsp/filters/data/filter_reference.txt missing";
    int checked = 0;
    for (auto const& b : blocks)
    {
        // One file holds several kinds of block; each test picks its own kind and reads the words
        // by that kind's layout.
        if (b.kind != "biquad")
            continue;
        const auto type = NFilterType::Enum(std::stoi(b.words[1]));
        const NFilter f = Design(type, std::stod(b.words[2]), std::stod(b.words[3]), std::stod(b.words[4]),
                                 std::stod(b.words[5]));
        for (size_t i = 0; i < b.hz.size(); ++i)
        {
            const Complex ours = Response(f, b.hz[i], std::stod(b.words[4]));
            // The complex values are compared, so phase counts as well as magnitude. The limit is
            // relative above magnitude 1 and absolute below it: 2e-9 at a gain of 2, but still
            // 1e-9 in the depth of a notch.
            EXPECT_LT(std::abs(ours - b.h[i]), 1e-9 * std::max(1.0, std::abs(b.h[i])))
                << b.words[0] << " at " << b.hz[i] << " Hz";
        }
        ++checked;
    }
    // Without the count, a file lacking blocks of this kind would let the test pass with nothing
    // compared.
    EXPECT_EQ(checked, 14);
}

TEST(NFilterDesign, TextbookGainsAtTheCentreFrequency)
{
    const double rate = 48000.0, fc = 1000.0;
    EXPECT_NEAR(Db(std::abs(Response(Design(NFilterType::Peak, 6.0, fc, rate, 1.0), fc, rate))), 6.0, 1e-9);
    // At the cutoff the gain of these second-order designs equals Q, and 20 log10(0.7071) is
    // -3.0103 dB.
    EXPECT_NEAR(Db(std::abs(Response(Design(NFilterType::LowPass, 0.0, fc, rate, M_SQRT1_2), fc, rate))),
                -3.0102999566398120, 1e-9);
    EXPECT_NEAR(Db(std::abs(Response(Design(NFilterType::HighPass, 0.0, fc, rate, M_SQRT1_2), fc, rate))),
                -3.0102999566398120, 1e-9);
    // This band-pass has a peak of 0 dB whatever the Q; Q changes only the width.
    for (double q : {0.3, 1.0, 10.0})
        EXPECT_NEAR(std::abs(Response(Design(NFilterType::BandPass, 0.0, fc, rate, q), fc, rate)), 1.0, 1e-12)
            << "Q " << q;
    const NFilter notch = Design(NFilterType::Notch, 0.0, fc, rate, 2.0);
    // Equal outer coefficients put the pair of zeros on the unit circle, which is what lets the
    // response at the centre fall to rounding level.
    EXPECT_EQ(notch.b0, notch.b2);
    EXPECT_LT(std::abs(Response(notch, fc, rate)), 1e-12);
    const NFilter allPass = Design(NFilterType::AllPass, 0.0, fc, rate, 0.7);
    const NFilter allPass1 = Design(NFilterType::AllPass1, 0.0, fc, rate, 0.7);
    for (double hz : {10.0, 500.0, 1000.0, 5000.0, 23000.0})
    {
        EXPECT_NEAR(std::abs(Response(allPass, hz, rate)), 1.0, 1e-12) << hz;
        EXPECT_NEAR(std::abs(Response(allPass1, hz, rate)), 1.0, 1e-12) << hz;
    }
}

// At 0 dB the sections still have poles, but the zeros lie on top of them and cancel. That is why
// the coefficients are compared with each other and not with 1, 0, 0.
TEST(NFilterDesign, ZeroGainDesignsAreTheIdentity)
{
    for (auto type : {NFilterType::Peak, NFilterType::PeakAnalog, NFilterType::LowShelf, NFilterType::HighShelf})
    {
        const NFilter f = Design(type, 0.0, 2500.0, 44100.0, 0.9);
        EXPECT_NEAR(f.b0, 1.0, 1e-15) << type;
        EXPECT_NEAR(f.b1, -f.negA1, 1e-15) << type;
        EXPECT_NEAR(f.b2, -f.negA2, 1e-15) << type;
    }
    // Within 1e-5 of unit multiplier the analog-matched peak is the plain peak.
    const NFilter a = Design(NFilterType::PeakAnalog, 1e-5, 2500.0, 44100.0, 0.9);
    const NFilter p = Design(NFilterType::Peak, 1e-5, 2500.0, 44100.0, 0.9);
    // 1e-5 dB is a multiplier of 10^(1e-5/40), about 1 + 5.8e-7, well inside that band. Both types
    // then take the same formula, so equality is exact.
    EXPECT_EQ(a.b0, p.b0);
    EXPECT_EQ(a.negA1, p.negA1);
    EXPECT_EQ(a.negA2, p.negA2);
}

// DC 0 dB, exactly the gain at fc, and the analog prototype's gain (scipy.signal.freqs) at Nyquist.
TEST(NFilterDesign, AnalogMatchedPeak)
{
    int checked = 0;
    for (auto const& b : LoadReference())
    {
        if (b.kind != "analog")
            continue;
        const double g = std::stod(b.words[0]), fc = std::stod(b.words[1]), rate = std::stod(b.words[2]);
        const double q = std::stod(b.words[3]), nyquist = std::stod(b.words[4]);
        const NFilter f = Design(NFilterType::PeakAnalog, g, fc, rate, q);
        EXPECT_NEAR(Db(std::abs(Response(f, 0.0, rate))), 0.0, 1e-4) << g << " dB at " << fc;
        EXPECT_NEAR(Db(std::abs(Response(f, fc, rate))), g, 1e-4) << g << " dB at " << fc;
        // The reference is a linear gain, not decibels, hence the relative tolerance. This is the
        // point that tells the design from the plain peak, whose gain returns to 0 dB at Nyquist.
        EXPECT_NEAR(std::abs(Response(f, rate / 2, rate)), nyquist, 1e-6 * nyquist) << g << " dB at " << fc;
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

// A quarter of the rate makes the cosine 0 and the sine 1, so the formulas reduce to alpha alone.
// Q = 0.8 gives alpha = 0.625, b0 = b2 = 0.3077, b1 = 0.6154 and negA2 = -0.2308.
TEST(NFilterDesign, LowPassAtQuarterRate)
{
    const double q = 0.8;
    const NFilter f = Design(NFilterType::LowPass, 0.0, 12000.0, 48000.0, q);
    const double alpha = std::sin(M_PI / 2) / (2 * q);
    EXPECT_NEAR(f.b0, 0.5 / (1 + alpha), 1e-15);
    EXPECT_NEAR(f.b2, 0.5 / (1 + alpha), 1e-15);
    EXPECT_NEAR(f.b1, 1.0 / (1 + alpha), 1e-15);
    EXPECT_NEAR(f.negA1, 0.0, 1e-15);
    EXPECT_NEAR(f.negA2, -(1 - alpha) / (1 + alpha), 1e-15);
}

TEST(NFilterDesign, FirstOrderDesigns)
{
    const double rate = 48000.0, fc = 3000.0;
    const NFilter lp6 = Design(NFilterType::LowPass6, 0.0, fc, rate, 1.0);
    const NFilter hp6 = Design(NFilterType::HighPass6, 0.0, fc, rate, 1.0);
    EXPECT_NEAR(std::abs(Response(lp6, 0.0, rate)), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(Response(hp6, rate / 2, rate)), 1.0, 1e-12);
    EXPECT_LT(std::abs(Response(hp6, 0.0, rate)), 1e-12);
    // A cutoff of 0 Hz is accepted: b0 goes to 0 and the pole to z = 1, which holds the previous
    // output.
    const NFilter still = Design(NFilterType::LowPass6, 0.0, 0.0, rate, 1.0);
    EXPECT_EQ(still.b0, 0.0);
    EXPECT_EQ(still.negA1, 1.0);
    for (NFilter const* f : {&lp6, &hp6})
        EXPECT_EQ(f->b2 + f->negA2, 0.0);

    // The fixed-zero low-pass: unit gain at DC and a zero at z = -0.13015964383300485.
    const NFilter z = Design(NFilterType::LowPassZero, 0.0, fc, rate, 0.5);
    EXPECT_NEAR(std::abs(Response(z, 0.0, rate)), 1.0, 1e-12);
    // The zero of b0 + b1 z^-1 lies at -b1/b0, so the ratio checks its place independently of the
    // overall gain.
    EXPECT_NEAR(z.b1 / z.b0, 0.13015964383300485, 1e-15);

    // The bilinear one-pole is t/(1+t) (1 + z^-1) / (1 - (1-t)/(1+t) z^-1), t = tan(w/2).
    const NFilter bl = Design(NFilterType::LowPassBilinear, 0.0, fc, rate, 0.5);
    // For 3000 Hz at 48 kHz t is 0.1989, so b0 = b1 = 0.1659 and negA1 = 0.6682. The tangent
    // compensates the bilinear warping, which puts the -3.01 dB point exactly at fc.
    const double t = std::tan(M_PI * fc / rate);
    EXPECT_NEAR(bl.b0, t / (1 + t), 1e-15);
    EXPECT_NEAR(bl.b1, t / (1 + t), 1e-15);
    EXPECT_NEAR(bl.negA1, (1 - t) / (1 + t), 1e-15);
    EXPECT_NEAR(Db(std::abs(Response(bl, fc, rate))), -3.0102999566398120, 1e-9);

    // 13 and 15 are exactly one minus 12 and 14.
    struct Pair
    {
        NFilterType::Enum low, high;
    };
    for (Pair p : {Pair{NFilterType::LowPassZero, NFilterType::HighPassZero},
                   Pair{NFilterType::LowPassBilinear, NFilterType::HighPassBilinear}})
    {
        const NFilter lo = Design(p.low, 0.0, fc, rate, 0.5), hi = Design(p.high, 0.0, fc, rate, 0.5);
        // One minus the low-pass, over the same denominator, has b0' = 1 - b0 and b1' = -negA1 -
        // b1. The poles must be the very same, so negA1 is compared exactly.
        EXPECT_NEAR(lo.b0 + hi.b0, 1.0, 1e-15);
        EXPECT_NEAR(lo.b1 + hi.b1, -lo.negA1, 1e-15);
        EXPECT_EQ(lo.negA1, hi.negA1);
        // The complex responses are added, so the two outputs restore the input in phase as well
        // as in level.
        for (double hz : {0.0, 100.0, 3000.0, 20000.0})
            EXPECT_LT(std::abs(Response(lo, hz, rate) + Response(hi, hz, rate) - 1.0), 1e-12);
    }
}

TEST(NFilterDesign, MultiplierEqualsGainInDecibels)
{
    for (auto type : {NFilterType::Peak, NFilterType::PeakAnalog, NFilterType::LowShelf, NFilterType::HighShelf})
    {
        NFilter a = Design(type, 0.0, 800.0, 48000.0, 1.3);
        a.changed = false;
        // The multiplier is the square root of the amplitude gain: 10^(7.5/40) = 1.540, and its
        // square 2.371 is 7.5 dB. Frequency, rate and Q are those of the earlier Initialize.
        a.InitializeWithMultiplier(std::pow(10.0, 7.5 / 40.0));
        EXPECT_TRUE(a.changed);
        const NFilter b = Design(type, 7.5, 800.0, 48000.0, 1.3);
        EXPECT_NEAR(a.b0, b.b0, 1e-12) << type;
        EXPECT_NEAR(a.b1, b.b1, 1e-12) << type;
        EXPECT_NEAR(a.negA2, b.negA2, 1e-12) << type;
    }
}

TEST(NFilterDesign, InvalidTypesRaise)
{
    NFilter f = Design(NFilterType::LowPass, 0.0, 1000.0, 48000.0, 0.7);
    const double b0 = f.b0;
    f.changed = false;
    try
    {
        // The parameters are stored and the section is marked changed before the type is rejected.
        // After the exception it therefore holds the new frequency, gain and omega beside the old
        // coefficients.
        f.Initialize(NFilterType::Enum(16), 3.0, 2000.0, 44100.0, 2.0);
        FAIL() << "type 16 accepted";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Narrow(e.message), "Invalid filter type.");
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_EQ(f.b0, b0);
    EXPECT_TRUE(f.changed);
    EXPECT_EQ(f.frequency, 2000.0);
    EXPECT_EQ(f.gain, 3.0);
    EXPECT_EQ(f.omega, 2000.0 * 6.283185307179586 / 44100.0);

    for (auto type : {NFilterType::LowPass6, NFilterType::HighPass6, NFilterType::AllPass1})
    {
        NFilter g = Design(type, 0.0, 1000.0, 48000.0, 0.7);
        const double gb0 = g.b0, gb1 = g.b1;
        // These types have no form with a multiplier; the call throws and the coefficients stay
        // usable.
        EXPECT_THROW(g.InitializeWithMultiplier(2.0), NException) << type;
        EXPECT_EQ(g.b0, gb0);
        EXPECT_EQ(g.b1, gb1);
    }
}

// Parsing ignores case but needs the whole name, and an unknown one gives -1. For AllPass the
// index into Names is one above the parsed number: 11 against 10.
TEST(NFilterDesign, TypeNames)
{
    EXPECT_EQ(NFilterType::ParseString("peakanalog"), 1);
    EXPECT_EQ(NFilterType::ParseString("HIGHSHELF"), 3);
    EXPECT_EQ(NFilterType::ParseString("AllPass"), 10);
    EXPECT_EQ(NFilterType::ParseString("AllPass2"), -1);
    EXPECT_STREQ(NFilterType::Names[11], "AllPass");
}

// Cascades of low-pass sections with the table's Qs are scipy.signal.butter of order 2S.
TEST(NFilterDesign, ButterworthCascadesMatchScipy)
{
    for (int s = 1; s <= 10; ++s)
    {
        auto const& def = NHigherOrderFilterDefinitions::Table[s - 1];
        ASSERT_EQ(def.stageCount, s);
        // The highest Q comes first: two stages have 1.3066 and 0.5412.
        for (int k = 1; k <= s; ++k)
            EXPECT_NEAR(def.q[k - 1], 1.0 / (2.0 * std::sin((2 * k - 1) * M_PI / (4.0 * s))), 1e-15);
    }
    int checked = 0;
    for (auto const& b : LoadReference())
    {
        if (b.kind != "butter")
            continue;
        const int order = std::stoi(b.words[0]);
        const double fc = std::stod(b.words[1]), rate = std::stod(b.words[2]);
        // Each stage adds two orders, so order 4 is found at index 1.
        auto const& def = NHigherOrderFilterDefinitions::Table[order / 2 - 1];
        for (size_t i = 0; i < b.hz.size(); ++i)
        {
            Complex h = 1.0;
            for (int k = 0; k < def.stageCount; ++k)
                h *= Response(Design(NFilterType::LowPass, 0.0, fc, rate, def.q[k]), b.hz[i], rate);
            EXPECT_LT(std::abs(h - b.h[i]), 1e-9) << "order " << order << " at " << b.hz[i];
        }
        ++checked;
    }
    EXPECT_EQ(checked, 11) << "orders 2 to 20 (12 to 120 dB per octave) and one at another rate";
}

TEST(NFilterDesign, FourthOrderBlockLifecycle)
{
    NFilter f = Design(NFilterType::LowPass, 0.0, 1000.0, 48000.0, 1.3);
    NFilter g = Design(NFilterType::LowPass, 0.0, 1000.0, 48000.0, 0.54);
    // The non-zero values make it visible whether a call clears the states or leaves them alone.
    NFilterState a{1, 2, 3, 4}, b{5, 6, 7, 8};
    NFilterOrder4* first = f.InitializeFilterOrder4Optimization(g, &a, &b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(a.y1 + a.x1 + a.y2 + a.x2 + b.y1 + b.x1 + b.y2 + b.x2, 0.0) << "creation zeroes the states";
    EXPECT_FALSE(f.changed);
    EXPECT_FALSE(g.changed);
    // The block is the product of the two transfer functions. c[0] is its first numerator term,
    // and d[3] the feedback at delay 4, negated like the coefficients of a section.
    EXPECT_NEAR(first->c[0], f.b0 * g.b0, 1e-18);
    EXPECT_NEAR(first->d[3], -f.negA2 * g.negA2, 1e-18);

    a = {1, 2, 3, 4};
    // Cleared by hand so that a needless rebuild would show up as true again.
    first->matrixChanged = false;
    EXPECT_EQ(f.InitializeFilterOrder4Optimization(g, &a, &b), first);
    EXPECT_FALSE(first->matrixChanged) << "unchanged sections return the block as it is";
    EXPECT_EQ(a.y1, 1.0);

    // A change in just one of the two sections is enough for a refresh. It happens in place, so a
    // pointer to the block stays valid across redesigns.
    g.Initialize(NFilterType::HighPass, 0.0, 500.0, 48000.0, 0.7);
    EXPECT_EQ(f.InitializeFilterOrder4Optimization(g, &a, &b), first);
    EXPECT_TRUE(first->matrixChanged);
    EXPECT_NEAR(first->c[1], f.b0 * g.b1 + f.b1 * g.b0, 1e-18);
    EXPECT_EQ(a.y1, 1.0) << "a refresh keeps the states";
}
