/*
 * Tests a gain control that measures the signal before and after some processing and scales the
 * output to match the input's loudness. In each round ProcessIn measures the input, then
 * ProcessOut measures and scales the output, and the resulting gain and the meters' running sums
 * are read from the object. Noise from fixed seeds makes the runs repeatable. The weighting filter
 * is checked apart from this, by computing its frequency response from its coefficients.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/dynamics/NAutoGainControl.h"
#include "dsp/filters/NPsychoAcousticFilter.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Evaluates the biquad on the unit circle at hz and returns its level in decibels. The feedback
// coefficients are stored already negated, so the denominator subtracts them.
double SectionDb(NFilter const& f, double hz, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hz / rate);
    const std::complex<double> num = f.b0 + f.b1 * z1 + f.b2 * z1 * z1;
    const std::complex<double> den = 1.0 - f.negA1 * z1 - f.negA2 * z1 * z1;
    return 20.0 * std::log10(std::abs(num / den));
}

// Made by scripts/gen/gen_dynamics_reference.py from the standard's published coefficients.
TEST(NAutoGainControl, KWeightingMatchesTheStandardAt48k)
{
    std::string const path = zntest::SourcePath("tests/dsp/dynamics/data/dynamics_reference.txt");
    std::ifstream f(path);
    ASSERT_TRUE(f.good()) << "cannot read " << path;
    NFilter sections[2];
    NPsychoAcousticFilterITU1770::Initialize(sections, kRate);
    std::string line;
    int checked = 0;
    while (std::getline(f, line))
    {
        std::istringstream in(line);
        std::string tag;
        double hz, db;
        if (!(in >> tag >> hz >> db) || tag != "kweight")
            continue;
        // The two sections run in series, so their responses multiply and their decibel values
        // add.
        const double ours = SectionDb(sections[0], hz, kRate) + SectionDb(sections[1], hz, kRate);
        EXPECT_NEAR(ours, db, 0.03) << hz << " Hz";
        ++checked;
    }
    // The loop skips lines that don't parse or carry another tag, so without this count a damaged
    // file would pass with nothing compared.
    EXPECT_EQ(checked, 61);
}

struct AgcRig
{
    NAutoGainControl agc;
    std::vector<float> in[2], out[2];

    // The delay and the weighting are set before Initialize, an order the other tests here keep
    // too.
    explicit AgcRig(int delay = 0, bool weighting = true)
    {
        agc.delay = delay;
        agc.kWeighting = weighting;
        agc.Initialize(2, kRate);
    }
    // One block: in measured, out = in * outScale measured and scaled. Returns the gain.
    double Block(float inScale, float outScale, uint64_t seed)
    {
        for (int c = 0; c < 2; ++c)
        {
            // seed * 2 + c gives each channel and block its own noise: seed 1 uses 2 and 3, seed 2
            // uses 4 and 5.
            const auto base = zntest::Noise(kBlock, seed * 2 + uint64_t(c));
            in[c] = base;
            out[c] = base;
            for (int i = 0; i < kBlock; ++i)
            {
                in[c][size_t(i)] *= inScale;
                out[c][size_t(i)] *= outScale;
            }
        }
        float* pi[2] = {in[0].data(), in[1].data()};
        float* po[2] = {out[0].data(), out[1].data()};
        agc.ProcessIn(pi, kBlock, 2);
        agc.ProcessOut(po, kBlock, 2);
        return agc.gain;
    }
};

TEST(NAutoGainControl, GainTargets)
{
    struct Case
    {
        const char* name;
        float inScale, outScale;
        double before2s; // largest gain during settling
        double after;
    };
    // Until about two seconds have passed the gain may not exceed 1, even where the target is
    // higher. After that a halved output earns a gain of 2, and a silent one stays at 1. A silent
    // input gives the floor of 0.01, and 0.5 / 1e-4 = 5000 is held at the ceiling of 100.
    const Case cases[] = {
        {"identical", 0.5f, 0.5f, 1.0, 1.0},
        {"output 6 dB quieter", 0.5f, 0.25f, 1.0, 2.0},
        {"output silent", 0.5f, 0.0f, 1.0, 1.0},
        {"input silent", 0.0f, 0.5f, 0.01, 0.01},
        {"output tiny", 0.5f, 1e-4f, 1.0, 100.0},
    };
    for (auto const& c : cases)
    {
        AgcRig r;
        double maxBefore = 0.0;
        uint64_t seed = 1;
        // 96000 / 512 rounds down to 187 blocks, or 95744 samples, so this loop ends just before
        // the two seconds are over.
        const int settle = int(2.0 * kRate) / kBlock;
        for (int b = 0; b < settle; ++b)
            maxBefore = std::max(maxBefore, r.Block(c.inScale, c.outScale, seed++));
        double g = 0.0;
        for (int b = 0; b < 200; ++b)
            g = r.Block(c.inScale, c.outScale, seed++);
        EXPECT_LE(maxBefore, 1.0) << c.name;
        // Only the silent input has a tighter limit than 1; its gain must reach 0.01 during
        // settling and not go above it.
        if (c.before2s < 1.0)
        {
            EXPECT_NEAR(maxBefore, c.before2s, 1e-12) << c.name;
        }
        EXPECT_NEAR(g, c.after, c.after * 0.02) << c.name;
    }
}

TEST(NAutoGainControl, FirstBlockRampsFromZero)
{
    AgcRig r;
    r.Block(0.5f, 0.5f, 3);
    // The gain starts at 0: the first sample is silenced, the block fades in.
    EXPECT_EQ(r.out[0][0], 0.0f);
    EXPECT_LE(r.agc.gain, 1.0);
}

TEST(NAutoGainControl, LatencyDelaysTheInputMeter)
{
    for (int delay : {0, 256})
    {
        NAutoGainControl agc;
        agc.delay = delay;
        agc.kWeighting = false;
        agc.Initialize(2, kRate);
        std::vector<float> a = zntest::Noise(256, 9), b = zntest::Noise(256, 10);
        // With the weighting off, the meter's sum can be worked out by hand as the squares
        // averaged over both channels. A delay of 256 equals the block length, so the first block
        // is held back whole and the sum stays 0 until the block of zeros pushes it into the
        // meter.
        double energy = 0.0;
        for (int i = 0; i < 256; ++i)
            energy += (double(a[size_t(i)]) * a[size_t(i)] + double(b[size_t(i)]) * b[size_t(i)]) / 2.0;
        float* p[2] = {a.data(), b.data()};
        agc.ProcessIn(p, 256, 2);
        EXPECT_NEAR(agc.inputMeter.sum, delay ? 0.0 : energy, 1e-3) << delay;
        std::vector<float> za(256, 0.0f), zb(256, 0.0f);
        float* z[2] = {za.data(), zb.data()};
        agc.ProcessIn(z, 256, 2);
        EXPECT_NEAR(agc.inputMeter.sum, energy, 1e-3) << delay;
    }
}

// Fault pinned: a NaN or infinite sample used to make the meters' running sums NaN for the
// whole window, and the gain with them; now it is measured as silence.
TEST(NAutoGainControl, NonFiniteSamplesKeepTheGainFinite)
{
    AgcRig r;
    // Fills the meters with ordinary noise first, so the bad samples meet running sums that
    // already hold a history.
    for (int b = 0; b < 50; ++b)
        r.Block(0.5f, 0.5f, uint64_t(b));
    std::vector<float> bad(kBlock, 0.3f), bad2(kBlock, 0.3f);
    bad[5] = NAN;
    bad2[7] = INFINITY;
    bad2[8] = 3e25f; // its square overflows
    float* p[2] = {bad.data(), bad2.data()};
    r.agc.ProcessIn(p, kBlock, 2);
    std::vector<float> o1(bad), o2(bad2);
    float* q[2] = {o1.data(), o2.data()};
    r.agc.ProcessOut(q, kBlock, 2);
    EXPECT_TRUE(std::isfinite(r.agc.gain));
    EXPECT_TRUE(std::isfinite(r.agc.inputMeter.sum));
    EXPECT_TRUE(std::isfinite(r.agc.outputMeter.sum));
    const double g = r.Block(0.5f, 0.5f, 99);
    EXPECT_TRUE(std::isfinite(g));
    for (float v : r.out[0])
        ASSERT_TRUE(std::isfinite(v));
}

TEST(NAutoGainControl, MeasurementIndependentOfBlockSplitAndNoAllocation)
{
    const int n = 5000;
    const auto a = zntest::Noise(n, 21), b = zntest::Noise(n, 22);
    auto measure = [&](std::vector<int> const& sizes) {
        NAutoGainControl agc;
        agc.delay = 100;
        agc.Initialize(2, kRate);
        std::vector<float> x = a, y = b;
        int pos = 0, k = 0;
        // Counting begins once the vectors have been copied. The copies are needed because
        // ProcessOut scales the samples in place, and each run must start from the same noise.
        zntest::AllocationScope scope;
        while (pos < n)
        {
            const int m = std::min(sizes[size_t(k++) % sizes.size()], n - pos);
            float* p[2] = {x.data() + pos, y.data() + pos};
            agc.ProcessIn(p, m, 2);
            agc.ProcessOut(p, m, 2);
            pos += m;
        }
        EXPECT_EQ(scope.Count(), 0);
        return std::make_pair(agc.inputMeter.sum, agc.outputMeter.sum);
    };
    const auto whole = measure({n});
    for (auto const& sizes : std::vector<std::vector<int>>{{1}, {7}, {64}, {1, 7, 64, 1500, 3}})
    {
        const auto split = measure(sizes);
        // The sums must match exactly and not just closely, so the input has to be accumulated in
        // the same order however it is cut. The sizes include blocks shorter and longer than the
        // delay of 100, and 7 and 64 leave a short last block.
        EXPECT_EQ(split.first, whole.first);
    }
}

} // namespace
