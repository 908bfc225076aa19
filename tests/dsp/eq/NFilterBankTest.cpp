/*
 * Tests the filter bank, which builds one equalizer shape from a chain of sections, and the
 * transient detector. Initialize designs a bank from type, gain, frequency, rate, q, width and
 * order, and InitializeDifference designs what the shape adds or removes. The filter memories live
 * in a separate State, so one bank can serve several signals. The tests compare designed sections
 * with worked values, static processing with dynamic processing, and section counts with the room
 * reserved for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/eq/NFilterBank.h"
#include "dsp/eq/NTransientDetector.h"
#include "dsp/filters/NCrossoverGeneralized.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

TEST(NFilterBank, ShapeConstruction)
{
    struct Row
    {
        char const* what;
        int type;
        double gain, frequency, width;
        int count;
        // These lists are sparse: only the sections named in a row are compared, and an empty list
        // checks nothing.
        std::vector<std::pair<int, double>> weights;  // section, weight
        std::vector<std::pair<int, double>> gains;    // section, gain
        std::vector<std::pair<int, double>> freqs;    // section, frequency
        std::vector<std::pair<int, double>> qs;       // section, q
    };
    const double g = 12.0;
    const auto& e9 = NHigherOrderFilterDefinitions::Table[9];
    // A weight is the share of the gain that each section of a group gets, kept at the group's
    // first section with 0 at the others. At width 0.5 a group of 2 and a group of 3 share 12 dB
    // equally: 0.25 * 12 = 3 dB twice and 12 / 6 = 2 dB three times, 12 dB in all. The low slope
    // stacks sections an octave apart, from 7.8125 Hz up to 1000 Hz. In the low-pass row only the
    // first section's q is scaled.
    const std::vector<Row> rows = {
        {"low shelf, width 0: order 10", 4, g, 1000.0, 0.0, 10, {{0, 0.1}, {9, 0.0}}, {{0, g / 10}, {9, g / 10}}, {},
         {{0, e9.q[0]}, {9, e9.q[9]}}},
        {"low shelf, width 1: order 0", 4, g, 1000.0, 1.0, 1, {{0, 1.0}}, {{0, g}}, {}, {{0, 0.38}}},
        {"low shelf, width 0.5: orders 2 and 3", 4, g, 1000.0, 0.5, 5, {{0, 0.25}, {1, 0.0}, {2, 1.0 / 6.0}, {3, 0.0}},
         {{0, g / 4}, {1, g / 4}, {2, g / 6}, {4, g / 6}}, {}, {}},
        {"low slope at 1 kHz", 6, g, 1000.0, 0.5, 8, {{0, 1.0 / 6.143856189774724}, {1, 0.0}},
         {{0, g / 6.143856189774724}, {7, g / 6.143856189774724}}, {{0, 7.8125}, {1, 15.625}, {7, 1000.0}}, {}},
        {"high slope at 12 kHz", 7, g, 12000.0, 0.5, 1, {{0, 1.0}}, {{0, g}}, {{0, 12000.0}},
         {{0, 0.7071067811865476}}},
        {"low pass of order entry 1, resonance scaled", 13, 0.0, 1000.0, 0.5, 2, {}, {}, {},
         {{0, 0.7071067811865476 * 1.41421356234619 * NHigherOrderFilterDefinitions::Table[1].q[0]},
          {1, NHigherOrderFilterDefinitions::Table[1].q[1]}}},
    };
    for (auto const& r : rows)
    {
        SCOPED_TRACE(r.what);
        NFilterBank bank;
        bank.Initialize(r.type, r.gain, r.frequency, 48000.0, 0.7071067811865476, r.width, 1.0);
        // Has to stop the test on a mismatch, because the loops below index the sections by
        // number.
        ASSERT_EQ(bank.count, r.count);
        for (auto [i, w] : r.weights)
            EXPECT_NEAR(bank.weights[size_t(i)], w, 1e-4);
        for (auto [i, v] : r.gains)
            EXPECT_NEAR(bank.sections[size_t(i)].gain, v, 1e-3);
        for (auto [i, v] : r.freqs)
            EXPECT_NEAR(bank.sections[size_t(i)].frequency, v, 1e-9);
        for (auto [i, v] : r.qs)
            EXPECT_NEAR(bank.sections[size_t(i)].q, v, 1e-9);
    }
}

TEST(NFilterBank, DifferenceOfAZeroDbPeakIsTheBandAtUnity)
{
    NFilterBank bank;
    // A 0 dB peak changes nothing, so its difference would be silence. The section is therefore
    // designed at 6.0206 dB, a factor of 2 at the centre; taking away the input leaves 2 - 1 = 1,
    // which is 0 dB. Far from the centre the factor is close to 1 and almost nothing remains.
    bank.InitializeDifference(0, 0.0, 1000.0, 48000.0, 0.7071067811865476, 0.5, 1.0, 0);
    ASSERT_EQ(bank.count, 1);
    EXPECT_NEAR(bank.sections[0].gain, 6.02059991327, 1e-9);
    EXPECT_NEAR(bank.ResponseDb(1000.0, 48000.0), 0.0, 1e-9);
    EXPECT_LT(bank.ResponseDb(20.0, 48000.0), -30.0);
    // A listened high-pass of order passes what the high-pass removes.
    bank.InitializeDifference(14, 0.0, 1000.0, 48000.0, 0.7071067811865476, 0.5, 1.0, 1);
    EXPECT_EQ(bank.sections[0].type, NFilterType::LowPass);
}

TEST(NFilterBank, EmptyBankLeavesTheOutputAlone)
{
    NFilterBank bank;
    bank.Initialize(18, 6.0, 1000.0, 48000.0, 1.0, 0.5, 1.0);
    EXPECT_EQ(bank.count, 0);
    NFilterBank::State st;
    // The output is filled with 3 to show that a bank without sections neither copies the input
    // nor clears the buffer. A caller that needs either must do it itself.
    std::vector<float> in(16, 1.0f), out(16, 3.0f);
    bank.ProcessSamples(st, in.data(), out.data(), 16, 0.0);
    EXPECT_EQ(out, std::vector<float>(16, 3.0f));
}

// A bank designed at 0 dB and driven with a constant dynamic gain G must equal the same bank
// designed statically at G: the weights spread G over the groups as the design does.
TEST(NFilterBank, ConstantDynamicGainEqualsTheStaticDesign)
{
    for (int type : {0, 1, 2, 3, 4, 5, 6, 11, 12})
    {
        SCOPED_TRACE(type);
        const double G = 7.5;
        NFilterBank dynamicBank, staticBank;
        // The two designs differ in nothing but the gain, 0 against G.
        dynamicBank.Initialize(type, 0.0, 800.0, 48000.0, 1.2, 0.45, 3.3);
        staticBank.Initialize(type, G, 800.0, 48000.0, 1.2, 0.45, 3.3);
        const auto x = zntest::Noise(2048, 5);
        // The dynamic call works in place, so it gets a copy of the noise, while the static call
        // reads x and writes to b.
        std::vector<float> a = x, b(x.size());
        NFilterBank::State sa, sb;
        NFilterBank::State* states[1] = {&sa};
        float* io[1] = {a.data()};
        // The gain is given per sample in the same dB unit as the design gain. Both it and the
        // scratch buffer are as long as the block.
        std::vector<float> gains(x.size(), float(G)), temp(x.size());
        dynamicBank.ProcessSamplesDynamic(states, io, int(x.size()), 1, gains.data(), temp.data(), 0.0);
        staticBank.ProcessSamples(sb, x.data(), b.data(), int(x.size()), 0.0);
        for (size_t k = 0; k < x.size(); ++k)
            ASSERT_NEAR(a[k], b[k], 2e-5) << k;
    }
}

TEST(NTransientDetector, StrengthOfSteadyRisingAndFallingLevels)
{
    EXPECT_NEAR(NTransientDetector::Ceiling(0.01), 0.007646076191053348, 1e-15);
    const double rate = 48000.0;
    // 480 samples are 10 ms at 48 kHz.
    const int window = 480;
    NTransientDetector d;
    // The detector is prepared once and keeps its history through the next three signals, which
    // are laid out to join up: 0.25, then a step to 1, then a decay that starts at 1. Reordering
    // them would add or remove a rise at a seam.
    d.Prepare(rate);
    // Constant: 0 once both windows are full.
    std::vector<float> x(size_t(window * 4), 0.25f), out(x.size());
    d.ProcessSamples(x.data(), out.data(), int(x.size()), 0);
    for (size_t k = size_t(window * 2); k < out.size(); ++k)
        ASSERT_EQ(out[k], 0.0f);
    // A step up: strength at the step, back to 0 within two windows.
    std::vector<float> step(size_t(window * 3), 1.0f);
    d.ProcessSamples(step.data(), out.data(), int(step.size()), 0);
    EXPECT_GT(out[1], 0.0f);
    for (int k = 0; k < window * 3; ++k)
        ASSERT_LE(out[size_t(k)], 1.0f);
    EXPECT_EQ(out[size_t(window * 2 + 1)], 0.0f);
    // Falling: never a strength (the rises-only form gives 0 for ratios of 1 or less).
    std::vector<float> fall(size_t(window * 3));
    for (size_t k = 0; k < fall.size(); ++k)
        fall[k] = float(std::exp(-double(k) / 300.0));
    d.ProcessSamples(fall.data(), out.data(), int(fall.size()), 0);
    // The decay fills only the first 1440 of the 1920 values. The rest are still the zeros of the
    // constant signal.
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
    // Multiplied by a zero input: 0 whatever the strength.
    std::vector<float> zeros(64, 0.0f), o2(64, 5.0f);
    NTransientDetector e;
    e.Prepare(rate);
    e.ProcessSamples(zeros.data(), o2.data(), 64, 1);
    for (float v : o2)
        ASSERT_EQ(v, 0.0f);
    // A block of length 0 must simply return.
    e.ProcessSamples(zeros.data(), o2.data(), 0, 1);
}

// Every design of a shape fits the room MaxSections gives it, over gains, frequencies,
// widths and orders, at the rates the modules run.
TEST(NFilterBank, EveryDesignFitsTheRoomOfItsShape)
{
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (int type = 0; type < 18; ++type)
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " at " << rate);
            int most = 0;
            for (double f = 20.0; f < rate * 0.5; f *= 1.19)
                for (double width = 0.0; width <= 1.0; width += 0.05)
                    for (int order = 0; order <= 9; ++order)
                        for (char listen : {char(0), char(1)})
                        {
                            // The bank is left free to grow. With fixed storage the count would
                            // stop at the reserved room, and a bound that is too small would go
                            // unnoticed.
                            NFilterBank bank;
                            bank.Initialize(type, 6.0, f, rate, 0.7071067811865476, width, double(order));
                            most = std::max(most, bank.count);
                            bank.InitializeDifference(type, 6.0, f, rate, 0.7071067811865476, width, double(order),
                                                      listen);
                            most = std::max(most, bank.count);
                        }
            // MaxSections is what callers reserve by, so it has to cover the largest count of both
            // design calls. The second check shows that each type built at least one section.
            EXPECT_LE(most, NFilterBank::MaxSections(type, rate));
            EXPECT_GE(most, 1);
        }
}

// A bank holds no sections until a design needs them. With fixed storage a design never
// allocates: what does not fit is left out and reported, and a design that fits again
// clears the report.
TEST(NFilterBank, FixedStorageLeavesOutWhatDoesNotFit)
{
    NFilterBank bank;
    EXPECT_EQ(bank.sections.capacity(), size_t(0));
    // The room is reserved before fixedStorage is set, because later designs may no longer
    // allocate.
    bank.Reserve(NFilterBank::MaxSections(NFilterBankType::Peak, 48000.0));
    bank.fixedStorage = true;
    struct Row
    {
        int type;
        double width;
        int count;
        bool shortOfRoom;
    };
    // The rows run in order on one bank with room for a single section. The shelf at width 0 wants
    // 10, keeps 1 and reports the shortage; the notch fits again and must clear that report.
    Row const rows[] = {{NFilterBankType::Peak, 0.5, 1, false},
                        {NFilterBankType::LowShelfOrder, 0.0, 1, true},
                        {NFilterBankType::Notch, 0.5, 1, false}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.type);
        // Opened after the trace message, so that only the design itself is counted.
        zntest::AllocationScope scope;
        bank.Initialize(row.type, 6.0, 1000.0, 48000.0, 0.7071067811865476, row.width, 4.0);
        EXPECT_EQ(scope.Count(), 0);
        EXPECT_EQ(bank.count, row.count);
        EXPECT_EQ(bank.Short(), row.shortOfRoom);
    }
    bank.fixedStorage = false;
    bank.Initialize(NFilterBankType::LowShelfOrder, 6.0, 1000.0, 48000.0, 0.7071067811865476, 0.0, 4.0);
    EXPECT_EQ(bank.count, 10);
    EXPECT_FALSE(bank.Short());
}
