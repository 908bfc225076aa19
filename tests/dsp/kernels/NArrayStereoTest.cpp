/*
 * Checks the stereo array kernels (panning, widening, width control and mid/side conversion) by
 * running them on short buffers and comparing the output with formulas worked out in the tests.
 * Seeded noise feeds most cases, and a small reference function supplies the four panning gains
 * that the gain and ramp tests rebuild their expectations from. Tests share no state, so they can
 * run in any order. Exact comparisons fix the order of float operations as well as the result,
 * while the tolerant ones leave room for rounding.
 */
#include "dsp/kernels/NArrayStereo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{

// Equal n and seed give the same vector within one build, so tests use a different seed for each
// buffer. The distribution's exact output varies between standard libraries, so expectations are
// computed from the data and never hard-coded.
std::vector<float> Noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// Reference matrix written straight from the panorama table.
void RefPan(float g, float p, float& ll, float& rl, float& lr, float& rr)
{
    // In the gain names the first letter is the source channel and the second the output, so rl is
    // how much of R reaches the left. Panning fades one channel and moves what it loses to the
    // other side: g = 1, p = 0.5 gives ll = 0.5, lr = 0.5, rr = 1. Negative zero also passes this
    // test and takes the first row.
    if (p >= 0.0f)
    {
        ll = g - p * g;
        rl = 0.0f;
        lr = g * p;
        rr = g;
    }
    else
    {
        ll = g;
        rl = -g * p;
        lr = 0.0f;
        rr = g + p * g;
    }
}

struct PanCase
{
    const char* name;
    float pan;
    // Expected outputs as combinations of L and R.
    float lFromL, lFromR, rFromL, rFromR;
};

class NArrayPanorama : public ::testing::TestWithParam<PanCase> {};

TEST_P(NArrayPanorama, GainOneMatrix)
{
    const auto& c = GetParam();
    const int n = 13;
    auto l = Noise(n, 1), r = Noise(n, 2);
    std::vector<float> outL(n), outR(n);
    // The 0 selects store mode, and the null gains pointer must behave as a gain of one for each
    // sample.
    NArray_Panorama_Float(outL.data(), outR.data(), l.data(), r.data(), n, 1.0f, c.pan, 0, nullptr);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(outL[i], c.lFromL * l[i] + c.lFromR * r[i], 1e-6f) << i;
        EXPECT_NEAR(outR[i], c.rFromL * l[i] + c.rFromR * r[i], 1e-6f) << i;
    }
}

