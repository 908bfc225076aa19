/*
 * Checks a saturating amplifier against stored reference output, against itself under other block
 * cuts and buffer layouts, and against expected values of its derived parameters. The signal tests
 * share one fixed input and one table of settings, and each run starts from a new amplifier and a
 * zeroed state, so that differences come from the property under test. The order is Initialize,
 * then SetParameters, then ProcessSamples with a state that the caller owns and carries from block
 * to block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/dynamics/NAudioAmp.h"
#include "tests/support/NTestData.h"

namespace
{

constexpr double kRate = 48000.0;
constexpr int kN = 480;

// The stored reference is compared sample by sample with the output for exactly this signal, so
// changing a frequency, level, phase or the length calls for new reference data.
std::vector<float> Signal()
{
    std::vector<float> x(kN);
    for (int i = 0; i < kN; ++i)
        x[size_t(i)] = float(0.8 * std::sin(2 * std::numbers::pi * 220.0 * i / kRate) +
                             0.15 * std::sin(2 * std::numbers::pi * 3100.0 * i / kRate + 0.3));
    return x;
}

// Made by scripts/gen/gen_saturation_amp.py (scipy Butterworth designs and numpy Chebyshev sums).
std::map<std::string, std::vector<double>> LoadReference()
{
    std::map<std::string, std::vector<double>> cases;
    for (std::string const& line : zntest::ReferenceLines("tests/dsp/dynamics/data/amp_reference.txt"))
    {
        std::istringstream in(line);
        std::string name;
        int index;
        double value;
        in >> name >> index >> value;
        // The index column is parsed only to step over it. A value's place in the vector is its
        // line order within its case, so the lines of one case must stay in time order.
        cases[name].push_back(value);
    }
    return cases;
}

struct AmpCase
{
    const char* name;
    NAudioAmp::Type::Enum type;
    double drive, character;
    bool oversample;
};

AmpCase const kCases[] = {
    {"clean", NAudioAmp::Type::Vintage1, 0.0, 0.0, false},
    {"vintage1", NAudioAmp::Type::Vintage1, 0.8, 0.3, false},
    {"modern_os", NAudioAmp::Type::Modern, 1.0, 0.5, true},
    {"vintage2_os", NAudioAmp::Type::Vintage2, 0.6, 1.0, true},
};

// One state is carried through all the blocks, and the last block takes what remains: 480 samples
// in blocks of 37 make twelve full blocks and one of 36.
std::vector<float> RunAmp(AmpCase const& c, std::vector<float> const& x, int block)
{
    NAudioAmp amp;
    amp.Initialize(kRate);
    amp.SetParameters(c.type, c.drive, c.character, c.oversample);
    NAudioAmp::State state{};
    std::vector<float> in = x, out(x.size());
    for (int at = 0; at < int(x.size()); at += block)
        amp.ProcessSamples(state, in.data() + at, out.data() + at, std::min(block, int(x.size()) - at));
    return out;
}

TEST(NAudioAmp, MatchesTheIndependentReference)
{
    auto reference = LoadReference();
    ASSERT_EQ(reference.size(), 4u) << "tests/dsp/dynamics/data/amp_reference.txt missing or damaged";
    auto x = Signal();
    for (auto const& c : kCases)
    {
        // Indexing the map with an unknown name inserts an empty vector, so a renamed case fails
        // the size check below, before ref[i] is read.
        auto const& ref = reference[c.name];
        ASSERT_EQ(ref.size(), x.size()) << c.name;
        auto y = RunAmp(c, x, kN);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(y[i], ref[i], 3e-4) << c.name << " sample " << i;
    }
}

TEST(NAudioAmp, BlockSplitsGiveTheSameOutput)
{
    auto x = Signal();
    for (auto const& c : kCases)
    {
        auto whole = RunAmp(c, x, kN);
        // Bit for bit: the DC blocker used to run in groups of four from each
        // call's start, so its last bits followed the host's cut.
        for (int block : {1, 7, 37, 64, 129, 311})
        {
            auto split = RunAmp(c, x, block);
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_EQ(split[i], whole[i]) << c.name << " block " << block << " sample " << i;
        }
    }
}

TEST(NAudioAmp, InPlaceEqualsSeparateBuffers)
{
    auto x = Signal();
    for (auto const& c : kCases)
    {
        // Uses the same block size as the in-place loop below, so the shared buffer is the only
        // difference between the two runs.
        auto separate = RunAmp(c, x, 64);
        NAudioAmp amp;
        amp.Initialize(kRate);
        amp.SetParameters(c.type, c.drive, c.character, c.oversample);
        NAudioAmp::State state{};
        std::vector<float> io = x;
        for (int at = 0; at < kN; at += 64)
            amp.ProcessSamples(state, io.data() + at, io.data() + at, std::min(64, kN - at));
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(io[i], separate[i]) << c.name << " " << i;
    }
}

TEST(NAudioAmp, ParametersSetCurveHarmonicsAndCompensation)
{
    // Harmonic n sits at weights[n - 1], hence indices 2 and 4 for third and fifth. The mix is the
    // drive squared, so a drive of sqrt(0.5) gives 0.5, and a character of 0.5 gives an even value
    // of 2.
    struct Row
    {
        const char* name;
        NAudioAmp::Type::Enum type;
        double drive, character;
        int mode;
        double third, fifth, gain;
    } rows[] = {
        {"silentDrive", NAudioAmp::Type::Vintage1, 0.0, 0.0, 5, 0.0, 0.0, std::pow(10.0, -0.0649834137338 / 20)},
        {"fullDrive", NAudioAmp::Type::Vintage2, 1.0, 0.0, 6, 0.0, 1.0, std::pow(10.0, -18.0188 / 20)},
        {"modern", NAudioAmp::Type::Modern, std::sqrt(0.5), 0.5, 6, -0.25, 0.6, 0.0},
    };
    for (auto const& r : rows)
    {
        NAudioAmp amp;
        amp.Initialize(kRate);
        amp.SetParameters(r.type, r.drive, r.character, 0);
        EXPECT_EQ(amp.saturation.mode, r.mode) << r.name;
        EXPECT_FLOAT_EQ(amp.saturation.mix, float(r.drive * r.drive)) << r.name;
        EXPECT_FLOAT_EQ(amp.saturation.even, float(2 * r.character + 1)) << r.name;
        EXPECT_NEAR(amp.harmonics.weights[2], r.third, 1e-12) << r.name;
        EXPECT_NEAR(amp.harmonics.weights[4], r.fifth, 1e-12) << r.name;
        // A gain of 0 in the table means that the row sets no expectation, as for the modern one.
        if (r.gain > 0)
        {
            EXPECT_NEAR(amp.compensationGain, r.gain, 1e-5) << r.name;
        }
    }
    // This amplifier is never initialized, which shows that the compensation gain follows from the
    // parameters and needs no sample rate. The numbers agree with the decibel values above: 10 to
    // the power -18.0188 / 20 is 0.12562.
    NAudioAmp amp;
    amp.SetParameters(NAudioAmp::Type::Vintage1, 0.0, 0.0, 0);
    EXPECT_NEAR(amp.compensationGain, 0.99255, 1e-5);
    amp.SetParameters(NAudioAmp::Type::Vintage1, 1.0, 0.0, 0);
    EXPECT_NEAR(amp.compensationGain, 0.12562, 1e-5);
}

TEST(NAudioAmp, ZeroedStateIsRestAndEmptyBlocksDoNothing)
{
    NAudioAmp amp;
    amp.Initialize(44100.0);
    amp.SetParameters(NAudioAmp::Type::Modern, 0.9, 0.4, 1);
    NAudioAmp::State state{};
    // Filling the output with 5 exposes samples that were not written: the empty call must leave
    // the 5, and the full call must replace all 300 with exact zeros.
    std::vector<float> zeros(300, 0.0f), out(300, 5.0f);
    amp.ProcessSamples(state, zeros.data(), out.data(), 0);
    EXPECT_EQ(out[0], 5.0f);
    amp.ProcessSamples(state, zeros.data(), out.data(), 300);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

} // namespace
