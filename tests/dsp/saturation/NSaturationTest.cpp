/*
 * Checks the saturation curves against known values, a per-sample reference and their own
 * antiderivatives. Initialize turns mode, threshold, normalisation and the anti-aliasing request
 * into stored scales and a kernel pointer; mix and even are plain fields set afterwards. Blocks go
 * through that kernel, single samples through ProcessSample, and both must agree. Plain curves
 * depend on the current sample only, whereas anti-aliased ones divide the change of an
 * antiderivative by the change of input, so they keep the last input and antiderivative in a state
 * per channel. Much of the end of the file is about keeping that history valid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "dsp/saturation/NSaturation.h"
#include "dsp/saturation/NSaturationAntialiased.h"
#include "gui/styles/NWindows.h"

namespace
{

// The same seed and length give the same signal again, which lets a test rebuild its input later
// to prove that it was not modified.
std::vector<float> Noise(int n, unsigned seed, float amplitude)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
        x = dist(rng);
    return v;
}

NSaturation Make(int mode, double threshold, float mix = 1.0f, float even = 0.0f, bool antiAlias = false)
{
    NSaturation s;
    // The third argument asks for normalisation, so curves reach 1 at |x| = 1. mix and even follow
    // as direct writes because Initialize does not take them.
    s.Initialize(mode, threshold, 1, antiAlias ? 1 : 0);
    s.mix = mix;
    s.even = even;
    return s;
}

// ---- known values: every path (per-sample, scalar tail, four- and eight-lane groups) ----

struct KnownCase
{
    const char* name;
    int mode;
    double threshold;
    // The tolerance is absolute, and 0 demands the exact value, as at the clip points and for
    // inputs that pass through.
    float mix, even, x, expected, tolerance;
};

class NSaturationKnown : public ::testing::TestWithParam<KnownCase>
{
};

TEST_P(NSaturationKnown, BlockAndPerSamplePathsGiveTheKnownValue)
{
    KnownCase const& c = GetParam();
    NSaturation s = Make(c.mode, c.threshold, c.mix, c.even);
    NSaturationState state;
    EXPECT_NEAR(s.ProcessSample(state, c.x), c.expected, c.tolerance) << "per-sample";

    // 13 samples: one group of eight, one of four and one alone.
    std::vector<float> in(13, c.x), out(13, -99.0f);
    // The zeros after mix and even are their steps per sample, so both stay constant over the
    // block.
    s.ProcessSamples(state, in.data(), out.data(), 13, c.mix, 0.0, c.even, 0.0);
    for (int i = 0; i < 13; ++i)
        EXPECT_NEAR(out[size_t(i)], c.expected, c.tolerance) << "block sample " << i;
}

constexpr float kT = 2e-6f;
// With even set, the expected value is curve + even * (curve - x)^2: Clip2 at 0.5 gives 0.92857 +
// 0.42857^2 = 1.11224. Mix blends from the input: 0.5 + 0.5 * (0.75 - 0.5) = 0.625. With a knee at
// 0.5, Soft3 at 0.75 takes u = 0.5 on the upper half: 0.5 + 0.5 * (2u - u^2) / 2 = 0.6875, times
// the gain 4/3 = 0.91667. Folders reflect |x| at 1 and again at 2, so 1.5 and 2.5 both read the
// curve at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Curves, NSaturationKnown,
    ::testing::Values(
        KnownCase{"Soft1Half", 0, 0, 1, 0, 0.5f, 0.70710677f, kT}, KnownCase{"Soft1One", 0, 0, 1, 0, 1.0f, 1.0f, 0},
        KnownCase{"Soft1Seven", 0, 0, 1, 0, 7.0f, 1.0f, 0}, KnownCase{"Soft1MinusOne", 0, 0, 1, 0, -1.0f, -1.0f, 0},
        KnownCase{"Soft1MinusTwo", 0, 0, 1, 0, -2.0f, -1.0f, 0},
        KnownCase{"Soft1KneeLinear", 0, 0.5, 1, 0, 0.25f, 0.3055f, 1e-4f},
        KnownCase{"Soft1KneeCurve", 0, 0.5, 1, 0, 0.75f, 0.8861f, 1e-4f},
        KnownCase{"Soft1KneeEnd", 0, 0.5, 1, 0, 1.0f, 1.0f, 0},
        KnownCase{"Soft1EvenPositive", 0, 0, 1, 0.5f, 2.0f, 1.5f, 0},
        KnownCase{"Soft1EvenNegative", 0, 0, 1, 0.5f, -2.0f, -0.5f, 0},
        KnownCase{"Soft1EvenHalf", 0, 0, 1, 0.5f, 0.5f, 0.7286f, 1e-4f},
        KnownCase{"Soft2Half", 1, 0, 1, 0, 0.5f, 0.70595f, 1e-5f},
        KnownCase{"Soft2SmallGain", 1, 0, 1, 0, 1e-6f, 1.6475630e-6f, 1e-11f},
        KnownCase{"Soft2KneeCurve", 1, 0.5, 1, 0, 0.75f, 0.88893f, 1e-5f},
        KnownCase{"Soft3Half", 2, 0, 1, 0, 0.5f, 0.75f, kT}, KnownCase{"Soft3NearTop", 2, 0, 1, 0, 0.999f, 0.999999f, kT},
        KnownCase{"Soft3Two", 2, 0, 1, 0, 2.0f, 1.0f, 0}, KnownCase{"Soft3MinusSeven", 2, 0, 1, 0, -7.0f, -1.0f, 0},
        KnownCase{"Soft3EvenPositive", 2, 0, 1, 0.5f, 0.5f, 0.78125f, kT},
        KnownCase{"Soft3EvenNegative", 2, 0, 1, 0.5f, -0.5f, -0.71875f, kT},
        KnownCase{"Soft3EvenPastClip", 2, 0, 1, 0.5f, 2.0f, 1.5f, kT},
        KnownCase{"Soft3KneeLinear", 2, 0.5, 1, 0, 0.25f, 1.0f / 3.0f, kT},
        KnownCase{"Soft3KneeCurve", 2, 0.5, 1, 0, 0.75f, 0.916667f, kT},
        KnownCase{"Soft3KneeEnd", 2, 0.5, 1, 0, 1.0f, 1.0f, 0},
        KnownCase{"Soft3HalfMix", 2, 0, 0.5f, 0, 0.5f, 0.625f, kT},
        KnownCase{"Soft4Half", 3, 0, 1, 0, 0.5f, 0.8f, kT},
        KnownCase{"Soft4SmallGain", 3, 0, 1, 0, 1e-4f, 2e-4f, 1e-9f},
        KnownCase{"Folder1OneAndHalf", 7, 0, 1, 0, 1.5f, 0.70595f, 1e-5f},
        KnownCase{"Folder1Two", 7, 0, 1, 0, 2.0f, 0.0f, kT}, KnownCase{"Folder1Three", 7, 0, 1, 0, 3.0f, 1.0f, kT},
        KnownCase{"Folder1MinusTwoHalf", 7, 0, 1, 0, -2.5f, -0.70595f, 1e-5f},
        KnownCase{"Folder1KneeFold", 7, 0.5, 1, 0, 1.25f, 0.88893f, 1e-5f},
        KnownCase{"Folder1KneeToThreshold", 7, 0.5, 1, 0, 1.5f, 0.62229f, 1e-5f},
        KnownCase{"Clip1Half", 4, 0, 1, 0, 0.5f, 0.9205842f, kT},
        KnownCase{"Clip2Half", 5, 0, 1, 0, 0.5f, 0.9285714f, kT},
        KnownCase{"Clip3Half", 6, 0, 1, 0, 0.5f, 0.8936011f, kT},
        KnownCase{"Clip1MinusHalf", 4, 0, 1, 0, -0.5f, -0.9205842f, kT},
        KnownCase{"Clip2MinusHalf", 5, 0, 1, 0, -0.5f, -0.9285714f, kT},
        KnownCase{"Clip3MinusHalf", 6, 0, 1, 0, -0.5f, -0.8936011f, kT},
        KnownCase{"Clip1One", 4, 0, 1, 0, 1.0f, 1.0f, 0}, KnownCase{"Clip2One", 5, 0, 1, 0, 1.0f, 1.0f, 0},
        KnownCase{"Clip3One", 6, 0, 1, 0, 1.0f, 1.0f, 0},
        KnownCase{"Clip2SmallTriples", 5, 0, 1, 0, 1e-4f, 3e-4f, 1e-9f},
        KnownCase{"Clip1KneeLinear", 4, 0.5, 1, 0, 0.25f, 0.25f * 1.5184608f, kT},
        KnownCase{"Clip2KneeLinear", 5, 0.5, 1, 0, 0.25f, 0.375f, kT},
        KnownCase{"Clip3KneeLinear", 6, 0.5, 1, 0, 0.25f, 0.25f * 1.6328125f, kT},
        KnownCase{"Clip1KneeCurve", 4, 0.5, 1, 0, 0.75f, 0.9808791f, kT},
        KnownCase{"Clip2KneeCurve", 5, 0.5, 1, 0, 0.75f, 0.9821429f, kT},
        KnownCase{"Clip3KneeCurve", 6, 0.5, 1, 0, 0.75f, 0.9804658f, kT},
        KnownCase{"Clip1KneeAtThreshold", 4, 0.5, 1, 0, 0.5f, 0.5f * 1.5184608f, kT},
        KnownCase{"Clip1EvenNegative", 4, 0, 1, 0.5f, -2.0f, -0.5f, kT},
        KnownCase{"Clip2EvenPositive", 5, 0, 1, 1.0f, 0.5f, 1.1122449f, kT},
        KnownCase{"Clip2EvenNegative", 5, 0, 1, 1.0f, -0.5f, -0.7448980f, kT},
        KnownCase{"Folder2OneAndHalf", 8, 0, 1, 0, 1.5f, 0.8936011f, kT},
        KnownCase{"Folder2Two", 8, 0, 1, 0, 2.0f, 0.0f, kT}, KnownCase{"Folder2Three", 8, 0, 1, 0, 3.0f, 1.0f, kT},
        KnownCase{"Folder2MinusTwoHalf", 8, 0, 1, 0, -2.5f, -0.8936011f, kT},
        KnownCase{"ZeroStaysZero", 2, 0, 0.7f, 0.9f, 0.0f, 0.0f, 0},
        KnownCase{"MixZeroIsInput", 6, 0, 0, 0.5f, 0.3f, 0.3f, 0},
        KnownCase{"DisabledPassesThrough", 9, 0, 1, 0.5f, 3.5f, 3.5f, 0},
        KnownCase{"OutOfRangeModePassesThrough", 42, 0, 1, 0, -2.5f, -2.5f, 0}),
    [](auto const& p) { return std::string(p.param.name); });

// ---- configuration ----

TEST(NSaturationInitialize, StoresTheScalesOfTheCurve)
{
    // The stored values hang together: the two scales are reciprocals, peakLevel is half of what
    // it is without a threshold because the curve fills only 1 - t, outputGain is 1 / (0.5 +
    // 0.30347853), and foldScale is 1 / (1 - 0.5).
    NSaturation s = Make(1, 0.5);
    EXPECT_NEAR(s.inputScale, 2.3883838f, 1e-6f);
    EXPECT_NEAR(s.outputScale, 0.41869318f, 1e-7f);
    EXPECT_NEAR(s.peakLevel, 0.30347853f, 1e-6f);
    EXPECT_NEAR(s.outputGain, 1.2445883f, 1e-6f);
    EXPECT_FLOAT_EQ(s.foldScale, 2.0f);
    EXPECT_EQ(s.clipLevel, 1.0f);

    NSaturation soft2 = Make(1, 0.0);
    EXPECT_NEAR(soft2.peakLevel, 0.6069571f, 1e-6f);
    EXPECT_NEAR(soft2.outputGain, 1.6475630f, 1e-6f);

    // Here 1 / (1 - t) would be about 2e10.
    NSaturation near1 = Make(6, 0.99999999995);
    EXPECT_EQ(near1.foldScale, 1.0f) << "the factor 1/(1 - t) is 1 from 0.9999999999 on";
}

TEST(NSaturationInitialize, WithoutNormalisationTheCeilingIsTheCurveEnd)
{
    NSaturation s;
    s.Initialize(2, 0.5, 0, 0);
    EXPECT_EQ(s.outputGain, 1.0f);
    EXPECT_FLOAT_EQ(s.clipLevel, 0.75f); // t + (1 - t) / 2
    NSaturationState st;
    // With gain 1 the curve ends at 0.5 + 0.5 / 2, and an input of 3 is held there.
    EXPECT_FLOAT_EQ(s.ProcessSample(st, 3.0f), 0.75f);
}

TEST(NSaturationInitialize, AntiAliasingNeedsRequestSwitchPlainCurveAndNoThreshold)
{
    struct Row
    {
        const char* name;
        int mode;
        double threshold;
        char request;
        uint8_t globalSwitch;
        bool expected;
    } rows[] = {
        {"requested", 0, 0.0, 1, 1, true},     {"notRequested", 0, 0.0, 0, 1, false},
        {"switchedOff", 3, 0.0, 1, 0, false},  {"withThreshold", 4, 0.1, 1, 1, false},
        {"tinyThreshold", 4, 1e-9, 1, 1, true}, {"folder", 7, 0.0, 1, 1, false},
        {"disabled", 9, 0.0, 1, 1, false},
    };
    for (auto const& r : rows)
    {
        NWindows::SaturationAntialiasing = r.globalSwitch;
        NSaturation s;
        s.Initialize(r.mode, r.threshold, 1, r.request);
        EXPECT_EQ(s.antialiased, r.expected) << r.name;
    }
    // The switch is static and shared by the whole test program; left at 0 it would turn off
    // anti-aliasing in the tests that follow.
    NWindows::SaturationAntialiasing = 1;
}

TEST(NSaturationInitialize, AntiAliasedGainIsTheInverseTopSlope)
{
    // Heights at |x| = 1 before the gain is applied, in mode order. Soft4 ends at 0.5 and so needs
    // a gain of 2. Soft2 gets about 1.38 here, not the 1.6476 of its plain form, so the two gains
    // are not interchangeable.
    double const tops[7] = {1.0, 0.7248232177119183, 1.0, 0.5, std::tanh(std::numbers::pi), 1.0,
                            std::atan(2 * std::numbers::pi)};
    for (int mode = 0; mode < 7; ++mode)
    {
        NSaturation s = Make(mode, 0.0, 1, 0, true);
        ASSERT_TRUE(s.antialiased);
        EXPECT_NEAR(s.outputGain, 1.0 / tops[mode], 2e-6) << NSaturationMode::Names[mode];
    }
}

TEST(NSaturationInitialize, RepeatedOrNegligibleChangesKeepTheConfiguration)
{
    NSaturation s = Make(5, 0.25);
    NSaturation before = s;
    s.Initialize(5, 0.25, 1, 0);
    // A threshold change of 1e-11 counts as no change, while the later step to 0.3 must recompute
    // the gain.
    s.Initialize(5, 0.25 + 1e-11, 1, 0);
    EXPECT_EQ(s.threshold, before.threshold);
    EXPECT_EQ(s.outputGain, before.outputGain);
    EXPECT_EQ(s.processSamples, before.processSamples);
    s.Initialize(5, 0.3, 1, 0);
    EXPECT_NE(s.outputGain, before.outputGain);
}

TEST(NSaturationSelection, PicksByAntiAliasingThenByFlags)
{
    // The arguments are anti-aliasing, threshold, fold and mode. Modes outside 0 to 8 have no
    // kernel and give null, so a direct caller has to check the result.
    EXPECT_EQ(NGetSaturationProcessSamplesFn(0, 0, 0, 9), nullptr);
    EXPECT_EQ(NGetSaturationProcessSamplesFn(1, 0, 0, -1), nullptr);
    for (int mode = 0; mode <= 8; ++mode)
    {
        auto aa = NGetSaturationProcessSamplesFn(1, 0, 0, mode);
        ASSERT_NE(aa, nullptr);
        EXPECT_EQ(NGetSaturationProcessSamplesFn(1, 1, 1, mode), aa) << "threshold and fold ignored";
        EXPECT_NE(NGetSaturationProcessSamplesFn(0, 0, 0, mode), aa);
        EXPECT_NE(NGetSaturationProcessSamplesFn(0, 1, 0, mode), NGetSaturationProcessSamplesFn(0, 0, 1, mode));
    }
    // A folder borrows the kernel of its base curve: mode 7 that of Soft2 and mode 8 that of
    // Clip3. In the plain set this holds once the fold flag is given, as the last line shows for
    // mode 7.
    EXPECT_EQ(NGetSaturationProcessSamplesFn(1, 0, 0, 7), NGetSaturationProcessSamplesFn(1, 0, 0, 1));
    EXPECT_EQ(NGetSaturationProcessSamplesFn(1, 0, 0, 8), NGetSaturationProcessSamplesFn(1, 0, 0, 6));
    EXPECT_EQ(NGetSaturationProcessSamplesFn(0, 1, 1, 7), NGetSaturationProcessSamplesFn(0, 1, 1, 1));
}

TEST(NSaturationSelection, Soft1FoldingKernelFoldsTheSine)
{
    NSaturation s = Make(0, 0.0);
    // Initialize would pick the clipping kernel for mode 0, so the folding one is fetched
    // directly. Clipping would give 1 at x = 2, folding gives 0; 1.5 and 2.5 both fold to 0.5,
    // where the sine is 0.7071.
    auto fold = NGetSaturationProcessSamplesFn(0, 0, 1, 0);
    float const in[5] = {1.5f, 2.5f, -2.5f, 2.0f, 1.0f};
    float const expected[5] = {0.70710677f, 0.70710677f, -0.70710677f, 0.0f, 1.0f};
    float out[5];
    NSaturationState st;
    fold(s, st, in, out, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-6f) << "x = " << in[i];
}

// ---- block structure ----

struct AgreementCase
{
    const char* name;
    double threshold;
    float mix, even;
};

class NSaturationAgreement : public ::testing::TestWithParam<AgreementCase>
{
};

// The lane forms use polynomial sine, tanh and atan, the scalar forms the C library: they agree
// to a few units in the last place of the curve value.
TEST_P(NSaturationAgreement, BlockKernelsMatchThePerSampleFunctionForEveryMode)
{
    AgreementCase const& c = GetParam();
    // An amplitude of 3 covers the linear part, the curve, the clipped range and the folds up to
    // |x| = 3.
    auto in = Noise(1000, 7, 3.0f);
    for (int mode = 0; mode <= 8; ++mode)
    {
        NSaturation s = Make(mode, c.threshold, c.mix, c.even);
        NSaturationState st;
        std::vector<float> block(in.size());
        s.processSamples(s, st, in.data(), block.data(), int(in.size()));
        for (size_t i = 0; i < in.size(); ++i)
        {
            float ref = s.ProcessSample(st, in[i]);
            // The bound grows with the reference because the even term can lift the output well
            // above 1.
            ASSERT_NEAR(block[i], ref, 4e-6f * (1.0f + std::fabs(ref)))
                << NSaturationMode::Names[mode] << " sample " << i << " x = " << in[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, NSaturationAgreement,
                         ::testing::Values(AgreementCase{"plain", 0.0, 1.0f, 0.0f},
                                           AgreementCase{"knee", 0.3, 1.0f, 0.0f},
                                           AgreementCase{"mixAndEven", 0.0, 0.6f, 0.7f},
                                           AgreementCase{"kneeMixEven", 0.45, 0.3f, 1.5f}),
                         [](auto const& p) { return std::string(p.param.name); });

TEST(NSaturationBlocks, InPlaceAndSplitBlocksGiveTheSameOutput)
{
    auto in = Noise(777, 11, 2.0f);
    int const splits[] = {1, 3, 7, 37, 509};
    for (int mode = 0; mode <= 8; ++mode)
        for (bool aa : {false, true})
        {
            // Modes 7 and 8 refuse the anti-aliasing request, so both passes of the inner loop run
            // their plain kernel.
            NSaturation s = Make(mode, 0.0, 0.8f, 0.2f, aa);
            NSaturationState whole;
            std::vector<float> ref(in.size());
            s.processSamples(s, whole, in.data(), ref.data(), int(in.size()));

            std::vector<float> inPlace = in;
            NSaturationState st;
            // Input and output are the same array here, so a kernel must have read a sample, and
            // whatever history it needs from it, before writing over it.
            s.processSamples(s, st, inPlace.data(), inPlace.data(), int(in.size()));
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(inPlace[i], ref[i]) << "in place, mode " << mode << " sample " << i;

            for (int split : splits)
            {
                // One state serves all pieces of a split. Renewing it per piece would restart the
                // anti-aliased curves from silence at each boundary.
                NSaturationState part;
                std::vector<float> out(in.size());
                for (int at = 0; at < int(in.size()); at += split)
                    s.processSamples(s, part, in.data() + at, out.data() + at, std::min(split, int(in.size()) - at));
                for (size_t i = 0; i < in.size(); ++i)
                    ASSERT_EQ(out[i], ref[i]) << "mode " << mode << " aa " << aa << " split " << split;
            }
        }
}

// The plain kernels give every sample the same bits whatever block it falls in: eight-lane
// groups, the four-lane group and the tail all compute alike. Every flag combination, both
// even forms, and inputs at the segment edges and beyond the finite range.
TEST(NSaturationBlocks, PlainKernelsGiveTheSameBitsForAnyBlockSplit)
{
    std::vector<float> in = Noise(1031, 23, 3.0f);
    float const edges[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.35f, -0.35f, 0.99999994f, 1.0000001f, 2.0f, -3.5f,
                           1e-30f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    // The stride of 61 leaves 5 when divided by 8, so successive edge values move through all
    // eight lane positions. The last one lands at 15 * 61 + 5 = 920, inside the 1031 samples.
    for (size_t i = 0; i < std::size(edges); ++i)
        in[i * 61 + 5] = edges[i];
    int const n = int(in.size());
    // Block length patterns cycled until the signal ends.
    std::vector<std::vector<int>> const patterns = {{1}, {3}, {7}, {8}, {9}, {64}, {13}, {5, 1, 12, 3, 66, 2, 31}};
    // Comparing as integers tells -0 from 0 and lets a NaN equal itself, neither of which a float
    // comparison does.
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (int mode = 0; mode <= 8; ++mode)
        for (int flags = 0; flags < 4; ++flags)
            for (float even : {0.0f, 0.6f})
            {
                // Bit 0 selects the threshold kernels and bit 1 the folding ones. The kernel is
                // fetched by flags because Initialize would reach only some of these combinations,
                // but the threshold stored in s has to match the flag.
                bool const threshold = (flags & 1) != 0, fold = (flags & 2) != 0;
                NSaturation s = Make(mode, threshold ? 0.35 : 0.0, 0.8f, even);
                NSaturationProcessSamplesFn fn = NGetSaturationProcessSamplesFn(0, threshold, fold, mode);
                ASSERT_NE(fn, nullptr);
                NSaturationState whole;
                std::vector<float> ref(in.size());
                fn(s, whole, in.data(), ref.data(), n);
                for (std::vector<int> const& pattern : patterns)
                {
                    NSaturationState part;
                    std::vector<float> out(in.size());
                    size_t k = 0;
                    // The body advances the position by the length actually used, and the loop
                    // header moves to the next length, wrapping at the end of the pattern. The
                    // final block is cut to what remains.
                    for (int at = 0; at < n; k = (k + 1) % pattern.size())
                    {
                        int const len = std::min(pattern[k], n - at);
                        fn(s, part, in.data() + at, out.data() + at, len);
                        at += len;
                    }
                    for (size_t i = 0; i < in.size(); ++i)
                        ASSERT_EQ(bits(out[i]), bits(ref[i]))
                            << NSaturationMode::Names[mode] << " threshold " << threshold << " fold " << fold
                            << " even " << even << " first block " << pattern[0] << " sample " << i << " x = " << in[i];
                }
            }
}

TEST(NSaturationBlocks, CountBelowOneTouchesNothing)
{
    NSaturation s = Make(0, 0.0, 1, 0, true);
    NSaturationState st;
    // Recognisable values stand in the history, so that any write to it would show.
    st.lastInput = 0.25;
    st.curveTag = 1;
    float in[2] = {0.5f, 0.5f}, out[2] = {-7.0f, -7.0f};
    s.processSamples(s, st, in, out, 0);
    // A mix step of 0.5 makes this a ramped call, so the count is also tested there, with a
    // negative value.
    s.ProcessSamples(st, in, out, -3, 1.0, 0.5);
    NSaturation plain = Make(4, 0.0);
    plain.processSamples(plain, st, in, out, 0);
    EXPECT_EQ(out[0], -7.0f);
    EXPECT_EQ(st.lastInput, 0.25);
    EXPECT_EQ(st.curveTag, 1);
}

TEST(NSaturationBlocks, DisabledCopiesAndLeavesInPlaceAlone)
{
    NSaturation s = Make(9, 0.0);
    NSaturationState st;
    float in[5] = {1, -2, 3, -4, 5}, out[5] = {};
    s.processSamples(s, st, in, out, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], in[i]);
    // A disabled stage reports neutral levels, so scaling by them changes nothing.
    EXPECT_EQ(s.outputGain, 1.0f);
    EXPECT_EQ(s.peakLevel, 1.0f);
}

// ---- ramps and channels ----

TEST(NSaturationProcessing, RampedMixAndEvenRunThePerSampleFunction)
{
    auto in = Noise(64, 3, 1.5f);
    NSaturation s = Make(5, 0.0);
    NSaturation ref = s;
    NSaturationState st, refState;
    std::vector<float> out(in.size());
    // Mix starts at 0.2 and grows by 0.01 per sample, even starts at 0 and grows by 0.02. Sample 0
    // uses the start values unstepped, and sample 63 has mix 0.83 and even 1.26.
    s.ProcessSamples(st, in.data(), out.data(), 64, 0.2, 0.01, 0.0, 0.02);
    for (int i = 0; i < 64; ++i)
    {
        ref.mix = float(0.2 + 0.01 * i);
        ref.even = float(0.02 * i);
        EXPECT_NEAR(out[size_t(i)], ref.ProcessSample(refState, in[size_t(i)]), 1e-6f) << i;
    }
}

TEST(NSaturationProcessing, ChannelsScaleThenShape)
{
    auto a = Noise(40, 4, 1.0f), b = Noise(40, 5, 1.0f);
    NSaturation s = Make(2, 0.0);
    NSaturationState states[2];
    struct Row
    {
        const char* name;
        double gain, gainStep;
    } rows[] = {{"unity", 1.0, 0.0}, {"constant", 2.0, 0.0}, {"ramp", 0.5, 0.05}};
    for (auto const& r : rows)
        for (char perSample : {char(0), char(1)})
        {
            std::vector<float> oa(40), ob(40);
            float* in[2] = {a.data(), b.data()};
            float* out[2] = {oa.data(), ob.data()};
            // After the per-sample flag come three pairs of start value and step: mix, gain and
            // even. Both values of the flag must lead to the same output.
            s.ProcessChannels(states, in, out, 40, 2, perSample, 1.0, 0.0, r.gain, r.gainStep, 0.0, 0.0);
            for (int i = 0; i < 40; ++i)
            {
                // The gain acts before the curve. With a constant gain of 2, an input of 0.4
                // becomes 0.8 and then 1.6 - 0.64 = 0.96. The ramp ends at 0.5 + 0.05 * 39 = 2.45,
                // which drives larger samples into the clip.
                float g = float(r.gain + r.gainStep * i);
                float xa = a[size_t(i)] * g;
                float expected = std::fabs(xa) >= 1 ? std::copysign(1.0f, xa) : 2 * xa - xa * std::fabs(xa);
                ASSERT_NEAR(oa[size_t(i)], expected, 2e-6f) << r.name << " perSample " << int(perSample) << " " << i;
            }
        }
    EXPECT_EQ(a, Noise(40, 4, 1.0f)) << "separate input stays untouched";
}

// ---- anti-aliasing ----

struct AACurve
{
    const char* name;
    double K;
    // F is the antiderivative and G its slope, both taking the input already multiplied by K. The
    // flag tells F which segment to use, true for beyond |x| = 1, so both segments can be
    // evaluated at the edge itself.
    double (*F)(double, bool);
    double (*G)(double);
};

AACurve const kAACurves[] = {
    {"Soft1", NSaturationAASoft1::K, NSaturationAASoft1::F, NSaturationAASoft1::G},
    {"Soft2", NSaturationAASoft2::K, NSaturationAASoft2::F, NSaturationAASoft2::G},
    {"Soft3", NSaturationAASoft3::K, NSaturationAASoft3::F, NSaturationAASoft3::G},
    {"Soft4", NSaturationAASoft4::K, NSaturationAASoft4::F, NSaturationAASoft4::G},
    {"Clip1", NSaturationAAClip1::K, NSaturationAAClip1::F, NSaturationAAClip1::G},
    {"Clip2", NSaturationAAClip2::K, NSaturationAAClip2::F, NSaturationAAClip2::G},
    {"Clip3", NSaturationAAClip3::K, NSaturationAAClip3::F, NSaturationAAClip3::G},
};

TEST(NSaturationAntiAliased, AntiderivativesAreContinuousWithTheCurveAsDerivative)
{
    for (auto const& c : kAACurves)
    {
        EXPECT_NEAR(c.F(0.0, false), 0.0, 1e-9) << c.name;
        for (double sign : {1.0, -1.0})
        {
            double edge = sign * c.K;
            // A jump between the segments would be divided by the input step and appear as a spike
            // whenever a signal crosses the edge.
            EXPECT_NEAR(c.F(edge, false), c.F(edge, true), 1e-9) << c.name << " joins at |x| = 1";
            // Beyond the edge the slope is constant, so its value at 1.5 * K stands for the whole
            // outer segment.
            EXPECT_NEAR(c.G(edge), sign * std::fabs(c.G(c.K * 1.5)), 1e-9) << c.name << " slope joins";
        }
        double const h = 1e-6;
        for (double x = -2.0; x <= 2.0; x += 0.0625)
        {
            double s = x * c.K;
            bool beyond = std::fabs(x) > 1.0;
            // The grid step 0.0625 is exact in binary, so x does land on 1 and -1. A difference
            // taken there would reach across the join.
            if (std::fabs(std::fabs(x) - 1.0) < 1e-9)
                continue; // the two segments meet here; checked above
            // Both points use the segment of x, so the central difference never mixes the two
            // formulas.
            double slope = (c.F(s + h, beyond) - c.F(s - h, beyond)) / (2 * h);
            EXPECT_NEAR(slope, c.G(s), 2e-6) << c.name << " x = " << x;
        }
    }
}

TEST(NSaturationAntiAliased, SlowSignalsFollowThePlainCurve)
{
    for (int mode = 0; mode < 7; ++mode)
    {
        NSaturation aa = Make(mode, 0.0, 1, 0, true), plain = Make(mode, 0.0);
        NSaturationState st, plainState;
        int const n = 30000;
        std::vector<float> in(n), out(n);
        // The ramp rises by about 1e-4 per sample, so the average of the curve over one step is
        // close to its value at the midpoint.
        for (int i = 0; i < n; ++i)
            in[size_t(i)] = float(-1.5 + 3.0 * i / (n - 1));
        aa.processSamples(aa, st, in.data(), out.data(), n);
        // Sample 0 is left out because its step runs from the silent start to -1.5, which is not
        // slow.
        for (int i = 1; i < n; ++i)
        {
            float mid = 0.5f * (in[size_t(i)] + in[size_t(i - 1)]);
            ASSERT_NEAR(out[size_t(i)], plain.ProcessSample(plainState, mid), 1e-3f)
                << NSaturationMode::Names[mode] << " x = " << in[size_t(i)];
        }
    }
}

TEST(NSaturationAntiAliased, BlockAndPerSampleFunctionsShareTheHistory)
{
    auto in = Noise(300, 21, 1.8f);
    for (int mode = 0; mode < 7; ++mode)
    {
        NSaturation s = Make(mode, 0.0, 0.9f, 0.3f, true);
        NSaturationState a, b;
        std::vector<float> block(in.size());
        s.processSamples(s, a, in.data(), block.data(), int(in.size()));
        // Equality is exact, so block and single calls can alternate on one channel without a
        // break, provided they share the state.
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(block[i], s.ProcessSample(b, in[i])) << NSaturationMode::Names[mode] << " " << i;
        EXPECT_EQ(a.lastInput, b.lastInput);
        EXPECT_EQ(a.lastAntiderivative, b.lastAntiderivative);
    }
}

// A held input used to repeat the first divided difference forever (0.3729 instead of 0.7071).
TEST(NSaturationAntiAliased, HeldInputSettlesOnTheCurve)
{
    NSaturation s = Make(0, 0.0, 1, 0, true);
    NSaturationState st;
    float in[16], out[16];
    std::fill(in, in + 16, 0.5f);
    s.processSamples(s, st, in, out, 16);
    EXPECT_NEAR(out[0], 0.37292323f, 1e-7f) << "first step from silence: (1 - cos(pi/4)) / (pi/4)";
    // From the second sample on the input step is zero and the quotient would be 0 / 0. The value
    // then comes from the curve itself, sin(pi / 4).
    for (int i = 1; i < 16; ++i)
        EXPECT_NEAR(out[i], 0.70710677f, 1e-7f) << i;
    // The history holds the input after scaling by K, not the raw sample.
    EXPECT_DOUBLE_EQ(st.lastInput, 0.5 * NSaturationAASoft1::K);
}

TEST(NSaturationAntiAliased, TinyStepRepeatsNothingButStoresTheNewInput)
{
    NSaturation s = Make(2, 0.0, 1, 0, true);
    NSaturationState st;
    // Neighbouring floats near 1e-6 are about 1e-13 apart, too close for a useful quotient.
    float x0 = 1e-6f, x1 = std::nextafter(x0, 1.0f); // a scaled change far below 1e-10
    s.ProcessSample(st, x0);
    float y = s.ProcessSample(st, x1);
    EXPECT_EQ(st.lastInput, double(x1));
    // Input and antiderivative must move on together, even when the quotient was not used.
    // Otherwise the next step would divide a change measured from an older point.
    EXPECT_EQ(st.lastAntiderivative, NSaturationAASoft3::F(double(x1), false));
    EXPECT_NEAR(y, 2e-6f, 1e-11f) << "the curve at the midpoint";
}

// A change of curve used to divide one curve's antiderivative by a tiny step of another: ~1e7.
TEST(NSaturationAntiAliased, CurveChangesReseedTheHistory)
{
    struct Row
    {
        const char* name;
        int from, to;
        double toThreshold;
    } rows[] = {{"Soft3ToSoft4", 2, 3, 0.0},  {"Soft1ToClip2", 0, 5, 0.0}, {"Clip3ToSoft2", 6, 1, 0.0},
                {"Soft4ToKneeAndBack", 3, 3, 0.4}};
    for (auto const& r : rows)
    {
        NSaturation s = Make(r.from, 0.0, 1, 0, true);
        NSaturationState st;
        float x = 0.4f;
        float worst = 0.0f;
        for (int block = 0; block < 6; ++block)
        {
            if (block == 2)
                s.Initialize(r.to, r.toThreshold, 1, 1);
            // In the last row, threshold 0.4 runs a plain kernel for two blocks, and this call
            // turns anti-aliasing back on with history from before the pause. In the other rows it
            // repeats the current settings.
            if (block == 4)
                s.Initialize(r.to, 0.0, 1, 1);
            float buf[32];
            for (float& v : buf)
                v = (x += 1e-7f);
            // A step of 1e-7 keeps the divisor tiny, so even a small mismatch between input and
            // stored antiderivative would push the output far above 1.
            s.processSamples(s, st, buf, buf, 32);
            for (float v : buf)
                worst = std::max(worst, std::fabs(v));
        }
        EXPECT_LE(worst, 1.0f) << r.name;
    }
}

TEST(NSaturationAntiAliased, ANonFiniteSampleDoesNotPoisonTheChannel)
{
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        NSaturation s = Make(4, 0.0, 1, 0, true);
        NSaturationState st;
        float buf[6] = {0.1f, bad, 0.2f, 0.21f, 0.22f, 0.23f};
        s.processSamples(s, st, buf, buf, 6);
        EXPECT_FALSE(std::isfinite(buf[1]));
        // Sample 2 still measures its step from the bad value and is not checked. From sample 3
        // on, both ends of the step are finite.
        for (int i = 3; i < 6; ++i)
            EXPECT_TRUE(std::isfinite(buf[i])) << "sample " << i << " after " << bad;
        // The last step runs from 0.22 to 0.23, so the output is near the normalised tanh curve at
        // 0.225.
        EXPECT_NEAR(buf[5], std::tanh(std::numbers::pi * 0.225) / std::tanh(std::numbers::pi), 1e-3);
    }
}

} // namespace