// The generator turns each case name into part of the test name, so names must be unique and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Pans, NArrayPanorama,
                         ::testing::Values(PanCase{"Centre", 0.0f, 1, 0, 0, 1}, PanCase{"MinusZero", -0.0f, 1, 0, 0, 1},
                                           PanCase{"FullRight", 1.0f, 0, 0, 1, 1},
                                           PanCase{"FullLeft", -1.0f, 1, 1, 0, 0},
                                           PanCase{"HalfRight", 0.5f, 0.5f, 0, 0.5f, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NArrayStereo, AddAndGainsModes)
{
    const int n = 11;
    auto l = Noise(n, 3), r = Noise(n, 4), gains = Noise(n, 5);
    auto baseL = Noise(n, 6), baseR = Noise(n, 7);
    std::vector<float> zeros(n, 0.0f);
    // Add mode adds what store mode writes.
    std::vector<float> sL(n), sR(n), aL = baseL, aR = baseR;
    NArray_Panorama_Float(sL.data(), sR.data(), l.data(), r.data(), n, 0.8f, 0.3f, 0, gains.data());
    NArray_Panorama_Float(aL.data(), aR.data(), l.data(), r.data(), n, 0.8f, 0.3f, 1, gains.data());
    for (int i = 0; i < n; ++i)
    {
        // Exact equality requires add mode to form the complete output first and then add it to
        // the base. Adding the L and R terms one at a time could round differently.
        EXPECT_EQ(aL[i], baseL[i] + sL[i]);
        EXPECT_EQ(aR[i], baseR[i] + sR[i]);
        float ll, rl, lr, rr;
        RefPan(0.8f, 0.3f, ll, rl, lr, rr);
        // The per-sample gain is applied to the input before the pan matrix; scaling the result
        // instead could differ in the last bit.
        const float gl = l[i] * gains[i], gr = r[i] * gains[i];
        EXPECT_EQ(sL[i], gl * ll + gr * rl);
        EXPECT_EQ(sR[i], gl * lr + gr * rr);
    }
    // Zero gains: nothing changes under add, zeros without it.
    auto zL = baseL, zR = baseR;
    NArray_Panorama_Float(zL.data(), zR.data(), l.data(), r.data(), n, 1.0f, 0.2f, 1, zeros.data());
    EXPECT_EQ(zL, baseL);
    EXPECT_EQ(zR, baseR);
    // The buffers still hold the base noise here, so store mode has to overwrite them. Comparing
    // with == also accepts the -0.0f that a negative sample times zero produces.
    NArray_Panorama_Float(zL.data(), zR.data(), l.data(), r.data(), n, 1.0f, 0.2f, 0, zeros.data());
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(zL[i] == 0.0f && zR[i] == 0.0f);
    // n <= 0 leaves both outputs alone.
    auto keepL = baseL;
    // One buffer serves as both outputs, so a write through either pointer would show up in keepL.
    NArray_Panorama_Float(keepL.data(), keepL.data(), l.data(), r.data(), 0, 1.0f, 0.0f, 0, nullptr);
    NArray_PanoramaWidening_Float(keepL.data(), keepL.data(), l.data(), r.data(), -3, 1.0f, 0.0f, 0.0f, 0, nullptr);
    NArray_StereoControl_Float(keepL.data(), keepL.data(), l.data(), r.data(), 0, 2.0f, 1);
    EXPECT_EQ(keepL, baseL);
}

TEST(NArrayStereo, PanLawAndWidening)
{
    const int n = 9;
    auto l = Noise(n, 8), r = Noise(n, 9);
    std::vector<float> pL(n), pR(n), qL(n), qR(n);
    NArray_Panorama_Float(pL.data(), pR.data(), l.data(), r.data(), n, 0.7f, -0.4f, 0, nullptr);
    // The law scales both outputs by 1 + |pan| * (law - 1), which is exactly 1 for a law of 1,
    // hence the exact match.
    NArray_PanoramaLaw_Float(qL.data(), qR.data(), l.data(), r.data(), n, 0.7f, -0.4f, 1.0f, 0, nullptr);
    EXPECT_EQ(pL, qL);
    EXPECT_EQ(pR, qR);
    // At full right with law 0.5 the factor is 0.5, and the left gains are 1 - 1 and 0, so left is
    // exactly zero.
    NArray_PanoramaLaw_Float(qL.data(), qR.data(), l.data(), r.data(), n, 1.0f, 1.0f, 0.5f, 0, nullptr);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(qR[i], 0.5f * (l[i] + r[i]), 1e-6f);
        EXPECT_EQ(qL[i], 0.0f);
    }
    NArray_Panorama_Float(pL.data(), pR.data(), l.data(), r.data(), n, 1.0f, 0.0f, 0, nullptr);
    NArray_PanoramaLaw_Float(qL.data(), qR.data(), l.data(), r.data(), n, 1.0f, 0.0f, 0.3f, 0, nullptr);
    EXPECT_EQ(pL, qL) << "no law effect at the centre";

    NArray_Panorama_Float(pL.data(), pR.data(), l.data(), r.data(), n, 0.9f, 0.25f, 0, nullptr);
    NArray_PanoramaWidening_Float(qL.data(), qR.data(), l.data(), r.data(), n, 0.9f, 0.25f, 1.0f, 0, nullptr);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(qL[i], pL[i], 1e-6f);
        EXPECT_NEAR(qR[i], pR[i], 1e-6f);
    }
    NArray_PanoramaWidening_Float(qL.data(), qR.data(), l.data(), r.data(), n, 1.0f, 0.0f, 0.0f, 0, nullptr);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(qL[i], (l[i] + r[i]) * 0.70710677f, 1e-6f);
        EXPECT_NEAR(qR[i], (l[i] + r[i]) * 0.70710677f, 1e-6f);
    }
    // Width 2 (A = 0.9486833, B = -0.31622776), then a pan of 0.5.
    NArray_PanoramaWidening_Float(qL.data(), qR.data(), l.data(), r.data(), n, 1.0f, 0.5f, 2.0f, 0, nullptr);
    const float a = 0.9486833f, b = -0.31622776f;
    for (int i = 0; i < n; ++i)
    {
        // Widening comes before panning; swapping the two would give other cross terms. The
        // squares of a and b sum to 1 (0.9 + 0.1).
        const float wl = l[i] * a + r[i] * b, wr = l[i] * b + r[i] * a;
        EXPECT_NEAR(qL[i], 0.5f * wl, 1e-6f);
        EXPECT_NEAR(qR[i], 0.5f * wl + wr, 1e-6f);
    }
}

