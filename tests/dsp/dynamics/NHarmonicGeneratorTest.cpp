/*
 * Checks a block processor that adds Chebyshev harmonics to a signal, against a direct cosine
 * formula and against values worked out by hand. Make packs a gain and five weights into settings,
 * Process rewrites the buffer in place, and the result is compared with Reference or with an exact
 * float. Tests that need the input afterwards keep a copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "dsp/dynamics/NHarmonicGenerator.h"

namespace
{

using Generator = NHarmonicGenerator<5>;

std::vector<float> Noise(int n, unsigned seed, float amplitude)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// The weight of order k lands in weights[k - 1], so w1, the fundamental, is at index 0.
Generator::Settings Make(double gain, double w1, double w2, double w3, double w4, double w5)
{
    Generator::Settings s;
    s.inputGain = gain;
    double const w[5] = {w1, w2, w3, w4, w5};
    for (int k = 0; k < 5; ++k)
        s.weights[k] = w[k];
    return s;
}

// Textbook reference: T_k(u) = cos(k acos u) on the clamped input, each term taken relative to
// its value at 0, the fundamental on the unclamped input.
double Reference(Generator::Settings const& s, double x)
{
    double u = s.inputGain * x;
    double y = s.weights[0] * u;
    // acos gives NaN outside -1 to 1, so the harmonics need the clamped value. For order 2 the
    // term is (2c² - 1) - (-1) = 2c², which is zero at zero input.
    double c = std::fmax(-1.0, std::fmin(1.0, u));
    for (int k = 2; k <= 5; ++k)
        y += s.weights[k - 1] * (std::cos(k * std::acos(c)) - std::cos(k * std::numbers::pi / 2));
    return y;
}

struct WeightCase
{
    const char* name;
    Generator::Settings settings;
};

class NHarmonicGeneratorWeights : public ::testing::TestWithParam<WeightCase>
{
};

TEST_P(NHarmonicGeneratorWeights, MatchesTheChebyshevSum)
{
    auto const& s = GetParam().settings;
    auto x = Noise(203, 17, 1.6f); // beyond +-1 too, and an odd count
    x.push_back(0.0f);
    std::vector<float> y = x;
    Generator::Process<float>(s, y.data(), int(y.size()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], Reference(s, x[i]), 2e-5) << "x = " << x[i];
    EXPECT_EQ(y.back(), 0.0f) << "zero input gives zero output";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NHarmonicGeneratorWeights,
    ::testing::Values(WeightCase{"secondOnly", Make(1, 0, 0.7, 0, 0, 0)},
                      WeightCase{"third", Make(1, 1, 0, -0.4, 0, 0)},
                      WeightCase{"fourthWithGain", Make(0.8, 0.5, 0.2, 0, 0.3, 0)},
                      WeightCase{"allFive", Make(1.3, 0.9, -0.25, 0.35, 0.15, -0.6)},
                      WeightCase{"fifthOnly", Make(1, 0, 0, 0, 0, 1)}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(NHarmonicGenerator, NoSignificantWeightGivesSilence)
{
    std::vector<float> x = Noise(37, 1, 2.0f);
    // With gain 3 and input up to 2, a weight of 1e-8 would still give 6e-8, which a float can
    // hold. Exact zeros show that such weights are dropped.
    Generator::Process<float>(Make(3, 1e-8, -1e-8, 0, 5e-9, 0), x.data(), 37);
    for (float v : x)
        EXPECT_EQ(v, 0.0f);
}

TEST(NHarmonicGenerator, FundamentalAloneIsAnUnclampedGain)
{
    std::vector<float> x = {2.0f, -3.5f, 0.25f}, y = x;
    Generator::Process<float>(Make(1, 1, 0, 0, 0, 0), y.data(), 3);
    EXPECT_EQ(y, x);
    Generator::Process<float>(Make(0.5, 3, 0, 0, 0, 0), y.data(), 3);
    // The gain is 0.5 × 3 = 1.5, and -3.5 × 1.5 is exact in float.
    EXPECT_EQ(y[1], -5.25f);
}

TEST(NHarmonicGenerator, FundamentalIsUnclampedWhileHarmonicsAreClamped)
{
    float x = 2.0f;
    // The fundamental gives 2. The third order sees 2 clamped to 1, where T3 is 1, and adds 0.5.
    Generator::Process<float>(Make(1, 1, 0, 0.5, 0, 0), &x, 1);
    EXPECT_EQ(x, 2.5f);
}

TEST(NHarmonicGenerator, FullScaleSineGivesTheHarmonicOnItsOffset)
{
    int const n = 256;
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i)
        y[size_t(i)] = float(std::sin(2 * std::numbers::pi * 3 * i / n));
    // 2 sin²(a) = 1 - cos(2a), so three cycles become six on a constant offset, running from 0 to
    // 1.2.
    Generator::Process<float>(Make(1, 0, 0.6, 0, 0, 0), y.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(y[size_t(i)], 0.6 * (1 - std::cos(2 * 2 * std::numbers::pi * 3 * i / n)), 1e-6) << i;
}

TEST(NHarmonicGenerator, EmptyBlockIsLeftAlone)
{
    float x = 0.75f;
    // Order 2 would turn 0.75 into 2 × 0.5625 = 1.125, so an unchanged value shows that counts of
    // 0 and -4 process nothing.
    Generator::Process<float>(Make(1, 0, 1, 0, 0, 0), &x, 0);
    Generator::Process<float>(Make(1, 0, 1, 0, 0, 0), &x, -4);
    EXPECT_EQ(x, 0.75f);
}

TEST(NHarmonicGenerator, DefaultSettingsPassTheInputThrough)
{
    Generator::Settings s;
    float x[2] = {0.3f, -1.7f};
    Generator::Process<float>(s, x, 2);
    EXPECT_EQ(x[0], 0.3f);
    EXPECT_EQ(x[1], -1.7f);
}

} // namespace
