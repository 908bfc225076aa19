/*
 * Checks four pieces of spectral code against values worked out by hand: the choice of target note
 * and the fade towards it, peak and valley detection, the spectral envelope, and table sizing in
 * the frequency transformer. The pitch tests set the public fields, call Initialize where derived
 * steps are needed, then feed blocks through ProcessPitch and read the result back from the
 * object. Correction depends on earlier blocks, so the order of calls within such a test matters.
 * The spectral helpers are static calls on caller-owned buffers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/spectral/NAutoTunePitchComputer.h"
#include "dsp/spectral/NSpectralUtils.h"

namespace
{

// Replaces the whole scale rather than adding to it, so one computer can be switched between
// scales within a test. Each class indexes the flag array directly and must lie within it.
void SetScale(NAutoTunePitchComputer& p, std::vector<int> const& classes)
{
    for (bool& b : p.scale)
        b = false;
    for (int c : classes)
        p.scale[c] = true;
}

TEST(NAutoTunePitchComputer, TargetNotes)
{
    struct Case
    {
        const char* name;
        std::vector<int> scale;
        double pitch;
        int expect;
    };
    const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    // The search starts at the rounded note and its direction follows the side the pitch lies on.
    // 61.4 rounds to 61, which major lacks; the pitch is above 61, so 62 is tried before 60. 53.8
    // and 54.2 both round to 54, six semitones from 48 and from 60, and only that side decides
    // between them. A result of -1 means no target.
    const Case cases[] = {
        {"below the rounded note searches up first", major, 61.4, 62},
        {"above the rounded note searches down first", major, 60.6, 60},
        {"ties go to the even note", major, 60.5, 60},
        {"ties go to the even note upwards", major, 61.5, 62},
        {"in the scale", major, 64.2, 64},
        {"chromatic", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 61.4, 61},
        {"six away, rounded note above the pitch: down", {0}, 53.8, 48},
        {"six away, rounded note below the pitch: up", {0}, 54.2, 60},
        {"empty scale", {}, 61.4, -1},
        {"negative pitch", major, -3.0, -1},
    };
    for (auto const& c : cases)
    {
        NAutoTunePitchComputer p;
        SetScale(p, c.scale);
        EXPECT_EQ(p.GetIdealPitch(c.pitch), c.expect) << c.name;
    }
}

TEST(NAutoTunePitchComputer, PassThroughAndInstantCorrection)
{
    NAutoTunePitchComputer p; // time base 0: ramp step 1, no smoothing
    SetScale(p, {});
    p.ProcessPitch(61.37, 512);
    EXPECT_EQ(p.outputPitch, 61.37);
    EXPECT_EQ(p.targetNote, -1);

    // Going from no target to 62 counts as a new target, so the 61.4 block only starts the ramp.
    // With a ramp step of 1 the next block is corrected in full, from 61.6 to 62.
    SetScale(p, {0, 2, 4, 5, 7, 9, 11});
    p.ProcessPitch(61.4, 512);
    EXPECT_EQ(p.outputPitch, 61.4); // first block of a new target: no correction yet
    p.ProcessPitch(61.6, 512);
    EXPECT_DOUBLE_EQ(p.outputPitch, 62.0);
}

TEST(NAutoTunePitchComputer, FadeInAndSmoothingTimes)
{
    NAutoTunePitchComputer p;
    p.timeBase = 48000.0;
    p.rampSpeed = 0.5; // (1 - 0.5)^4 = 1/16 s fade-in
    p.smoothing = 1.0; // no smoothing
    // Initialize derives rampStep and smoothingTime from the fields above, so it has to run after
    // they are set. Here 1/16 s at 48000 gives the 3000 samples in the expected step.
    p.Initialize();
    EXPECT_DOUBLE_EQ(p.rampStep, 1.0 / (1.0 + 3000.0));
    EXPECT_EQ(p.smoothingTime, 0.0);
    // A pitch 0.3 above 60 is corrected by ramp * 0.3, the ramp growing 1000/3001 per block.
    p.ProcessPitch(60.3, 1000);
    EXPECT_DOUBLE_EQ(p.outputPitch, 60.3);
    p.ProcessPitch(60.3, 1000);
    EXPECT_NEAR(p.outputPitch, 60.3 - 0.3 * 1000.0 / 3001.0, 1e-12);
    // Two blocks are done. The ramp would reach 4000/3001 at the fifth, so it must stop at 1;
    // without that limit the output would overshoot below 60.
    for (int i = 0; i < 5; ++i)
        p.ProcessPitch(60.3, 1000);
    EXPECT_NEAR(p.outputPitch, 60.0, 1e-12);

    // Smoothing (1 - 0.5)^4 s = 3000 samples: blocks of 3000 move exp(-1) of the rest each.
    p.smoothing = 0.5;
    p.Initialize();
    p.ProcessPitch(64.2, 3000); // new target resets the smoothed deviation
    // The target is 64, so the deviation is 0.2. One block as long as the time constant covers 1 -
    // exp(-1) = 0.632 of it, about 0.126.
    EXPECT_NEAR(p.smoothedDeviation, 0.2 * (1.0 - std::exp(-1.0)), 1e-12);
}

TEST(NSpectralUtils, DetectPeaks)
{
    struct Case
    {
        const char* name;
        std::vector<float> x;
        int maxPeaks;
        std::vector<int> peaks;
        std::vector<int> valleys;
    };
    // Valleys number one more than peaks, and the last one is the input length, even when there
    // are no peaks. In the "first of equal minima" row the 1 at index 4 exceeds both direct
    // neighbours yet is no peak, because the 3s two places away count too. With maxPeaks 1 the
    // first peak is kept, not the taller one at index 6.
    const Case cases[] = {
        {"too short", {0, 1, 5, 1}, 8, {}, {4}},
        {"increasing", {0, 1, 2, 3, 4, 5, 6}, 8, {}, {7}},
        {"equal neighbours are no peaks", {0, 1, 5, 5, 1, 0}, 8, {}, {6}},
        {"two peaks and the valley between", {0, 1, 5, 1, 0.5f, 0.5f, 2, 7, 2, 1}, 8, {2, 7}, {1, 4, 10}},
        {"first of equal minima", {0, 0, 3, 0, 1, 0, 3, 0, 0}, 8, {2, 6}, {1, 3, 9}},
        {"maxPeaks 1", {0, 1, 5, 1, 0, 1, 7, 1, 0}, 1, {2}, {1, 9}},
    };
    for (auto const& c : cases)
    {
        // The fill value -7 is no valid index, so an entry that was counted but never written
        // fails the comparison.
        std::vector<int> peaks(c.x.size() + 1, -7), valleys(c.x.size() + 2, -7);
        const int count = NSpectralUtils::DetectPeaks(c.x.data(), int(c.x.size()), peaks.data(), valleys.data(),
                                                      c.maxPeaks);
        ASSERT_EQ(count, int(c.peaks.size())) << c.name;
        for (int j = 0; j < count; ++j)
            EXPECT_EQ(peaks[size_t(j)], c.peaks[size_t(j)]) << c.name;
        for (int j = 0; j <= count; ++j)
            EXPECT_EQ(valleys[size_t(j)], c.valleys[size_t(j)]) << c.name << " valley " << j;
        // The valley output is optional: passing null must not change the peak count.
        EXPECT_EQ(NSpectralUtils::DetectPeaks(c.x.data(), int(c.x.size()), peaks.data(), nullptr, c.maxPeaks),
                  count);
    }
}

TEST(NSpectralUtils, SpectralEnvelope)
{
    const int n = 1024;
    const double width = 4096.0;
    std::vector<float> x(n, 1.0f), e(n);
    NSpectralUtils::GenerateSpectralEnvelope(x.data(), e.data(), n, width);
    // Away from the ends a constant comes out times the product of a/(1 - a).
    const double d = width * 1024.0 / 48000.0 / n;
    // Each factor is the geometric sum a + a^2 + ... = a/(1 - a). For k = 1, d = 0.0853 gives a =
    // 0.9426 and a factor of 16.4; all three multiply to roughly 4900, hence the relative
    // tolerance below.
    double gain = 1.0;
    for (double k : {0.5145731728297583, 1.0, 1.7369655941662063})
    {
        const double a = std::exp2(-k * d);
        gain *= a / (1.0 - a);
    }
    EXPECT_NEAR(e[n / 2], gain, 1e-4 * gain);
    EXPECT_EQ(x[0], 1.0f); // the input stays

    std::vector<float> zero(n, 0.0f);
    NSpectralUtils::GenerateSpectralEnvelope(zero.data(), e.data(), n, width);
    for (float v : e)
        ASSERT_EQ(v, 0.0f);

    // An impulse gives a smooth bump around it; a wider setting smooths less (sharper bump).
    auto bumpWidth = [&](double w) {
        std::vector<float> imp(n, 0.0f), env(n);
        imp[n / 2] = 1.0f;
        NSpectralUtils::GenerateSpectralEnvelope(imp.data(), env.data(), n, w);
        int peak = 0;
        for (int i = 1; i < n; ++i)
            if (env[size_t(i)] > env[size_t(peak)])
                peak = i;
        EXPECT_NEAR(peak, n / 2, 3);
        // The width is the number of bins above half the peak, which makes it independent of the
        // overall gain.
        int above = 0;
        for (float v : env)
            above += v > 0.5f * env[size_t(peak)];
        return above;
    };
    EXPECT_GT(bumpWidth(2048.0), bumpWidth(16384.0));
}

} // namespace

#include "dsp/spectral/NFrequencyTransformer.h"

namespace
{

TEST(NFrequencyTransformer, TablesFollowTheFrameSizeAndKeepTheirValues)
{
    NFrequencyTransformer t;
    t.Initialize(0.875, 48000.0, 1024);
    EXPECT_EQ(t.fftSize, 1024);
    for (size_t size : {t.table0.size(), t.table1.size(), t.table2.size(), t.table3.size(), t.table4.size(),
                        t.table5.size(), t.table6.size()})
        EXPECT_EQ(size, 512u);
    // Marks one entry so that the second Initialize shows whether growing from 512 to 1024 entries
    // preserves what was stored.
    t.table3[7] = 2.5;
    t.Initialize(0.875, 48000.0, 2048);
    EXPECT_EQ(t.table6.size(), 1024u);
    EXPECT_EQ(t.table3[7], 2.5);
}

} // namespace