TEST(NArrayStereo, RampedPanoramaRecomputesPerSample)
{
    const int n = 5;
    std::vector<float> l = {1, 1, 1, 1, 1}, r = {2, 2, 2, 2, 2}, oL(n), oR(n);
    // Pan -0.5, -0.25, 0, 0.25, 0.5: the third sample is exactly 0 and takes the p >= 0 row.
    NArray_PanoramaIncreasing_Float(oL.data(), oR.data(), l.data(), r.data(), n, 1.0f, 0.0f, -0.5f, 0.25f, 0, nullptr);
    EXPECT_EQ(oL[2], 1.0f);
    EXPECT_EQ(oR[2], 2.0f);
    float g = 0.5f, p = -0.5f, w = 0.6f;
    std::vector<float> lL(n), lR(n);
    NArray_PanoramaLawIncreasing_Float(lL.data(), lR.data(), l.data(), r.data(), n, g, 0.1f, p, 0.25f, w, 0.1f, 0, nullptr);
    for (int i = 0; i < n; ++i)
    {
        float ll, rl, lr, rr;
        RefPan(g, p, ll, rl, lr, rr);
        // For the first sample, k = 1 + 0.5 * (0.6 - 1) = 0.8, so left is (1 * 0.5 + 2 * 0.25) *
        // 0.8 = 0.8 and right is 2 * 0.25 * 0.8 = 0.4.
        const float k = 1.0f + std::fabs(p) * (w - 1.0f);
        EXPECT_EQ(lL[i], (l[i] * ll + r[i] * rl) * k) << i;
        EXPECT_EQ(lR[i], (l[i] * lr + r[i] * rr) * k) << i;
        // Parameters step after the sample is checked, so sample 0 uses the start values. Repeated
        // addition matters: 0.1f is inexact, and start + i * step could miss the exact comparison.
        g = g + 0.1f;
        p = p + 0.25f;
        w = w + 0.1f;
    }
}

TEST(NArrayStereo, StereoControlForms)
{
    const int n = 10;
    auto l = Noise(n, 10), r = Noise(n, 11);
    std::vector<float> oL(n), oR(n);
    NArray_StereoControl_Float(oL.data(), oR.data(), l.data(), r.data(), n, 0.0f, 0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(oL[i], (l[i] + r[i]) / 2, 1e-6f);
    NArray_StereoControl_Float(oL.data(), oR.data(), l.data(), r.data(), n, 2.0f, 0);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(oL[i], 1.5f * l[i] - 0.5f * r[i], 1e-6f);
        EXPECT_NEAR(oR[i], 1.5f * r[i] - 0.5f * l[i], 1e-6f);
    }
    // With the last argument at 1, width 0 weights the sum by 0.7071 instead of the 0.5 used with
    // 0.
    NArray_StereoControl_Float(oL.data(), oR.data(), l.data(), r.data(), n, 0.0f, 1);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(oR[i], (l[i] + r[i]) * 0.70710677f, 1e-6f);
    NArray_StereoControl_Float(oL.data(), oR.data(), l.data(), r.data(), n, 1.0f, 1);
    EXPECT_EQ(oL, l);
    EXPECT_EQ(oR, r);
    auto iL = l, iR = r;
    // Outputs alias inputs. Width 1 gives a channel weight 1 for itself and 0 for the other, so
    // left must come back unchanged.
    NArray_StereoControl_Float(iL.data(), iR.data(), iL.data(), iR.data(), n, 1.0f, 0);
    EXPECT_EQ(iL, l);

    // The interpolated form at a steady width equals the fixed form; a ramp recomputes per sample.
    NArray_StereoControl_Float(oL.data(), oR.data(), l.data(), r.data(), n, 0.5f, 1);
    std::vector<float> jL(n), jR(n);
    NArray_StereoControlInterpolated_Float(jL.data(), jR.data(), l.data(), r.data(), n, 0.5, 0.0, 1);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(jL[i], oL[i], 1e-6f);
    NArray_StereoControlInterpolated_Float(jL.data(), jR.data(), l.data(), r.data(), n, 0.0, 0.25, 0);
    for (int i = 0; i < n; ++i)
    {
        // Multiples of 0.25 are exact in binary, so this matches a width that is accumulated. At i
        // = 4 the width is 1 and left equals l; at i = 9 it is 2.25, with weights 1.625 and
        // -0.625.
        const double w = 0.25 * i;
        EXPECT_NEAR(jL[i], l[i] * (w * 0.5 + 0.5) + r[i] * (0.5 - w * 0.5), 1e-6) << i;
    }
}

TEST(NArrayStereo, MidSideRoundTripInPlace)
{
    const int n = 33;
    auto l = Noise(n, 12), r = Noise(n, 13);
    auto a = l, b = r;
    // In-place use requires both samples of a pair to be read before either is written; otherwise
    // the side value would be built from the mid.
    NArray_LRtoMS_Float(a.data(), b.data(), a.data(), b.data(), n);
    // The round trip alone would not show which direction carries the 0.5, so the first sample
    // pins it to the encoder. For example, 0.6 and 0.2 become 0.4 and 0.2, and their plain sum and
    // difference restore the pair.
    EXPECT_NEAR(a[0], (l[0] + r[0]) * 0.5f, 1e-7f);
    EXPECT_NEAR(b[0], (l[0] - r[0]) * 0.5f, 1e-7f);
    NArray_MStoLR_Float(a.data(), b.data(), a.data(), b.data(), n);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(a[i], l[i], 1e-6f);
        EXPECT_NEAR(b[i], r[i], 1e-6f);
    }
}

} // namespace
